// The leaderboard's tables: games (api keys kept as SHA-256 digests), players with one text column
// per protocol field, scores, and notifications. Step 1's column list is fixed once released;
// new fields come as new steps.
#include "leaderboard/Schema.h"

#include "leaderboard/Fields.h"

namespace lumora::server {
namespace {

// Writes the SQL that creates the leaderboard's tables and indexes, once for each database
// dialect, and hands both texts over as migration step 1. Only the id and reference types differ
// between the two. The field columns come from gameFields() and playerFields(), so a change to
// either list also changes the text of this step. Tables are created in the order their references
// need: games, players, then scores.
std::string firstStep(bool postgres) {
    const std::string id = postgres ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY";
    const std::string ref = postgres ? "BIGINT" : "INTEGER";
    std::string sql = "CREATE TABLE games (id " + id +
                      ", public_id TEXT NOT NULL UNIQUE, key_hash TEXT NOT NULL, name TEXT NOT NULL";
    for (const auto& field : gameFields()) {
        // The name column is already written above, and the two counts are computed by gameRow()
        // when read.
        if (field == "name" || field == "players_count" || field == "scores_count") continue;
        sql += ", " + column(field) + " TEXT NOT NULL DEFAULT ''";
    }
    sql += ");\n";
    sql += "CREATE TABLE players (id " + id + ", game " + ref +
           " NOT NULL REFERENCES games(id), username TEXT NOT NULL, password_hash TEXT NOT NULL DEFAULT ''";
    for (const auto& field : playerFields())
        sql += ", " + column(field) + " TEXT NOT NULL DEFAULT ''";
    // Usernames are unique within a game, not across games; createPlayer() relies on this rule to
    // detect a taken name.
    sql += ", created TEXT NOT NULL, updated TEXT NOT NULL, UNIQUE (game, username));\n";
    sql += "CREATE INDEX players_by_created ON players (game, created);\n";
    // Deleting a player removes its scores, while the reference to games has no such rule.
    sql += "CREATE TABLE scores (id " + id + ", game " + ref + " NOT NULL REFERENCES games(id), player " +
           ref +
           " NOT NULL REFERENCES players(id) ON DELETE CASCADE, score BIGINT NOT NULL, "
           "platform TEXT NOT NULL DEFAULT '', unique_id TEXT NOT NULL DEFAULT '', "
           "difficulty INTEGER NOT NULL DEFAULT 0, data TEXT NOT NULL DEFAULT '', created TEXT NOT NULL);\n";
    sql += "CREATE INDEX scores_by_score ON scores (game, score);\n";
    sql += "CREATE INDEX scores_by_player ON scores (player, score);\n";
    sql += "CREATE TABLE notifications (id " + id + ", game " + ref +
           " NOT NULL REFERENCES games(id), title TEXT NOT NULL, content TEXT NOT NULL, "
           "start_date TEXT NOT NULL DEFAULT '', end_date TEXT NOT NULL DEFAULT '', "
           "debug TEXT NOT NULL DEFAULT '0');\n";
    return sql;
}

} // namespace

MigrationSet leaderboardMigrations() {
    // The first text is the general dialect and the second is for PostgreSQL; both must describe
    // the same tables, because they share step number 1.
    return MigrationSet{"leaderboard", {Migration{1, firstStep(false), firstStep(true)}}};
}

} // namespace lumora::server
