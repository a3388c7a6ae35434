// lumora-server: serves the leaderboard protocol (and any other registered module) over HTTP, or
// registers a game with `add-game NAME`. Prints "listening on ADDRESS:PORT" once it accepts
// requests; stops cleanly on SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <pthread.h>

#include "core/Log.h"
#include "core/Module.h"
#include "core/Settings.h"
#include "http/HttpServer.h"
#include "leaderboard/Games.h"
#include "storage/Database.h"

using namespace lumora::server;

namespace {

std::unique_ptr<Database> openConfigured(const ServerSettings& settings) {
    if (!settings.postgres.empty()) return openPostgres(settings.postgres);
    const std::filesystem::path path(settings.sqlitePath);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    return openSqlite(settings.sqlitePath);
}

std::vector<MigrationSet> allMigrations() {
    std::vector<MigrationSet> sets;
    for (const ServerModule& module : serverModules()) {
        if (module.migrations != nullptr) sets.push_back(module.migrations());
    }
    return sets;
}

bool writePortFile(const std::string& path, uint16_t port) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << port << "\n";
        if (!out) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// SIGINT and SIGTERM, blocked in every thread (main blocks them before any thread starts) and
// taken by serve's sigwait.
sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

int serve(const ServerSettings& settings, Database& database) {
    RouteRegistry routes;
    GameDirectory games(database);
    ServerContext context{database, settings, games};
    for (const ServerModule& module : serverModules()) {
        if (module.addRoutes != nullptr) module.addRoutes(routes, context);
    }
    HttpOptions http = settings.http;
    if (database.backend() == Backend::Postgres) {
        // A PostgreSQL request mostly waits for its answer: each worker serves its other
        // connections meanwhile, and the connections stay one per worker as before.
        http.requestLoops = true;
        database.limitConnections(http.threads);
    }
    HttpServer server(http, routes);
    if (!server.start()) return 1;
    if (!settings.portFile.empty() && !writePortFile(settings.portFile, server.port())) {
        logWarning("cannot write the port file %s", settings.portFile.c_str());
        return 1;
    }
    std::printf("listening on %s:%u\n", settings.http.address.c_str(), server.port());
    std::fflush(stdout);
    logLine("lumora-server: %s database, %u worker threads",
            settings.postgres.empty() ? "SQLite" : "PostgreSQL", settings.http.threads);
    int signalNumber = 0;
    const sigset_t signals = stopSignals();
    sigwait(&signals, &signalNumber);
    logLine("lumora-server: stopping (signal %d)", signalNumber);
    server.stop();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Before any thread exists (the database's checkpointer, the HTTP workers), so all inherit it.
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    ServerSettings settings;
    std::string error;
    if (!parseSettings(argc, argv, settings, error)) {
        std::fprintf(stderr, "lumora-server: %s\n%s", error.c_str(), usageText().c_str());
        return 2;
    }
    if (settings.command == "help") {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    try {
        auto database = openConfigured(settings);
        migrate(*database, allMigrations());
        if (settings.command == "add-game") {
            const NewGame game = addGame(*database, settings.arguments.front());
            // The only place the new key is ever shown: it is stored as a digest.
            std::printf("api_key=%s\ngame_id=%s\n", game.apiKey.c_str(), game.gameId.c_str());
            return 0;
        }
        if (settings.command == "add-notification") {
            const auto& args = settings.arguments;
            if (settings.builtinGame)
                ensureBuiltinGame(*database, settings.builtinGameId, settings.builtinApiKey);
            if (!addNotification(*database, args[0], args[1], args[2])) {
                logWarning("lumora-server: no game has the id %s", args[0].c_str());
                return 1;
            }
            return 0;
        }
        return serve(settings, *database);
    } catch (const std::exception& failure) {
        logWarning("lumora-server: %s", failure.what());
        return 1;
    }
}
