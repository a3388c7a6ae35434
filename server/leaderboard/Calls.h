// The protocol's calls, by group.
#pragma once

#include <vector>

#include "leaderboard/Api.h"

namespace lumora::server {

std::vector<CallSpec> playerCalls();
std::vector<CallSpec> scoreCalls();
std::vector<CallSpec> gameCalls();

} // namespace lumora::server
