// The move search around one square and the list of accepted swaps.
#include "MoveSearch.h"

#include <algorithm>
#include <array>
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

std::vector<Move> acceptedSwaps(const Board& board) {
    std::vector<Move> moves;
    const RunLanes::LineSpots spots = RunLanes(board).lineSpots();
    std::optional<Board> scratch; // lent to keepsSwap for the swaps of a special that fires
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            const Pos here{row, col};
            for (Pos next : {Pos{row, col + 1}, Pos{row + 1, col}}) {
                const Square* first = board.at(here);
                const Square* second = board.at(next);
                if (!first || !second || !first->canSwap() || !second->canSwap()) continue;
                bool kept = false;
                if (isFiringSpecial(first->special) || isFiringSpecial(second->special)) {
                    if (!scratch) scratch.emplace(board);
                    kept = keepsSwap(*scratch, here, next);
                } else if (first->jewel == second->jewel) {
                    // Two of a type: the swap changes no line, so it is kept for a line there is.
                    const int type = first->jewel;
                    kept = first->canMatch() &&
                           (RunLanes::LineSpots::marks(spots.staying[row], type, col) ||
                            RunLanes::LineSpots::marks(spots.staying[next.row], type, next.col));
                } else {
                    // Neither fires and both are uncovered: the swap is kept for a run through either
                    // square of the occupant it takes, the other square holding one of another type.
                    const bool alongRow = next.row == row;
                    const uint64_t intoHere = alongRow ? spots.fromRight[row] : spots.fromAbove[row];
                    const uint64_t intoNext = alongRow ? spots.fromLeft[next.row] : spots.fromBelow[next.row];
                    kept =
                        (second->canMatch() && RunLanes::LineSpots::marks(intoHere, second->jewel, col)) ||
                        (first->canMatch() && RunLanes::LineSpots::marks(intoNext, first->jewel, next.col));
                }
                if (kept) moves.push_back({here, next});
            }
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
