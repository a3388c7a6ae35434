// Social storage: schema steps for both backends and the queries of the social service.
#include "social/SocialStore.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace lumora::server::social {
namespace {

// Keeps players, requests and wall posts in three SQL tables and turns the rows into plain
// structs. Values travel as numbered text parameters and are read back by column position, so each
// SELECT list and the code that reads it must change together. login finds or creates a player and
// authenticate checks the later calls; both compare the secret with the salted hash that
// hashSecret made. sendRequests writes its rows in one transaction, while login relies on the
// UNIQUE name and receiveRequest on a single UPDATE to stay correct when calls overlap.
std::string hex(const unsigned char* bytes, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        // The high four bits come first: the byte 0xA3 gives "a" and then "3".
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

// Hashes the salt followed by the secret and returns 64 hex digits for the 32 bytes of SHA-256.
// The salt goes in as its hex text, not as raw bytes, and both callers must pass it that way or no
// secret would match.
std::string sha256Hex(const std::string& salt, const std::string& secret) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // The chain stops at the first step that fails, including a context that could not be
    // allocated.
    const bool ok = context && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1 &&
                    EVP_DigestUpdate(context, salt.data(), salt.size()) == 1 &&
                    EVP_DigestUpdate(context, secret.data(), secret.size()) == 1 &&
                    EVP_DigestFinal_ex(context, digest, &length) == 1;
    // Freed before the throw so that a failure does not leak the context; OpenSSL accepts null
    // here.
    EVP_MD_CTX_free(context);
    if (!ok) throw DatabaseError("cannot hash a secret");
    return hex(digest, length);
}

// Gives UTC as text like "2024-01-31 09:05:00". The fixed width makes text order equal to time
// order, and the 19 characters plus the terminator fit the buffer.
std::string now() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // gmtime_r fills a local struct; plain gmtime shares one buffer between the worker threads.
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

// An empty text reads as 0 because stoll would throw on it. Text that does not begin with a number
// still throws.
int64_t toInt(const std::string& text) {
    return text.empty() ? 0 : std::stoll(text);
}

Player playerFrom(const Rows& rows, size_t row) {
    // Columns: id, name, circle, score, has_picture.
    Player p;
    p.id = toInt(rows.text(row, 0));
    p.name = rows.text(row, 1);
    p.circle = rows.text(row, 2);
    // Looks at the value itself because toInt would turn a missing score into 0, and the two must
    // stay apart.
    if (rows.values[row][3]) p.score = toInt(*rows.values[row][3]);
    p.hasPicture = rows.text(row, 4) == "1";
    return p;
}

// playerFrom reads these five columns at positions 0 to 4, and the login queries append
// secret_hash at position 5, so a column added here shifts both. The CASE tells whether there is a
// picture without loading its text.
constexpr const char* kPlayerColumns = "id, name, circle, score, CASE WHEN picture IS NULL THEN 0 ELSE 1 END";

} // namespace

// Returns the salt, a dollar sign and the hash: 32 + 1 + 64 = 97 characters. The salt is new for
// each call, so hashing the same secret twice gives different texts, and a check has to go through
// secretMatches.
std::string hashSecret(const std::string& secret) {
    unsigned char salt[16];
    // On failure the buffer would hold no random bytes, so no hash is made at all.
    if (RAND_bytes(salt, sizeof salt) != 1) throw DatabaseError("no random source for a salt");
    const std::string saltHex = hex(salt, sizeof salt);
    return saltHex + "$" + sha256Hex(saltHex, secret);
}

bool secretMatches(const std::string& secret, const std::string& stored) {
    const size_t dollar = stored.find('$');
    // A stored text without the separator has no salt to hash with and matches no secret.
    if (dollar == std::string::npos) return false;
    const std::string expected = stored.substr(dollar + 1);
    const std::string actual = sha256Hex(stored.substr(0, dollar), secret);
    // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // sides. Its running time does not depend on where the first difference is, unlike an ordinary
    // comparison.
    return expected.size() == actual.size() &&
           CRYPTO_memcmp(expected.data(), actual.data(), actual.size()) == 0;
}

