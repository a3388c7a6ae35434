// Move search: the hint's search around one square (the seed's pattern order, first found), the
// question whether any move is left, and the list of every swap the rules would accept.
#pragma once

#include <optional>
#include <vector>

#include "Board.h"

namespace rules {

/// A swap of two neighbouring squares: the jewel that moves, then the square it swaps with.
struct Move {
    Pos from;
    Pos to;
    bool operator==(const Move&) const = default;
};

/// The first move found around (row, col), or none.
std::optional<Move> findMoveAround(const Board& board, int row, int col);
/// True when some square has a move around it.
bool anyMoveLeft(const Board& board);
/// The hint's candidates: the move found around each square, rows from the bottom, columns from the left.
std::vector<Move> hintMoves(const Board& board);
/// Both squares may be swapped and the swap would be kept (a run through either square, or a
/// combination of two specials, or a colours jewel with any jewel but a treasure item).
bool isAcceptedSwap(const Board& board, Pos a, Pos b);
/// Every accepted swap of neighbours, in scan order (rows from the bottom, columns from the
/// left; the right-hand neighbour before the one above).
std::vector<Move> acceptedSwaps(const Board& board);
/// A greedy player's choice among the accepted swaps: a combination first, then the swap that
/// makes the longest line, the first in scan order on a tie; none when no swap is accepted.
std::optional<Move> greedyMove(const Board& board);
/// Same row and one column apart, or same column and one row apart.
constexpr bool areNeighbours(Pos a, Pos b) {
    const int dr = a.row - b.row;
    const int dc = a.col - b.col;
    return (dr == 0 && (dc == 1 || dc == -1)) || (dc == 0 && (dr == 1 || dr == -1));
}

} // namespace rules
