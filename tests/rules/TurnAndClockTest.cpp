// The course of a turn and of a level in the core: the limit, the goals, the level's end with
// its final try and bonus, the hazards at the end of a turn, the shuffle, the time limit and the
// hint clock on the game's own clock.
#include "RulesFixture.h"

namespace {

using namespace rulestest;

rules::Board threeAcross() {
    return stripes({{0, 0, 'Y'}, {0, 1, 'Y'}, {0, 3, 'Y'}});
}
const rules::Move kThreeAcross{{0, 3}, {0, 2}};

rules::LevelSettings level(int mode, int moves, int time, int star1) {
    rules::LevelSettings s;
    s.mode = mode;
    s.moves = moves;
    s.time = time;
    s.star1 = star1;
    s.numOfColors = 6;
    return s;
}

std::vector<int> phases(const std::vector<Event>& events) {
    std::vector<int> out;
    for (const Event& e : events)
        if (e.kind == EventKind::PhaseChanged) out.push_back(e.value);
    return out;
}

TEST(TurnTest, TheLastMoveOfAnUnreachedGoalLosesAfterItsCascade) {
    rules::Game game = gameOn(threeAcross(), level(0, 1, 0, 100000));
    const std::vector<Event> events = game.play(kThreeAcross);
    EXPECT_EQ(game.status().state, GameState::Lost);
    EXPECT_EQ(phases(events), std::vector<int>{static_cast<int>(GameState::Lost)});
    const Event* ended = first(events, EventKind::LevelEnded);
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->value, 0);
    EXPECT_EQ(game.status().completed, std::optional<bool>(false));
    // The failed popup comes 0.6 s after the board has settled.
    const Event& last = events.back();
    EXPECT_EQ(last.kind, EventKind::LevelEnded);
    EXPECT_TRUE(game.play(kThreeAcross).empty()) << "no move after the end";
}

TEST(TurnTest, AScoreLevelPlaysOnPastItsTargetUntilTheLimitIsUsedUp) {
    rules::Game game = gameOn(threeAcross(), level(0, 2, 0, 10));
    game.play(kThreeAcross);
    EXPECT_EQ(game.status().state, GameState::Playing);
    EXPECT_EQ(game.status().movesLeft, 1);
    const std::optional<rules::Move> next = rules::greedyMove(game.board());
    ASSERT_TRUE(next);
    const std::vector<Event> events = game.play(*next);
    const std::vector<int> expected = {static_cast<int>(GameState::Won),
                                       static_cast<int>(GameState::FinalTry),
                                       static_cast<int>(GameState::Bonus)};
    EXPECT_EQ(phases(events), expected);
    EXPECT_EQ(count(events, EventKind::BonusPaid), 0u) << "a score level gets no bonus specials";
    EXPECT_EQ(game.status().completed, std::optional<bool>(true));
}

TEST(TurnTest, AWonStonesLevelTurnsEveryMoveLeftIntoAFiredBonusSpecial) {
    // No background stone at all: the goal is met by the first move, with 7 of 8 moves left.
    rules::Game game = gameOn(threeAcross(), level(1, 8, 0, 1));
    const int before = game.status().score;
    const std::vector<Event> events = game.play(kThreeAcross);
    EXPECT_EQ(count(events, EventKind::BonusPaid), 7u);
    EXPECT_EQ(game.status().movesLeft, 0);
    EXPECT_GE(game.status().score - before, 7 * 500);
    EXPECT_GE(count(events, EventKind::SpecialFired), 7u);
    EXPECT_EQ(game.status().completed, std::optional<bool>(true));
    // The bonus pays one move every 0.2 s.
    std::vector<float> paid;
    for (const Event& e : events)
        if (e.kind == EventKind::BonusPaid) paid.push_back(e.delay);
    for (size_t i = 1; i < paid.size(); ++i)
        EXPECT_NEAR(paid[i] - paid[i - 1], 0.2, 1e-5);
}

TEST(TurnTest, IceBombsCountDownOncePerTurnAndFreezeTheirSquareAndNeighboursAtZero) {
    // A bomb on the top row above a locked piece (no cascade moves it) about to go off, and one
    // that still counts.
    rules::Board board = threeAcross();
    board.at(9, 5)->special = SPECIAL_ICE_BOMB;
    board.at(9, 5)->iceBombCounter = 1;
    board.at(8, 5)->fg = FG_LOCK1; // covered squares are spared
    board.at(9, 1)->special = SPECIAL_ICE_BOMB;
    board.at(9, 1)->iceBombCounter = 4;
    rules::Game game = gameOn(board);
    // A swap that makes no run is no turn: nothing counts down.
    EXPECT_EQ(count(game.play({{5, 0}, {5, 1}}), EventKind::IceBombCounted), 0u);
    const std::vector<Event> events = game.play(kThreeAcross);
    EXPECT_EQ(count(events, EventKind::IceBombCounted), 2u);
    // The bomb's square and its four uncovered neighbours; the locked one keeps its lock.
    EXPECT_EQ(count(events, EventKind::Frozen), 5u);
    EXPECT_EQ(game.board().at(8, 5)->fg, FG_LOCK1);
    EXPECT_EQ(game.board().at(9, 4)->fg, FG_ICE1);
    EXPECT_EQ(game.board().at(9, 5)->fg, FG_ICE1);
    EXPECT_EQ(game.board().at(9, 5)->special, SPECIAL_NONE);
    std::vector<int> counters;
    for (const Event& e : events)
        if (e.kind == EventKind::IceBombCounted) counters.push_back(e.value);
    std::sort(counters.begin(), counters.end());
    EXPECT_EQ(counters, (std::vector<int>{0, 3})); // the second one fell a row with its column
}

