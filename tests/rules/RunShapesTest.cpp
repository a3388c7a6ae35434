// Run shapes through a moved jewel: which special is left where, in which colour, for how many
// points; runs through locks and cut by ice; the swap test of both squares; the board scan's
// origin.
#include "PaintedGame.h"

namespace rulestest {
namespace {

struct ShapeCase {
    const char* name;
    std::vector<std::string> shape; // bottom rows of the board, top first; '-' keeps the checker
    int originRow, originCol;
    int specialRow, specialCol;
    JEWEL_SPECIAL_TYPE special;
    JEWEL_TYPE specialColour;
    int cleared; // cells emptied besides the special's cell
    int points;
};

class ShapeTest : public PaintedGameTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTest, LeavesTheRightSpecialInTheRightCell) {
    const ShapeCase& c = GetParam();
    build(fullShape(), c.shape);
    ASSERT_TRUE(game->checkMatchAt({c.originRow, c.originCol}));

    EXPECT_EQ(sq(c.specialRow, c.specialCol).special, c.special);
    EXPECT_EQ(sq(c.specialRow, c.specialCol).jewel, c.specialColour);
    EXPECT_EQ(countOnBoard(JEWEL_EMPTY), c.cleared);
    EXPECT_EQ(score(), c.points);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(
        ShapeCase{"HorizontalFive", {"RRRRR---"}, 0, 2, 0, 2, SPECIAL_COLORS, JEWEL_COLORS, 4, 5 * 40},
        ShapeCase{"VerticalFive",
                  {"R-------", "R-------", "R-------", "R-------", "R-------"},
                  2,
                  0,
                  2,
                  0,
                  SPECIAL_COLORS,
                  JEWEL_RED,
                  4,
                  5 * 40},
        ShapeCase{"SixInARow", {"RRRRRR--"}, 0, 0, 0, 0, SPECIAL_COLORS, JEWEL_COLORS, 5, 6 * 40},
        ShapeCase{"L", {"R-------", "R-------", "RRR-----"}, 0, 0, 0, 0, SPECIAL_BOMB, JEWEL_RED, 4, 5 * 30},
        // The moved jewel ends a horizontal three whose middle carries the stem: bomb at the crossing.
        ShapeCase{"T", {"-R------", "-R------", "RRR-----"}, 0, 0, 0, 1, SPECIAL_BOMB, JEWEL_RED, 4, 5 * 30},
        ShapeCase{"FourAcross", {"RRRR----"}, 0, 0, 0, 0, SPECIAL_THUNDER_VERTICAL, JEWEL_RED, 3, 4 * 20},
        ShapeCase{"FourDown",
                  {"-R------", "-R------", "-R------", "-R------"},
                  0,
                  1,
                  0,
                  1,
                  SPECIAL_THUNDER_HORIZONTAL,
                  JEWEL_RED,
                  3,
                  4 * 20},
        // A four that also crosses a column of three makes a bomb, not a thunder.
        ShapeCase{"FourCrossingThree",
                  {"R-------", "R-------", "RRRR----"},
                  0,
                  0,
                  0,
                  0,
                  SPECIAL_BOMB,
                  JEWEL_RED,
                  5,
                  6 * 30}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST_F(PaintedGameTest, RunThroughALockClearsTheJewelAndTheLock) {
    build(fullShape());
    paint({"RRR-----"});
    sq(0, 1).fg = FG_LOCK1;
    sq(0, 1).bg = BG_STONE1;
    ASSERT_TRUE(game->checkMatchAt({0, 0}));
    EXPECT_EQ(rowLetters(0).substr(0, 3), "eee");
    EXPECT_EQ(sq(0, 1).fg, FG_NONE);
    EXPECT_EQ(sq(0, 1).bg, BG_STONE1) << "a broken lock shields the background";
    EXPECT_EQ(score(), 30);
}

TEST_F(PaintedGameTest, IceCutsARunAndColoursJewelsNeverMatch) {
    build(fullShape());
    paint({"RRR-----"});
    sq(0, 1).fg = FG_ICE1;
    EXPECT_FALSE(game->checkMatchAt({0, 0}));
    sq(0, 1).fg = FG_NONE;
    sq(0, 1).special = SPECIAL_COLORS;
    EXPECT_FALSE(game->checkMatchAt({0, 0}));
    EXPECT_EQ(score(), 0);
}

TEST_F(PaintedGameTest, SwapTestClearsTheRunsOfBothCells) {
    build(fullShape());
    // After the exchange (0,2) ends a red three and (1,2) starts a yellow one.
    paint({"--YYY---", "RRR-----"});
    EXPECT_TRUE(game->checkMatches({0, 2}, {1, 2}));
    EXPECT_EQ(rowLetters(0).substr(0, 3), "eee");
    EXPECT_EQ(rowLetters(1).substr(2, 3), "eee");
    EXPECT_EQ(score(), 60);
}

TEST_F(PaintedGameTest, SecondCellClearedByTheFirstCellsBombMakesNoRunOfItsOwn) {
    // The red three at (0, 0..2) holds a bomb whose blast empties (1, 0..2), the second cell among
    // them: those empty squares are no run and earn nothing.
    auto play = [this](bool bothCells) {
        build(fullShape());
        paint({"RRR-----"});
        sq(0, 1).special = SPECIAL_BOMB;
        const bool matched = bothCells ? game->checkMatches({0, 2}, {1, 2}) : game->checkMatchAt({0, 2});
        EXPECT_TRUE(matched);
        EXPECT_EQ(sq(1, 2).jewel, JEWEL_EMPTY);
        events.clear();
        runNow();
        EXPECT_EQ(count(events, EventKind::SpecialMade), 0u);
        return score();
    };
    const int firstAlone = play(false);
    EXPECT_EQ(play(true), firstAlone);
}

TEST_F(PaintedGameTest, ColoursJewelSwappedWithATreasureNeverMatches) {
    build(fullShape());
    sq(0, 0).special = SPECIAL_COLORS;
    sq(0, 1).jewel = JEWEL_RING;
    EXPECT_FALSE(game->checkMatches({0, 0}, {0, 1}));
    EXPECT_FALSE(game->checkMatches({0, 1}, {0, 0}));
    EXPECT_EQ(sq(0, 1).jewel, JEWEL_RING);
}

TEST_F(PaintedGameTest, TreasureItemsInALineAreNoRun) {
    rules::LevelSettings treasure = movesLevel();
    treasure.mode = 2;
    treasure.ring = 5;
    build(fullShape(), {}, treasure);
    // As after a swap that moved the ring at (0, 2) in beside two more; its partner makes no run.
    paint({"rrr-----"});
    EXPECT_FALSE(game->checkMatches({0, 2}, {1, 2}));
    EXPECT_FALSE(game->checkMatches({1, 2}, {0, 2}));
    EXPECT_EQ(rowLetters(0).substr(0, 3), "rrr");
    EXPECT_EQ(score(), 0);
}

TEST_F(PaintedGameTest, BoardScanTakesAColumnRunFromItsLowestCell) {
    build(fullShape());
    paint({"---R----", "---R----", "---R----", "---R----", "--------", "--------"});
    ASSERT_TRUE(game->checkMatchesOnBoard());
    EXPECT_EQ(sq(2, 3).special, SPECIAL_THUNDER_HORIZONTAL);
    EXPECT_EQ(sq(2, 3).jewel, JEWEL_RED);
    EXPECT_EQ(rowLetters(5)[3], 'e');
}

} // namespace
} // namespace rulestest
