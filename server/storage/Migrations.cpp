// Applies the steps that schema_migrations does not list yet.
#include "storage/Migrations.h"

#include "core/Log.h"

namespace lumora::server {

void migrate(Database& database, const std::vector<MigrationSet>& sets) {
    // Servers starting together on one database take turns: SQLite's write transaction and, on
    // PostgreSQL, an advisory lock held to the end of each transaction.
    const auto takeTurn = [&](Connection& connection) {
        if (database.backend() == Backend::Postgres) connection.query("SELECT pg_advisory_xact_lock(7480)");
    };
    database.transaction([&](Connection& connection) {
        takeTurn(connection);
        connection.script("CREATE TABLE IF NOT EXISTS schema_migrations (module TEXT NOT NULL, "
                          "version INTEGER NOT NULL, applied TEXT NOT NULL, PRIMARY KEY (module, version))");
    });
    for (const MigrationSet& set : sets) {
        for (const Migration& step : set.steps) {
            database.transaction([&](Connection& connection) {
                takeTurn(connection);
                const Rows done =
                    connection.query("SELECT 1 FROM schema_migrations WHERE module = $1 AND version = $2",
                                     {set.module, std::to_string(step.version)});
                if (!done.empty()) return;
                connection.script(database.backend() == Backend::Sqlite ? step.sqlite : step.postgres);
                connection.query("INSERT INTO schema_migrations (module, version, applied) VALUES ($1, $2, "
                                 "CURRENT_TIMESTAMP)",
                                 {set.module, std::to_string(step.version)});
                logLine("database: applied %s migration %d", set.module.c_str(), step.version);
            });
        }
    }
}

} // namespace lumora::server