MigrationSet SocialStore::migrations() {
    MigrationSet set;
    set.module = "social";
    // The step holds the same schema twice, first for SQLite and then for PostgreSQL. The queries
    // are shared, so tables and columns must match in both. SQLite's INTEGER already holds 64
    // bits, while PostgreSQL needs BIGINT for ids and scores. The columns that allow NULL use it
    // as a state: no score, no picture, no photo, not yet received.
    set.steps.push_back(Migration{1,
                                  R"(CREATE TABLE social_players (
               id INTEGER PRIMARY KEY AUTOINCREMENT,
               name TEXT NOT NULL UNIQUE,
               secret_hash TEXT NOT NULL,
               circle TEXT NOT NULL,
               score INTEGER,
               picture TEXT,
               created TEXT NOT NULL,
               updated TEXT NOT NULL);
           CREATE INDEX social_players_circle ON social_players (circle);
           CREATE TABLE social_requests (
               id INTEGER PRIMARY KEY AUTOINCREMENT,
               sender_id INTEGER NOT NULL REFERENCES social_players (id),
               receiver_id INTEGER NOT NULL REFERENCES social_players (id),
               type INTEGER NOT NULL,
               message TEXT NOT NULL,
               data TEXT NOT NULL,
               created TEXT NOT NULL,
               received TEXT);
           CREATE INDEX social_requests_receiver ON social_requests (receiver_id, received);
           CREATE TABLE social_wall (
               id INTEGER PRIMARY KEY AUTOINCREMENT,
               player_id INTEGER NOT NULL REFERENCES social_players (id),
               circle TEXT NOT NULL,
               title TEXT NOT NULL, caption TEXT NOT NULL, description TEXT NOT NULL,
               message TEXT NOT NULL, picture TEXT NOT NULL, link TEXT NOT NULL,
               automatic INTEGER NOT NULL,
               photo TEXT,
               created TEXT NOT NULL);)",
                                  R"(CREATE TABLE social_players (
               id BIGSERIAL PRIMARY KEY,
               name TEXT NOT NULL UNIQUE,
               secret_hash TEXT NOT NULL,
               circle TEXT NOT NULL,
               score BIGINT,
               picture TEXT,
               created TEXT NOT NULL,
               updated TEXT NOT NULL);
           CREATE INDEX social_players_circle ON social_players (circle);
           CREATE TABLE social_requests (
               id BIGSERIAL PRIMARY KEY,
               sender_id BIGINT NOT NULL REFERENCES social_players (id),
               receiver_id BIGINT NOT NULL REFERENCES social_players (id),
               type INTEGER NOT NULL,
               message TEXT NOT NULL,
               data TEXT NOT NULL,
               created TEXT NOT NULL,
               received TEXT);
           CREATE INDEX social_requests_receiver ON social_requests (receiver_id, received);
           CREATE TABLE social_wall (
               id BIGSERIAL PRIMARY KEY,
               player_id BIGINT NOT NULL REFERENCES social_players (id),
               circle TEXT NOT NULL,
               title TEXT NOT NULL, caption TEXT NOT NULL, description TEXT NOT NULL,
               message TEXT NOT NULL, picture TEXT NOT NULL, link TEXT NOT NULL,
               automatic INTEGER NOT NULL,
               photo TEXT,
               created TEXT NOT NULL);)"});
    return set;
}

// Fills `player` on success and leaves it untouched when the secret is wrong. A known name needs
// the right secret and is moved to the given circle; an unknown name becomes a new player.
SocialStore::LoginOutcome SocialStore::login(const std::string& name, const std::string& secret,
                                             const std::string& circle, Player& player) {
    const std::string select =
        std::string("SELECT ") + kPlayerColumns + ", secret_hash FROM social_players WHERE name = $1";
    // Two rounds settle a race: if another login inserts the name between this SELECT and INSERT,
    // the UNIQUE constraint fails, and the second round finds that row and checks the secret
    // against it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Rows found = database_.query(select, {name});
        if (!found.empty()) {
            // Checked before anything changes, so a wrong secret cannot move the player to another
            // circle. Position 5 is the column after the five of kPlayerColumns.
            if (!secretMatches(secret, found.text(0, 5))) return LoginOutcome::WrongSecret;
            player = playerFrom(found, 0);
            if (player.circle != circle) {
                database_.query("UPDATE social_players SET circle = $1, updated = $2 WHERE id = $3",
                                {circle, now(), std::to_string(player.id)});
                // The struct was read before the update, so it has to be brought in line by hand.
                player.circle = circle;
            }
            return LoginOutcome::LoggedIn;
        }
        try {
            const std::string time = now();
            // $4 is used twice, so created and updated start out equal. RETURNING gives the new id
            // without a second query that could race with other inserts.
            const Rows made = database_.query(
                "INSERT INTO social_players (name, secret_hash, circle, score, picture, created, updated) "
                "VALUES ($1, $2, $3, NULL, NULL, $4, $4) RETURNING id",
                {name, hashSecret(secret), circle, time});
            player = Player{toInt(made.text(0, 0)), name, circle, std::nullopt, false};
            return LoginOutcome::Created;
        } catch (const ConstraintError&) {
            // Another login made the same name a moment ago: check the secret against it.
        }
    }
    // Reached only when the insert failed in both rounds, so the name was taken each time and no
    // row was there to check the secret against. The caller treats it as a refusal.
    return LoginOutcome::WrongSecret;
}

