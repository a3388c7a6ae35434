// The list of registered modules (a function-local static: safe from any static initialiser).
#include "core/Module.h"

#include <algorithm>

namespace lumora::server {
namespace {
std::vector<ServerModule>& registry() {
    static std::vector<ServerModule> modules;
    return modules;
}
} // namespace

const std::vector<ServerModule>& serverModules() {
    return registry();
}

ModuleRegistration::ModuleRegistration(ServerModule module) {
    auto& modules = registry();
    modules.push_back(std::move(module));
    // The leaderboard owns the games table that other modules refer to: its steps run first.
    std::stable_partition(modules.begin(), modules.end(),
                          [](const ServerModule& m) { return m.name == "leaderboard"; });
}

} // namespace lumora::server