TEST(TurnTest, GlueSpreadsAtTheEndOfATurnThatDidNotHitIt) {
    for (bool hitGlue : {false, true}) {
        // Glue with plain neighbours all round, and another above the run when the turn hits glue.
        rules::Board board = threeAcross();
        board.at(6, 6)->jewel = JEWEL_GLUE;
        if (hitGlue) board.at(1, 1)->jewel = JEWEL_GLUE;
        rules::Game game = gameOn(board);
        const std::vector<Event> events = game.play(kThreeAcross);
        EXPECT_EQ(count(events, EventKind::GlueSpread), hitGlue ? 0u : 1u) << hitGlue;
        if (hitGlue) {
            EXPECT_NE(game.board().at(1, 1)->jewel, JEWEL_GLUE) << "the near hit broke it";
        }
    }
}

TEST(TurnTest, ABoardWithoutAMoveIsShuffledBeforePlayBegins) {
    rules::DealtLevel dealt;
    dealt.board = stripes();
    dealt.colorList = {JEWEL_RED, JEWEL_GREEN, JEWEL_BLUE, JEWEL_YELLOW, JEWEL_VIOLET, JEWEL_AQUA};
    dealt.colorCount = 3;
    rules::Game game(level(0, 10, 0, 100), dealt, rules::RandomSource(3));
    const std::vector<Event> events = game.beginPlay();
    ASSERT_GE(count(events, EventKind::ShuffleStarted), 1u);
    if (game.status().state == GameState::Playing) {
        EXPECT_TRUE(rules::anyMoveLeft(game.board()));
        EXPECT_FALSE(game.legalMoves().empty());
        EXPECT_NE(first(events, EventKind::Settled), nullptr);
    } else {
        EXPECT_EQ(game.status().shuffleCount, 5) << "five shuffles without a move end the level";
    }
}

TEST(ClockTest, TheTimeLimitTicksOnlyWhilePlayingAndEndsTheLevelOnAStillBoard) {
    rules::Game game = gameOn(threeAcross(), level(0, 0, 20, 100000));
    std::vector<Event> events = game.advance(10.5);
    EXPECT_EQ(game.status().timeLeft, 10);
    EXPECT_EQ(count(events, EventKind::TimeTick), 10u);
    EXPECT_NE(first(events, EventKind::Hint), nullptr);
    game.pause();
    game.advance(30);
    EXPECT_EQ(game.status().timeLeft, 10) << "paused";
    game.resume();
    events = game.advance(11);
    EXPECT_EQ(game.status().timeLeft, 0);
    EXPECT_EQ(game.status().state, GameState::Lost);
    EXPECT_NE(first(events, EventKind::LevelEnded), nullptr);
}

TEST(ClockTest, TheHintShowsAfterTenIdleSecondsAndAMoveRestartsTheWait) {
    rules::Game game = gameOn(threeAcross());
    EXPECT_EQ(first(game.advance(9.9), EventKind::Hint), nullptr);
    const std::vector<Event> shown = game.advance(0.2);
    const Event* hint = first(shown, EventKind::Hint);
    ASSERT_NE(hint, nullptr);
    EXPECT_NEAR(hint->delay, 0.1, 1e-6);
    const std::vector<rules::Move> candidates = rules::hintMoves(game.board());
    EXPECT_NE(std::find(candidates.begin(), candidates.end(), rules::Move{hint->pos, hint->other}),
              candidates.end());
    EXPECT_EQ(first(game.advance(30), EventKind::Hint), nullptr) << "one hint per wait";
    game.play(kThreeAcross);
    EXPECT_EQ(first(game.advance(9.9), EventKind::Hint), nullptr);
    EXPECT_NE(first(game.advance(0.2), EventKind::Hint), nullptr);
}

TEST(ClockTest, AClearedClockGivesItsSecondsBack) {
    rules::Board board = threeAcross();
    board.at(0, 1)->bonusTime = 5;
    rules::Game game = gameOn(board, level(0, 0, 60, 100000));
    const std::vector<Event> events = game.play(kThreeAcross);
    const Event* added = first(events, EventKind::TimeAdded);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->value, 5);
    EXPECT_EQ(added->pos, (Pos{0, 1}));
    // 60 + 5, less the seconds the turn itself took.
    EXPECT_EQ(game.status().timeLeft, 65 - static_cast<int>(count(events, EventKind::TimeTick)));
}

} // namespace
