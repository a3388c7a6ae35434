// The level's heads-up display: clock text, star bar and stars, score count-up, moves pulse,
// goal counters.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "engine/ui/ProgressBar.h"
#include "game/PopupParts.h"

namespace displaytest {
namespace {

// Each display test builds a level, calls showLevelInfo() to create the labels and stars, writes
// values straight into `shown` and calls a single update method, so no jewel has to be matched.
// The results are read back from the nodes: text, scale, position, visibility and picture. Only
// effects that need time, such as the star bursts and the moves pulse, advance the virtual clock.
// Time formatting and star mark spreading are plain functions and are tested without a scene.
const Setting kThreeThresholds = {
    {"moves", 20}, {"numOfColors", 5}, {"star1", 1000}, {"star2", 2000}, {"star3", 3000}};

TEST(FormatTime, MinutesAndSecondsEachTwoDigits) {
    // 59 and 60 lie on either side of the carry into minutes, and 600 shows that ten minutes still
    // take two digits.
    const std::pair<int, const char*> cases[] = {{9, "00:09"},  {59, "00:59"},  {60, "01:00"},
                                                 {75, "01:15"}, {600, "10:00"}, {0, "00:00"}};
    for (const auto& [seconds, shown] : cases)
        EXPECT_EQ(GameScene::formatTime(seconds), shown) << seconds;
}

using GameHudTest = DisplayTest;

// The bar's maximum is a tenth above the top threshold, 3300 for 3000, so the last star stands
// short of the full bar. The expected places follow 210 + 190 * threshold / 3300: 1000 gives
// 267.58, 2000 gives 325.15 and 3000 gives 382.73. Grey and yellow stars share a place, because
// lighting a star only swaps which of the two is visible.
TEST_F(GameHudTest, StarsSitWhereTheBarEndsAtTheirThresholds) {
    GameScene& g = build(kThreeThresholds);
    g.showLevelInfo();
    EXPECT_EQ(g.starBarMax, 3300);
    const float expectedX[3] = {267.5758f, 325.1515f, 382.7273f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(g.grayStars[k]->position().x, expectedX[k], 0.01f);
        EXPECT_NEAR(g.yellowStars[k]->position().x, expectedX[k], 0.01f);
        EXPECT_FALSE(g.yellowStars[k]->isVisible());
    }
    EXPECT_EQ(g.hudLayer->parent(), &g);
    EXPECT_EQ(g.hudLayer->zOrder(), 2);
}

// Close thresholds would stack their marks: each pair stands a mark's width and a little apart,
// the last mark stays at the bar's end, and marks already apart stay where their thresholds are.
TEST(StarMarks, CloseThresholdsAreSpreadAndTheLastStaysAtTheBarsEnd) {
    struct Case {
        std::array<float, 3> wanted, expected;
    };
    // With a least distance of 40, the second case moves its middle mark to 231 + 40 = 271. In the
    // last case the end mark holds at 382.7, so the others are pushed left to 342.7 and then
    // 302.7.
    const Case cases[] = {
        {{267.6f, 325.2f, 382.7f}, {267.6f, 325.2f, 382.7f}}, // apart already
        {{231.0f, 240.0f, 382.7f}, {231.0f, 271.0f, 382.7f}}, // first two close: the second moves right
        {{300.0f, 370.0f, 382.7f}, {300.0f, 342.7f, 382.7f}}, // last two close: the middle moves left
        {{360.0f, 375.0f, 382.7f}, {302.7f, 342.7f, 382.7f}}, // all three close
    };
    for (const Case& c : cases) {
        const std::array<float, 3> x = popup_parts::spreadStarMarks(c.wanted, 40);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(x[k], c.expected[k], 1e-3) << c.wanted[0] << " " << c.wanted[1] << " mark " << k;
    }
}

// A single update must light every star passed since the last one: 2500 is beyond 1000 and 2000
// but below 3000.
TEST_F(GameHudTest, OneJumpPastTwoThresholdsLightsBothStarsWithBursts) {
    GameScene& g = build(kThreeThresholds);
    g.showLevelInfo();
    g.shown.score = 2500;
    g.updateStarProgress();
    EXPECT_EQ(g.starsLit, 2);
    EXPECT_NEAR(g.starProgress->percentage(), 2500 * 100.0 / 3300, 1e-3);
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(g.yellowStars[k]->isVisible()) << k;
        EXPECT_FALSE(g.grayStars[k]->isVisible()) << k;
    }
    EXPECT_FALSE(g.yellowStars[2]->isVisible());
    // The bursts are found by their first picture, so they have to be counted before the clock
    // moves and the animation changes frame.
    EXPECT_EQ(childrenShowing(g.hudLayer.get(), "anim_level_star_1.png").size(), 2u);

