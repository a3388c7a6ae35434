// Runs through one square and over the whole board, and the specials that long runs and
// crossings leave behind. Clearing goes through hitCell, so each check sees the board as the
// runs found before it left it.
#include <array>
#include <bit>
#include <cstdint>

#include "Game.h"

namespace rules {
namespace {

constexpr int kPointsThree = 10;
constexpr int kPointsFour = 20;
constexpr int kPointsCrossing = 30;
constexpr int kPointsFive = 40;

// The squares the whole-board search stops at: those whose jewel may start a run (a colour, or a
// colours jewel's occupant) standing in three in a line of its own type, where a run continues
// only through squares that hold the type and are no hole, not iced and no colours special (as
// in the run lists). They are found for every line at once, one bit a square in a row's byte,
// so the many squares in no line of three cost a bit test; checkMatchAt, which reads the board
// itself, decides each square marked.
class RunGrid {
  public:
    explicit RunGrid(const Board& board) { take(board); }

    void take(const Board& board) {
        // A row as one word: byte t holds the columns of the squares whose type t may start a run
        // (the six colours and the colours jewel, 0 to 7), so every type's lines are found with
        // the same few operations.
        const RunLanes lanes(board);
        iced_ = lanes.anyIced();
        // Any type's byte folded into one: the columns marked in the row.
        auto anyLane = [](uint64_t w) {
            w |= w >> 32;
            w |= w >> 16;
            w |= w >> 8;
            return static_cast<uint8_t>(w);
        };
        constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full; // a byte's bits shifted down one stay in it
        constexpr uint64_t kLow6 = 0x3f3f3f3f3f3f3f3full;
        marked_ = {};
        for (int row = 0; row < kBoardRows; ++row) {
            const uint64_t w = lanes.row(row);
            const uint64_t three = w & ((w >> 1) & kLow7) & ((w >> 2) & kLow6); // columns c to c+2
            const auto at = static_cast<size_t>(row);
            marked_[at] |= anyLane(three | (three << 1) | (three << 2));
            if (row + 2 >= kBoardRows) continue;
            const uint8_t column = anyLane(w & lanes.row(row + 1) & lanes.row(row + 2)); // rows row to row+2
            marked_[at] |= column;
            marked_[at + 1] |= column;
            marked_[at + 2] |= column;
        }
    }

    /// After a run has cleared its squares: only a blow that breaks ice lets a square join a
    /// run it could not join before (clearing, a new special in the run's own colour or a
    /// colours jewel only take squares out). So a board without ice keeps its marks, which then
    /// err only on the safe side: the run test on the board itself has the last word.
    void afterRun(const Board& board) {
        if (iced_) take(board);
    }

    /// The first column from `col` on whose square in the row may start a run and stands in a
    /// line of three or more, or kBoardCols.
    int nextInRow(int row, int col) const {
        const unsigned rest = static_cast<unsigned>(marked_[static_cast<size_t>(row)]) >> col;
        return rest == 0 ? kBoardCols : col + std::countr_zero(rest);
    }

