// Run detection through one cell and over the whole board, and the specials that long runs and
// crossings leave behind. Clearing goes through hitCell, so each check sees the board as the
// runs found before it left it.
#include "board/GameScene.h"
#include "common/GameGlobals.h"

namespace {

constexpr int kPointsThree = 10;
constexpr int kPointsFour = 20;
constexpr int kPointsCrossing = 30;
constexpr int kPointsFive = 40;

// A neighbour continues a run when it holds the origin's type, is not under ice (a lock does
// not stop a run) and is not a colours jewel, which never matches by colour.
bool joinsRun(const Cell* neighbour, JEWEL_TYPE type) {
    return neighbour != nullptr && neighbour->jewelType == type && neighbour->fgType != FG_ICE1 &&
           neighbour->fgType != FG_ICE2 && neighbour->specialType != SPECIAL_COLORS;
}

bool isTreasureCell(const Cell* cell) {
    return isTreasureItem(cell->jewelType);
}

} // namespace

bool GameScene::checkMatches(Cell* first, Cell* second) {
    // A colours jewel never fires on a treasure item, whichever of the two was moved.
    if ((first->specialType == SPECIAL_COLORS && isTreasureCell(second)) ||
        (second->specialType == SPECIAL_COLORS && isTreasureCell(first)))
        return false;
    if (checkSpecialMatches(first, second)) return true;
    bool firstMatched = checkMatchByCell(first);
    bool secondMatched = checkMatchByCell(second);
    return firstMatched || secondMatched;
}

std::vector<Cell*> GameScene::checkCellsOnRow(Cell* cell) {
    std::vector<Cell*> run{cell};
    for (int col = cell->col - 1; col >= 0 && joinsRun(cellAt(cell->row, col), cell->jewelType); --col)
        run.push_back(cellAt(cell->row, col));
    for (int col = cell->col + 1; col < kBoardCols && joinsRun(cellAt(cell->row, col), cell->jewelType);
         ++col)
        run.push_back(cellAt(cell->row, col));
    return run;
}

std::vector<Cell*> GameScene::checkCellsOnCol(Cell* cell) {
    std::vector<Cell*> run{cell};
    for (int row = cell->row - 1; row >= 0 && joinsRun(cellAt(row, cell->col), cell->jewelType); --row)
        run.push_back(cellAt(row, cell->col));
    for (int row = cell->row + 1; row < kBoardRows && joinsRun(cellAt(row, cell->col), cell->jewelType);
         ++row)
        run.push_back(cellAt(row, cell->col));
    return run;
}

bool GameScene::checkMatchByCell(Cell* cell) {
    // Only an occupant that can match starts a run. The first cell's runs may already have
    // cleared this one (a bomb in them, say): empty squares are no run, and no special may
    // appear on a square with no jewel. Nor is a treasure item swapped in beside two more: they
    // would be hit away as matched jewels and never counted.
    if (!cell->canMatch()) return false;
    std::vector<Cell*> rowRun = checkCellsOnRow(cell);
    std::vector<Cell*> colRun = checkCellsOnCol(cell);
    if (rowRun.size() <= 2 && colRun.size() <= 2) return false;
    if (checkFive1(rowRun, colRun) || checkFive2(rowRun, colRun) || checkFour(rowRun, colRun)) return true;
    return checkThree(rowRun, colRun);
}

namespace {

// Hits the cell that will carry the new special (its old special fires first), then gives it
// the new one in the run's colour and rebuilds its picture.
void turnIntoSpecial(GameScene& scene, Cell* cell, JEWEL_SPECIAL_TYPE special, int points) {
    JEWEL_TYPE colour = cell->jewelType;
    scene.hitCell(cell, 0, points, true);
    cell->jewelType = colour;
    cell->specialType = special;
    cell->updateJewels();
}

void hitRest(GameScene& scene, const std::vector<Cell*>& run, size_t from, int points, const Cell* skip) {
    for (size_t i = from; i < run.size(); ++i)
        if (run[i] != skip) scene.hitCell(run[i], 0, points, true);
}

void announceSpecial(GameScene& scene) {
    scene.updateScoreText();
    scene.updateStarProgress();
    playEffect("special_jewel_appear.mp3");
}

} // namespace

