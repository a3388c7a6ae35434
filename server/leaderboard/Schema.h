// The leaderboard module's schema steps.
#pragma once

#include "storage/Migrations.h"

namespace lumora::server {

MigrationSet leaderboardMigrations();

} // namespace lumora::server
