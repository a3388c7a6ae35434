// The look-ahead player's estimate of a swap without playing it, and the shortlist of the swaps it
// plays out. An estimate is played out on a compact copy of the board: a byte a square for each
// occupant field it reads (the type and the special), and what no estimate changes worked out
// once for all the swaps of a board.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <numeric>

#include "Players.h"
#include "rules/Runs.h"

namespace bot {
namespace {

constexpr int kSquares = kBoardRows * kBoardCols;

constexpr size_t squareAt(int r, int c) {
    return static_cast<size_t>(r * kBoardCols + c);
}

// A set of squares, a bit a row in a word a column: the columns holding one are the only ones a
// clear can change, and they are known as a bit a column.
class SquareFlags {
  public:
    void set(int r, int c) { setRows(c, 1u << r); }
    /// Flags the rows set in `rows` of column c.
    void setRows(int c, unsigned rows) {
        columns_[static_cast<size_t>(c)] |= static_cast<uint16_t>(rows);
        flaggedColumns_ |= 1u << c;
    }
    /// The rows flagged in column c, one bit each.
    unsigned column(int c) const { return columns_[static_cast<size_t>(c)]; }
    /// The columns holding a flagged square, one bit each.
    unsigned flaggedColumns() const { return flaggedColumns_; }
    bool any() const { return flaggedColumns_ != 0; }

  private:
    std::array<uint16_t, kBoardCols> columns_{};
    unsigned flaggedColumns_ = 0;
};

// Calls visit(c) for each column c set in `columns`, from column 0 up.
template <typename Visit> void forEachColumn(unsigned columns, Visit visit) {
    for (; columns != 0; columns &= columns - 1)
        visit(std::countr_zero(columns));
}

// The rows lo to hi, one bit each.
constexpr unsigned rowsBetween(int lo, int hi) {
    return ((2u << hi) - 1) & ~((1u << lo) - 1);
}

// The board a shortlist's estimates are played out on. The occupants, a byte a square for the type
// and one for the special, are changed by each estimate and put back before it returns, so one
// copy serves every swap. What no estimate changes (a swap and a fall move only occupants, a run
// clears neither a lock nor a blocker) is taken once: each square's background stone layers,
// whether it has a cover and whether a run may pass through it (a square, not iced); and a bit a
// row in a word a column, the squares, the locked ones, the blockers and the empty ones before
// any run.
struct EstimateBoard {
    explicit EstimateBoard(const rules::Board& start) : original(start) {
        for (int r = 0; r < kBoardRows; ++r) {
            for (int c = 0; c < kBoardCols; ++c) {
                const rules::Square& s = start.slot(r, c);
                const size_t at = squareAt(r, c);
                startJewel[at] = static_cast<uint8_t>(s.jewel);
                startSpecial[at] = static_cast<uint8_t>(s.special);
                iced[at] = s.iced();
                runsPass[at] = s.exists && !s.iced();
                covered[at] = s.fg != FG_NONE;
                stoneLayers[at] = s.bg == BG_STONE2 ? 2 : s.bg == BG_STONE1 ? 1 : 0;
                const auto col = static_cast<size_t>(c);
                squares[col] |= static_cast<unsigned>(s.exists) << r;
                locked[col] |= static_cast<unsigned>(s.exists & s.locked()) << r;
                blockers[col] |= static_cast<unsigned>(s.exists & isBlocker(s.jewel)) << r;
                empty[col] |= static_cast<unsigned>(s.exists & s.empty()) << r;
                // A swap and a fall move items, they never add one.
                withItems = withItems || (s.exists && isTreasureItem(s.jewel));
            }
        }
        jewel = startJewel;
        special = startSpecial;
    }

