// The rules core alone, no engine: one turn resolved until the board is still (a thunder whose
// line sets off a bomb, and two colours jewels swapped together, each on a full board), and a
// whole level dealt and played to its end by the greedy player. Each iteration copies a
// prepared game first, which the figures include.
#include <string>

#include "rules/Game.h"
#include "support/RulesLevels.h"

#include <benchmark/benchmark.h>

namespace {

rules::LevelSettings benchSettings() {
    rules::LevelSettings s;
    s.moves = 30;
    s.numOfColors = 5;
    s.star1 = 100000;
    return s;
}

// A full board without runs, two colours alternating, with `paint` applied.
template <typename Paint> rules::Game fullBoardGame(Paint paint) {
    rules::DealtLevel dealt;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            rules::Square& s = dealt.board.slot(row, col);
            s.exists = true;
            s.jewel = (row + col) % 2 == 0 ? JEWEL_GREEN : JEWEL_BLUE;
        }
    }
    paint(dealt.board);
    dealt.colorList = {JEWEL_RED, JEWEL_GREEN, JEWEL_BLUE, JEWEL_YELLOW, JEWEL_VIOLET, JEWEL_AQUA};
    dealt.colorCount = 5;
    rules::Game game(benchSettings(), dealt, rules::RandomSource(11));
    game.beginPlay();
    return game;
}

// Plays `move` on a copy of `prepared` in every iteration, until the board is still.
void playTurns(benchmark::State& state, const rules::Game& prepared, rules::Move move) {
    int score = 0;
    size_t events = 0;
    for (auto _ : state) {
        rules::Game game = prepared;
        std::vector<rules::Event> out = game.play(move);
        benchmark::DoNotOptimize(out.data());
        score = game.status().score;
        events = out.size();
    }
    state.counters["score"] = score;
    state.counters["events"] = static_cast<double>(events);
    state.counters["plays_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RulesTurnThunderSetsOffBomb(benchmark::State& state) {
    // Reds at (0, 0), (0, 1) (a horizontal thunder) and (1, 2); a bomb further along row 0. The
    // red at (1, 2) moves down to (0, 2): the run fires the thunder, whose line sets off the bomb.
    const rules::Game prepared = fullBoardGame([](rules::Board& b) {
        b.at(0, 0)->jewel = JEWEL_RED;
        b.at(0, 1)->jewel = JEWEL_RED;
        b.at(0, 1)->special = SPECIAL_THUNDER_HORIZONTAL;
        b.at(1, 2)->jewel = JEWEL_RED;
        b.at(0, 5)->special = SPECIAL_BOMB;
    });
    playTurns(state, prepared, {{1, 2}, {0, 2}});
}

void BM_RulesTurnTwoColoursJewels(benchmark::State& state) {
    const rules::Game prepared = fullBoardGame([](rules::Board& b) {
        for (int col : {3, 4}) {
            b.at(4, col)->jewel = JEWEL_COLORS;
            b.at(4, col)->special = SPECIAL_COLORS;
        }
    });
    playTurns(state, prepared, {{4, 3}, {4, 4}});
}

void BM_RulesLevelPlayedGreedily(benchmark::State& state) {
    const rules::LevelData level = lumora_test::mixedStonesLevel();
    long seed = 1;
    long turns = 0;
    for (auto _ : state) {
        rules::Game game(level, rules::RandomSource(seed++));
        game.start();
        game.beginPlay();
        while (game.acceptsInput()) {
            const std::optional<rules::Move> move = rules::greedyMove(game.board());
            if (!move) break;
            benchmark::DoNotOptimize(game.play(*move).data());
            ++turns;
        }
    }
    state.counters["turns_per_level"] =
        benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kAvgIterations);
    state.counters["plays_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_RulesTurnThunderSetsOffBomb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RulesTurnTwoColoursJewels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RulesLevelPlayedGreedily)->Unit(benchmark::kMillisecond);
