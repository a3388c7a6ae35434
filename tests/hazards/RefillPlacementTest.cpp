// Refilled hazards as the level scene shows them, over turns played through its input: a new ice
// bomb's label counting down turn by turn to its blast, and ice drawn above falling jewels.
#include "HazardFixture.h"

namespace hazardtest {
namespace {

using boardtest::checker;
using boardtest::fullBoard;

class RefillView : public HazardTest {
  protected:
    /// A checker board whose bottom row lines up three yellows when (0, 3) is swapped with (0, 2).
    void buildWithRun() {
        build(fullBoard(), checker());
        paint({"YYBY"});
    }
    /// The cell showing an ice bomb, or null.
    Cell* iceBombCell() {
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                if (Cell* c = cell(row, col); c && c->square.special == SPECIAL_ICE_BOMB) return c;
        return nullptr;
    }
    /// A move the rules would keep in the bottom half of the board, away from the top row.
    std::pair<Cell*, Cell*> lowMove() {
        for (const rules::Move& m : core().legalMoves())
            if (m.from.row < 5 && m.to.row < 5)
                return {cell(m.from.row, m.from.col), cell(m.to.row, m.to.col)};
        return {nullptr, nullptr};
    }
};

TEST_F(RefillView, ANewIceBombShowsFiveAndCountsDownTurnByTurnToItsBlast) {
    buildWithRun();
    // As a refill deals it: a count of 6, so that its first turn's end shows 5.
    setSquare(9, 7, [](rules::Square& s) {
        s.special = SPECIAL_ICE_BOMB;
        s.iceBombCounter = 6;
    });
    ASSERT_TRUE(cell(9, 7)->iceBombLabel);
    EXPECT_EQ(cell(9, 7)->iceBombLabel->string(), "5");

    playTurn(cell(0, 3), cell(0, 2));
    for (const char* shown : {"5", "4", "3", "2", "1"}) {
        Cell* bomb = iceBombCell();
        ASSERT_NE(bomb, nullptr);
        ASSERT_TRUE(bomb->iceBombLabel);
        EXPECT_EQ(bomb->iceBombLabel->string(), shown);
        EXPECT_EQ(countEffect("bomb_ice.mp3"), 0u);
        auto [a, b] = lowMove();
        ASSERT_NE(a, nullptr);
        playTurn(a, b);
    }
    EXPECT_EQ(countEffect("bomb_ice.mp3"), 1u) << "it went off at the end of the sixth turn";
    EXPECT_EQ(iceBombCell(), nullptr);
}

TEST_F(RefillView, IceStaysDrawnAboveFallingJewels) {
    buildWithRun();
    setSquare(5, 5, [](rules::Square& s) { s.fg = FG_ICE2; });
    Cell* iced = cell(5, 5);
    game().playMove(cell(0, 3), cell(0, 2));
    advance(0.47); // the first gravity wave has started

    eng::Node* overlay = game().animationLayer->childByTag(GameScene::kIceOverlayTag);
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(overlay->children().size(), 1u);
    auto* copy = dynamic_cast<eng::Sprite*>(overlay->children().front().get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->spriteFrame()->name(), "fg_ice2.png");
    EXPECT_FALSE(iced->fgSprite->isVisible());

    for (int i = 0; i < 600 && game().shown.processing; ++i)
        advance(0.05);
    EXPECT_EQ(game().animationLayer->childByTag(GameScene::kIceOverlayTag), nullptr);
    EXPECT_TRUE(iced->fgSprite->isVisible());
}

} // namespace
} // namespace hazardtest
