// The social service's storage: players (display name, salted hash of their secret, circle,
// social score, picture), requests between players of a circle (each consumed once by its
// receiver), and wall posts. One instance serves every worker thread; each operation runs on a
// pooled connection of the server's database (SQLite or PostgreSQL), every value a parameter.
#pragma once

#include "storage/Database.h"
#include "storage/Migrations.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumora::server::social {

/// The circle of players who log in without naming one.
inline constexpr const char* kDefaultCircle = "Everyone";

struct Player {
    int64_t id = 0;
    std::string name;
    std::string circle;
    /// Null when no score is posted (or it was deleted).
    std::optional<int64_t> score;
    bool hasPicture = false;
};

struct IncomingRequest {
    int64_t id = 0;
    int type = 2;
    std::string message;
    int64_t senderId = 0;
    std::string senderName;
    int64_t receiverId = 0;
    /// The data as the sender gave it: a JSON object of texts.
    std::string dataJson;
};

struct WallPost {
    int64_t id = 0;
    std::string playerName;
    std::string circle;
    std::string title, caption, description, message, picture, link;
    bool automatic = false;
    bool hasPhoto = false;
    std::string created;
};

class SocialStore {
  public:
    explicit SocialStore(Database& database) : database_(database) {}

    static MigrationSet migrations();

    enum class LoginOutcome { LoggedIn, Created, WrongSecret };
    /// Logs `name` in with `secret`: a new name becomes a player of `circle`; a known one must
    /// give its secret, and then moves to `circle`. Fills `player` unless the secret is wrong.
    LoginOutcome login(const std::string& name, const std::string& secret, const std::string& circle,
                       Player& player);
    /// The player whose id and secret these are, or nullopt.
    std::optional<Player> authenticate(int64_t id, const std::string& secret);
    std::optional<Player> player(int64_t id);

    void setScore(int64_t playerId, std::optional<int64_t> score);
    /// Every player of the circle, the asker included, best score first, then by name.
    std::vector<Player> circle(const std::string& circle);
    /// Every circle's name with its players (the page), circles by name.
    std::vector<std::string> circleNames();

    /// Sends one request to each of `receivers` (ids outside the sender's circle, the sender and
    /// unknown ids are skipped); returns the ids of the requests made and their receivers.
    std::vector<std::pair<int64_t, int64_t>> sendRequests(const Player& sender,
                                                          const std::vector<int64_t>& receivers, int type,
                                                          const std::string& message,
                                                          const std::string& dataJson);
    /// Ids of requests sent to the player and not yet received, oldest first.
    std::vector<int64_t> pendingRequests(int64_t receiverId);
    /// Takes a request out of the pending ones, once; nullopt when it is not the receiver's or
    /// was received already.
    std::optional<IncomingRequest> receiveRequest(int64_t receiverId, int64_t requestId);

    void setPicture(int64_t playerId, const std::string& jpegBase64);
    /// The stored picture (base64 JPEG), empty when none.
    std::string picture(int64_t playerId);

    int64_t addWallPost(const Player& author, const WallPost& post, const std::string& photoBase64);
    /// Newest first; `circle` empty: every circle.
    std::vector<WallPost> wall(const std::string& circle, int limit);
    std::string wallPhoto(int64_t postId);

  private:
    Database& database_;
};

/// "salt$hash" of a secret (both hex, SHA-256 over salt and secret).
std::string hashSecret(const std::string& secret);
/// Whether the secret matches a stored "salt$hash", compared in constant time.
bool secretMatches(const std::string& secret, const std::string& stored);

} // namespace lumora::server::social
