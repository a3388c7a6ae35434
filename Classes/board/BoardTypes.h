// The board's enums: what occupies a square, its special power, its background and foreground.
// The numeric values are stored in level files and compared throughout the rules.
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

/// Board dimensions and square size in design units.
constexpr int kBoardRows = 10;
constexpr int kBoardCols = 8;
constexpr float kSquareSize = 75.0f;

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
/// True for the specials that go off when hit or swapped together (not the ice bomb).
constexpr bool isFiringSpecial(int special) {
    return special == SPECIAL_BOMB || special == SPECIAL_THUNDER_HORIZONTAL ||
           special == SPECIAL_THUNDER_VERTICAL || special == SPECIAL_COLORS;
}