    bool exists(int r, int c) const { return (squares[static_cast<size_t>(c)] >> r) & 1u; }
    bool isLocked(int r, int c) const { return (locked[static_cast<size_t>(c)] >> r) & 1u; }
    bool isEmpty(size_t at) const { return jewel[at] == JEWEL_EMPTY; }
    /// Square::canMatch: the occupant may be part of a run.
    bool canMatch(size_t at) const {
        return !iced[at] && (isColorJewel(jewel[at]) || jewel[at] == JEWEL_COLORS);
    }
    /// Square::canShift, on a square.
    bool canShift(int r, int c) const {
        const size_t at = squareAt(r, c);
        return !isLocked(r, c) && !isBlocker(jewel[at]) && jewel[at] != JEWEL_EMPTY;
    }
    /// The run rules' joinsRun: the square continues a run of `type`.
    bool joinsRun(size_t at, int type) const {
        return jewel[at] == type && runsPass[at] && special[at] != SPECIAL_COLORS;
    }
    void exchangeOccupants(size_t a, size_t b) {
        std::swap(jewel[a], jewel[b]);
        std::swap(special[a], special[b]);
    }
    void putBackOccupants() {
        jewel = startJewel;
        special = startSpecial;
    }

    const rules::Board& original;
    std::array<uint8_t, kSquares> jewel{};
    std::array<uint8_t, kSquares> special{};
    std::array<uint8_t, kSquares> startJewel{};
    std::array<uint8_t, kSquares> startSpecial{};
    std::array<bool, kSquares> iced{};
    std::array<bool, kSquares> runsPass{};
    std::array<bool, kSquares> covered{};
    std::array<uint8_t, kSquares> stoneLayers{};
    std::array<unsigned, kBoardCols> squares{};
    std::array<unsigned, kBoardCols> locked{};
    std::array<unsigned, kBoardCols> blockers{};
    std::array<unsigned, kBoardCols> empty{};
    bool withItems = false;
};

// How far the run through (r, c) of the occupant there reaches along its row and along its
// column (as the rules' run lists: the neighbours on either side that continue it).
struct RunReach {
    int left, right, below, above;
    int alongRow() const { return right - left + 1; }
    int alongColumn() const { return above - below + 1; }
};

RunReach reachOfRuns(const EstimateBoard& on, int r, int c) {
    const int type = on.jewel[squareAt(r, c)];
    RunReach reach{c, c, r, r};
    while (reach.left > 0 && on.joinsRun(squareAt(r, reach.left - 1), type))
        --reach.left;
    while (reach.right + 1 < kBoardCols && on.joinsRun(squareAt(r, reach.right + 1), type))
        ++reach.right;
    while (reach.below > 0 && on.joinsRun(squareAt(reach.below - 1, c), type))
        --reach.below;
    while (reach.above + 1 < kBoardRows && on.joinsRun(squareAt(reach.above + 1, c), type))
        ++reach.above;
    return reach;
}

// Flags the squares of the runs through (r, c) that are three or more long.
void flagRunsOfThree(const RunReach& reach, int r, int c, SquareFlags& flags) {
    if (reach.alongRow() >= 3)
        for (int col = reach.left; col <= reach.right; ++col)
            flags.set(r, col);
    if (reach.alongColumn() >= 3) flags.setRows(c, rowsBetween(reach.below, reach.above));
}

// The rules' inLineOfThree on the estimate's board.
bool inLineOfThree(const EstimateBoard& on, int r, int c) {
    const int type = on.jewel[squareAt(r, c)];
    return rules::lineOfThreeAround([&](int dRow, int dCol) {
        const int row = r + dRow;
        const int col = c + dCol;
        return (dRow == 0 || static_cast<unsigned>(row) < unsigned{kBoardRows}) &&
               (dCol == 0 || static_cast<unsigned>(col) < unsigned{kBoardCols}) &&
               on.joinsRun(squareAt(row, col), type);
    });
}

// What clearing the flagged squares of the estimate's board promises: the layers on them, the
// blockers beside them, the specials set off and the treasure items brought down (an item comes
// down one row for each cleared square below it, and leaves the board when that brings it to the
// bottom of its column). Only the columns holding a flagged square are looked at. Returns the
// squares cleared.
int weighCleared(const EstimateBoard& on, const SquareFlags& cleared, TurnOutcome& out) {
    std::array<unsigned, kBoardCols> beside{}; // the squares beside a cleared one, a column each
    int count = 0;
    forEachColumn(cleared.flaggedColumns(), [&](int c) {
        const unsigned rows = cleared.column(c);
        beside[static_cast<size_t>(c)] |= (rows << 1) | (rows >> 1);
        if (c > 0) beside[static_cast<size_t>(c) - 1] |= rows;
        if (c + 1 < kBoardCols) beside[static_cast<size_t>(c) + 1] |= rows;
        if (on.withItems) {
            const int bottom =
                std::countr_zero(on.squares[static_cast<size_t>(c)]); // it has a flagged square
            for (int r = bottom + 1; r < kBoardRows; ++r) {
                if (!on.exists(r, c) || !isTreasureItem(on.jewel[squareAt(r, c)])) continue;
                const int clearedBelow = std::popcount(rows & ((1u << r) - 1));
                out.itemRowsDown += clearedBelow;
                if (clearedBelow > 0 && clearedBelow >= r - bottom) ++out.itemsCollected;
            }
        }
        for (unsigned bits = rows; bits != 0; bits &= bits - 1) {
            const size_t at = squareAt(std::countr_zero(bits), c);
            ++count;
            out.stoneLayers += on.stoneLayers[at];
            out.blockersCleared += (on.covered[at] ? 1 : 0) + (on.special[at] == SPECIAL_ICE_BOMB ? 1 : 0);
            // A special caught in a run goes off; what it sweeps is not known without playing it.
            out.specialsMade += isFiringSpecial(on.special[at]) ? 1 : 0;
        }
    });
    // Each blocker beside a cleared square takes one blow (blockers neither fall nor clear in a run).
    for (int c = 0; c < kBoardCols; ++c)
        if (const unsigned hit = beside[static_cast<size_t>(c)] & on.blockers[static_cast<size_t>(c)];
            hit != 0)
            out.blockersCleared += std::popcount(hit);
    return count;
}

// Empties the cleared squares and lets what stands above them fall straight down (a lock, a
// blocker or a hole stops the fall; nothing slides and nothing new comes in). Flags the
// squares whose occupant moved.
SquareFlags fallInto(EstimateBoard& on, const SquareFlags& cleared) {
    SquareFlags moved{};
    forEachColumn(cleared.flaggedColumns(), [&](int c) {
        const unsigned clearedRows = cleared.column(c);
        for (unsigned bits = clearedRows; bits != 0; bits &= bits - 1) {
            const size_t at = squareAt(std::countr_zero(bits), c);
            on.jewel[at] = JEWEL_EMPTY;
            on.special[at] = SPECIAL_NONE;
        }
        const auto col = static_cast<size_t>(c);
        const unsigned empty = on.empty[col] | clearedRows;
        const unsigned fromLowestEmpty = on.squares[col] & ~((1u << std::countr_zero(empty)) - 1);
        if (((on.locked[col] | on.blockers[col]) & fromLowestEmpty) == 0) {
            // Nothing there is locked and every piece may fall: each, from the bottom up, lands on
            // the lowest empty square below it that no hole separates it from (the walk below
            // moves them so, square by square).
            unsigned free = empty;
            for (unsigned pieces = fromLowestEmpty & ~empty; pieces != 0; pieces &= pieces - 1) {
                const int r = std::countr_zero(pieces);
                const unsigned below = (1u << r) - 1;
                const unsigned holesBelow = ~on.squares[col] & below;
                const unsigned landings = free & below & ~((1u << std::bit_width(holesBelow)) - 1);
                if (landings == 0) continue;
                const int to = std::countr_zero(landings);
                on.exchangeOccupants(squareAt(to, c), squareAt(r, c));
                free = (free & ~(1u << to)) | (1u << r);
                moved.set(to, c);
            }
            return;
        }
        for (int r = 0; r < kBoardRows; ++r) {
            if (!on.exists(r, c) || !on.isEmpty(squareAt(r, c)) || on.isLocked(r, c)) continue;
            int above = r + 1;
            while (above < kBoardRows && on.exists(above, c) && on.isEmpty(squareAt(above, c)))
                ++above;
            if (above == kBoardRows || !on.exists(above, c) || !on.canShift(above, c)) continue;
            on.exchangeOccupants(squareAt(r, c), squareAt(above, c));
            moved.set(r, c);
        }
    });
    return moved;
}

// The estimate of `move`, played out on the estimate's board and put back.
TurnOutcome estimateOnBoard(EstimateBoard& on, rules::Move move) {
    TurnOutcome out;
    const rules::Square* first = on.original.at(move.from);
    const rules::Square* second = on.original.at(move.to);
    if (!first || !second) return out;
    // Two specials (or a colours jewel and a jewel) go off together and sweep far more than any
    // run: such a swap always makes the shortlist.
    if (rules::combinationOf(*first, *second) != rules::Combination::None) {
        out.specialsMade = 4;
        return out;
    }
    on.exchangeOccupants(squareAt(move.from.row, move.from.col), squareAt(move.to.row, move.to.col));
    SquareFlags cleared{};
    for (const rules::Pos p : {move.from, move.to}) {
        if (!on.canMatch(squareAt(p.row, p.col))) continue;
        const RunReach reach = reachOfRuns(on, p.row, p.col);
        flagRunsOfThree(reach, p.row, p.col, cleared);
        const int longest = std::max(reach.alongRow(), reach.alongColumn());
        if (longest >= 5)
            out.specialsMade += 2;
        else if (longest == 4 || (reach.alongRow() >= 3 && reach.alongColumn() >= 3))
            out.specialsMade += 1;
    }
    int clearedCount = weighCleared(on, cleared, out);
    // One wave of the cascade: the jewels above fall into the gaps, and those that then stand in
    // a line of three clear too (the jewels that fall in from outside are never seen).
    const SquareFlags moved = fallInto(on, cleared);
    SquareFlags nextWave{};
    forEachColumn(moved.flaggedColumns(), [&](int c) {
        for (unsigned bits = moved.column(c); bits != 0; bits &= bits - 1) {
            const int r = std::countr_zero(bits);
            // startsRun: the square took a falling occupant, so it is one.
            if (!on.canMatch(squareAt(r, c)) || !inLineOfThree(on, r, c)) continue;
            flagRunsOfThree(reachOfRuns(on, r, c), r, c, nextWave);
        }
    });
    if (nextWave.any()) clearedCount += weighCleared(on, nextWave, out);
    out.points = clearedCount * 10 + out.specialsMade * 20;
    on.putBackOccupants();
    return out;
}

} // namespace

TurnOutcome estimateMove(const rules::Board& board, rules::Move move) {
    EstimateBoard on(board);
    return estimateOnBoard(on, move);
}

std::vector<rules::Move> shortlist(const rules::Board& board, const std::vector<rules::Move>& moves,
                                   GoalKind goal, int count) {
    if (static_cast<int>(moves.size()) <= count) return moves;
    std::vector<double> estimates;
    estimates.reserve(moves.size());
    EstimateBoard on(board);
    for (const rules::Move& move : moves)
        estimates.push_back(lookAheadValue(estimateOnBoard(on, move), goal));
    std::vector<size_t> order(moves.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return estimates[a] > estimates[b]; });
    order.resize(static_cast<size_t>(count));
    std::sort(order.begin(), order.end());
    std::vector<rules::Move> kept;
    kept.reserve(order.size());
    for (size_t i : order)
        kept.push_back(moves[i]);
    return kept;
}

} // namespace bot
