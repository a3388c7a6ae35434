// Special powers as played and shown: a thunder's line showing outwards, a bomb it sets off
// going off when the line reaches it, and a clock's seconds under ice with its one "+5".
#include "BoardFixture.h"

namespace boardtest {
namespace {

// True once the break of the jewel cleared at `c` has started (its sprite has appeared).
bool breakShown(GameScene& g, const Cell* c) {
    for (const auto& child : g.animationLayer->children())
        if (dynamic_cast<eng::Sprite*>(child.get()) && child->position().distance(c->position()) < 0.5f &&
            child->scale() > 0)
            return true;
    return false;
}

TEST_F(BoardTest, ThunderClearsItsRowAtOnceAndShowsItOutwards) {
    build(fullBoard(), checker());
    Cell* thunder = cell(0, 3);
    sq(thunder).special = SPECIAL_THUNDER_HORIZONTAL;
    hitCell(thunder, 0.5f, 50, false);

    EXPECT_EQ(rowLetters(0), "eeeeeeee") << "the data is final at once";
    EXPECT_EQ(game().shown.score, 8 * 50);
    EXPECT_GE(core().maxHitDelay_, 0.82f - 1e-5f);

    // Each cleared jewel's break starts when the line reaches it: 0.08 s per column.
    struct Reach {
        std::vector<int> cols;
        double at;
    };
    for (const Reach& reach : {Reach{{2, 4}, 0.58}, Reach{{0}, 0.74}, Reach{{7}, 0.82}}) {
        advance(reach.at - 0.005 - eng::Director::instance().clock(), 0.005);
        for (int col : reach.cols)
            EXPECT_FALSE(breakShown(game(), cell(0, col))) << "column " << col;
        advance(0.01, 0.005);
        for (int col : reach.cols)
            EXPECT_TRUE(breakShown(game(), cell(0, col))) << "column " << col;
    }
}

TEST_F(BoardTest, ThunderSetsOffABombFurtherAlongItsLine) {
    build(fullBoard(), checker());
    sq(cell(1, 3)).special = SPECIAL_THUNDER_HORIZONTAL;
    sq(cell(1, 5)).special = SPECIAL_BOMB;
    hitCell(cell(1, 3), 0.0f, 50, false);

    EXPECT_EQ(rowLetters(1), "eeeeeeee");
    EXPECT_EQ(rowLetters(0).substr(4, 3), "eee");
    EXPECT_EQ(rowLetters(2).substr(4, 3), "eee");
    EXPECT_EQ(sq(cell(2, 3)).jewel, JEWEL_GREEN) << "outside the blast";
    advance(0.15, 0.01);
    EXPECT_EQ(countEffect("bomb.mp3"), 0u);
    advance(0.02, 0.01);
    EXPECT_EQ(countEffect("bomb.mp3"), 1u);
    EXPECT_EQ(countEffect("thunder1.mp3"), 1u);
}

TEST_F(BoardTest, IcedClockKeepsItsSecondsUntilItsJewelIsCleared) {
    build(fullBoard(), checker(), {{"time", 60}, {"numOfColors", 6}});
    Cell* clock = cell(2, 1);
    sq(clock).fg = FG_ICE2;
    sq(clock).bonusTime = 5;
    hitCell(cell(1, 1), 0, 10, true); // a cleared neighbour chips the ice
    hitCell(clock, 0, 50, false);     // a sweep breaks the rest of it
    advance(0.1);
    EXPECT_EQ(sq(clock).fg, FG_NONE);
    EXPECT_EQ(sq(clock).bonusTime, 5);
    EXPECT_EQ(game().shown.timeLeft, 60);

    // Cleared, then its emptied square hit again for the stone under it: five seconds, one "+5".
    sq(clock).bg = BG_STONE2;
    hitCell(clock, 0, 50, false);
    hitCell(clock, 0, 50, false);
    advance(0.1);
    EXPECT_EQ(game().shown.timeLeft, 65);
    size_t shown = 0;
    for (const auto& child : game().animationLayer->children()) {
        auto* label = dynamic_cast<eng::BitmapLabel*>(child.get());
        shown += label != nullptr && label->string() == "+5";
    }
    EXPECT_EQ(shown, 1u);
}

} // namespace
} // namespace boardtest
