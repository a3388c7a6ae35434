// The progress merge rules; see ProgressMerge.h.
#include "social/ProgressMerge.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "common/Progress.h"

namespace progress_merge {

// Decides how progress held on the device and progress held remotely are reconciled, without
// storing or sending anything itself. The unlocked level is settled by one comparison, while
// per-level bests are merged index by index, with remote entries kept as decimal text and read
// through scoreValue.
LevelSync compareLevels(int unlockedLevel, int socialScore) {
    if (socialScore < unlockedLevel) return LevelSync::PostDevice;
    if (unlockedLevel < socialScore) return LevelSync::TakeSocial;
    return LevelSync::Keep;
}

int scoreValue(const std::string& entry) {
    // Records come from outside: a huge or non-numeric entry must not overflow or wrap.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(entry.c_str(), &end, 10);
    // Only an entry without a leading number gives 0; "12abc" reads as 12.
    if (end == entry.c_str()) return 0;
    if (errno == ERANGE || value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

BestsMerge mergeLevelBests(std::vector<std::string> remote, const std::vector<int>& localBests,
                           const ThresholdReader& thresholds) {
    BestsMerge merge;
    // Remote entries past the end of localBests stay as they are and produce no local update.
    for (size_t i = 0; i < localBests.size(); ++i) {
        const int local = localBests[i];
        // Since i rises by one, the append lands exactly at index i.
        if (i >= remote.size()) {
            remote.push_back(std::to_string(local));
            merge.remoteChanged = true;
            continue;
        }
        const int stored = scoreValue(remote[i]);
        if (stored < local) {
            remote[i] = std::to_string(local);
            merge.remoteChanged = true;
        } else if (local < stored) {
            const int level = static_cast<int>(i);
            // Stars are worked out again from the score, because the remote list holds scores
            // alone.
            const Thresholds t = thresholds(level);
            merge.local.push_back({level, stored, starsForScore(stored, t.star1, t.star2, t.star3)});
        }
    }
    merge.remote = std::move(remote);
    return merge;
}

void setScoreAt(std::vector<std::string>& list, int level, int score, const std::function<int(int)>& fill) {
    if (level < 0) return;
    const size_t at = static_cast<size_t>(level);
    // With 2 entries and level 4, fill(2) and fill(3) are appended first, then the score lands at
    // index 4.
    while (list.size() < at)
        list.push_back(std::to_string(fill(static_cast<int>(list.size()))));
    if (at < list.size())
        list[at] = std::to_string(score);
    else
        list.push_back(std::to_string(score));
}

std::string joinScores(const std::vector<std::string>& list) {
    constexpr size_t kMaxLength = 1999;
    std::string joined;
    for (const std::string& entry : list) {
        const size_t needed = entry.size() + (joined.empty() ? 0 : 1);
        // Stops at the first entry that does not fit rather than skipping it, since a later,
        // shorter one would then move to the wrong level's position.
        if (joined.size() + needed > kMaxLength) break;
        if (!joined.empty()) joined += ',';
        joined += entry;
    }
    return joined;
}

} // namespace progress_merge
