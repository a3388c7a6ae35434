// Playing a level to its end with one player, and many such plays over the machine's cores.
// Each play is seeded on its own (seed n deals and plays run n), so the results are the same
// whatever the number of threads.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "Players.h"
#include "rules/Level.h"

namespace bot {

struct PlayOptions {
    PlayerKind player = PlayerKind::LookAhead;
    /// Seconds the player takes before each swap; they count on a time-limited level's clock.
    /// Kept under the hint's ten seconds so that the hint never draws from the rules stream.
    double thinkSeconds = 1.0;
};

struct PlayResult {
    long seed = 0;
    bool won = false;
    int stars = 0; ///< 0 on a lost level
    int score = 0;
    /// Moves (or seconds, on a time-limited level) left when the goal was reached; 0 when lost.
    int leftOnWin = 0;
    int shuffles = 0;
    int swaps = 0;
    /// The play was cut off: the game neither ended nor took a swap (a fault of the rules).
    bool stuck = false;
};

/// Plays `level` once from `seed` to the level's end.
PlayResult playLevel(const rules::LevelData& level, long seed, const PlayOptions& options);

/// Plays seeds 1…`runs` on `threads` threads (0: one per core). `done` counts finished plays
/// while they run (for a progress bar); results are in seed order.
std::vector<PlayResult> playMany(const rules::LevelData& level, int runs, const PlayOptions& options,
                                 unsigned threads, std::atomic<int>* done = nullptr);

} // namespace bot
