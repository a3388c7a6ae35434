// The move search around one square and the list of accepted swaps.
#include "MoveSearch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "Runs.h"

namespace rules {
namespace {

bool movableAndMatchable(const Square* s) {
    return s && s->canSwap() && s->canMatch();
}

// The swap's test on a board the caller lends: the two occupants are exchanged, looked at and
// exchanged back, so a whole scan needs one copy of the board instead of one per swap.
bool keepsSwap(Board& board, Pos a, Pos b) {
    Square* first = board.at(a);
    Square* second = board.at(b);
    if (!first || !second || !areNeighbours(a, b) || !first->canSwap() || !second->canSwap()) return false;
    if ((first->special == SPECIAL_COLORS && isTreasureItem(second->jewel)) ||
        (second->special == SPECIAL_COLORS && isTreasureItem(first->jewel)))
        return false;
    // Two specials (or a colours jewel) combine; two plain jewels never do.
    if ((isFiringSpecial(first->special) || isFiringSpecial(second->special)) &&
        combinationOf(*first, *second) != Combination::None)
        return true;
    // startsRun on the swapped board, each square already known to be one.
    exchangeOccupants(*first, *second);
    const bool kept =
        (first->canMatch() && inLineOfThree(board, a)) || (second->canMatch() && inLineOfThree(board, b));
    exchangeOccupants(*first, *second);
    return kept;
}

} // namespace

std::optional<Move> findMoveAround(const Board& board, int r, int c) {
    const Square* x = board.at(r, c);
    if (!x || !x->canMatch()) return std::nullopt;
    const Pos here{r, c};
    const Pos sides[4] = {{r, c - 1}, {r, c + 1}, {r + 1, c}, {r - 1, c}};

    // A special swapped with a neighbour fires (a colours jewel with any movable jewel).
    if (isFiringSpecial(x->special) && x->canSwap()) {
        for (Pos n : sides) {
            const Square* s = board.at(n);
            if (!movableAndMatchable(s)) continue;
            if (x->special == SPECIAL_COLORS || isFiringSpecial(s->special)) return Move{here, n};
        }
    }

    // A colours jewel keeps a colour in its data but never joins a run, so colour patterns leave
    // it out; otherwise the hint would show a swap that bounces back.
    if (x->special == SPECIAL_COLORS) return std::nullopt;
    auto ofXsColour = [&](const Square* s) { return s->jewel == x->jewel && s->special != SPECIAL_COLORS; };
    auto fits = [&](int row, int col) {
        const Square* s = board.at(row, col);
        return movableAndMatchable(s) && ofXsColour(s);
    };
    auto sameType = [&](int row, int col) {
        const Square* s = board.at(row, col);
        return s && s->canMatch() && ofXsColour(s);
    };
    using Step = std::pair<int, int>;
    // A fitting jewel at one of the offsets from the gap moves into the gap.
    auto firstFitAround = [&](int gr, int gc, std::initializer_list<Step> offsets) -> std::optional<Move> {
        const Square* gap = board.at(gr, gc);
        if (!gap || !gap->canSwap()) return std::nullopt;
        for (auto [dr, dc] : offsets)
            if (fits(gr + dr, gc + dc)) return Move{{gr + dr, gc + dc}, {gr, gc}};
        return std::nullopt;
    };

    // X and a neighbour of its type make two; a third jewel moves in beyond them.
    if (sameType(r, c - 1))
        if (auto m = firstFitAround(r, c - 2, {{-1, 0}, {1, 0}, {0, -1}})) return m;
    if (sameType(r, c + 1))
        if (auto m = firstFitAround(r, c + 2, {{-1, 0}, {1, 0}, {0, 1}})) return m;
    if (sameType(r + 1, c))
        if (auto m = firstFitAround(r + 2, c, {{0, -1}, {0, 1}, {1, 0}})) return m;
    if (sameType(r - 1, c))
        if (auto m = firstFitAround(r - 2, c, {{0, -1}, {0, 1}, {-1, 0}})) return m;

    // X and a jewel two away of its type; the third jewel fills the gap from the side.
    if (sameType(r, c - 2))
        if (auto m = firstFitAround(r, c - 1, {{-1, 0}, {1, 0}})) return m;
    if (sameType(r, c + 2))
        if (auto m = firstFitAround(r, c + 1, {{-1, 0}, {1, 0}})) return m;
    if (sameType(r + 2, c))
        if (auto m = firstFitAround(r + 1, c, {{0, -1}, {0, 1}})) return m;
    if (sameType(r - 2, c))
        if (auto m = firstFitAround(r - 1, c, {{0, -1}, {0, 1}})) return m;
    return std::nullopt;
}

bool anyMoveLeft(const Board& board) {
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (findMoveAround(board, row, col)) return true;
    return false;
}

std::vector<Move> hintMoves(const Board& board) {
    std::vector<Move> moves;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (auto m = findMoveAround(board, row, col)) moves.push_back(*m);
    return moves;
}

bool isAcceptedSwap(const Board& board, Pos a, Pos b) {
    Board scratch = board;
    return keepsSwap(scratch, a, b);
}

namespace {

// The columns marked in any type's byte of a run lanes' word.
unsigned anyType(uint64_t word) {
    word |= word >> 32;
    word |= word >> 16;
    word |= word >> 8;
    return static_cast<unsigned>(word & 0xffu);
}

// The swaps of two neighbours that neither fires (both uncovered, movable and without a special
// that goes off), a row at a time, for every column and type at once from the run lanes (a bit a
// column in each type's byte): a swap is kept for a run through either square of the occupant it
// takes, the other square then holding one of another type; a swap of two of a type changes no
// line, so it is kept for a line there is through either (those hold the lines the first test
// would find for them).
struct PlainSwapsKept {
    std::array<unsigned, kBoardRows> right{}; ///< bit c: the swap of (row, c) and (row, c + 1)
    std::array<unsigned, kBoardRows> up{};    ///< bit c: the swap of (row, c) and (row + 1, c)
};

PlainSwapsKept plainSwapsKept(const RunLanes& lanes) {
    const RunLanes::LineSpots spots = lanes.lineSpots();
    PlainSwapsKept kept;
    for (int row = 0; row < kBoardRows; ++row) {
        const auto at = static_cast<size_t>(row);
        const uint64_t here = lanes.row(row);
        {
            const uint64_t right = RunLanes::fromRightNeighbour(here); // the right neighbour's type, at c
            const uint64_t twoOfAType = here & right;
            const uint64_t intoHere = spots.fromRight[at] & right;
            const uint64_t intoRight = RunLanes::fromRightNeighbour(spots.fromLeft[at]) & here;
            const uint64_t lineThere = (spots.staying[at] | (spots.staying[at] >> 1)) & twoOfAType;
            kept.right[at] = anyType(intoHere | intoRight | lineThere);
        }
        if (row + 1 < kBoardRows) {
            const uint64_t above = lanes.row(row + 1);
            const uint64_t twoOfAType = here & above;
            const uint64_t intoHere = spots.fromAbove[at] & above;
            const uint64_t intoAbove = spots.fromBelow[at + 1] & here;
            const uint64_t lineThere = (spots.staying[at] | spots.staying[at + 1]) & twoOfAType;
            kept.up[at] = anyType(intoHere | intoAbove | lineThere);
        }
    }
    return kept;
}

} // namespace

std::vector<Move> acceptedSwaps(const Board& board) {
    // The squares whose occupant may be swapped, a bit a column in each row: those without a
    // special that fires, and those with one.
    std::array<unsigned, kBoardRows> plain{};
    std::array<unsigned, kBoardRows> firing{};
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            const Square* s = board.at(row, col);
            if (!s || !s->canSwap()) continue;
            (isFiringSpecial(s->special) ? firing : plain)[static_cast<size_t>(row)] |= 1u << col;
        }
    }
    const PlainSwapsKept kept = plainSwapsKept(RunLanes(board));
    std::vector<Move> moves;
    moves.reserve(kBoardRows * kBoardCols / 2); // more than a board at rest offers, in one allocation
    std::optional<Board> scratch;               // lent to keepsSwap for the swaps of a special that fires
    auto firesAndIsKept = [&](Pos here, Pos next) {
        if (!scratch) scratch.emplace(board);
        return keepsSwap(*scratch, here, next);
    };
    for (int row = 0; row < kBoardRows; ++row) {
        const auto at = static_cast<size_t>(row);
        const unsigned swappable = plain[at] | firing[at];
        const unsigned above = row + 1 < kBoardRows ? plain[at + 1] | firing[at + 1] : 0;
        const unsigned plainAbove = row + 1 < kBoardRows ? plain[at + 1] : 0;
        const unsigned plainRight = plain[at] & (plain[at] >> 1);
        const unsigned plainUp = plain[at] & plainAbove;
        // The swaps kept without a special that fires, and those with one, still to be tested.
        const unsigned right = (kept.right[at] & plainRight) | (swappable & (swappable >> 1) & ~plainRight);
        const unsigned up = (kept.up[at] & plainUp) | (swappable & above & ~plainUp);
        for (unsigned cols = right | up; cols != 0; cols &= cols - 1) {
            const int col = std::countr_zero(cols);
            const unsigned bit = 1u << col;
            if ((right & bit) && ((plainRight & bit) || firesAndIsKept({row, col}, {row, col + 1})))
                moves.push_back({{row, col}, {row, col + 1}});
            if ((up & bit) && ((plainUp & bit) || firesAndIsKept({row, col}, {row + 1, col})))
                moves.push_back({{row, col}, {row + 1, col}});
        }
    }
    return moves;
}

std::optional<Move> greedyMove(const Board& board) {
    std::optional<Move> best;
    size_t bestLength = 0;
    for (const Move& m : acceptedSwaps(board)) {
        const Square& a = *board.at(m.from);
        const Square& b = *board.at(m.to);
        size_t length = 0;
        if (combinationOf(a, b) != Combination::None) {
            length = kBoardRows * kBoardCols; // a combination beats any line
        } else {
            Board swapped = board;
            exchangeOccupants(*swapped.at(m.from), *swapped.at(m.to));
            for (Pos p : {m.from, m.to})
                if (swapped.at(p)->canMatch())
                    length = std::max({length, runOnRow(swapped, p).size(), runOnCol(swapped, p).size()});
        }
        if (length > bestLength) {
            best = m;
            bestLength = length;
        }
    }
    return best;
}

} // namespace rules
