// Score calls: createScore, getScores, getBestScores, countScores, countBestScores, getAverageScore.
#include "leaderboard/Calls.h"

namespace lumora::server {

std::vector<CallSpec> scoreCalls() {
    return {};
}

} // namespace lumora::server
