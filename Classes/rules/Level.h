// A level's data as plain values (what a level file says, already read from its format) and
// the dealing of it into a board: the level's random colour order, then every dealt jewel drawn
// so that the board starts without a line of three. Bad entries are skipped or clamped and
// reported as problems, one line each, never trusted.
#pragma once

#include <array>
#include <string>
#include <utility>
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

/// The "setting" values of a level file, each read by `number(key)` (0 for a key it lacks);
/// the file's format is the caller's.
template <class NumberOf> LevelSettings readLevelSettings(NumberOf&& number) {
    LevelSettings s;
    s.mode = number("mode");
    s.moves = number("moves");
    s.time = number("time");
    s.numOfColors = number("numOfColors");
    s.star1 = number("star1");
    s.star2 = number("star2");
    s.star3 = number("star3");
    s.ring = number("ring");
    s.crown = number("crown");
    s.cup = number("cup");
    s.iceBomb = number("iceBomb");
    return s;
}

/// One cell entry of a level file under `key`, its numbers read by `number(key)`.
template <class NumberOf> LevelCell readLevelCell(std::string key, NumberOf&& number) {
    return {std::move(key),      number("row"),    number("col"),
            number("jewelType"), number("bgType"), number("fgType")};
}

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