std::optional<Player> SocialStore::authenticate(int64_t id, const std::string& secret) {
    const Rows found = database_.query(std::string("SELECT ") + kPlayerColumns +
                                           ", secret_hash FROM social_players WHERE id = $1",
                                       {std::to_string(id)});
    // The row test must come first, since there is no hash to read without a row. Both cases give
    // the same empty result.
    if (found.empty() || !secretMatches(secret, found.text(0, 5))) return std::nullopt;
    return playerFrom(found, 0);
}

std::optional<Player> SocialStore::player(int64_t id) {
    const Rows found = database_.query(
        std::string("SELECT ") + kPlayerColumns + " FROM social_players WHERE id = $1", {std::to_string(id)});
    if (found.empty()) return std::nullopt;
    return playerFrom(found, 0);
}

// No value is sent as NULL, which clears the score. An id without a row updates nothing and raises
// no error.
void SocialStore::setScore(int64_t playerId, std::optional<int64_t> score) {
    database_.query("UPDATE social_players SET score = $1, updated = $2 WHERE id = $3",
                    {score ? Param(std::to_string(*score)) : Param(), now(), std::to_string(playerId)});
}

// NULLS LAST is spelled out because PostgreSQL puts NULL first in descending order and SQLite puts
// it last. Scores of 50, none and 90 come back as 90, 50, none; equal scores are ordered by name.
std::vector<Player> SocialStore::circle(const std::string& circle) {
    const Rows rows = database_.query(std::string("SELECT ") + kPlayerColumns +
                                          " FROM social_players WHERE circle = $1 "
                                          "ORDER BY score DESC NULLS LAST, name, id",
                                      {circle});
    std::vector<Player> players;
    for (size_t i = 0; i < rows.values.size(); ++i)
        players.push_back(playerFrom(rows, i));
    return players;
}

// Circles have no table of their own: one exists as long as a player is in it. It disappears from
// this list when the last player moves away, though its wall posts remain.
std::vector<std::string> SocialStore::circleNames() {
    const Rows rows = database_.query("SELECT DISTINCT circle FROM social_players ORDER BY circle");
    std::vector<std::string> names;
    for (size_t i = 0; i < rows.values.size(); ++i)
        names.push_back(rows.text(i, 0));
    return names;
}

// Returns a pair of request id and receiver id for each request made, in the order of the
// receivers. With sender 1 and receivers 1, 2 and 9, where 9 is in another circle, the result
// holds one pair, for player 2. A receiver listed twice gets two requests.
std::vector<std::pair<int64_t, int64_t>> SocialStore::sendRequests(const Player& sender,
                                                                   const std::vector<int64_t>& receivers,
                                                                   int type, const std::string& message,
                                                                   const std::string& dataJson) {
    std::vector<std::pair<int64_t, int64_t>> made;
    // One transaction for all receivers, so an error midway leaves none of the requests behind.
    // The statements inside must use the given connection to be part of it.
    database_.transaction([&](Connection& connection) {
        const std::string time = now();
        for (const int64_t receiver : receivers) {
            // Needed because a request to the whole circle lists the sender as well.
            if (receiver == sender.id) continue;
            // Looks up the circle as it is now, so an unknown id or a player who has moved away is
            // skipped without an error.
            const Rows inCircle =
                connection.query("SELECT 1 FROM social_players WHERE id = $1 AND circle = $2",
                                 {std::to_string(receiver), sender.circle});
            if (inCircle.empty()) continue;
            const Rows row = connection.query("INSERT INTO social_requests (sender_id, receiver_id, type, "
                                              "message, data, created, received) "
                                              "VALUES ($1, $2, $3, $4, $5, $6, NULL) RETURNING id",
                                              {std::to_string(sender.id), std::to_string(receiver),
                                               std::to_string(type), message, dataJson, time});
            made.emplace_back(toInt(row.text(0, 0)), receiver);
        }
    });
    return made;
}

// Filters on the two columns of the receiver index and returns the oldest request first.
std::vector<int64_t> SocialStore::pendingRequests(int64_t receiverId) {
    const Rows rows = database_.query(
        "SELECT id FROM social_requests WHERE receiver_id = $1 AND received IS NULL ORDER BY id",
        {std::to_string(receiverId)});
    std::vector<int64_t> ids;
    for (size_t i = 0; i < rows.values.size(); ++i)
        ids.push_back(toInt(rows.text(i, 0)));
    return ids;
}

