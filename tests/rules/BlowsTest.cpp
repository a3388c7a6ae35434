// Blows on painted boards: a corner bomb's three neighbours, the near hits of a cleared jewel
// (stones and ice chipped, locks spared, none from a jewel under ice), a colours jewel's
// sweep of one colour, and a clock's seconds kept under ice and given back once.
#include "PaintedGame.h"

namespace rulestest {
namespace {

TEST_F(PaintedGameTest, CornerBombHitsOnlyItsThreeNeighbours) {
    build(fullShape());
    sq(0, 0).special = SPECIAL_BOMB;
    game->hitCell({0, 0}, 0.0f, 10, true);
    EXPECT_EQ(rowLetters(0).substr(0, 3), "eeB");
    EXPECT_EQ(rowLetters(1).substr(0, 3), "eeG");
    EXPECT_EQ(score(), 4 * 50) << "the bomb's own points replace the run's";
}

TEST_F(PaintedGameTest, NearHitsChipStonesAndIceButNotLocks) {
    build(fullShape());
    paint({"-s------", "-R------", "--------"});
    sq(0, 1).fg = FG_ICE2;
    sq(1, 0).fg = FG_LOCK1;
    game->hitCell({1, 1}, 0, 10, true);
    EXPECT_EQ(sq(1, 1).jewel, JEWEL_EMPTY);
    EXPECT_EQ(sq(2, 1).jewel, JEWEL_STONE_LVL2);
    EXPECT_EQ(sq(0, 1).fg, FG_ICE1);
    EXPECT_EQ(sq(1, 0).fg, FG_LOCK1);
    EXPECT_NE(sq(1, 0).jewel, JEWEL_EMPTY);
    EXPECT_EQ(score(), 10) << "first hits on stone and thick ice score nothing";

    // A jewel under ice deals no near hits.
    sq(2, 2).fg = FG_ICE1;
    sq(3, 2).jewel = JEWEL_STONE_LVL2;
    game->hitCell({2, 2}, 0, 10, true);
    EXPECT_EQ(sq(2, 2).fg, FG_NONE);
    EXPECT_EQ(sq(3, 2).jewel, JEWEL_STONE_LVL2);
}

TEST_F(PaintedGameTest, ColoursJewelHitClearsOneColourEverywhere) {
    build(fullShape());
    sq(4, 4).special = SPECIAL_COLORS;
    sq(4, 4).jewel = JEWEL_COLORS;
    game->colorList_ = {JEWEL_BLUE, JEWEL_BLUE, JEWEL_BLUE, JEWEL_BLUE, JEWEL_BLUE, JEWEL_BLUE};
    game->hitCell({4, 4}, 0, 50, true);
    int blue = 0, green = 0;
    for (int row = 0; row < kBoardRows; ++row) {
        for (char ch : rowLetters(row)) {
            blue += ch == 'B';
            green += ch == 'G';
        }
    }
    EXPECT_EQ(blue, 0);
    EXPECT_EQ(green, 40);
    EXPECT_EQ(game->maxHitDelay_, 0.0f);
}

TEST_F(PaintedGameTest, IcedClockKeepsItsSecondsUntilItsJewelIsCleared) {
    rules::LevelSettings timed = movesLevel(0);
    timed.time = 60;
    build(fullShape(), {}, timed);
    sq(2, 1).fg = FG_ICE2;
    sq(2, 1).bonusTime = 5;
    game->hitCell({1, 1}, 0, 10, true);  // a cleared neighbour chips the ice
    game->hitCell({2, 1}, 0, 50, false); // a sweep breaks the rest of it
    runNow();
    EXPECT_EQ(sq(2, 1).fg, FG_NONE);
    EXPECT_EQ(sq(2, 1).bonusTime, 5);
    EXPECT_EQ(game->status().timeLeft, 60);

    // Cleared, then its emptied square hit again for the stone under it: five seconds, once.
    sq(2, 1).bg = BG_STONE2;
    game->hitCell({2, 1}, 0, 50, false);
    game->hitCell({2, 1}, 0, 50, false);
    runNow();
    EXPECT_EQ(sq(2, 1).bg, BG_NONE);
    EXPECT_EQ(game->status().timeLeft, 65);
    ASSERT_EQ(count(events, EventKind::TimeAdded), 1u);
    EXPECT_EQ(first(events, EventKind::TimeAdded)->value, 5);
}

} // namespace
} // namespace rulestest
