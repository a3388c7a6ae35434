// Schema migrations: each storage module lists its own numbered steps, one script per backend.
// On start every step not yet recorded in schema_migrations runs, in order, in one transaction
// per step; several servers starting at once on one PostgreSQL take turns through a lock.
#pragma once

#include <string>
#include <vector>

#include "storage/Database.h"

namespace lumora::server {

struct Migration {
    int version; // 1, 2, ... within its module; never renumber a released step
    std::string sqlite;
    std::string postgres;
};

struct MigrationSet {
    std::string module; // e.g. "leaderboard"
    std::vector<Migration> steps;
};

// Brings the database up to date; logs each step it applies. Throws DatabaseError.
void migrate(Database& database, const std::vector<MigrationSet>& sets);

} // namespace lumora::server
