// Refills as played and shown: an ice bomb after its interval (its label, its count, its blast),
// the first clock after half the time and the "+5" of its seconds, ice drawn above falling jewels.
#include "HazardFixture.h"

namespace hazardtest {
namespace {

using boardtest::checker;
using boardtest::fullBoard;

// Three rows with one move ready (swapping (2,2) and (1,2)), so a settled board is never
// shuffled; column 0 is where the tests drop things.
const std::vector<std::string> kSmallBoard(3, "0000");

class RefillTest : public HazardTest {
  protected:
    /// The first squares of the top row, standing in for the squares a refill has just filled.
    std::vector<rules::Pos> newCells(int count) {
        std::vector<rules::Pos> cells;
        for (int col = 0; col < count; ++col)
            cells.push_back({kBoardRows - 1, col});
        return cells;
    }
    /// The refill's placements, shown.
    void place(std::vector<rules::Pos>& cells) {
        core().placeHazardsInRefill(cells);
        showNow();
    }
    /// The end of a turn's ice bombs, shown.
    void explodeIceBombs() {
        core().explodeIceBombs();
        showNow();
    }
    int countSpecial(JEWEL_SPECIAL_TYPE special) {
        int n = 0;
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                n += sq(cell(row, col)).special == special;
        return n;
    }
    int countClocks() {
        int n = 0;
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                n += sq(cell(row, col)).bonusTime > 0;
        return n;
    }
};

TEST_F(RefillTest, IceBombsArriveAfterTheirIntervalAndTheIntervalFollowsTheMovesLeft) {
    build(fullBoard(), checker(), {{"moves", 30}, {"numOfColors", 6}, {"iceBomb", 3}});
    core().startHazardPacing();
    ASSERT_EQ(core().iceBombInterval_, 11) << "(30 - 10) / 3 + 5";
    core().clockTimer_ = 1000; // clocks belong to timed levels only

    core().movesSinceIceBomb_ = 10;
    std::vector<rules::Pos> cells = newCells(4);
    place(cells);
    EXPECT_EQ(countSpecial(SPECIAL_ICE_BOMB), 0);

    // The refill of the 11th valid move, with 19 moves left.
    core().movesSinceIceBomb_ = 11;
    core().status_.movesLeft = 19;
    place(cells);
    ASSERT_EQ(countSpecial(SPECIAL_ICE_BOMB), 1) << "a small refill takes one bomb";
    EXPECT_EQ(cells.size(), 3u) << "the bomb's square leaves the list";
    EXPECT_EQ(core().iceBombsLeft_, 2);
    EXPECT_EQ(core().movesSinceIceBomb_, 0);
    EXPECT_EQ(core().iceBombInterval_, 7) << "(19 - 5) / 2";
    EXPECT_EQ(countClocks(), 0);

    Cell* bomb = nullptr;
    for (int col = 0; col < 4; ++col)
        if (sq(cell(9, col)).special == SPECIAL_ICE_BOMB) bomb = cell(9, col);
    ASSERT_NE(bomb, nullptr);
    ASSERT_TRUE(bomb->iceBombLabel);
    EXPECT_EQ(sq(bomb).iceBombCounter, 6);
    EXPECT_EQ(bomb->iceBombLabel->string(), "5");

    // The same turn's end shows 5; it explodes at the end of the fifth turn after that.
    explodeIceBombs();
    EXPECT_EQ(sq(bomb).iceBombCounter, 5);
    EXPECT_EQ(bomb->iceBombLabel->string(), "5");
    for (int turn = 1; turn <= 4; ++turn)
        explodeIceBombs();
    EXPECT_EQ(bomb->iceBombLabel->string(), "1");
    EXPECT_EQ(countEffect("bomb_ice.mp3"), 0u);
    explodeIceBombs();
    EXPECT_EQ(countEffect("bomb_ice.mp3"), 1u);
    EXPECT_EQ(sq(bomb).special, SPECIAL_NONE);
    EXPECT_EQ(sq(bomb).fg, FG_ICE1);
}

TEST_F(RefillTest, TheFirstClockComesAfterHalfTheTimeAndGivesFiveSeconds) {
    build(fullBoard(), checker(), {{"time", 60}, {"numOfColors", 6}, {"iceBomb", 2}});
    GameScene& g = game();
    core().startHazardPacing();
    core().movesSinceIceBomb_ = 100; // ice bombs belong to move-limited levels only
    std::vector<rules::Pos> cells = newCells(8);

    advance(29.9);
    place(cells);
    EXPECT_EQ(countClocks(), 0);
    advance(0.2);
    place(cells);
    ASSERT_EQ(countClocks(), 1) << "half of the 60 seconds have been played";
    EXPECT_EQ(cells.size(), 8u) << "the clock's jewel stays a new jewel";
    EXPECT_EQ(countSpecial(SPECIAL_ICE_BOMB), 0);
    EXPECT_EQ(core().clockTimer_, 0);
    EXPECT_GE(core().clockInterval_, 8);
    EXPECT_LT(core().clockInterval_, 15);

    Cell* clock = nullptr;
    for (rules::Pos p : cells)
        if (square(p.row, p.col).bonusTime == 5) clock = cell(p.row, p.col);
    ASSERT_NE(clock, nullptr);
    // At 30.1 s of play: the time limit's next second is at 31 s, after the sum below.
    const int before = g.shown.timeLeft;
    hitCell(clock, 0.1f, 50, false);
    advance(0.05);
    EXPECT_EQ(g.shown.timeLeft, before) << "the time comes when the hit shows";
    advance(0.1);
    EXPECT_EQ(g.shown.timeLeft, before + 5);
    EXPECT_EQ(sq(clock).bonusTime, 0);
    EXPECT_EQ(labelsReading("+5"), 1u);
}

TEST_F(RefillTest, IceStaysDrawnAboveFallingJewels) {
    build(kSmallBoard, {"GRYR", "eYRY", "RAVR"});
    Cell* iced = cell(0, 0);
    sq(iced).fg = FG_ICE2;
    refreshPictures();
    fixJewelBoard();

    eng::Node* overlay = game().animationLayer->childByTag(GameScene::kIceOverlayTag);
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(overlay->children().size(), 1u);
    auto* copy = dynamic_cast<eng::Sprite*>(overlay->children().front().get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->spriteFrame()->name(), "fg_ice2.png");
    EXPECT_FALSE(iced->fgSprite->isVisible());

    advance(1.2); // the new jewel's drop from above the screen takes 1.12 s
    EXPECT_EQ(game().animationLayer->childByTag(GameScene::kIceOverlayTag), nullptr);
    EXPECT_TRUE(iced->fgSprite->isVisible());
}

} // namespace
} // namespace hazardtest
