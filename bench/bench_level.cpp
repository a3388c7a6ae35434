// A whole level played in-process on the headless host, the way `lumora --headless --level 1
// --script ...` plays it: the seeded level of the determinism check, its six moves with their
// cascades, made a score level here so that it is won: the final try, the bonus and the
// level-completed popup, which saves the result. Reported: the busiest tick (the maximum, not the mean), the
// first tick on its own, and the level-end tick (the last one that saves settings: the result). Cold: the
// engine's caches are emptied first, and the figures mean the most when the benchmark runs alone in its
// process
// (--benchmark_filter=BM_WholeLevelPlayedHeadless), since the host reads each file only once.
#include "FrameShare.h"

#include "desktop/HostLoop.h"
#include "desktop/Options.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine/io/Plist.h"
#include "engine/io/Settings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

std::string scriptWithoutStateDumps(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("state ", 0) != 0) out << line << '\n';
    return out.str();
}

// The determinism level with a score goal it reaches (and the same board, moves and seed).
bool writeWinnableLevel(const std::string& from, const std::filesystem::path& to) {
    std::ifstream in(from + "/level_1.plist");
    std::ostringstream text;
    text << in.rdbuf();
    std::optional<eng::Value> level = eng::parsePlist(text.str(), "level_1.plist");
    if (!level || !level->find("setting")) return false;
    (*level)["setting"]["mode"] = eng::Value(0);
    std::filesystem::create_directories(to);
    std::ofstream(to / "level_1.plist") << eng::writePlist(*level);
    std::error_code error;
    std::filesystem::copy_file(from + "/levels.plist", to / "levels.plist",
                               std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

void BM_WholeLevelPlayedHeadless(benchmark::State& state) {
    const std::string levelDir = std::string(LUMORA_SOURCE_DIR) + "/tests/e2e/determinism";
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("lumora-bench-level-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    const std::string scriptPath = (work / "run.txt").string();
    // Room for the final try, the bonus and the popup after the last move.
    std::ofstream(scriptPath) << scriptWithoutStateDumps(levelDir + "/run.txt") << "wait 15\n";
    if (!writeWinnableLevel(levelDir, work / "level")) {
        state.SkipWithError("cannot copy the determinism level");
        return;
    }
    ::setenv("XDG_DATA_HOME", (work / "data").c_str(), 1);

    double busiest = 0, firstTick = 0, levelEnd = 0, total = 0;
    long ticks = 0;
    for (auto _ : state) {
        eng::Director::instance().reset();
        std::filesystem::remove_all(work / "data");
        desktop::Options options;
        options.headless = true;
        options.seed = 11;
        options.level = 1;
        options.resourcesDir = (work / "level").string();
        options.scriptPath = scriptPath;
        bool sceneBuilt = false;
        uint64_t flushes = 0;
        options.tickTimer = [&](double seconds) {
            ++ticks;
            total += seconds;
            const uint64_t flushesNow = eng::Settings::instance().flushCount();
            if (flushesNow != flushes && sceneBuilt) levelEnd = seconds; // the last one saves the result
            flushes = flushesNow;
            if (!sceneBuilt) firstTick = seconds; // delivers what the level's set-up asked for
            sceneBuilt = true;
            busiest = std::max(busiest, seconds);
        };
        eng::LogCapture quiet;
        if (desktop::runLumora(options) != 0) state.SkipWithError("the level run failed");
    }
    std::filesystem::remove_all(work);
    state.counters["busiest_tick_ms"] = busiest * 1000;
    state.counters["busiest_tick_frame_pct"] = bench::framePercent(busiest);
    state.counters["level_end_tick_ms"] = levelEnd * 1000;
    state.counters["first_tick_ms"] = firstTick * 1000;
    state.counters["mean_tick_ms"] = ticks > 0 ? total / static_cast<double>(ticks) * 1000 : 0;
    state.counters["ticks"] = static_cast<double>(ticks);
}

} // namespace

BENCHMARK(BM_WholeLevelPlayedHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);