bool GameScene::checkFive1(const std::vector<Cell*>& rowRun, const std::vector<Cell*>& colRun) {
    Cell* origin = rowRun.front();
    if (rowRun.size() > 4) {
        // A horizontal five leaves a colours jewel that has no colour of its own.
        hitCell(origin, 0, kPointsFive, true);
        origin->specialType = SPECIAL_COLORS;
        origin->jewelType = JEWEL_COLORS;
        origin->updateJewels();
        hitRest(*this, rowRun, 1, kPointsFive, nullptr);
    } else if (colRun.size() > 4) {
        turnIntoSpecial(*this, origin, SPECIAL_COLORS, kPointsFive);
        hitRest(*this, colRun, 1, kPointsFive, nullptr);
    } else {
        return false;
    }
    announceSpecial(*this);
    return true;
}

bool GameScene::checkFive2(const std::vector<Cell*>& rowRun, const std::vector<Cell*>& colRun) {
    Cell* origin = rowRun.front();
    if (rowRun.size() > 2 && colRun.size() > 2) {
        turnIntoSpecial(*this, origin, SPECIAL_BOMB, kPointsCrossing);
        hitRest(*this, rowRun, 1, kPointsCrossing, nullptr);
        hitRest(*this, colRun, 1, kPointsCrossing, nullptr);
        announceSpecial(*this);
        return true;
    }
    // One line through the origin: look for a crossing line through one of its other cells.
    bool alongRow = rowRun.size() > 2;
    if (!alongRow && colRun.size() <= 2) return false;
    const std::vector<Cell*>& line = alongRow ? rowRun : colRun;
    for (size_t i = 1; i < line.size(); ++i) {
        std::vector<Cell*> cross = alongRow ? checkCellsOnCol(line[i]) : checkCellsOnRow(line[i]);
        if (cross.size() <= 2) continue;
        Cell* crossing = line[i];
        turnIntoSpecial(*this, crossing, SPECIAL_BOMB, kPointsCrossing);
        hitRest(*this, line, 0, kPointsCrossing, crossing);
        hitRest(*this, cross, 1, kPointsCrossing, nullptr);
        announceSpecial(*this);
        return true;
    }
    return false;
}

bool GameScene::checkFour(const std::vector<Cell*>& rowRun, const std::vector<Cell*>& colRun) {
    Cell* origin = rowRun.front();
    // The thunder crosses the run it came from.
    if (rowRun.size() == 4) {
        turnIntoSpecial(*this, origin, SPECIAL_THUNDER_VERTICAL, kPointsFour);
        hitRest(*this, rowRun, 1, kPointsFour, nullptr);
    } else if (colRun.size() == 4) {
        turnIntoSpecial(*this, origin, SPECIAL_THUNDER_HORIZONTAL, kPointsFour);
        hitRest(*this, colRun, 1, kPointsFour, nullptr);
    } else {
        return false;
    }
    announceSpecial(*this);
    return true;
}

bool GameScene::checkThree(const std::vector<Cell*>& rowRun, const std::vector<Cell*>& colRun) {
    bool cleared = false;
    if (rowRun.size() == 3) {
        hitRest(*this, rowRun, 0, kPointsThree, nullptr);
        cleared = true;
    }
    if (colRun.size() == 3) {
        hitRest(*this, colRun, 0, kPointsThree, nullptr);
        cleared = true;
    }
    updateScoreText();
    updateStarProgress();
    if (cleared) playEffect("match_3.mp3");
    return cleared;
}

bool GameScene::checkMatchesOnBoard() {
    bool found = false;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Cell* cell = cellAt(row, col);
            if (cell == nullptr || cell->jewelType == JEWEL_EMPTY || isTreasureItem(cell->jewelType) ||
                cell->jewelType == JEWEL_GLUE || isStone(cell->jewelType) ||
                cell->specialType == SPECIAL_COLORS || cell->fgType == FG_ICE1 || cell->fgType == FG_ICE2)
                continue;
            if (checkMatchByCell(cell)) found = true;
        }
    }
    return found;
}
