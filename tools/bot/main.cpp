// lumora-bot: plays level files many times with the bot's players and prints the figures.
//   lumora-bot [--player random|greedy|lookahead|lookahead-full|all] [--runs N] [--threads N]
//              [--think S] [--json | --csv | --plays] LEVEL.plist...
// --plays prints one CSV line per play instead of the figures (for the level generator).
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "LevelFile.h"
#include "Runs.h"
#include "Summary.h"

namespace {

void usage() {
    std::fprintf(stderr, "usage: lumora-bot [--player random|greedy|lookahead|lookahead-full|all]\n"
                         "                  [--runs N] [--threads N] [--think SECONDS]\n"
                         "                  [--json | --csv | --plays] LEVEL.plist...\n");
}

// A whole number within [low, high] from `text`, or none.
std::optional<long> number(const char* text, long low, long high) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Text without digits leaves `end` at the start, and "12x" leaves it on the x; both are
    // refused. A number too large for long comes back as LONG_MAX or LONG_MIN, which the range
    // test turns away as long as the limits lie inside those.
    if (end == text || *end != '\0' || value < low || value > high) return std::nullopt;
    return value;
}

std::string baseName(const std::string& path) {
    // The part after the last slash, so "levels/7.plist" gives "7.plist"; a path without a slash
    // is returned whole.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Redraws the bar on stderr until `total` plays are done.
void showProgress(const std::atomic<int>& done, int total, const std::string& label) {
    for (;;) {
        const int now = done.load();
        const int width = 30;
        // Whole cells, rounded down: 45 of 100 plays fill 13 of 30. The product stays within int
        // because --runs stops at ten million.
        const int filled = total > 0 ? now * width / total : width;
        // The carriage return draws over the previous bar. The precision prints the first `filled`
        // marks and the padded empty string makes up the rest, so the bar keeps its width; the
        // label is cut or padded to 24 characters.
        std::fprintf(stderr, "\r%-24.24s [%.*s%*s] %d/%d", label.c_str(), filled,
                     "##############################", width - filled, "", now, total);
        // Tested after drawing, so the full bar is shown once. This is the only way out of the
        // loop: `done` must reach `total`, or the join in main would wait forever.
        if (now >= total) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::fprintf(stderr, "\r%*s\r", 70, "");
}

} // namespace

int main(int argc, char** argv) {
    std::vector<bot::PlayerKind> players = {bot::PlayerKind::LookAhead};
    int runs = 100;
    unsigned threads = 0;
    double think = 1.0;
    enum { Text, Json, Csv, Plays } output = Text;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last matches none of the branches that take one.
        // It falls through to the one for unknown options, which prints the usage and returns 2.
        const bool hasValue = i + 1 < argc;
        if (arg == "--player" && hasValue) {
            const std::string name = argv[++i];
            if (name == "all") {
                // Leaves out the full look-ahead player, which has to be named. A later --player
                // replaces the choice of an earlier one.
                players.assign(std::begin(bot::kAllPlayers), std::end(bot::kAllPlayers));
            } else if (auto kind = bot::playerByName(name)) {
                players = {*kind};
            } else {
                std::fprintf(stderr, "lumora-bot: unknown player \"%s\"\n", name.c_str());
                return 2;
            }
        } else if (arg == "--runs" && hasValue) {
            const auto value = number(argv[++i], 1, 10'000'000);
            if (!value) return usage(), 2;
            runs = static_cast<int>(*value);
        } else if (arg == "--threads" && hasValue) {
            const auto value = number(argv[++i], 0, 1024);
            if (!value) return usage(), 2;
            threads = static_cast<unsigned>(*value);
        } else if (arg == "--think" && hasValue) {
            char* end = nullptr;
            think = std::strtod(argv[++i], &end);
            // The hint shows after ten idle seconds and draws from the rules stream.
            if (*end != '\0' || !(think >= 0 && think < 10)) {
                std::fprintf(stderr, "lumora-bot: --think takes seconds from 0 to under 10\n");
                return 2;
            }
        } else if (arg == "--json") {
            output = Json;
        } else if (arg == "--csv") {
            output = Csv;
        } else if (arg == "--plays") {
            output = Plays;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            usage();
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) return usage(), 2;
    // playMany would resolve 0 the same way, but the JSON report prints this variable and needs
    // the real number. hardware_concurrency may return 0 when it cannot tell, hence the minimum of
    // 1.
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    // The bar relies on carriage returns, so it is drawn only when stderr is a terminal and stays
    // out of redirected logs.
    const bool bar = isatty(STDERR_FILENO);

    std::vector<bot::LevelSummary> rows;
    std::string plays = "level,player,seed,won,left_on_win,score,stars,shuffles,swaps\n";
    int failures = 0;
    for (const std::string& file : files) {
        std::string error;
        const std::optional<rules::LevelData> level = bot::readLevelFile(file, error);
        if (!level) {
            std::fprintf(stderr, "lumora-bot: %s cannot be played: %s\n", file.c_str(), error.c_str());
            // A file that cannot be read is skipped and the others are still played and reported;
            // the failure shows in the exit status at the end.
            ++failures;
            continue;
        }
        for (bot::PlayerKind player : players) {
            std::atomic<int> done{0};
            const std::string label = baseName(file) + " " + bot::playerName(player);
            std::thread progress;
            // The thread reads `done`, `runs` and `label` by reference, so it has to be joined
            // before this pass of the loop ends and destroys them.
            if (bar) progress = std::thread([&] { showProgress(done, runs, label); });
            const auto begin = std::chrono::steady_clock::now();
            const std::vector<bot::PlayResult> results =
                bot::playMany(*level, runs, {player, think}, threads, &done);
            // Taken before the join, since the progress thread may sleep up to another 100 ms and
            // that would count as playing time.
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
            if (progress.joinable()) progress.join();
            if (output == Plays) plays += bot::playsReport(baseName(file), player, results);
            // A level whose move count is zero or less is reported as limited by seconds, which
            // sets the unit of the figures for what was left.
            rows.push_back(
                bot::summarize(baseName(file), player, level->settings.moves <= 0, results, took.count()));
        }
    }
    const std::string report = output == Plays  ? plays
                               : output == Json ? bot::jsonReport(rows, static_cast<int>(threads))
                               : output == Csv  ? bot::csvReport(rows)
                                                : bot::textTable(rows);
    // The report goes out in one piece after all plays, and alone on stdout, so it can be piped
    // while messages and the bar use stderr. Exit status 1 means that some file was skipped, 2 a
    // bad command line.
    std::fputs(report.c_str(), stdout);
    return failures > 0 ? 1 : 0;
}