std::optional<IncomingRequest> SocialStore::receiveRequest(int64_t receiverId, int64_t requestId) {
    // One statement marks and reads, so two receivers racing for it cannot both get it.
    const Rows rows = database_.query(
        "UPDATE social_requests SET received = $1 WHERE id = $2 AND receiver_id = $3 AND received IS NULL "
        "RETURNING id, type, message, sender_id, data",
        {now(), std::to_string(requestId), std::to_string(receiverId)});
    // No row changed: the id is unknown, belongs to another receiver or was received before.
    if (rows.empty()) return std::nullopt;
    IncomingRequest request;
    request.id = toInt(rows.text(0, 0));
    request.type = static_cast<int>(toInt(rows.text(0, 1)));
    request.message = rows.text(0, 2);
    request.senderId = toInt(rows.text(0, 3));
    request.dataJson = rows.text(0, 4);
    request.receiverId = receiverId;
    // RETURNING yields only columns of the request table, so the name takes a query of its own and
    // is the sender's present one. If no player is found, the name is left as it was initialised.
    if (const auto sender = player(request.senderId)) request.senderName = sender->name;
    return request;
}

// Replaces any earlier picture. kPlayerColumns counts everything but NULL as a picture, so an
// empty text would count too; the upload handler refuses such input first.
void SocialStore::setPicture(int64_t playerId, const std::string& jpegBase64) {
    database_.query("UPDATE social_players SET picture = $1, updated = $2 WHERE id = $3",
                    {jpegBase64, now(), std::to_string(playerId)});
}

// An empty result stands for an unknown player as well as for one without a picture.
std::string SocialStore::picture(int64_t playerId) {
    const Rows rows =
        database_.query("SELECT picture FROM social_players WHERE id = $1", {std::to_string(playerId)});
    return rows.empty() ? "" : rows.text(0, 0);
}

// Copies the author's circle into the post, so the post stays on that circle's wall after the
// author moves to another. An empty photo is stored as NULL, which is what the has-photo test in
// wall() looks for.
int64_t SocialStore::addWallPost(const Player& author, const WallPost& post, const std::string& photoBase64) {
    const Rows row = database_.query(
        "INSERT INTO social_wall (player_id, circle, title, caption, description, message, picture, link, "
        "automatic, photo, created) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11) RETURNING id",
        {std::to_string(author.id), author.circle, post.title, post.caption, post.description, post.message,
         post.picture, post.link, post.automatic ? "1" : "0",
         photoBase64.empty() ? Param() : Param(photoBase64), now()});
    return toInt(row.text(0, 0));
}

// Returns the newest posts first, going by id. The join takes the author's name from the player
// table, while the circle is the one saved with the post.
std::vector<WallPost> SocialStore::wall(const std::string& circle, int limit) {
    std::string sql =
        "SELECT w.id, p.name, w.circle, w.title, w.caption, w.description, w.message, w.picture, "
        "w.link, w.automatic, CASE WHEN w.photo IS NULL THEN 0 ELSE 1 END, w.created "
        "FROM social_wall w JOIN social_players p ON p.id = w.player_id ";
    Params params;
    if (!circle.empty()) {
        // Only fixed text is added to the statement and the circle itself travels as a parameter.
        // Without a circle there is no $1 and the list stays empty, so the two must be added
        // together.
        sql += "WHERE w.circle = $1 ";
        params.push_back(circle);
    }
    // The limit can be joined as text because it is an int and so can hold nothing but a number.
    sql += "ORDER BY w.id DESC LIMIT " + std::to_string(limit);
    const Rows rows = database_.query(sql, params);
    std::vector<WallPost> posts;
    for (size_t i = 0; i < rows.values.size(); ++i) {
        WallPost post;
        post.id = toInt(rows.text(i, 0));
        post.playerName = rows.text(i, 1);
        post.circle = rows.text(i, 2);
        post.title = rows.text(i, 3);
        post.caption = rows.text(i, 4);
        post.description = rows.text(i, 5);
        post.message = rows.text(i, 6);
        post.picture = rows.text(i, 7);
        post.link = rows.text(i, 8);
        post.automatic = rows.text(i, 9) == "1";
        // Position 10 is the CASE result and not the photo, so listing 50 posts does not load 50
        // pictures; wallPhoto reads one when it is asked for.
        post.hasPhoto = rows.text(i, 10) == "1";
        post.created = rows.text(i, 11);
        posts.push_back(std::move(post));
    }
    return posts;
}

// An unknown post and a post without a photo both give an empty text, which the handler answers
// with 404.
std::string SocialStore::wallPhoto(int64_t postId) {
    const Rows rows =
        database_.query("SELECT photo FROM social_wall WHERE id = $1", {std::to_string(postId)});
    return rows.empty() ? "" : rows.text(0, 0);
}

} // namespace lumora::server::social
