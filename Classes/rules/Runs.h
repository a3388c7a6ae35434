// Runs of one colour through a square, the exchange of two occupants, and which combination two
// swapped specials make. Shared by the move search and the turn.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "Board.h"

namespace rules {

/// The squares of a run through one square, in the order the rules list them. A run never
/// leaves its row or column, so it is kept inline: finding runs allocates nothing.
class Run {
  public:
    explicit Run(Pos origin) { push_back(origin); }
    void push_back(Pos p) { squares_[size_++] = p; }
    size_t size() const { return size_; }
    const Pos& operator[](size_t i) const { return squares_[i]; }
    const Pos* begin() const { return squares_.data(); }
    const Pos* end() const { return squares_.data() + size_; }

  private:
    std::array<Pos, static_cast<size_t>(std::max(kBoardRows, kBoardCols))> squares_;
    size_t size_ = 0;
};

/// A square's occupant fields (background and cover belong to the square).
struct Occupant {
    JEWEL_TYPE jewel;
    JEWEL_SPECIAL_TYPE special;
    int iceBombCounter;
    int bonusTime;
};

inline Occupant occupantOf(const Square& s) {
    return {s.jewel, s.special, s.iceBombCounter, s.bonusTime};
}

/// Puts an occupant on a square, field by field.
inline void placeOccupant(Square& into, const Occupant& occupant) {
    into.jewel = occupant.jewel;
    into.special = occupant.special;
    into.iceBombCounter = occupant.iceBombCounter;
    into.bonusTime = occupant.bonusTime;
}

/// Exchanges the occupant fields of two squares (background and cover stay).
inline void exchangeOccupants(Square& a, Square& b) {
    std::swap(a.jewel, b.jewel);
    std::swap(a.special, b.special);
    std::swap(a.iceBombCounter, b.iceBombCounter);
    std::swap(a.bonusTime, b.bonusTime);
}

/// The run list of the square's row: the square, its left neighbours, then its right neighbours.
Run runOnRow(const Board& board, Pos p);
/// The run list of the square's column: the square, the squares below, then those above.
Run runOnCol(const Board& board, Pos p);
/// The square and two neighbours that continue its run stand in a line along its row or column
/// (either run list would hold three or more); it lists nothing, for scans of the whole board.
bool inLineOfThree(const Board& board, Pos p);
/// The same test over `joins(dRow, dCol)`: the square at that offset continues the run.
template <typename Joins> bool lineOfThreeAround(Joins joins) {
    const bool left = joins(0, -1);
    const bool right = joins(0, 1);
    if ((left && (right || joins(0, -2))) || (right && joins(0, 2))) return true;
    const bool below = joins(-1, 0);
    const bool above = joins(1, 0);
    return (below && (above || joins(-2, 0))) || (above && joins(2, 0));
}
/// The square may start a run and stands in a line of three or more.
bool startsRun(const Board& board, Pos p);

/// The squares that continue a run of each type that may start one (the six colours and the
/// colours jewel) as bits: a word a row, in it a byte a type and a bit a column, with two empty
/// rows below and above so that looks two rows off need no bounds. A square continues a run as
/// joinsRun says: it holds the type, is no hole, not iced and no colours special. A line test
/// then reads a few words instead of the squares around it.
class RunLanes {
  public:
    RunLanes() = default;
    explicit RunLanes(const Board& board);
    /// Row `row`: byte t holds the columns of the squares that continue a run of type t.
    uint64_t row(int row) const { return rows_[static_cast<size_t>(row + kMargin)]; }
    /// Some square was iced when the lanes were built.
    bool anyIced() const { return iced_; }
    /// Each type's byte of a row moved one column down (the square to the right of column c, at
    /// c), the bit that would cross into the next type's byte dropped.
    static uint64_t fromRightNeighbour(uint64_t word) { return (word >> 1) & 0x7f7f7f7f7f7f7f7full; }
    /// Where a piece of each type would stand in a line of three, in the rows' layout (byte t,
    /// bit col): having come from the neighbour on one side (which then holds the piece that was
    /// here, of another type, so it does not continue the line), or with every square around it
    /// as it is. Only the squares around count, never what the square itself holds.
    struct LineSpots {
        std::array<uint64_t, kBoardRows> fromLeft{};
        std::array<uint64_t, kBoardRows> fromRight{};
        std::array<uint64_t, kBoardRows> fromBelow{};
        std::array<uint64_t, kBoardRows> fromAbove{};
        std::array<uint64_t, kBoardRows> staying{};
    };
    LineSpots lineSpots() const;

  private:
    static constexpr int kMargin = 2;
    // The first bit of each type's byte, for the types that may start a run.
    static constexpr std::array<uint64_t, 16> kLaneOfType = [] {
        std::array<uint64_t, 16> lanes{};
        for (int type = 0; type < 8; ++type)
            if (isColorJewel(type) || type == JEWEL_COLORS)
                lanes[static_cast<size_t>(type)] = uint64_t{1} << (8 * type);
        return lanes;
    }();
    // The square's bit in column 0 of its type's byte, or 0. Read without branches (& on truth
    // values): which squares take part is anybody's guess.
    static uint64_t laneOf(const Square& s) {
        const bool open = s.exists & !s.iced() & (s.special != SPECIAL_COLORS);
        const auto type = static_cast<size_t>(s.jewel);
        const uint64_t lane = type < kLaneOfType.size() ? kLaneOfType[type] : 0;
        return lane & (uint64_t{0} - open);
    }
    std::array<uint64_t, kBoardRows + 2 * kMargin> rows_{};
    bool iced_ = false;
};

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
