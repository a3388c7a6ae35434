// The grid of squares, row 0 at the bottom: what each square holds and the questions the rules
// ask of one square or of the grid's shape. Plain data, copied freely.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "Types.h"

namespace rules {

/// One square: background and cover stay put; the occupant fields (jewel, special, ice-bomb
/// counter, clock seconds) travel together when pieces move.
struct Square {
    bool exists = false; ///< false: a hole, no square at all
    JEWEL_TYPE jewel = JEWEL_EMPTY;
    JEWEL_SPECIAL_TYPE special = SPECIAL_NONE;
    CELL_BG_TYPE bg = BG_NONE;
    CELL_FG_TYPE fg = FG_NONE;
    int iceBombCounter = 0;
    int bonusTime = 0;

    bool iced() const { return fg == FG_ICE1 || fg == FG_ICE2; }
    bool locked() const { return fg == FG_LOCK1 || fg == FG_LOCK2; }
    bool empty() const { return jewel == JEWEL_EMPTY; }
    /// The occupant may fall or slide: not locked, not a blocker, not empty (ice stays behind).
    bool canShift() const { return !locked() && !isBlocker(jewel) && jewel != JEWEL_EMPTY; }
    /// The occupant may be swapped: no cover, not a blocker, not empty.
    bool canSwap() const { return fg == FG_NONE && !isBlocker(jewel) && jewel != JEWEL_EMPTY; }
    /// The occupant may be part of a run: a colour or a colours jewel not under ice.
    bool canMatch() const { return !iced() && (isColorJewel(jewel) || jewel == JEWEL_COLORS); }
    /// Glue may spread here: a colour or a colours jewel with no cover.
    bool canTakeGlue() const { return fg == FG_NONE && (isColorJewel(jewel) || jewel == JEWEL_COLORS); }
    /// A sweep would damage it: it has a layer or a non-treasure occupant.
    bool hittable() const {
        return bg != BG_NONE || fg != FG_NONE || (jewel != JEWEL_EMPTY && !isTreasureItem(jewel));
    }
    bool operator==(const Square&) const = default;
};

/// A position on the grid.
struct Pos {
    int row = 0;
    int col = 0;
    bool operator==(const Pos&) const = default;
};

class Board {
  public:
    /// The square at (row, col), or null outside the grid or on a hole.
    Square* at(int row, int col) {
        if (row < 0 || row >= kBoardRows || col < 0 || col >= kBoardCols) return nullptr;
        Square& square = squares_[row][col];
        return square.exists ? &square : nullptr;
    }
    const Square* at(int row, int col) const { return const_cast<Board*>(this)->at(row, col); }
    Square* at(Pos p) { return at(p.row, p.col); }
    const Square* at(Pos p) const { return at(p.row, p.col); }
    /// The raw slot, hole or not (for building a board).
    Square& slot(int row, int col) { return squares_[row][col]; }
    const Square& slot(int row, int col) const { return squares_[row][col]; }

    /// First and last column holding a square in the row, or (-1, -1).
    std::pair<int, int> columnSpan(int row) const;
    /// Lowest and highest row holding a square in the column, or (-1, -1).
    std::pair<int, int> rowSpan(int col) const;
    /// A 64-bit FNV-1a hash of every square's fields, for determinism checks.
    uint64_t hash() const;
    bool operator==(const Board&) const = default;

  private:
    std::array<std::array<Square, kBoardCols>, kBoardRows> squares_{};
};

} // namespace rules
