// Gravity and refill as the level scene shows them after a swap through its input: a jewel's
// picture falling through a hole, new jewels' pictures dropping from their stacked starts above
// the screen, and an item reaching the bottom leaving just after it lands.
#include "BoardFixture.h"

namespace boardtest {
namespace {

// The swap's test (0.25 s), the run's blows and 0.2 s more: the first gravity wave shows.
constexpr double kFirstWave = 0.45;

TEST_F(BoardTest, JewelFallsThroughAHoleToTheNextSquare) {
    std::vector<std::string> codes = fullBoard();
    codes[kBoardRows - 2] = ".0000000"; // a hole at (1, 0)
    build(codes, checker());
    paint({"YYBY"});
    eng::Ptr<JewelSprite> falling = cell(2, 0)->jewelSprite;
    game().playMove(cell(0, 3), cell(0, 2));
    advance(kFirstWave + 0.02);
    EXPECT_EQ(cell(0, 0)->jewelSprite, falling);
    EXPECT_FLOAT_EQ(falling->lastMoveDuration, 0.3f) << "two rows of fall, the hole included";
    advance(0.3);
    EXPECT_EQ(falling->parent(), cell(0, 0));
    EXPECT_EQ(falling->position(), eng::Vec2(0, 0));
}

TEST_F(BoardTest, NewJewelsOfAColumnDropFromStartsStackedAboveTheScreen) {
    build(fullBoard(), checker());
    // Swapping (3, 0) down lines up three yellows in column 0: three new jewels there.
    paint({"Y", "-", "Y", "Y"});
    game().playMove(cell(3, 0), cell(2, 0));
    advance(kFirstWave + 0.02);
    const float starts[] = {1136, 1211, 1286};
    for (int i = 0; i < 3; ++i) {
        Cell* filled = cell(7 + i, 0);
        ASSERT_TRUE(filled->jewelSprite) << "row " << 7 + i;
        EXPECT_NEAR(filled->jewelSprite->lastMoveDuration, (starts[i] - filled->position().y) * 0.1f / 75,
                    1e-4)
            << "row " << 7 + i;
    }
    advance(1.2);
    for (int row = 7; row < 10; ++row)
        EXPECT_EQ(cell(row, 0)->jewelSprite->position(), eng::Vec2(0, 0));
}

TEST_F(BoardTest, RingReachingTheBottomLeavesJustAfterItLands) {
    build(fullBoard(), checker(), {{"moves", 20}, {"numOfColors", 6}, {"mode", 2}, {"ring", 2}});
    paint({"-r", "YYBY"});
    game().playMove(cell(0, 3), cell(0, 2));
    advance(kFirstWave + 0.15 + 0.01, 0.01);
    EXPECT_EQ(countEffect("treasure_item.mp3"), 0u);
    advance(0.02, 0.01);
    EXPECT_EQ(countEffect("treasure_item.mp3"), 1u) << "0.15 s of fall, then 0.02 s";
    EXPECT_EQ(game().shown.ringsCollected, 1);
}

} // namespace
} // namespace boardtest
