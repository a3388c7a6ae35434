// A level's goal and its ending on painted boards: a treasure goal wants exactly the required
// items, and a bonus on a board without a plain jewel still pays every move and ends.
#include "PaintedGame.h"

namespace rulestest {
namespace {

TEST_F(PaintedGameTest, TreasureGoalNeedsExactlyTheRequiredItems) {
    rules::LevelSettings settings = movesLevel();
    settings.mode = 2;
    settings.ring = 2;
    build(fullShape(), noMoveRows(), settings);
    ASSERT_EQ(game->status().goalKind, GoalKind::Treasure);
    game->status_.ringsCollected = 2;
    EXPECT_TRUE(game->checkLevelCompleted());
    game->status_.ringsCollected = 3;
    EXPECT_FALSE(game->checkLevelCompleted()) << "more items than required do not meet the goal";
}

TEST_F(PaintedGameTest, BonusOnABoardWithoutPlainJewelsStillPaysAndEnds) {
    rules::LevelSettings settings = movesLevel();
    settings.star1 = 100;
    build(fullShape(), std::vector<std::string>(kBoardRows, "ssssssss"), settings);
    game->status_.goalKind = GoalKind::Stones;
    game->status_.movesLeft = 3;
    game->status_.state = GameState::FinalTry;
    game->finalTry();
    run(3);
    EXPECT_EQ(game->status().movesLeft, 0);
    EXPECT_EQ(score(), 1500);
    EXPECT_EQ(count(events, EventKind::BonusPaid), 3u);
    int specials = 0;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            specials += sq(row, col).special != SPECIAL_NONE;
    EXPECT_EQ(specials, 0);
    const Event* ended = first(events, EventKind::LevelEnded);
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->value, 1) << "the score reached the first star";
}

} // namespace
} // namespace rulestest
