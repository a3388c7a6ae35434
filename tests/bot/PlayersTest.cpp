// The players: every choice is a legal swap, a trial turn leaves the game untouched, the greedy
// player takes the most points, the look-ahead player weighs the level's own goal first, and its
// shortlist keeps the swaps whose own runs promise most.
#include <gtest/gtest.h>

#include "../rules/RulesFixture.h"
#include "BotFixture.h"
#include "LevelFile.h"
#include "Players.h"
#include "rules/Game.h"

namespace {

// Checks the bot's players from the outside in: first the moves that chooseMove picks in a dealt
// game, then the parts a choice rests on. tryMove plays a swap as a trial, estimateMove judges one
// from the board alone, lookAheadValue turns either outcome into a number for the level's goal,
// and shortlist keeps the swaps with the best numbers. dealtGame supplies games that have been
// started and put into play, and a fixed seed makes each deal repeatable.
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
    std::vector<bot::PlayerKind> kinds(std::begin(bot::kAllPlayers), std::end(bot::kAllPlayers));
    // LookAheadFull is added by hand so that it goes through the same checks as the players in the
    // list.
    kinds.push_back(bot::PlayerKind::LookAheadFull);
    for (bot::PlayerKind kind : kinds) {
        // Names must lead back to the same player, or choosing one by name would run another.
        EXPECT_EQ(bot::playerByName(bot::playerName(kind)), kind);
        for (long seed = 1; seed <= 3; ++seed) {
            const rules::Game game = dealtGame(seed);
            // The hash is taken before the choice and compared after it, so a trial turn that
            // leaked into the real game would show up.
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

// Compares the greedy choice with a search over all legal swaps. It compares points and not moves,
// so any of several equally good swaps is accepted.
TEST(Players, GreedyTakesTheSwapWorthMostPoints) {
    const rules::Game game = dealtGame(7);
    rules::RandomSource own(7);
    // The copy must be made before chooseMove draws from own. Its first number is then the one the
    // player used for its trials, and the trials below see the same outcomes.
    rules::RandomSource sameDraw = own;
    const std::optional<rules::Move> choice = bot::chooseMove(game, bot::PlayerKind::Greedy, own);
    ASSERT_TRUE(choice);
    const long blind = sameDraw.next();
    int most = 0;
    for (const rules::Move& move : game.legalMoves())
        most = std::max(most, bot::tryMove(game, move, blind).points);
    EXPECT_EQ(bot::tryMove(game, *choice, blind).points, most);
}

// Only the order of the values is checked, not their size. With a stone goal, one layer and 60
// points must beat 600 points, so the layer has to outweigh 540 points; with a score goal the same
// pair is ranked the other way round. On a score level a special must be worth more than the 30
// points that separate 60 from 90.
TEST(Players, LookAheadWeighsTheGoalBeforePoints) {
    const bot::TurnOutcome points{.points = 600};
    const bot::TurnOutcome stone{.points = 60, .stoneLayers = 1};
    const bot::TurnOutcome item{.itemsCollected = 1};
    const bot::TurnOutcome itemDown{.points = 60, .itemRowsDown = 2};
    const bot::TurnOutcome special{.points = 60, .specialsMade = 1};
    const bot::TurnOutcome plain{.points = 90};
    const bot::TurnOutcome win{.won = true};
    const struct {
        // The outcomes are held by reference, so they have to be the named locals above, which
        // outlive the table.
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

TEST(Players, EstimateSeesTheSwapsRunsAndTheFirstFall) {
    using rulestest::stripes;
    // The striped board has no run; each case paints one swap's worth of jewels. Rows count from
    // the bottom; the swap moves (0,3) up into (1,3) unless said otherwise.
    rules::Board stoneUnder = stripes({{1, 0, 'Y'}, {1, 1, 'Y'}, {0, 2, 'Y'}});
    // The stone has two layers, and the expected outcome counts both of them for a single run.
    stoneUnder.slot(1, 0).bg = BG_STONE2;
    rules::Board iced = stripes({{1, 0, 'Y'}, {1, 1, 'Y'}, {0, 2, 'Y'}});
    // A locked jewel still takes part in the run, so the points stay at 30 and the lock is counted
    // besides.
    iced.slot(1, 0).fg = FG_LOCK1;
    // The ring at (2,1) stands above the run in row 1 and drops into (1,1) once the run has
    // cleared, which makes one row down.
    rules::Board item = stripes({{1, 0, 'Y'}, {1, 1, 'Y'}, {0, 2, 'Y'}, {2, 1, 'r'}});
    // Runs of three, four and five are expected to give 30, 60 and 90 points. An item that reaches
    // row 0 counts twice over, once for the row it came down and once as collected. Swapping two
    // colours jewels gives no points here but counts as 4 specials, which lifts it in the ranking.
    const struct {
        rules::Board board;
        rules::Move move;
        bot::TurnOutcome expected;
        const char* what;
    } cases[] = {
        {stripes({{1, 0, 'Y'}, {1, 1, 'Y'}, {0, 2, 'Y'}}), {{0, 2}, {1, 2}}, {.points = 30}, "a plain three"},
        {stripes({{1, 0, 'Y'}, {1, 1, 'Y'}, {1, 3, 'Y'}, {0, 2, 'Y'}}),
         {{0, 2}, {1, 2}},
         {.points = 60, .specialsMade = 1},
         "four make a special"},
        {stripes({{1, 0, 'Y'}, {1, 1, 'Y'}, {1, 3, 'Y'}, {1, 4, 'Y'}, {0, 2, 'Y'}}),
         {{0, 2}, {1, 2}},
         {.points = 90, .specialsMade = 2},
         "five make a colours jewel"},
        {stoneUnder, {{0, 2}, {1, 2}}, {.points = 30, .stoneLayers = 2}, "a two-layer stone under the run"},
        {iced, {{0, 2}, {1, 2}}, {.points = 30, .blockersCleared = 1}, "a lock on the run"},
        {stripes({{1, 0, 'Y'}, {1, 1, 'Y'}, {0, 2, 'Y'}, {2, 0, 'g'}}),
         {{0, 2}, {1, 2}},
         {.points = 30, .blockersCleared = 1},
         "glue beside the run"},
        {item, {{0, 2}, {1, 2}}, {.points = 30, .itemRowsDown = 1}, "an item comes down a row"},
        {stripes({{0, 0, 'Y'}, {0, 1, 'Y'}, {1, 2, 'Y'}, {1, 0, 'r'}}),
         {{1, 2}, {0, 2}},
         {.points = 30, .itemsCollected = 1, .itemRowsDown = 1},
         "an item brought to the bottom leaves"},
        // Row 1 clears; violet at (2,1) and (2,2) falls beside the violet at (1,3).
        {stripes({{1, 0, 'Y'}, {1, 1, 'Y'}, {0, 2, 'Y'}, {2, 1, 'V'}, {2, 2, 'V'}, {1, 3, 'V'}}),
         {{0, 2}, {1, 2}},
         {.points = 60},
         "the jewels that fall into line clear too"},
        {stripes({{0, 0, 'C'}, {0, 1, 'C'}}),
         {{0, 0}, {0, 1}},
         {.specialsMade = 4},
         "two colours jewels always make the list"},
    };
    // Fields that a case leaves out keep their defaults and are compared too, so an estimate that
    // reports something extra also fails. An estimate is not expected to report a win, even when
    // it collects an item.
    for (const auto& c : cases) {
        const bot::TurnOutcome got = bot::estimateMove(c.board, c.move);
        EXPECT_EQ(got.points, c.expected.points) << c.what;
        EXPECT_EQ(got.specialsMade, c.expected.specialsMade) << c.what;
        EXPECT_EQ(got.stoneLayers, c.expected.stoneLayers) << c.what;
        EXPECT_EQ(got.blockersCleared, c.expected.blockersCleared) << c.what;
        EXPECT_EQ(got.itemsCollected, c.expected.itemsCollected) << c.what;
        EXPECT_EQ(got.itemRowsDown, c.expected.itemRowsDown) << c.what;
        EXPECT_FALSE(got.won) << c.what;
    }
}

TEST(Players, ShortlistKeepsTheBestInScanOrder) {
    // Three swaps: a plain three (yellow, row 1), a five (violet, row 5), a plain three (yellow, row 7).
    const rules::Board board = rulestest::stripes({{1, 0, 'Y'},
                                                   {1, 1, 'Y'},
                                                   {0, 2, 'Y'},
                                                   {5, 0, 'V'},
                                                   {5, 1, 'V'},
                                                   {5, 3, 'V'},
                                                   {5, 4, 'V'},
                                                   {4, 2, 'V'},
                                                   {7, 0, 'Y'},
                                                   {7, 1, 'Y'},
                                                   {6, 2, 'Y'}});
    // The moves are listed from the bottom row up. The middle one lifts the violet at (4,2) into
    // the gap at (5,2), between two violets on either side, and so makes the five.
    const std::vector<rules::Move> moves = {{{0, 2}, {1, 2}}, {{4, 2}, {5, 2}}, {{6, 2}, {7, 2}}};
    using Moves = std::vector<rules::Move>;
    // With room for one, the five wins: 90 points and 2 specials against 30 points for either
    // three.
    EXPECT_EQ(bot::shortlist(board, moves, GoalKind::Score, 1), (Moves{moves[1]}));
    EXPECT_EQ(bot::shortlist(board, moves, GoalKind::Score, 2), (Moves{moves[0], moves[1]}))
        << "a tie goes to the earlier swap, and the list keeps the order given";
    // A limit above the number of moves returns them all, still in the given order.
    EXPECT_EQ(bot::shortlist(board, moves, GoalKind::Score, 5), moves);
}

} // namespace

// Works out the expected list the long way, one estimate per swap on the game's own board, and
// compares it with what shortlist returns.
TEST(Players, ShortlistAgreesWithEachSwapEstimatedOnItsOwnBoard) {
    // The shortlist's estimates share one board copy; each must leave it as it found it, or
    // the swaps after it would be estimated on a changed board.
    for (long seed = 1; seed <= 20; ++seed) {
        const rules::Game game = dealtGame(seed);
        const std::vector<rules::Move> moves = game.legalMoves();
        // More than four moves are needed so that the list has to leave something out, and so that
        // the first four ranks exist.
        ASSERT_GT(moves.size(), 4u) << "seed " << seed;
        // The value is negated so that an ascending sort puts the best first. Equal values fall
        // back on the index, which gives ties to the earlier swap.
        std::vector<std::pair<double, size_t>> ranked;
        for (size_t i = 0; i < moves.size(); ++i)
            ranked.push_back(
                {-bot::lookAheadValue(bot::estimateMove(game.board(), moves[i]), GoalKind::Score), i});
        std::sort(ranked.begin(), ranked.end());
        std::vector<size_t> best;
        for (size_t k = 0; k < 4; ++k)
            best.push_back(ranked[k].second);
        // Sorting the four indices again turns the order of rank back into the order in which the
        // moves were given, as shortlist returns them.
        std::sort(best.begin(), best.end());
        std::vector<rules::Move> expected;
        for (size_t i : best)
            expected.push_back(moves[i]);
        EXPECT_EQ(bot::shortlist(game.board(), moves, GoalKind::Score, 4), expected) << "seed " << seed;
    }
}
