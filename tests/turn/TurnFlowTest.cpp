// The end of a turn and of a level: praise, goals, when a level is won or lost, the final try
// and the bonus specials.
#include "TurnFixture.h"

namespace turntest {
namespace {

TEST(Praise, PictureFollowsTheTurnsPoints) {
    struct Case {
        int gained;
        const char* picture;
    } cases[] = {{499, nullptr},
                 {500, "good_txt.png"},
                 {699, "good_txt.png"},
                 {700, "excellent_txt.png"},
                 {1000, "amazing_txt.png"},
                 {1200, "awesome_txt.png"},
                 {1500, "perfect_txt.png"}};
    for (const Case& c : cases) {
        const char* picture = GameScene::praiseFor(c.gained);
        if (c.picture == nullptr)
            EXPECT_EQ(picture, nullptr) << c.gained;
        else
            EXPECT_STREQ(picture, c.picture) << c.gained;
    }
}

TEST_F(TurnTest, TreasureGoalNeedsExactlyTheRequiredItems) {
    buildFull({{"moves", 20}, {"mode", 2}, {"ring", 2}});
    GameScene& g = game();
    ASSERT_EQ(g.goalKind, GoalKind::Treasure);
    g.ringsCollected = 2;
    EXPECT_TRUE(g.checkLevelCompleted());
    g.ringsCollected = 3;
    EXPECT_FALSE(g.checkLevelCompleted()) << "more items than required do not meet the goal";
}

TEST_F(TurnTest, ScoreLevelPlaysOnAfterItsTargetUntilTheMovesAreUsed) {
    buildFull({{"moves", 20}, {"star1", 100}}, oneMoveBoard());
    GameScene& g = game();
    g.processing = true;
    g.score = g.scoreAtSwap = 150;
    g.movesLeft = 5;
    g.onTurnSettled();
    EXPECT_EQ(g.gameState, GameState::Playing);
    EXPECT_FALSE(g.processing);

    g.processing = true;
    g.movesLeft = 0;
    g.onTurnSettled();
    EXPECT_EQ(g.gameState, GameState::FinalTry) << "final try";
    advance(1.1);
    EXPECT_EQ(g.gameState, GameState::Bonus) << "no special to fire: straight to the bonus";
    EXPECT_EQ(countSpecials(), 0) << "a score level gets no bonus specials";
}

TEST_F(TurnTest, LastMoveOnePointShortLosesAfterTheCascade) {
    buildFull({{"moves", 20}, {"star1", 100}});
    GameScene& g = game();
    g.processing = true;
    g.score = 99;
    g.movesLeft = 0;
    g.onTurnSettled();
    EXPECT_EQ(g.gameState, GameState::Lost);
}

TEST_F(TurnTest, StonesLevelWonWithMovesLeftTurnsThemIntoBonusSpecials) {
    buildFull({{"moves", 20}, {"star1", 100}});
    GameScene& g = game();
    g.goalKind = GoalKind::Stones; // no background stone is left on this board
    g.movesLeft = 8;
    g.score = 0;
    g.processing = true;
    g.onTurnSettled();
    ASSERT_EQ(g.gameState, GameState::FinalTry);
    advance(1.0 + 8 * 0.2 - 0.05);
    EXPECT_EQ(g.gameState, GameState::Bonus);
    EXPECT_EQ(g.movesLeft, 0);
    EXPECT_EQ(g.score, 8 * 500);
    EXPECT_EQ(countSpecials(), 8);
}

// A tap during the final try or the bonus runs the rest of the ending faster: the same specials
// fire on the same squares, so the board, the score and the popup come out as without the tap.
TEST_F(TurnTest, ATapDuringTheEndingSpeedsItUpToTheSameResult) {
    struct Outcome {
        int score = 0;
        GameState gameState = GameState::Starting;
        std::vector<std::string> rows;
        int frames = 0;
        std::string popup;
    };
    auto play = [this](bool tap) {
        lumora_test::seedRandom(21);
        buildFull({{"moves", 20}, {"star1", 100}});
        GameScene& g = game();
        EXPECT_FALSE(g.speedUpEnding()) << "only the ending is quickened";
        g.goalKind = GoalKind::Stones; // no background stone is left on this board
        g.movesLeft = 6;
        g.score = 0;
        g.processing = true;
        g.onTurnSettled();
        Outcome out;
        // The ending is over when its popup opens.
        while (out.frames < 60 * 60 && g.popupName.empty()) {
            if (tap && out.frames == 70) {
                EXPECT_TRUE(g.speedUpEnding()) << "during the bonus";
            }
            eng::Director::instance().tick(1.0 / 60);
            ++out.frames;
        }
        g.endSpeedUp();
        out.score = g.score;
        out.gameState = g.gameState;
        out.popup = g.popupName;
        for (int row = 0; row < kBoardRows; ++row)
            out.rows.push_back(rowLetters(row));
        return out;
    };
    const Outcome plain = play(false);
    TearDown();
    SetUp();
    const Outcome quick = play(true);
    EXPECT_EQ(quick.score, plain.score);
    EXPECT_GE(quick.score, 6 * 500) << "the bonus paid every move";
    EXPECT_EQ(quick.rows, plain.rows);
    EXPECT_EQ(quick.popup, plain.popup);
    EXPECT_EQ(plain.popup, "completed");
    EXPECT_LT(quick.frames * 2, plain.frames)
        << "quick " << quick.frames << " frames, plain " << plain.frames;
}

TEST_F(TurnTest, TimeBonusTakesFiveSecondsPerSpecial) {
    buildFull({{"time", 60}, {"mode", 2}, {"star1", 100}, {"ring", 1}});
    GameScene& g = game();
    g.ringsCollected = 1;
    g.timeLeft = 23;
    g.gameState = GameState::FinalTry;
    g.finalTry();
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        advance(i == 0 ? 0.1 : 0.2); // halfway between the specials, which land every 0.2 s
        shown.push_back(g.timeLeft);
    }
    EXPECT_EQ(shown, (std::vector<int>{18, 13, 8, 0}));
    EXPECT_EQ(g.score, 4 * 500) << "before the first bonus special fires";
}

TEST_F(TurnTest, BonusOnABoardWithoutPlainJewelsStillPaysAndEnds) {
    std::vector<std::string> stones(kBoardRows, "ssssssss");
    buildFull({{"moves", 20}, {"star1", 100}}, stones);
    GameScene& g = game();
    g.goalKind = GoalKind::Stones;
    g.movesLeft = 3;
    g.gameState = GameState::FinalTry;
    g.finalTry();
    advance(3);
    EXPECT_EQ(g.movesLeft, 0);
    EXPECT_EQ(g.score, 1500);
    EXPECT_EQ(countSpecials(), 0);
}

} // namespace
} // namespace turntest
