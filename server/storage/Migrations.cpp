// Applies the steps that schema_migrations does not list yet.
#include "storage/Migrations.h"

#include "core/Log.h"

namespace lumora::server {

void migrate(Database& database, const std::vector<MigrationSet>& sets) {
    database.withConnection([](Connection& connection) {
        connection.script("CREATE TABLE IF NOT EXISTS schema_migrations (module TEXT NOT NULL, "
                          "version INTEGER NOT NULL, applied TEXT NOT NULL, PRIMARY KEY (module, version))");
    });
    for (const MigrationSet& set : sets) {
        for (const Migration& step : set.steps) {
            database.transaction([&](Connection& connection) {
                if (database.backend() == Backend::Postgres) {
                    // Held to the end of the transaction: one server migrates at a time.
                    connection.query("SELECT pg_advisory_xact_lock(7480)");
                }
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
