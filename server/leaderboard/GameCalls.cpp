// Game calls: getGame, getGameField, getGameTop, getGameLowest, getGameAverage, getGameTotal,
// getNotification.
#include "leaderboard/Calls.h"

namespace lumora::server {

std::vector<CallSpec> gameCalls() {
    return {};
}

} // namespace lumora::server