  private:
    bool iced_ = false;
    std::array<uint8_t, kBoardRows> marked_{};
};

} // namespace

bool Game::checkMatches(Pos first, Pos second) {
    const Square& a = *board_.at(first);
    const Square& b = *board_.at(second);
    // A colours jewel never fires on a treasure item, whichever of the two was moved.
    if ((a.special == SPECIAL_COLORS && isTreasureItem(b.jewel)) ||
        (b.special == SPECIAL_COLORS && isTreasureItem(a.jewel)))
        return false;
    if (fireCombination(first, second)) return true;
    const bool firstMatched = checkMatchAt(first);
    const bool secondMatched = checkMatchAt(second);
    return firstMatched || secondMatched;
}

bool Game::checkMatchAt(Pos origin) {
    // Only an occupant that can match starts a run; the first square's runs may already have
    // cleared this one. A treasure item swapped in beside two more is no run either.
    if (!board_.at(origin)->canMatch()) return false;
    if (!inLineOfThree(board_, origin)) return false;
    const Run rowRun = runOnRow(board_, origin);
    const Run colRun = runOnCol(board_, origin);

    auto hitRest = [this](const Run& run, size_t from, int points, std::optional<Pos> skip) {
        for (size_t i = from; i < run.size(); ++i)
            if (!skip || !(run[i] == *skip)) hitCell(run[i], 0, points, true);
    };
    // Hits the square that will carry the new special (its old special fires first), then gives
    // it the new one in the run's colour.
    auto turnIntoSpecial = [this](Pos p, JEWEL_SPECIAL_TYPE special, int points, JEWEL_TYPE colour) {
        hitCell(p, 0, points, true);
        Square& s = *board_.at(p);
        s.jewel = colour;
        s.special = special;
        squareChanged(p);
        emit(EventKind::SpecialMade, 0, p, special);
    };
    const JEWEL_TYPE colour = board_.at(origin)->jewel;

    // Five or more in a line: a colours jewel (a horizontal five's has no colour of its own).
    if (rowRun.size() > 4) {
        turnIntoSpecial(origin, SPECIAL_COLORS, kPointsFive, JEWEL_COLORS);
        hitRest(rowRun, 1, kPointsFive, std::nullopt);
        return true;
    }
    if (colRun.size() > 4) {
        turnIntoSpecial(origin, SPECIAL_COLORS, kPointsFive, colour);
        hitRest(colRun, 1, kPointsFive, std::nullopt);
        return true;
    }
    // Two runs crossing: a bomb at the crossing.
    if (rowRun.size() > 2 && colRun.size() > 2) {
        turnIntoSpecial(origin, SPECIAL_BOMB, kPointsCrossing, colour);
        hitRest(rowRun, 1, kPointsCrossing, std::nullopt);
        hitRest(colRun, 1, kPointsCrossing, std::nullopt);
        return true;
    }
    {
        // One line through the origin: a crossing line through one of its other squares.
        const bool alongRow = rowRun.size() > 2;
        const Run& line = alongRow ? rowRun : colRun;
        for (size_t i = 1; i < line.size(); ++i) {
            const Run cross = alongRow ? runOnCol(board_, line[i]) : runOnRow(board_, line[i]);
            if (cross.size() <= 2) continue;
            const Pos crossing = line[i];
            turnIntoSpecial(crossing, SPECIAL_BOMB, kPointsCrossing, board_.at(crossing)->jewel);
            hitRest(line, 0, kPointsCrossing, crossing);
            hitRest(cross, 1, kPointsCrossing, std::nullopt);
            return true;
        }
    }
    // Exactly four in a line: a thunder across the run.
    if (rowRun.size() == 4) {
        turnIntoSpecial(origin, SPECIAL_THUNDER_VERTICAL, kPointsFour, colour);
        hitRest(rowRun, 1, kPointsFour, std::nullopt);
        return true;
    }
    if (colRun.size() == 4) {
        turnIntoSpecial(origin, SPECIAL_THUNDER_HORIZONTAL, kPointsFour, colour);
        hitRest(colRun, 1, kPointsFour, std::nullopt);
        return true;
    }
    // Plain runs of three.
    bool cleared = false;
    if (rowRun.size() == 3) {
        hitRest(rowRun, 0, kPointsThree, std::nullopt);
        cleared = true;
    }
    if (colRun.size() == 3) {
        hitRest(colRun, 0, kPointsThree, std::nullopt);
        cleared = true;
    }
    if (cleared) emit(EventKind::RunCleared, 0, origin);
    return cleared;
}

bool Game::checkMatchesOnBoard() {
    bool found = false;
    RunGrid grid(board_);
    for (int row = 0; row < kBoardRows; ++row) {
        // A colour jewel or a colours jewel starts a run; not a hole, an empty square, an item,
        // a blocker, a colours special or a jewel under ice. (A run may mark more squares.)
        for (int col = grid.nextInRow(row, 0); col < kBoardCols; col = grid.nextInRow(row, col + 1)) {
            if (checkMatchAt({row, col})) {
                found = true;
                grid.afterRun(board_);
            }
        }
    }
    return found;
}

} // namespace rules