    // The bursts play ten frames of 0.15 s and go; lit stars stay lit.
    run(1.6);
    EXPECT_EQ(childrenShowing(g.hudLayer.get(), "anim_level_star_1.png").size(), 0u);
    // 4000 is above the bar's maximum of 3300, so the percentage has to stop at 100.
    g.shown.score = 4000;
    g.updateStarProgress();
    EXPECT_EQ(g.starsLit, 3);
    EXPECT_FLOAT_EQ(g.starProgress->percentage(), 100);
}

TEST_F(GameHudTest, DisplayedScoreClimbsByNineWhilePlayingAndFiftyOneAfterNeverPastTheScore) {
    GameScene& g = build(kThreeThresholds);
    g.showLevelInfo();
    g.shown.score = 100;
    g.shown.state = GameState::Playing;
    // Eleven steps of 9 give 99. The twelfth would give 108 and is cut to the score of 100.
    for (int frame = 0; frame < 11; ++frame)
        g.updateScore(1.0f / 60);
    EXPECT_EQ(g.displayedScore, 99);
    g.updateScore(1.0f / 60);
    EXPECT_EQ(g.displayedScore, 100);
    EXPECT_EQ(g.scoreLabel->string(), "100");

    g.shown.score = 200;
    // Outside play the step is 51: 100 becomes 151, and the next step, 202, is cut to 200.
    g.shown.state = GameState::Bonus;
    g.updateScore(1.0f / 60);
    EXPECT_EQ(g.displayedScore, 151);
    g.updateScore(1.0f / 60);
    EXPECT_EQ(g.displayedScore, 200);
    EXPECT_EQ(g.scoreLabel->string(), "200");
}

// The label starts at 0.9, but a pulse peaks at 1.6 after 0.15 s and settles at 1.0 after 0.3 s,
// not back at 0.9. The last half second shows that nothing goes on scaling it.
TEST_F(GameHudTest, MovesLabelPulsesAndEndsAtFullScale) {
    GameScene& g = build(kThreeThresholds);
    g.showLevelInfo();
    EXPECT_FLOAT_EQ(g.limitLabel->scale(), 0.9f);
    EXPECT_EQ(g.limitLabel->string(), "20");
    g.shown.movesLeft = 19;
    g.updateMoveText();
    EXPECT_EQ(g.limitLabel->string(), "19");
    run(0.15);
    EXPECT_NEAR(g.limitLabel->scale(), 1.6f, 1e-4);
    run(0.15);
    EXPECT_FLOAT_EQ(g.limitLabel->scale(), 1.0f);
    run(0.5);
    EXPECT_FLOAT_EQ(g.limitLabel->scale(), 1.0f);
}

// A "time" setting in place of "moves" makes the same label show a clock. Half of 90 s gives the
// interval of 45.
TEST_F(GameHudTest, TimeLevelShowsItsClockAndStartsTheClockPacing) {
    GameScene& g = build({{"time", 90}, {"numOfColors", 5}, {"star1", 100}, {"star2", 200}, {"star3", 300}});
    g.showLevelInfo();
    EXPECT_EQ(g.limitLabel->string(), "01:30");
    EXPECT_EQ(childrenShowing(g.hudLayer.get(), "clock.png").size(), 1u);
    EXPECT_FLOAT_EQ(g.game->clockInterval_, 45) << "the first clock comes after half the time";
    g.shown.timeLeft = 65;
    g.updateTimeText();
    EXPECT_EQ(g.limitLabel->string(), "01:05");
}

// Only "cup" is asked for, so the ring and crown labels stay null. The picture has two rows of
// three squares, and three arrows mean one for each column, not one for each square.
TEST_F(GameHudTest, ItemsLevelShowsOnlyTheRequiredKindsCentredAndArrowsUnderEveryColumn) {
    GameScene& g = build({{"moves", 20},
                          {"numOfColors", 5},
                          {"mode", 2},
                          {"cup", 3},
                          {"star1", 100},
                          {"star2", 200},
                          {"star3", 300}},
                         {"000", "000"});
    g.showLevelInfo();
    ASSERT_TRUE(g.cupLabel);
    EXPECT_FALSE(g.ringLabel);
    EXPECT_FALSE(g.crownLabel);
    EXPECT_EQ(g.cupLabel->string(), "0/3");
    eng::Node* group = g.cupLabel->parent();
    ASSERT_NE(group, nullptr);
    const auto icons = childrenShowing(group, "jewel_icon_cup.png");
    ASSERT_EQ(icons.size(), 1u);
    // The group is moved left of 525 by a quarter of the icon's width, so the expected place
    // follows the picture's size.
    EXPECT_NEAR(group->position().x, 525 - icons[0]->contentSize().width / 4, 1e-3);
    EXPECT_EQ(childrenShowing(g.borderLayer.get(), "down_arrow.png").size(), 3u);
}

TEST_F(GameHudTest, StateDumpCarriesTheDisplayFields) {
    GameScene& g = build(kThreeThresholds);
    g.showLevelInfo();
    g.shown.score = 1200;
    g.updateStarProgress();
    // The displayed score is set apart from the real 1200, so reading 450 proves that the dump
    // carries the counting value. 1200 passes only the first threshold, hence one lit star.
    g.displayedScore = 450;
    eng::Value out = eng::Value::dictionary();
    g.describeDisplayState(out);
    EXPECT_EQ(out["displayedScore"].asInt(), 450);
    EXPECT_EQ(out["starsLit"].asInt(), 1);
    EXPECT_FALSE(out["popupShown"].asBool(true));
}

} // namespace
} // namespace displaytest
