// The rules by which the player's progress is merged between the device, the social network's
// single score and the leaderboard record's per-level bests. Plain values in, plain values out:
// the coordinator reads the store, asks these functions, and writes what they decide.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace progress_merge {

/// What to do with the unlocked level against the social network's score.
enum class LevelSync {
    Keep,       // equal: nothing to do
    PostDevice, // the network is behind: post the device's level
    TakeSocial, // the device is behind: store the network's score as the unlocked level
};
LevelSync compareLevels(int unlockedLevel, int socialScore);

/// A level's three star thresholds.
struct Thresholds {
    int star1 = 0, star2 = 0, star3 = 0;
};
/// Reads the thresholds of a level by zero-based index.
using ThresholdReader = std::function<Thresholds(int levelIndex)>;

/// One level whose stored best and stars the device takes over from the leaderboard.
struct LocalUpdate {
    int level = 0;
    int best = 0;
    int stars = 0;
};

/// The merge of the leaderboard's per-level list with the device's bests.
struct BestsMerge {
    std::vector<std::string> remote; // the leaderboard's list after the merge
    bool remoteChanged = false;      // the list must be sent
    std::vector<LocalUpdate> local;  // bests the device must store
};

/// Merges `remote` (the leaderboard's list, entry i = best of level i) with `localBests`
/// (the device's bests of the unlocked levels, in order). The higher value wins on both sides;
/// levels beyond the remote list are appended.
BestsMerge mergeLevelBests(std::vector<std::string> remote, const std::vector<int>& localBests,
                           const ThresholdReader& thresholds);

/// Puts `score` at `level` in `list`: replaced inside the list, else appended. Levels skipped
/// between the list's end and `level` are filled from `fill` first, so every entry stays at its
/// level's index.
void setScoreAt(std::vector<std::string>& list, int level, int score, const std::function<int(int)>& fill);

/// An entry of a per-level list read as a score; anything that is not a number counts as 0.
int scoreValue(const std::string& entry);

/// The list joined by "," as the leaderboard stores it (at most 1999 characters, whole entries).
std::string joinScores(const std::vector<std::string>& list);

} // namespace progress_merge
