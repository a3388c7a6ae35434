// A level's goal and its ending on painted boards: a treasure goal wants exactly the required
// items, a bonus on a board without a plain jewel still pays every move and ends, and a
// time-limited level's bonus pays its seconds five at a time.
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

TEST_F(PaintedGameTest, TimeBonusTakesFiveSecondsPerSpecialEveryFifthOfASecond) {
    rules::LevelSettings settings = movesLevel(0);
    settings.time = 60;
    settings.mode = 2;
    settings.ring = 1;
    settings.star1 = 100;
    build(fullShape(), {}, settings);
    game->status_.ringsCollected = 1;
    game->status_.timeLeft = 23;
    game->status_.state = GameState::FinalTry;
    game->finalTry();
    run(0.7);
    // 23 seconds make four specials; the last takes the seconds that no longer make five.
    std::vector<int> left;
    std::vector<float> at;
    for (const Event& e : events) {
        if (e.kind != EventKind::BonusPaid) continue;
        left.push_back(e.value);
        at.push_back(e.delay);
    }
    EXPECT_EQ(left, (std::vector<int>{18, 13, 8, 0}));
    ASSERT_EQ(at.size(), 4u);
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_NEAR(at[i], 0.2f * static_cast<float>(i), 1e-5) << i;
    EXPECT_EQ(score(), 4 * 500) << "before the first bonus special fires";
}

} // namespace
} // namespace rulestest
