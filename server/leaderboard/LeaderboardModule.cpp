// The leaderboard module: its schema, the built-in game, and the protocol's calls under /api/.
#include "core/Module.h"
#include "core/Settings.h"
#include "leaderboard/Calls.h"
#include "leaderboard/Schema.h"

namespace lumora::server {
namespace {

void addLeaderboardRoutes(RouteRegistry& routes, ServerContext& context) {
    if (context.settings.builtinGame) {
        ensureBuiltinGame(context.database, context.settings.builtinGameId, context.settings.builtinApiKey);
    }
    std::vector<CallSpec> calls = playerCalls();
    for (auto group : {scoreCalls(), gameCalls()})
        calls.insert(calls.end(), group.begin(), group.end());
    addCalls(routes, context, context.games, calls);
}

const ModuleRegistration registration{
    ServerModule{"leaderboard", leaderboardMigrations, addLeaderboardRoutes}};

} // namespace
} // namespace lumora::server
