// The grid's shape questions and its hash.
#include "Board.h"

namespace rules {

std::pair<int, int> Board::columnSpan(int row) const {
    int first = -1;
    int last = -1;
    for (int col = 0; col < kBoardCols; ++col) {
        if (at(row, col) == nullptr) continue;
        if (first < 0) first = col;
        last = col;
    }
    return {first, last};
}

std::pair<int, int> Board::rowSpan(int col) const {
    int first = -1;
    int last = -1;
    for (int row = 0; row < kBoardRows; ++row) {
        if (at(row, col) == nullptr) continue;
        if (first < 0) first = row;
        last = row;
    }
    return {first, last};
}

uint64_t Board::hash() const {
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](int64_t value) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<uint64_t>(value >> (8 * i)) & 0xffu;
            h *= 0x100000001b3ull;
        }
    };
    for (const auto& line : squares_) {
        for (const Square& s : line) {
            mix(s.exists);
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
