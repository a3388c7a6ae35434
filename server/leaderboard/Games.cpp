// Game registration and key checks.
#include "leaderboard/Games.h"

#include "core/Crypto.h"
#include "core/Log.h"
#include "core/Text.h"

namespace lumora::server {

// Registers games and their notifications, and finds the game that a request's id and key belong
// to. addGame() stores only the key's digest, so its return value is the one place the new key can
// be read. GameDirectory answers from a cache that lookup() fills and both public methods share;
// the mutex guards that map and is not held during queries. ensureBuiltinGame() changes the table
// but not the cache, so it must run before the built-in game is first looked up.
NewGame addGame(Database& database, const std::string& name) {
    for (int attempt = 0;; ++attempt) {
        NewGame game{randomHex(20), randomHex(5)};
        const std::string now = utcTimestamp();
        try {
            database.query("INSERT INTO games (public_id, key_hash, name, status, locked, created, updated) "
                           "VALUES ($1, $2, $3, '1', '0', $4, $4)",
                           {game.gameId, sha256Hex(game.apiKey), name, now});
            return game;
        } catch (const ConstraintError&) {
            // Each turn makes a new key and id. Attempts count from 0, so six failures are retried
            // and the seventh is thrown to the caller.
            if (attempt > 5) throw; // ten hex digits: a clash is rare, several in a row is a fault
        }
    }
}

bool addNotification(Database& database, const std::string& gameId, const std::string& title,
                     const std::string& content) {
    // Finding the game and inserting happen in one statement: an unknown id selects no row,
    // nothing is inserted, and RETURNING comes back empty.
    const Rows added =
        database.query("INSERT INTO notifications (game, title, content) SELECT id, $2, $3 FROM games "
                       "WHERE public_id = $1 RETURNING id",
                       {gameId, title, content});
    return !added.empty();
}

void ensureBuiltinGame(Database& database, const std::string& gameId, const std::string& apiKey) {
    const std::string digest = sha256Hex(apiKey);
    const std::string now = utcTimestamp();
    database.transaction([&](Connection& connection) {
        const Rows found = connection.query("SELECT key_hash FROM games WHERE public_id = $1", {gameId});
        if (found.empty()) {
            // Another server starting at the same moment may have made it first: then it stays.
            const Rows made = connection.query(
                "INSERT INTO games (public_id, key_hash, name, status, locked, created, updated) "
                "VALUES ($1, $2, 'Lumora', '1', '0', $3, $3) ON CONFLICT (public_id) DO NOTHING RETURNING id",
                {gameId, digest, now});
            // RETURNING gives a row only to the server whose insert took effect, so only that one
            // logs the creation.
            if (!made.empty()) logLine("games: created the built-in game");
        } else if (found.text(0, 0) != digest) {
            connection.query("UPDATE games SET key_hash = $1, updated = $2 WHERE public_id = $3",
                             {digest, now, gameId});
            logLine("games: the built-in game's api key setting changed; the new one is in use");
        }
    });
}

std::optional<GameDirectory::Known> GameDirectory::lookup(const std::string& gameId) {
    {
        // The lock ends with this block, before the query. Two threads may both miss and both load
        // the row, which costs a repeated query.
        std::lock_guard lock(mutex_);
        if (auto it = known_.find(gameId); it != known_.end()) return it->second;
    }
    const Rows rows =
        database_.query("SELECT id, public_id, name, key_hash FROM games WHERE public_id = $1", {gameId});
    // Unknown ids are not remembered, so a game added later is found, and made-up ids do not fill
    // the map.
    if (rows.empty()) return std::nullopt;
    Known known{Game{rows.text(0, 0), rows.text(0, 1), rows.text(0, 2)}, rows.text(0, 3), {}};
    std::lock_guard lock(mutex_);
    known_[gameId] = known;
    return known;
}

std::optional<Game> GameDirectory::authenticate(const std::string& gameId, const std::string& apiKey) {
    if (gameId.empty() || apiKey.empty() || gameId.size() > 64 || apiKey.size() > 128) return std::nullopt;
    const auto known = lookup(gameId);
    if (!known) return std::nullopt;
    // A mismatch here is not final: the key still goes through the digest comparison below.
    if (!known->verifiedKey.empty() && sameText(apiKey, known->verifiedKey)) return known->game;
    if (!sameText(sha256Hex(apiKey), known->keyHash)) return std::nullopt;
    std::lock_guard lock(mutex_);
    known_[gameId].verifiedKey = apiKey;
    return known->game;
}

std::optional<Game> GameDirectory::byPublicId(const std::string& gameId) {
    // No key is checked on this path; a result means only that the game exists.
    if (gameId.size() > 64) return std::nullopt;
    const auto known = lookup(gameId);
    if (!known) return std::nullopt;
    return known->game;
}

} // namespace lumora::server
