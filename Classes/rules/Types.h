// The board's vocabulary: what occupies a square, its special power, its background and its
// cover, the game states and the goal kinds. The numbers of the first four are stored in level
// files and in the scripted driver's state dumps; those of the last two in the state dumps.
#pragma once

#include <cstdint>

enum JEWEL_TYPE : int32_t {
    JEWEL_RED = 0,
    JEWEL_GREEN = 1,
    JEWEL_BLUE = 2,
    JEWEL_YELLOW = 3,
    JEWEL_VIOLET = 4,
    JEWEL_AQUA = 5,
    JEWEL_GLUE = 6,
    JEWEL_COLORS = 7,
    JEWEL_STONE_LVL2 = 8,
    JEWEL_STONE_LVL1 = 9,
    JEWEL_RING = 10,
    JEWEL_CROWN = 11,
    JEWEL_CUP = 12,
    JEWEL_EMPTY = 13,
};

enum JEWEL_SPECIAL_TYPE : int32_t {
    SPECIAL_NONE = 0,
    SPECIAL_BOMB = 1,
    SPECIAL_THUNDER_HORIZONTAL = 2,
    SPECIAL_THUNDER_VERTICAL = 3,
    SPECIAL_COLORS = 4,
    SPECIAL_ICE_BOMB = 5,
};

enum CELL_BG_TYPE : int32_t {
    BG_NONE = 0,
    BG_STONE1 = 1,
    BG_STONE2 = 2,
};

enum CELL_FG_TYPE : int32_t {
    FG_NONE = 0,
    FG_ICE1 = 1,
    FG_ICE2 = 2,
    FG_LOCK1 = 3,
    FG_LOCK2 = 4,
};

/// The course of a level; the numbers are those of the state dump's "gameState".
enum class GameState : int32_t {
    Starting = 0, ///< target popup, tutorial, board sliding in
    Playing = 1,
    Paused = 2,
    FinalTry = 3, ///< firing the specials left on a won board
    Bonus = 4,    ///< placing and firing the bonus specials
    Won = 5,      ///< momentary: the final try follows at once
    Lost = 6,
};

/// What a level asks for; the numbers are the level file's "mode" and the dump's "goalKind".
enum class GoalKind : int32_t {
    Score = 0,    ///< reach the first star's score
    Stones = 1,   ///< break every background stone
    Treasure = 2, ///< collect the treasure items
};

/// The goal kind of a level file's "mode"; a mode the game does not know asks, like the stones
/// mode, for a board without background stones.
constexpr GoalKind goalKindOfMode(int mode) {
    return mode == 0 ? GoalKind::Score : mode == 2 ? GoalKind::Treasure : GoalKind::Stones;
}

/// Board dimensions in squares.
constexpr int kBoardRows = 10;
constexpr int kBoardCols = 8;

/// True for the six jewel colours (red to aqua).
constexpr bool isColorJewel(int type) {
    return type >= JEWEL_RED && type <= JEWEL_AQUA;
}
/// True for the three treasure items.
constexpr bool isTreasureItem(int type) {
    return type >= JEWEL_RING && type <= JEWEL_CUP;
}
/// True for both stone levels.
constexpr bool isStone(int type) {
    return type == JEWEL_STONE_LVL1 || type == JEWEL_STONE_LVL2;
}
/// True for glue and both stones: occupants that never move.
constexpr bool isBlocker(int type) {
    return type == JEWEL_GLUE || isStone(type);
}
/// True for the specials that go off when hit or swapped together (not the ice bomb).
constexpr bool isFiringSpecial(int special) {
    return special == SPECIAL_BOMB || special == SPECIAL_THUNDER_HORIZONTAL ||
           special == SPECIAL_THUNDER_VERTICAL || special == SPECIAL_COLORS;
}
/// True for both thunders.
constexpr bool isThunder(int special) {
    return special == SPECIAL_THUNDER_HORIZONTAL || special == SPECIAL_THUNDER_VERTICAL;
}
