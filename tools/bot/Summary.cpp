// Summaries: shares over all runs, percentiles by nearest rank, figures rounded for reading.
#include "Summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bot {
namespace {

// A call yields at most 511 characters: snprintf cuts the text to fit the buffer, so longer output
// is joined from several calls. The values go to a C variadic function, so each must match its
// conversion in type, and a std::string has to be passed as c_str().
std::string format(const char* pattern, auto... values) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, values...);
    return buffer;
}

// A level's name as it goes into JSON or CSV: quotes, backslashes and controls left out.
std::string plainName(const std::string& name) {
    std::string out;
    // Commas go too, since the CSV rows are written without quoting. The cast keeps bytes from
    // 0x80 up, as in UTF-8 names: where char is signed they are negative and would be dropped as
    // controls.
    for (char c : name)
        if (c != '"' && c != '\\' && c != ',' && static_cast<unsigned char>(c) >= 0x20) out += c;
    return out;
}

} // namespace

double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Ranks count from 1 and round up, so the result is a value that occurs, not a mean of two.
    // Four values at 0.5 give rank 2, index 1; ten at 0.95 give 9.5, so rank 10, index 9. The
    // clamp lifts the rank 0 of q = 0 to 1, without which the subtraction would wrap around.
    const double rank = std::ceil(q * static_cast<double>(values.size()));
    const size_t index = static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(values.size()))) - 1;
    return values[index];
}

LevelSummary summarize(const std::string& level, PlayerKind player, bool timed,
                       const std::vector<PlayResult>& results, double seconds) {
    LevelSummary s;
    s.level = level;
    s.player = playerName(player);
    s.timed = timed;
    s.runs = static_cast<int>(results.size());
    std::vector<double> scores, left;
    int shuffles = 0;
    for (const PlayResult& r : results) {
        scores.push_back(r.score);
        shuffles += r.shuffles;
        if (r.stuck) ++s.stuck;
        // Scores and shuffles above cover lost plays as well; what follows is for wins alone. The
        // 0 that a lost play carries in leftOnWin would otherwise drag the median down.
        if (!r.won) continue;
        ++s.wins;
        left.push_back(r.leftOnWin);
        // A win counts under each star it reached, so the shares overlap: wins with 1, 2 and 3
        // stars in four runs count 3, 2 and 1, giving 0.75, 0.5 and 0.25.
        for (int star = 0; star < r.stars && star < 3; ++star)
            s.starShare[star] += 1;
    }
    // At least 1, so that an empty result list gives shares of 0 instead of dividing by zero. As a
    // double it also keeps the divisions below from dropping their fractions.
    const double runs = std::max(1, s.runs);
    s.winRate = s.wins / runs;
    for (double& share : s.starShare)
        share /= runs;
    s.medianLeftOnWin = quantile(left, 0.5);
    s.medianScore = static_cast<int>(quantile(scores, 0.5));
    s.p95Score = static_cast<int>(quantile(scores, 0.95));
    s.shufflesPerRun = shuffles / runs;
    s.seconds = seconds;
    s.playsPerSecond = seconds > 0 ? s.runs / seconds : 0;
    return s;
}

std::string textTable(const std::vector<LevelSummary>& rows) {
    std::string out =
        format("%-18s %-9s %6s %6s %9s %9s %9s %5s %5s %5s %7s %9s\n", "level", "player", "runs", "win%",
               "left", "median", "p95", "*1%", "*2%", "*3%", "shuffle", "plays/s");
    for (const LevelSummary& s : rows) {
        out += format("%-18s %-9s %6d %6.1f %8.1f%s %9d %9d %5.0f %5.0f %5.0f %7.2f %9.0f\n", s.level.c_str(),
                      s.player.c_str(), s.runs, 100 * s.winRate, s.medianLeftOnWin, s.timed ? "s" : "m",
                      s.medianScore, s.p95Score, 100 * s.starShare[0], 100 * s.starShare[1],
                      100 * s.starShare[2], s.shufflesPerRun, s.playsPerSecond);
        if (s.stuck > 0)
            out += format("  warning: %d plays of %s neither ended nor moved\n", s.stuck, s.level.c_str());
    }
    return out;
}

std::string jsonReport(const std::vector<LevelSummary>& rows, int threads) {
    std::string out = format("{\"threads\": %d, \"results\": [", threads);
    for (size_t i = 0; i < rows.size(); ++i) {
        const LevelSummary& s = rows[i];
        // The comma comes before each row but the first, so the array has no trailing one and no
        // rows still give a valid empty list. Names are not escaped here, which is why they pass
        // through plainName.
        out += format(
            "%s\n  {\"level\": \"%s\", \"player\": \"%s\", \"limit\": \"%s\", \"runs\": %d, \"wins\": %d, "
            "\"winRate\": %.4f, \"medianLeftOnWin\": %.1f, \"medianScore\": %d, \"p95Score\": %d, ",
            i ? "," : "", plainName(s.level).c_str(), s.player.c_str(), s.timed ? "seconds" : "moves", s.runs,
            s.wins, s.winRate, s.medianLeftOnWin, s.medianScore, s.p95Score);
        out += format(
            "\"stars\": [%.4f, %.4f, %.4f], \"shufflesPerRun\": %.3f, \"stuck\": %d, \"seconds\": %.3f, "
            "\"playsPerSecond\": %.1f}",
            s.starShare[0], s.starShare[1], s.starShare[2], s.shufflesPerRun, s.stuck, s.seconds,
            s.playsPerSecond);
    }
    return out + "\n]}\n";
}

std::string csvReport(const std::vector<LevelSummary>& rows) {
    std::string out = "level,player,limit,runs,wins,win_rate,median_left_on_win,median_score,p95_score,"
                      "star1_share,star2_share,star3_share,shuffles_per_run,stuck,seconds,plays_per_second\n";
    // The values must stay in the order of the header's columns; nothing checks the two against
    // each other.
    for (const LevelSummary& s : rows)
        out += format("%s,%s,%s,%d,%d,%.4f,%.1f,%d,%d,%.4f,%.4f,%.4f,%.3f,%d,%.3f,%.1f\n",
                      plainName(s.level).c_str(), s.player.c_str(), s.timed ? "seconds" : "moves", s.runs,
                      s.wins, s.winRate, s.medianLeftOnWin, s.medianScore, s.p95Score, s.starShare[0],
                      s.starShare[1], s.starShare[2], s.shufflesPerRun, s.stuck, s.seconds, s.playsPerSecond);
    return out;
}

std::string playsReport(const std::string& level, PlayerKind player, const std::vector<PlayResult>& results) {
    std::string out;
    // Without a header the lines of several levels and players can be appended to one another. The
    // caller writes the header, so a change of columns here has to be made there too.
    for (const PlayResult& r : results)
        out += format("%s,%s,%ld,%d,%d,%d,%d,%d,%d\n", plainName(level).c_str(), playerName(player), r.seed,
                      r.won ? 1 : 0, r.leftOnWin, r.score, r.stars, r.shuffles, r.swaps);
    return out;
}

} // namespace bot
