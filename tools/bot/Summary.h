// The figures of many plays of one level by one player, and their text, JSON and CSV forms.
#pragma once

#include <string>
#include <vector>

#include "Runs.h"

namespace bot {

struct LevelSummary {
    std::string level; ///< the level file's name
    std::string player;
    bool timed = false; ///< limited by seconds, not moves
    int runs = 0;
    int wins = 0;
    int stuck = 0;
    double winRate = 0;
    double medianLeftOnWin = 0; ///< moves, or seconds on a timed level
    int medianScore = 0;
    int p95Score = 0;
    double starShare[3] = {0, 0, 0}; ///< share of all runs reaching one, two, three stars
    double shufflesPerRun = 0;
    double seconds = 0; ///< wall-clock time of the plays
    double playsPerSecond = 0;
};

/// The `q`-quantile (0…1) of `values` by nearest rank; 0 for none.
double quantile(std::vector<double> values, double q);

LevelSummary summarize(const std::string& level, PlayerKind player, bool timed,
                       const std::vector<PlayResult>& results, double seconds);

std::string textTable(const std::vector<LevelSummary>& rows);
std::string jsonReport(const std::vector<LevelSummary>& rows, int threads);
std::string csvReport(const std::vector<LevelSummary>& rows);
/// One CSV line per play (no header): level, player, seed, won, left on win, score, stars, shuffles, swaps.
std::string playsReport(const std::string& level, PlayerKind player, const std::vector<PlayResult>& results);

} // namespace bot
