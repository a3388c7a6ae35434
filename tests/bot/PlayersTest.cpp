// The players: every choice is a legal swap, a trial turn leaves the game untouched, the greedy
// player takes the most points, and the look-ahead player weighs the level's own goal first.
#include <gtest/gtest.h>

#include "BotFixture.h"
#include "LevelFile.h"
#include "Players.h"
#include "rules/Game.h"

namespace {

rules::Game dealtGame(long seed) {
    std::string error;
    const auto level = bot::parseLevel(bottest::levelText("<key>star1</key><integer>1000</integer>"
                                                          "<key>moves</key><integer>20</integer>"
                                                          "<key>numOfColors</key><integer>5</integer>"),
                                       error);
    EXPECT_TRUE(level) << error;
    rules::Game game(*level, rules::RandomSource(seed));
    game.start();
    game.beginPlay();
    return game;
}

TEST(Players, ChooseLegalSwapsAndTrialsChangeNothing) {
    for (bot::PlayerKind kind : bot::kAllPlayers) {
        for (long seed = 1; seed <= 3; ++seed) {
            const rules::Game game = dealtGame(seed);
            const uint64_t before = game.hash();
            rules::RandomSource own(seed);
            const std::optional<rules::Move> move = bot::chooseMove(game, kind, own);
            ASSERT_TRUE(move) << bot::playerName(kind);
            const std::vector<rules::Move> legal = game.legalMoves();
            EXPECT_NE(std::find(legal.begin(), legal.end(), *move), legal.end()) << bot::playerName(kind);
            EXPECT_EQ(game.hash(), before) << bot::playerName(kind) << " changed the game it looked at";
        }
    }
}

TEST(Players, GreedyTakesTheSwapWorthMostPoints) {
    const rules::Game game = dealtGame(7);
    rules::RandomSource own(7);
    rules::RandomSource sameDraw = own;
    const std::optional<rules::Move> choice = bot::chooseMove(game, bot::PlayerKind::Greedy, own);
    ASSERT_TRUE(choice);
    const long blind = sameDraw.next();
    int most = 0;
    for (const rules::Move& move : game.legalMoves())
        most = std::max(most, bot::tryMove(game, move, blind).points);
    EXPECT_EQ(bot::tryMove(game, *choice, blind).points, most);
}

TEST(Players, LookAheadWeighsTheGoalBeforePoints) {
    const bot::TurnOutcome points{.points = 600};
    const bot::TurnOutcome stone{.points = 60, .stoneLayers = 1};
    const bot::TurnOutcome item{.itemsCollected = 1};
    const bot::TurnOutcome itemDown{.points = 60, .itemRowsDown = 2};
    const bot::TurnOutcome special{.points = 60, .specialsMade = 1};
    const bot::TurnOutcome plain{.points = 90};
    const bot::TurnOutcome win{.won = true};
    const struct {
        GoalKind goal;
        const bot::TurnOutcome& better;
        const bot::TurnOutcome& worse;
        const char* what;
    } cases[] = {
        {GoalKind::Stones, stone, points, "a stone layer beats many points"},
        {GoalKind::Treasure, item, points, "a collected item beats many points"},
        {GoalKind::Treasure, itemDown, points, "bringing an item down beats many points"},
        {GoalKind::Score, points, stone, "a score level wants points"},
        {GoalKind::Score, special, plain, "a special beats a few more points"},
        {GoalKind::Stones, win, stone, "a win beats everything"},
    };
    for (const auto& c : cases)
        EXPECT_GT(bot::lookAheadValue(c.better, c.goal), bot::lookAheadValue(c.worse, c.goal)) << c.what;
}

} // namespace
