// The questions the rules ask of one square (may it fall, be swapped, be part of a run, take
// glue) for every kind of occupant and cover.
#include <gtest/gtest.h>

#include "rules/Board.h"

namespace {

// Sets up one square per table row and compares its four answers with the expected ones. The table
// pairs occupants with covers, because a cover can change an answer the occupant alone would give.
// No board or game is involved, so each answer depends on the square's own fields.
TEST(SquareTest, AnswersTheRulesQuestionsForEveryOccupantAndCover) {
    struct Case {
        const char* what;
        JEWEL_TYPE type;
        JEWEL_SPECIAL_TYPE special;
        CELL_FG_TYPE fg;
        bool shift, swap, match, glue;
    };
    // Ice and lock work in opposite ways: an iced jewel may fall but not match, a locked one may
    // match but not fall. In this table swap differs from shift only under ice, and glue differs
    // from match only under a lock. The iced crown shows that ice also stops the swap of an item
    // that could otherwise be swapped.
    const Case cases[] = {
        {"plain colour", JEWEL_BLUE, SPECIAL_NONE, FG_NONE, true, true, true, true},
        {"bomb", JEWEL_AQUA, SPECIAL_BOMB, FG_NONE, true, true, true, true},
        {"colours jewel", JEWEL_COLORS, SPECIAL_COLORS, FG_NONE, true, true, true, true},
        {"ice bomb", JEWEL_RED, SPECIAL_ICE_BOMB, FG_NONE, true, true, true, true},
        {"iced jewel", JEWEL_RED, SPECIAL_NONE, FG_ICE1, true, false, false, false},
        {"double ice", JEWEL_RED, SPECIAL_NONE, FG_ICE2, true, false, false, false},
        {"locked jewel", JEWEL_GREEN, SPECIAL_NONE, FG_LOCK1, false, false, true, false},
        {"double lock", JEWEL_GREEN, SPECIAL_NONE, FG_LOCK2, false, false, true, false},
        {"glue", JEWEL_GLUE, SPECIAL_NONE, FG_NONE, false, false, false, false},
        {"stone, two hits", JEWEL_STONE_LVL1, SPECIAL_NONE, FG_NONE, false, false, false, false},
        {"stone, one hit", JEWEL_STONE_LVL2, SPECIAL_NONE, FG_NONE, false, false, false, false},
        {"ring", JEWEL_RING, SPECIAL_NONE, FG_NONE, true, true, false, false},
        {"cup", JEWEL_CUP, SPECIAL_NONE, FG_NONE, true, true, false, false},
        {"iced crown", JEWEL_CROWN, SPECIAL_NONE, FG_ICE1, true, false, false, false},
        {"empty", JEWEL_EMPTY, SPECIAL_NONE, FG_NONE, false, false, false, false},
    };
    for (const Case& c : cases) {
        // A new square for each case, so no cover or special carries over from the row before.
        rules::Square s;
        s.exists = true;
        s.jewel = c.type;
        s.special = c.special;
        s.fg = c.fg;
        // The case name is added to each check, since all rows share these four lines.
        EXPECT_EQ(s.canShift(), c.shift) << c.what;
        EXPECT_EQ(s.canSwap(), c.swap) << c.what;
        EXPECT_EQ(s.canMatch(), c.match) << c.what;
        EXPECT_EQ(s.canTakeGlue(), c.glue) << c.what;
    }
}

} // namespace
