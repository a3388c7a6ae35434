// Gravity and refill as shown: a jewel's picture falling through a hole, new jewels stacked above
// the screen, and an item reaching the bottom leaving just after it lands.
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

} // namespace
} // namespace boardtest
