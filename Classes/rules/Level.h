// A level's data as plain values (what a level file says, already read from its format) and
// the dealing of it into a board: the level's random colour order, then every dealt jewel drawn
// so that the board starts without a line of three. Bad entries are skipped or clamped and
// reported as problems, one line each, never trusted.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Board.h"
#include "Random.h"

namespace rules {

/// The level's "setting" values.
struct LevelSettings {
    int mode = 0; ///< the goal kind's number
    int moves = 0;
    int time = 0;
    int numOfColors = 0;
    int star1 = 0;
    int star2 = 0;
    int star3 = 0;
    int ring = 0;
    int crown = 0;
    int cup = 0;
    int iceBomb = 0;
};

/// One cell entry of a level file, in file order.
struct LevelCell {
    std::string key;
    int row = 0;
    int col = 0;
    int jewelType = 0; ///< the file's occupant code, 0 to 11
    int bgType = 0;
    int fgType = 0;
};

struct LevelData {
    LevelSettings settings;
    std::vector<LevelCell> cells;
};

/// Fewest colours a level deals: with two, one move's cascades run for minutes of game time.
constexpr int kMinLevelColors = 3;

/// A dealt level: the board and the colour order.
struct DealtLevel {
    Board board;
    /// The six colours in this level's random order; the level deals the first `colorCount`.
    std::array<JEWEL_TYPE, 6> colorList{};
    int colorCount = 6;
};

/// Draws the colour order, then places every cell entry in file order, dealing colours from
/// `random`. Each skipped or clamped entry adds one line to `problems`.
DealtLevel dealLevel(const LevelData& level, RandomSource& random, std::vector<std::string>& problems);

/// Length of the longest row or column line that a jewel of `type` at (row, col) would join.
int longestLineThrough(const Board& board, JEWEL_TYPE type, int row, int col);

} // namespace rules
