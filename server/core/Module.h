// Server modules: a part of the server (the leaderboard, the social service) registers itself from
// its own file with a static ModuleRegistration. The server collects every module's migrations,
// then lets each one add its routes.
#pragma once

#include <string>
#include <vector>

#include "http/Routes.h"
#include "storage/Migrations.h"

namespace lumora::server {

struct ServerSettings;
class GameDirectory;

// What a module's routes may use; lives as long as the HTTP front.
struct ServerContext {
    Database& database;
    const ServerSettings& settings;
    // Games and their keys (leaderboard/Games.h): api_key + game_id checks for any module.
    GameDirectory& games;
};

struct ServerModule {
    std::string name;
    // This module's schema steps (may be empty).
    MigrationSet (*migrations)() = nullptr;
    // Called once after migrations; adds routes and may prepare module state (e.g. seed rows).
    void (*addRoutes)(RouteRegistry& routes, ServerContext& context) = nullptr;
};

// Registered modules in registration order (leaderboard first: its files sort first).
const std::vector<ServerModule>& serverModules();

struct ModuleRegistration {
    explicit ModuleRegistration(ServerModule module);
};

} // namespace lumora::server
