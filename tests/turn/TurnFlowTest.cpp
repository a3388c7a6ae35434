// The end of a level as played and shown: praise pictures, the bonus's seconds as the time display
// shows them, and the sped-up ending.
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
        core().status_.goalKind = GoalKind::Stones; // no background stone is left on this board
        core().status_.movesLeft = 6;
        core().status_.score = 0;
        core().status_.processing = true;
        core().onTurnSettled();
        showNow();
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
        out.score = g.shown.score;
        out.gameState = g.shown.state;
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
    core().status_.ringsCollected = 1;
    core().status_.timeLeft = 23;
    core().status_.state = GameState::FinalTry;
    core().finalTry();
    showNow();
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        advance(i == 0 ? 0.1 : 0.2); // halfway between the specials, which land every 0.2 s
        shown.push_back(g.shown.timeLeft);
    }
    EXPECT_EQ(shown, (std::vector<int>{18, 13, 8, 0}));
    EXPECT_EQ(g.shown.score, 4 * 500) << "before the first bonus special fires";
}

} // namespace
} // namespace turntest
