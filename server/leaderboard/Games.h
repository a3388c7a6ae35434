// Games and their keys: `add-game` makes a game with a fresh api key (40 hex) and game id (10 hex);
// the built-in game is kept in step with the settings on every start. Requests are checked
// against SHA-256 digests of the keys; the keys themselves are stored nowhere.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "storage/Database.h"

namespace lumora::server {

struct Game {
    std::string rowId; // games.id as text (what queries bind)
    std::string publicId;
    std::string name;
};

struct NewGame {
    std::string apiKey;
    std::string gameId;
};

// Registers a game named `name`. Throws DatabaseError.
NewGame addGame(Database& database, const std::string& name);

// Adds a notification that getNotification answers to the game `gameId`; false when there is no
// such game.
bool addNotification(Database& database, const std::string& gameId, const std::string& title,
                     const std::string& content);

// Creates the built-in game, or updates its key digest when the setting changed.
void ensureBuiltinGame(Database& database, const std::string& gameId, const std::string& apiKey);

// Answers "which game is this api key and game id for"; remembers games it has seen (games are only
// ever added, so a cached row never goes stale).
class GameDirectory {
  public:
    explicit GameDirectory(Database& database) : database_(database) {}
    std::optional<Game> authenticate(const std::string& gameId, const std::string& apiKey);
    std::optional<Game> byPublicId(const std::string& gameId);

  private:
    struct Known {
        Game game;
        std::string keyHash;
        std::string verifiedKey; // the key once it matched the digest (memory only): saves hashing
    };
    std::optional<Known> lookup(const std::string& gameId);

    Database& database_;
    std::mutex mutex_;
    std::unordered_map<std::string, Known> known_;
};

} // namespace lumora::server
