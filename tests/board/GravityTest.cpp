// Gravity and refill: falls through holes, the diagonal slide past squares nothing can reach
// from above, locks that hold a column, new jewels stacked above the screen, and items that
// reach the bottom being collected.
#include "BoardFixture.h"

namespace boardtest {
namespace {

TEST_F(BoardTest, JewelFallsThroughAHoleToTheNextSquare) {
    build({"0", "0", ".", "0"}, {"G", "R", "-", "e"});
    eng::Ptr<JewelSprite> red = cell(2, 0)->jewelSprite;
    fixJewelBoard();
    EXPECT_EQ(sq(cell(0, 0)).jewel, JEWEL_RED);
    EXPECT_EQ(sq(cell(2, 0)).jewel, JEWEL_GREEN);
    EXPECT_NE(sq(cell(3, 0)).jewel, JEWEL_EMPTY);
    EXPECT_EQ(cell(0, 0)->jewelSprite, red);
    EXPECT_FLOAT_EQ(red->lastMoveDuration, 0.3f) << "two rows of fall, the hole included";
    advance(2);
    EXPECT_EQ(red->parent(), cell(0, 0));
    EXPECT_EQ(red->position(), eng::Vec2(0, 0));
}

struct SlideCase {
    const char* name;
    std::vector<std::string> shape; // top first, three rows, two columns
    int emptyRow, emptyCol;
    int fromRow, fromCol;
    bool slides;
};

class SlideTest : public BoardTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(SlideTest, SlidesOnlyIntoSquaresNothingReachesFromAbove) {
    const SlideCase& c = GetParam();
    build({"00", "00", "00"}, c.shape);
    JEWEL_TYPE mover = sq(cell(c.fromRow, c.fromCol)).jewel;
    eng::Ptr<JewelSprite> sprite = cell(c.fromRow, c.fromCol)->jewelSprite;
    fixJewelBoard();
    if (c.slides) {
        EXPECT_EQ(sq(cell(c.emptyRow, c.emptyCol)).jewel, mover);
        EXPECT_FLOAT_EQ(sprite->lastMoveDuration, 0.21f);
    } else {
        EXPECT_EQ(sq(cell(c.fromRow, c.fromCol)).jewel, mover)
            << "the column is refilled from the top instead";
        EXPECT_FLOAT_EQ(sprite->lastMoveDuration, 0.0f);
        EXPECT_NE(sq(cell(c.emptyRow, c.emptyCol)).jewel, JEWEL_EMPTY);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Slides, SlideTest,
    ::testing::Values(SlideCase{"DownRightUnderAStone", {"BY", "Rs", "Ge"}, 0, 1, 1, 0, true},
                      SlideCase{"DownLeftUnderAStone", {"YB", "sR", "eG"}, 0, 0, 1, 1, true},
                      SlideCase{"NotWhenTheColumnIsOpenToTheTop", {"Be", "Re", "Ge"}, 0, 1, 1, 0, false},
                      SlideCase{"NotWhenAJewelAboveWillFall", {"BY", "Re", "Ge"}, 0, 1, 1, 0, false}),
    [](const ::testing::TestParamInfo<SlideCase>& info) { return std::string(info.param.name); });

TEST_F(BoardTest, LockedJewelHoldsTheSquaresBelowItEmpty) {
    build({"0", "0", "0"}, {"G", "R", "e"});
    sq(cell(1, 0)).fg = FG_LOCK1;
    fixJewelBoard();
    EXPECT_EQ(sq(cell(0, 0)).jewel, JEWEL_EMPTY);
    EXPECT_EQ(sq(cell(1, 0)).jewel, JEWEL_RED);
    EXPECT_EQ(sq(cell(2, 0)).jewel, JEWEL_GREEN);
}

TEST_F(BoardTest, NewJewelsOfAColumnStartStackedAboveTheScreen) {
    build(fullBoard(), checker());
    paint({"e-------", "e-------", "e-------"});
    fixJewelBoard();
    const float starts[] = {1136, 1211, 1286};
    for (int i = 0; i < 3; ++i) {
        Cell* filled = cell(7 + i, 0);
        ASSERT_TRUE(filled->jewelSprite) << "row " << 7 + i;
        float startY = filled->position().y + filled->jewelSprite->position().y;
        EXPECT_FLOAT_EQ(startY, starts[i]) << "row " << 7 + i;
        EXPECT_NEAR(filled->jewelSprite->lastMoveDuration, (starts[i] - filled->position().y) * 0.1f / 75,
                    1e-4);
    }
    advance(1.2);
    for (int row = 7; row < 10; ++row)
        EXPECT_EQ(cell(row, 0)->jewelSprite->position(), eng::Vec2(0, 0));
}

TEST_F(BoardTest, RingReachingTheBottomIsCollectedJustAfterItLands) {
    build({"0", "0", "0"}, {"G", "r", "e"}, {{"moves", 20}, {"numOfColors", 6}, {"mode", 2}, {"ring", 2}});
    fixJewelBoard();
    EXPECT_EQ(game().shown.ringsCollected, 1);
    EXPECT_EQ(game().shown.score, 100);
    EXPECT_EQ(sq(cell(0, 0)).jewel, JEWEL_EMPTY) << "the item leaves the board at once";
    advance(0.16, 0.01);
    EXPECT_EQ(countEffect("treasure_item.mp3"), 0u);
    advance(0.02, 0.01);
    EXPECT_EQ(countEffect("treasure_item.mp3"), 1u) << "0.15 s of fall, then 0.02 s";
    advance(3);
    EXPECT_NE(sq(cell(0, 0)).jewel, JEWEL_EMPTY) << "another gravity step fills the square";
    EXPECT_EQ(game().shown.ringsCollected, 1);
}

TEST_F(BoardTest, ItemOnABackgroundStoneWaitsForTheStone) {
    build({"0", "0"}, {"G", "r"}, {{"moves", 20}, {"numOfColors", 6}, {"mode", 2}, {"ring", 2}});
    sq(cell(0, 0)).bg = BG_STONE1;
    fixJewelBoard();
    advance(1);
    EXPECT_EQ(game().shown.ringsCollected, 0);
    EXPECT_EQ(sq(cell(0, 0)).jewel, JEWEL_RING);
    EXPECT_EQ(sq(cell(0, 0)).bg, BG_STONE1);
}

TEST_F(BoardTest, RowAndColumnExtentsSkipHoles) {
    build({"..000.", "......", "0"});
    EXPECT_EQ(core().board().rowSpan(0), std::make_pair(0, 0));
    EXPECT_EQ(core().board().rowSpan(3), std::make_pair(2, 2));
    EXPECT_EQ(core().board().rowSpan(7), std::make_pair(-1, -1));
    EXPECT_EQ(core().board().columnSpan(2), std::make_pair(2, 4));
    EXPECT_EQ(core().board().columnSpan(1), std::make_pair(-1, -1));
}

} // namespace
} // namespace boardtest
