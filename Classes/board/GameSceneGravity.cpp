// Gravity and refill. A wave is decided in the data first: occupants fall straight through
// holes, slide diagonally past squares that can never be filled from above, and new jewels are
// dealt at the top, each sprite recording its path. Then every path plays at once, items that
// reached the bottom are collected, and the board is searched for the next wave's runs.
#include <algorithm>
#include <cstdlib>

#include "board/GameScene.h"
#include "board/JewelSprite.h"
#include "engine/core/Actions.h"

namespace {

// Height at which the first new jewel of a column starts in each wave; later ones in that column
// start higher.
constexpr float kSpawnHeight = 1136;

bool isLocked(const Cell* cell) {
    return cell->fgType == FG_LOCK1 || cell->fgType == FG_LOCK2;
}

} // namespace

// Gives the first and last existing column of a row, or {-1, -1} if it has none. Holes between
// them are not reported: squares at 1, 2 and 5 give {1, 5}, so callers still check each square for
// null.
std::pair<int, int> GameScene::getStartEndColumn(int row) const {
    int first = -1;
    int last = -1;
    for (int col = 0; col < kBoardCols; ++col) {
        if (cellAt(row, col) == nullptr) continue;
        if (first < 0) first = col;
        last = col;
    }
    return {first, last};
}

std::pair<int, int> GameScene::getStartEndRow(int col) const {
    int first = -1;
    int last = -1;
    for (int row = 0; row < kBoardRows; ++row) {
        if (cellAt(row, col) == nullptr) continue;
        if (first < 0) first = row;
        last = row;
    }
    return {first, last};
}

// Starts a wave. The ice put on the animation layer here is taken off again in onFillLoopCompleted
// once the longest fall has ended.
void GameScene::fixJewelBoard() {
    addIceForegroundOnAnimationLayer();
    shiftJewels();
}

// Starts each path at the sprite's present square, row first. This runs once per wave and not in
// jewelsShiftLoop, which is entered again after each refill pass and would otherwise wipe the
// steps already recorded.
void GameScene::resetJewelsSwap() {
    spawnHeights.fill(kSpawnHeight);
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Cell* cell = cellAt(row, col);
            if (cell == nullptr || cell->jewelType == JEWEL_EMPTY || !cell->jewelSprite) continue;
            cell->jewelSprite->resetSwap();
            cell->jewelSprite->addSwapPoint({static_cast<float>(row), static_cast<float>(col)});
        }
    }
}

void GameScene::shiftJewels() {
    resetJewelsSwap();
    jewelsShiftLoop();
}

// Repeats whole passes until one moves nothing, because a slide can open a square for jewels
// already visited. It ends because each move takes a jewel at least one row down.
void GameScene::jewelsShiftLoop() {
    bool moved = true;
    while (moved) {
        moved = false;
        for (int row = 0; row < kBoardRows; ++row) {
            for (int col = 0; col < kBoardCols; ++col) {
                Cell* cell = cellAt(row, col);
                if (cell != nullptr && cell->canShift() && checkShiftCell(cell)) moved = true;
            }
        }
    }
    onShiftLoopCompleted();
}

void GameScene::onShiftLoopCompleted() {
    fillJewels();
}

namespace {

// The first occupied square of a column from `fromRow` up, skipping holes and empty squares;
// null when the column is open to the top (it will be refilled from there).
Cell* firstOccupiedAbove(const GameScene& scene, int col, int fromRow) {
    for (int row = fromRow; row < kBoardRows; ++row) {
        Cell* cell = scene.cellAt(row, col);
        if (cell != nullptr && cell->jewelType != JEWEL_EMPTY) return cell;
    }
    return nullptr;
}

} // namespace

