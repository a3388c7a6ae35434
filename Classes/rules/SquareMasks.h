// What the straight fall asks of every square before each wave, kept as bits beside the board so
// that a wave reads a word a column instead of every square: the empty squares and those a fall
// stops at (locks and blockers), and each column's lowest square (squares neither come nor go).
// The game takes a square again after each change to it, and a settled column or a dealt jewel
// in one go.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "Board.h"

namespace rules {

class SquareMasks {
  public:
    SquareMasks() = default;
    explicit SquareMasks(const Board& board) {
        for (int col = 0; col < kBoardCols; ++col) {
            unsigned squares = 0;
            unsigned empty = 0;
            unsigned stops = 0;
            for (int row = 0; row < kBoardRows; ++row) {
                const Square& s = board.slot(row, col);
                squares |= static_cast<unsigned>(s.exists) << row;
                empty |= static_cast<unsigned>(s.exists & s.empty()) << row;
                stops |= static_cast<unsigned>(s.exists & (s.locked() | isBlocker(s.jewel))) << row;
            }
            empty_[static_cast<size_t>(col)] = static_cast<uint16_t>(empty);
            stops_[static_cast<size_t>(col)] = static_cast<uint16_t>(stops);
            bottom_[static_cast<size_t>(col)] =
                static_cast<int8_t>(squares == 0 ? -1 : std::countr_zero(squares));
        }
    }

    /// Takes the square at p as the board now has it.
    void take(const Board& board, Pos p) {
        const Square& s = board.slot(p.row, p.col);
        const auto col = static_cast<size_t>(p.col);
        const unsigned isEmpty = s.exists & s.empty();
        const unsigned isStop = s.exists & (s.locked() | isBlocker(s.jewel));
        empty_[col] = static_cast<uint16_t>((empty_[col] & ~(1u << p.row)) | (isEmpty << p.row));
        stops_[col] = static_cast<uint16_t>((stops_[col] & ~(1u << p.row)) | (isStop << p.row));
    }
    /// A jewel was dealt to the empty square p (nothing else of it changed).
    void filled(Pos p) { empty_[static_cast<size_t>(p.col)] &= static_cast<uint16_t>(~(1u << p.row)); }
    /// The column's pieces from row `from` up fell, leaving `empty` (a bit a row) empty; no square
    /// there is a stop, before or after.
    void settled(int col, int from, unsigned empty) {
        auto& column = empty_[static_cast<size_t>(col)];
        column = static_cast<uint16_t>((column & ((1u << from) - 1)) | empty);
    }

    /// The column's empty squares, a bit a row.
    unsigned emptyInColumn(int col) const { return empty_[static_cast<size_t>(col)]; }
    /// The column's locked squares and blockers, a bit a row.
    unsigned stopsInColumn(int col) const { return stops_[static_cast<size_t>(col)]; }
    /// The column's lowest square's row, or -1 when the column has none (as Board::rowSpan).
    int bottomRow(int col) const { return bottom_[static_cast<size_t>(col)]; }
    bool operator==(const SquareMasks&) const = default;

  private:
    std::array<uint16_t, kBoardCols> empty_{};
    std::array<uint16_t, kBoardCols> stops_{};
    std::array<int8_t, kBoardCols> bottom_{};
};

} // namespace rules
