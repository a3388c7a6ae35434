// Runs through a square and the combination table.
#include "Runs.h"

namespace rules {
namespace {

// What a swapped square brings to the table; an ice bomb has no power when swapped, and a
// special of no known kind combines with nothing.
enum class Kind { Plain, Bomb, Thunder, Colors, Other };

Kind kindOf(const Square& s) {
    if (s.special == SPECIAL_NONE || s.special == SPECIAL_ICE_BOMB) return Kind::Plain;
    if (s.special == SPECIAL_BOMB) return Kind::Bomb;
    if (isThunder(s.special)) return Kind::Thunder;
    if (s.special == SPECIAL_COLORS) return Kind::Colors;
    return Kind::Other;
}

// A neighbour continues a run when it holds the origin's type, is not under ice (a lock does
// not stop a run) and is not a colours jewel, which never matches by colour.
bool joinsRun(const Square& s, JEWEL_TYPE type) {
    return s.jewel == type && s.exists && !s.iced() && s.special != SPECIAL_COLORS;
}

// Visits the squares that continue the run through p along its row (or column): first towards
// column (or row) 0, then away from it. The counts are asked for every square of every wave,
// so the walk reads the grid's slots directly, holes included, without at()'s range checks.
template <typename Visit> void walkRun(const Board& board, Pos p, bool alongRow, Visit visit) {
    const JEWEL_TYPE type = board.slot(p.row, p.col).jewel;
    const int at = alongRow ? p.col : p.row;
    const int size = alongRow ? kBoardCols : kBoardRows;
    auto square = [&](int i) { return alongRow ? Pos{p.row, i} : Pos{i, p.col}; };
    for (int i = at - 1; i >= 0 && joinsRun(board.slot(square(i).row, square(i).col), type); --i)
        visit(square(i));
    for (int i = at + 1; i < size && joinsRun(board.slot(square(i).row, square(i).col), type); ++i)
        visit(square(i));
}

} // namespace

Run runOnRow(const Board& board, Pos p) {
    Run run(p);
    walkRun(board, p, true, [&](Pos q) { run.push_back(q); });
    return run;
}

Run runOnCol(const Board& board, Pos p) {
    Run run(p);
    walkRun(board, p, false, [&](Pos q) { run.push_back(q); });
    return run;
}

bool inLineOfThree(const Board& board, Pos p) {
    const JEWEL_TYPE type = board.slot(p.row, p.col).jewel;
    // The offsets are constants once inlined: a look along the row checks only the column's
    // bounds, one along the column only the row's.
    return lineOfThreeAround([&](int dRow, int dCol) {
        const int row = p.row + dRow;
        const int col = p.col + dCol;
        return (dRow == 0 || static_cast<unsigned>(row) < unsigned{kBoardRows}) &&
               (dCol == 0 || static_cast<unsigned>(col) < unsigned{kBoardCols}) &&
               joinsRun(board.slot(row, col), type);
    });
}

bool startsRun(const Board& board, Pos p) {
    const Square* s = board.at(p);
    if (!s || !s->canMatch()) return false;
    return inLineOfThree(board, p);
}

RunLanes::RunLanes(const Board& board) {
    bool iced = false;
    for (int row = 0; row < kBoardRows; ++row) {
        uint64_t word = 0;
        for (int col = 0; col < kBoardCols; ++col) {
            const Square& s = board.slot(row, col);
            iced = iced | (s.exists & s.iced());
            word |= laneOf(s) << col;
        }
        rows_[static_cast<size_t>(row + kMargin)] = word;
    }
    iced_ = iced;
}

RunLanes::LineSpots RunLanes::lineSpots() const {
    // Every type's byte at once: a shift along the word moves each byte's columns by one, and the
    // mask drops the bit that would cross into the next type's byte.
    constexpr uint64_t kNotFirstColumn = 0xfefefefefefefefeull;
    constexpr uint64_t kNotFirstTwoColumns = 0xfcfcfcfcfcfcfcfcull;
    constexpr uint64_t kNotLastTwoColumns = 0x3f3f3f3f3f3f3f3full;
    LineSpots spots;
    for (int r = 0; r < kBoardRows; ++r) {
        const uint64_t w = row(r);
        // Bit (t, c) of each: the square so far off from column c (or row r) continues a run of t.
        const uint64_t left1 = (w << 1) & kNotFirstColumn;
        const uint64_t left2 = (w << 2) & kNotFirstTwoColumns;
        const uint64_t right1 = fromRightNeighbour(w);
        const uint64_t right2 = (w >> 2) & kNotLastTwoColumns;
        const uint64_t below1 = row(r - 1);
        const uint64_t below2 = row(r - 2);
        const uint64_t above1 = row(r + 1);
        const uint64_t above2 = row(r + 2);
        // The three lines of three through a square in its row, and those in its column.
        const uint64_t twoLeft = left1 & left2;
        const uint64_t twoRight = right1 & right2;
        const uint64_t alongRow = twoLeft | (left1 & right1) | twoRight;
        const uint64_t twoBelow = below1 & below2;
        const uint64_t twoAbove = above1 & above2;
        const uint64_t alongColumn = twoBelow | (below1 & above1) | twoAbove;
        const auto at = static_cast<size_t>(r);
        spots.fromLeft[at] = twoRight | alongColumn;
        spots.fromRight[at] = twoLeft | alongColumn;
        spots.fromBelow[at] = alongRow | twoAbove;
        spots.fromAbove[at] = alongRow | twoBelow;
        spots.staying[at] = alongRow | alongColumn;
    }
    return spots;
}

Combination combinationOf(const Square& first, const Square& second) {
    const Kind a = kindOf(first);
    const Kind b = kindOf(second);
    if (a == Kind::Colors && b == Kind::Colors) return Combination::DoubleColors;
    if (a == Kind::Colors || b == Kind::Colors) {
        switch (a == Kind::Colors ? b : a) {
        case Kind::Plain:
            return Combination::ColorsJewel;
        case Kind::Bomb:
            return Combination::ColorsBomb;
        case Kind::Thunder:
            return Combination::ColorsThunder;
        default:
            return Combination::None;
        }
    }
    if (a == Kind::Bomb && b == Kind::Bomb) return Combination::DoubleBomb;
    if ((a == Kind::Bomb && b == Kind::Thunder) || (a == Kind::Thunder && b == Kind::Bomb))
        return Combination::ThunderBomb;
    if (a == Kind::Thunder && b == Kind::Thunder) return Combination::DoubleThunder;
    return Combination::None;
}

} // namespace rules
