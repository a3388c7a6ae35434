// The grid's shape questions and its hash.
#include "Board.h"

namespace rules {

namespace {

// The first and last index in [0, size) where a square exists, looking in from both ends.
template <typename Exists> std::pair<int, int> spanOf(int size, Exists exists) {
    // Holes between the ends do not matter: with squares at 2, 3 and 6 the result is (2, 6).
    int first = 0;
    while (first < size && !exists(first))
        ++first;
    if (first == size) return {-1, -1};
    int last = size - 1;
    // Needs no lower bound: a square exists at `first`, so the search stops there at the latest.
    while (!exists(last))
        --last;
    return {first, last};
}

} // namespace

std::pair<int, int> Board::columnSpan(int row) const {
    if (row < 0 || row >= kBoardRows) return {-1, -1};
    return spanOf(kBoardCols, [&](int col) { return squares_[row][col].exists; });
}

std::pair<int, int> Board::rowSpan(int col) const {
    if (col < 0 || col >= kBoardCols) return {-1, -1};
    return spanOf(kBoardRows, [&](int row) { return squares_[row][col].exists; });
}

uint64_t Board::hash() const {
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](int64_t value) {
        // Each value is widened to 64 bits and fed in low byte first, so the result depends
        // neither on the field's size nor on the machine's byte order.
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<uint64_t>(value >> (8 * i)) & 0xffu;
            h *= 0x100000001b3ull;
        }
    };
    for (const auto& line : squares_) {
        for (const Square& s : line) {
            mix(s.exists);
            // A hole adds only its `exists` value, so fields left over in a hole do not alter the
            // hash, although operator== does compare them.
            if (!s.exists) continue;
            mix(s.jewel);
            mix(s.special);
            mix(s.bg);
            mix(s.fg);
            mix(s.iceBombCounter);
            mix(s.bonusTime);
        }
    }
    return h;
}

} // namespace rules
