// Gravity and refill: falls through holes, the diagonal slide past squares nothing can reach
// from above, locks that hold a column, new jewels stacked above the screen, and items that
// reach the bottom being collected.
#include "BoardFixture.h"

namespace boardtest {
namespace {

TEST_F(BoardTest, JewelFallsThroughAHoleToTheNextSquare) {
    build({"0", "0", ".", "0"}, {"G", "R", "-", "e"});
    eng::Ptr<JewelSprite> red = cell(2, 0)->jewelSprite;
    game().fixJewelBoard();
    EXPECT_EQ(cell(0, 0)->jewelType, JEWEL_RED);
    EXPECT_EQ(cell(2, 0)->jewelType, JEWEL_GREEN);
    EXPECT_NE(cell(3, 0)->jewelType, JEWEL_EMPTY);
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
    JEWEL_TYPE mover = cell(c.fromRow, c.fromCol)->jewelType;
    eng::Ptr<JewelSprite> sprite = cell(c.fromRow, c.fromCol)->jewelSprite;
    game().fixJewelBoard();
    if (c.slides) {
        EXPECT_EQ(cell(c.emptyRow, c.emptyCol)->jewelType, mover);
        EXPECT_FLOAT_EQ(sprite->lastMoveDuration, 0.21f);
    } else {
        EXPECT_EQ(cell(c.fromRow, c.fromCol)->jewelType, mover)
            << "the column is refilled from the top instead";
        EXPECT_FLOAT_EQ(sprite->lastMoveDuration, 0.0f);
        EXPECT_NE(cell(c.emptyRow, c.emptyCol)->jewelType, JEWEL_EMPTY);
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
    cell(1, 0)->fgType = FG_LOCK1;
    game().fixJewelBoard();
    EXPECT_EQ(cell(0, 0)->jewelType, JEWEL_EMPTY);
    EXPECT_EQ(cell(1, 0)->jewelType, JEWEL_RED);
    EXPECT_EQ(cell(2, 0)->jewelType, JEWEL_GREEN);
}

TEST_F(BoardTest, NewJewelsOfAColumnStartStackedAboveTheScreen) {
    build(fullBoard(), checker());
    level->paint({"e-------", "e-------", "e-------"});
    game().fixJewelBoard();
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
    game().fixJewelBoard();
    EXPECT_EQ(game().ringsCollected, 1);
    EXPECT_EQ(game().score, 100);
    EXPECT_EQ(cell(0, 0)->jewelType, JEWEL_EMPTY) << "the item leaves the board at once";
    advance(0.16, 0.01);
    EXPECT_EQ(countEffect("treasure_item.mp3"), 0u);
    advance(0.02, 0.01);
    EXPECT_EQ(countEffect("treasure_item.mp3"), 1u) << "0.15 s of fall, then 0.02 s";
    advance(3);
    EXPECT_NE(cell(0, 0)->jewelType, JEWEL_EMPTY) << "another gravity step fills the square";
    EXPECT_EQ(game().ringsCollected, 1);
}

TEST_F(BoardTest, ItemOnABackgroundStoneWaitsForTheStone) {
    build({"0", "0"}, {"G", "r"}, {{"moves", 20}, {"numOfColors", 6}, {"mode", 2}, {"ring", 2}});
    cell(0, 0)->bgType = BG_STONE1;
    game().fixJewelBoard();
    advance(1);
    EXPECT_EQ(game().ringsCollected, 0);
    EXPECT_EQ(cell(0, 0)->jewelType, JEWEL_RING);
    EXPECT_EQ(cell(0, 0)->bgType, BG_STONE1);
}

TEST_F(BoardTest, RowAndColumnExtentsSkipHoles) {
    build({"..000.", "......", "0"});
    EXPECT_EQ(game().getStartEndRow(0), std::make_pair(0, 0));
    EXPECT_EQ(game().getStartEndRow(3), std::make_pair(2, 2));
    EXPECT_EQ(game().getStartEndRow(7), std::make_pair(-1, -1));
    EXPECT_EQ(game().getStartEndColumn(2), std::make_pair(2, 4));
    EXPECT_EQ(game().getStartEndColumn(1), std::make_pair(-1, -1));
}

} // namespace
} // namespace boardtest
