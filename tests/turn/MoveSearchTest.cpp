// The idle hint as shown, and the shuffle of a board without a move when play begins (the end of
// the board's slide-in), played by the level scene.
#include "rules/MoveSearch.h"
#include "TurnFixture.h"

namespace turntest {
namespace {

class MoveSearchTest : public TurnTest {
  protected:
    bool anyMoveLeft() { return rules::anyMoveLeft(core().board()); }
};

TEST_F(MoveSearchTest, HintWobblesAMoveUntilReset) {
    buildFull({{"moves", 20}}, oneMoveBoard());
    GameScene& g = game();
    advance(9.9);
    EXPECT_FALSE(g.recommendCell1);
    advance(0.2);
    ASSERT_TRUE(g.recommendCell1) << "ten idle seconds: the core's hint shows";
    EXPECT_EQ(g.recommendCell1.get(), cell(2, 0));
    EXPECT_EQ(g.recommendCell2.get(), cell(2, 1));
    EXPECT_GT(cell(2, 0)->jewelSprite->numberOfRunningActions(), 0u);
    advance(0.3);
    g.resetRecommendCells();
    EXPECT_FALSE(g.recommendCell1);
    EXPECT_EQ(cell(2, 0)->jewelSprite->rotation(), 0);
}

TEST_F(MoveSearchTest, BoardThatCanNeverMoveIsShuffledFiveTimesThenEndsByItsGoal) {
    build({"RG"}, {}, {{"moves", 20}, {"star1", 100}});
    beforeSlideIn();
    GameScene& g = game();
    g.gameBoardAnimateCompleted();
    EXPECT_EQ(g.shown.shuffleCount, 1);
    EXPECT_EQ(countEffect("no_more_match.mp3"), 1u);
    advance(5 * 1.8 + 0.1);
    EXPECT_EQ(g.shown.shuffleCount, 5);
    EXPECT_EQ(countEffect("shuffle_board.mp3"), 5u);
    EXPECT_EQ(g.shown.state, GameState::Lost) << "no move after five shuffles, goal not met: lost";
}

TEST_F(MoveSearchTest, ShuffleThatMakesAMoveResumesPlay) {
    std::vector<std::string> board = noMoveBoard();
    buildFull({{"moves", 20}}, board);
    beforeSlideIn();
    GameScene& g = game();
    g.gameBoardAnimateCompleted();
    EXPECT_EQ(countEffect("no_more_match.mp3"), 1u);
    advance(1.2 + 0.6 + 0.05);
    EXPECT_EQ(countEffect("shuffle_board.mp3"), 1u);
    advance(10); // any runs the shuffle made are cleared and refilled
    EXPECT_TRUE(anyMoveLeft());
    EXPECT_FALSE(g.shown.processing);
    EXPECT_EQ(g.shown.state, GameState::Playing);
}

} // namespace
} // namespace turntest
