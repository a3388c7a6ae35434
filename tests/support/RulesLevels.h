// A level for the rules core that the determinism test and the benchmarks share: 10 x 8, 25
// moves, break every background stone (they lie in the middle rows), with glue, stones, ice and
// locks on the sides, a bomb and a thunder, and two holes.
#pragma once

#include <string>

#include "rules/Level.h"

namespace lumora_test {

inline rules::LevelData mixedStonesLevel() {
    rules::LevelData level;
    level.settings = {.mode = 1, .moves = 25, .numOfColors = 5, .star1 = 2000, .star2 = 4000, .star3 = 6000};
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            if (row == 5 && (col == 0 || col == 7)) continue;
            rules::LevelCell cell{"c" + std::to_string(row * 8 + col), row, col, 0, 0, 0};
            if (row >= 3 && row <= 5 && col >= 2 && col <= 5) cell.bgType = (row + col) % 2 + 1;
            if (row == 8 && (col == 1 || col == 6)) cell.jewelType = 7; // glue
            if (row == 1 && (col == 0 || col == 7)) cell.jewelType = 6; // stone
            if (row == 2 && col % 3 == 0) cell.fgType = 1 + col % 4;    // ice and locks
            if (row == 6 && col == 3) cell.jewelType = 1;               // bomb
            if (row == 6 && col == 4) cell.jewelType = 2;               // thunder
            level.cells.push_back(cell);
        }
    }
    return level;
}

} // namespace lumora_test
