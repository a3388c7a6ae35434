// Runs of one colour through a square, the exchange of two occupants, and which combination two
// swapped specials make. Shared by the move search and the turn.
#pragma once

#include <vector>

#include "Board.h"

namespace rules {

/// Exchanges the occupant fields of two squares (background and cover stay).
void exchangeOccupants(Square& a, Square& b);

/// The run list of the square's row: the square, its left neighbours, then its right neighbours.
std::vector<Pos> runOnRow(const Board& board, Pos p);
/// The run list of the square's column: the square, the squares below, then those above.
std::vector<Pos> runOnCol(const Board& board, Pos p);
/// The square may start a run and stands in a line of three or more.
bool startsRun(const Board& board, Pos p);

/// The combined effect of two swapped specials (an ice bomb counts as a plain jewel).
enum class Combination {
    None,
    DoubleColors,
    ColorsJewel,   ///< a colours jewel and a plain jewel
    ColorsBomb,    ///< a colours jewel and a bomb
    ColorsThunder, ///< a colours jewel and a thunder
    DoubleBomb,
    ThunderBomb,
    DoubleThunder,
};
/// What swapping `a` with `b` fires, if anything.
Combination combinationOf(const Square& a, const Square& b);

} // namespace rules
