// The balancing bot's players on the rules core: one whole play of a 25-move stones level per
// iteration (seeds counting up), by the random, greedy and look-ahead players, and by the full
// look-ahead (every swap played out) beside it. The look-ahead player's figure is the one the
// whole map's balancing run is made of. Then the look-ahead player on the slowest bundled level
// (level 100: four colours, long cascades), whose 1,000 plays should take 2 s or less on a core.
#include "LevelFile.h"
#include "Runs.h"
#include "support/RulesLevels.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_BotLevelPlayed(benchmark::State& state) {
    const auto player = static_cast<bot::PlayerKind>(state.range(0));
    const rules::LevelData level = lumora_test::mixedStonesLevel();
    long seed = 1;
    long swaps = 0;
    for (auto _ : state) {
        const bot::PlayResult result = bot::playLevel(level, seed++, {player, 1.0});
        benchmark::DoNotOptimize(result.score);
        swaps += result.swaps;
    }
    state.SetLabel(bot::playerName(player));
    state.counters["swaps_per_play"] =
        benchmark::Counter(static_cast<double>(swaps), benchmark::Counter::kAvgIterations);
    state.counters["plays_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BotSlowestLevelPlayed(benchmark::State& state) {
    std::string error;
    const std::optional<rules::LevelData> level =
        bot::readLevelFile(std::string(LUMORA_SOURCE_DIR) + "/resources/level_100.plist", error);
    if (!level) {
        state.SkipWithError(("level_100.plist cannot be played: " + error).c_str());
        return;
    }
    long seed = 1;
    for (auto _ : state) {
        const bot::PlayResult result = bot::playLevel(*level, seed++, {bot::PlayerKind::LookAhead, 1.0});
        benchmark::DoNotOptimize(result.score);
    }
    state.counters["plays_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_BotSlowestLevelPlayed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BotLevelPlayed)
    ->Arg(static_cast<int>(bot::PlayerKind::Random))
    ->Arg(static_cast<int>(bot::PlayerKind::Greedy))
    ->Arg(static_cast<int>(bot::PlayerKind::LookAhead))
    ->Arg(static_cast<int>(bot::PlayerKind::LookAheadFull))
    ->Unit(benchmark::kMillisecond);
