// The end of a level as played through the scene's input and shown: praise pictures, the bonus's
// seconds as the time display counts them down, and the sped-up ending.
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
        // A stones level whose one stone lies under the bottom row's run: the swap wins it with
        // six moves left, and the ending follows.
        buildFull({{"moves", 7}, {"star1", 100}, {"mode", 1}}, oneMoveBoard());
        setSquare(0, 1, [](rules::Square& s) { s.bg = BG_STONE1; });
        GameScene& g = game();
        EXPECT_FALSE(g.speedUpEnding()) << "only the ending is quickened";
        g.playMove(cell(2, 0), cell(2, 1));
        Outcome out;
        bool tapped = false;
        // The ending is over when its popup opens.
        while (out.frames < 60 * 60 && g.popupName.empty()) {
            if (tap && !tapped && g.shown.state == GameState::Bonus) {
                EXPECT_TRUE(g.speedUpEnding()) << "during the bonus";
                tapped = true;
            }
            eng::Director::instance().tick(1.0 / 60);
            ++out.frames;
        }
        EXPECT_TRUE(!tap || tapped);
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

TEST_F(TurnTest, TheTimeDisplayCountsTheBonusDownAsItsSpecialsLand) {
    // A ring above the bottom row's run: it reaches the bottom and the level is won.
    buildFull({{"time", 60}, {"mode", 2}, {"star1", 100}, {"ring", 1}}, oneMoveBoard());
    setSquare(3, 1, [](rules::Square& s) { s.jewel = JEWEL_RING; });
    GameScene& g = game();
    g.playMove(cell(2, 0), cell(2, 1));
    for (int i = 0; i < 60 * 10 && g.shown.state != GameState::Bonus; ++i)
        advance(1.0 / 60);
    ASSERT_EQ(g.shown.state, GameState::Bonus);
    // Each special the bonus places takes five seconds off the display, one every 0.2 s; the
    // last takes what no longer makes five.
    std::vector<int> shown{g.shown.timeLeft};
    std::vector<double> changedAt{eng::Director::instance().clock()};
    for (int i = 0; i < 60 * 10 && shown.back() > 0; ++i) {
        advance(1.0 / 60);
        if (g.shown.timeLeft == shown.back()) continue;
        shown.push_back(g.shown.timeLeft);
        changedAt.push_back(eng::Director::instance().clock());
    }
    ASSERT_GE(shown.size(), 3u);
    for (size_t i = 1; i + 1 < shown.size(); ++i)
        EXPECT_EQ(shown[i], shown[i - 1] - 5) << i;
    EXPECT_EQ(shown.back(), 0);
    EXPECT_LT(shown[shown.size() - 2], 10);
    for (size_t i = 2; i < changedAt.size(); ++i)
        EXPECT_NEAR(changedAt[i] - changedAt[i - 1], 0.2, 1.5 / 60) << i;
}

} // namespace
} // namespace turntest