// Follows one occupant as far as it can go; c steps to the new square after each swap. Falling is
// tried again after every slide, so a path can mix both.
bool GameScene::checkShiftCell(Cell* cell) {
    bool movedAtAll = false;
    Cell* c = cell;
    while (c->canShift()) {
        // Straight down, through any holes, to the next square.
        Cell* below = nullptr;
        for (int row = c->row - 1; row >= 0 && below == nullptr; --row)
            below = cellAt(row, c->col);
        if (below != nullptr && below->jewelType == JEWEL_EMPTY) {
            swapJewelsWithoutAction(c, below);
            c = below;
            movedAtAll = true;
            continue;
        }
        // Diagonally, only into a square that nothing can ever reach from above.
        Cell* target = nullptr;
        // The left side is tried first and wins when both are possible.
        for (int side : {-1, 1}) {
            int col = c->col + side;
            if (c->row - 1 < 0 || col < 0 || col >= kBoardCols) continue;
            Cell* diagonal = cellAt(c->row - 1, col);
            if (diagonal == nullptr || diagonal->jewelType != JEWEL_EMPTY) continue;
            // The search starts beside c, just above the diagonal square. Null means refill will
            // come down that column, and a blocker that can shift will fall by itself, so only a
            // fixed one allows the slide.
            Cell* blocker = firstOccupiedAbove(*this, col, c->row);
            if (blocker != nullptr && !blocker->canShift()) {
                target = diagonal;
                break;
            }
        }
        if (target == nullptr) break;
        swapJewelsWithoutAction(c, target);
        c = target;
        movedAtAll = true;
    }
    return movedAtAll;
}

void GameScene::fillJewels() {
    std::vector<Cell*> newCells;
    // Bottom rows come first, so squares above are still empty when a lower one is tested, and the
    // lowest square gets the lowest start. Two empty squares in a column start at 1136 and 1136 +
    // kSquareSize.
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Cell* cell = cellAt(row, col);
            if (cell == nullptr || cell->jewelType != JEWEL_EMPTY) continue;
            bool openToTop = true;
            // Holes do not close a column, but a lock does even when its square is empty.
            for (int above = row + 1; above < kBoardRows && openToTop; ++above) {
                Cell* upper = cellAt(above, col);
                if (upper != nullptr && (upper->jewelType != JEWEL_EMPTY || isLocked(upper)))
                    openToTop = false;
            }
            if (!openToTop) continue;
            JEWEL_TYPE colour = static_cast<JEWEL_TYPE>(colorList[lrand48() % colorCount]);
            cell->fillJewelWithType(colour, SPECIAL_NONE, static_cast<int>(spawnHeights[col]));
            spawnHeights[col] += kSquareSize;
            newCells.push_back(cell);
        }
    }
    if (!newCells.empty()) placeHazardsInRefill(newCells);
    // New jewels may still slide sideways and free the top again, so shifting and filling
    // alternate until a pass deals nothing.
    if (!newCells.empty())
        fillJewelsLoop();
    else
        onFillLoopCompleted();
}

void GameScene::fillJewelsLoop() {
    jewelsShiftLoop();
}

void GameScene::onFillLoopCompleted() {
    if (detachedJewelLayer) detachedJewelLayer->removeAllChildren(true);
    float longest = 0;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Cell* cell = cellAt(row, col);
            if (cell == nullptr || cell->jewelType == JEWEL_EMPTY || !cell->jewelSprite) continue;
            longest = std::max(longest, cell->jewelSprite->runSwapActions());
        }
    }
    bool collected = false;
    for (int col = 0; col < kBoardCols; ++col) {
        // The bottom is the lowest existing square of the column, which need not be row 0.
        auto [lowest, highest] = getStartEndRow(col);
        (void)highest;
        if (lowest < 0) continue;
        Cell* bottom = cellAt(lowest, col);
        if (!isTreasureItem(bottom->jewelType)) continue;
        // An item is collected just after its own landing, without waiting for the longest fall.
        float landed = bottom->jewelSprite ? bottom->jewelSprite->lastMoveDuration : 0;
        if (collectTreasureItem(bottom, landed + 0.02f)) collected = true;
    }
    // Has to come before the next step, since fixJewelBoard adds the ice again. Collecting an item
    // leads straight to another wave, and matches are searched only after a wave that collected
    // none.
    afterDelay(longest, [this] { removeIceForegroundOnAnimationLayer(); });
    if (collected)
        afterDelay(longest + 0.08f, [this] { fixJewelBoard(); });
    else
        afterDelay(longest + 0.03f, [this] { onReadyForMatchedBoard(); });
}

void GameScene::onReadyForMatchedBoard() {
    // Cleared first so that the wait covers this search's hits alone: a longest delay of 0.3
    // starts the next wave after 0.5 s. The cycle ends at onTurnSettled when no match is found.
    maxHitDelay = 0;
    if (checkMatchesOnBoard()) {
        afterDelay(maxHitDelay + 0.2f, [this] { fixJewelBoard(); });
        return;
    }
    onTurnSettled();
}
