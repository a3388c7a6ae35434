// The JSON routes of the social service: login, details, scores, friends, requests, wall posts
// and picture uploads. Every call but login carries the player's id and secret in its body.
#include "social/SocialService.h"

#include "core/Json.h"
#include "core/Log.h"
#include "core/Module.h"
#include "engine/io/Base64.h"
#include "engine/io/DisplayName.h"
#include "social/Picture.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <memory>

namespace lumora::server::social {
namespace {

// Turns HTTP requests into store calls and JSON answers. A client starts with login, whose answer
// holds the user_id that the other POST calls send back with the secret. Those calls run inside
// asCaller, which parses the body, authenticates the player and passes both to the handler's
// lambda. The lambda checks its own members, answers 400 before anything is written if one is
// wrong, and otherwise calls the store and writes the result. The registration at the end hands
// the module's migrations and routes to the server.
constexpr size_t kLongestText = 2000;
// The error texts in sendRequests spell this number out, so the two must change together.
constexpr size_t kMostDataEntries = 20;
// The store runs up to one lookup and one insert for each receiver, so a full list means at most
// 1000 statements in one transaction.
constexpr size_t kMostRecipients = 500;
// Also written out in the error text of postScore. It fits a signed 32-bit integer, whose highest
// value is 2147483647.
constexpr int64_t kHighestScore = 1000000000;
/// Stored pictures and photos are re-encoded at most this many pixels a side.
constexpr int kStoredPictureSide = 256;
// Twice the 320 pixels that the page allows a photo in width.
constexpr int kStoredPhotoSide = 640;

// An empty error means that json holds an object. Otherwise json may be null or another kind of
// value, and looking up members in it would break rapidjson's precondition, so error must be
// tested first.
struct Body {
    rapidjson::Document json;
    std::string error;
};

Body parseBody(const Request& request) {
    Body body;
    // An oversized request is refused before any parsing, and json stays null.
    if (request.bodyTooLarge) {
        body.error = "the request is too large";
        return body;
    }
    body.json.Parse(request.body.c_str(), request.body.size());
    // A list or a bare number is valid JSON but is refused here as well, because the handlers look
    // members up without testing for an object again.
    if (body.json.HasParseError() || !body.json.IsObject()) body.error = "the request is not a JSON object";
    return body;
}

// A text member: absent reads as empty; false when present but not a text.
bool textMember(const rapidjson::Value& object, const char* key, std::string& out) {
    // Clearing first means that a reused string cannot keep an old value when the member is absent
    // or of the wrong type.
    out.clear();
    if (!object.HasMember(key)) return true;
    // A JSON null counts as present but not a text, so it is refused where a missing member would
    // pass.
    if (!object[key].IsString()) return false;
    out.assign(object[key].GetString(), object[key].GetStringLength());
    return true;
}

// Takes ids as numbers and as digit texts, the form in which the answers write them. So 42 and
// "42" both give 42, while 0, -1, 4.0 and "+42" are refused. The output may be set even when the
// result is false, so callers must go by the result.
bool idFrom(const rapidjson::Value& value, int64_t& id) {
    if (value.IsInt64()) {
        id = value.GetInt64();
        return id > 0;
    }
    if (!value.IsString()) return false;
    const std::string text(value.GetString(), value.GetStringLength());
    // Up to 18 digits fit an int64_t, which keeps stoll from throwing on long input.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    id = std::stoll(text);
    return id > 0;
}

// Lets through the characters from ! to ~, so no spaces. Where char is signed, bytes from 0x80 up
// are negative and fail the first comparison; where it is unsigned they fail the second. Login
// applies this rule; later calls just compare the secret with the stored hash.
bool acceptableSecret(const std::string& secret) {
    if (secret.size() < 16 || secret.size() > 128) return false;
    for (char c : secret)
        if (c <= 0x20 || c >= 0x7F) return false;
    return true;
}

// The limit counts bytes, so 2000 bytes hold only 1000 two-byte UTF-8 characters. PostgreSQL
// cannot keep a zero character in a TEXT column.
bool isCleanText(const std::string& text) {
    // Stored literally and escaped where shown; only NUL and over-long texts are refused.
    return text.size() <= kLongestText && text.find('\0') == std::string::npos;
}

Response json(const std::string& body) {
    Response response;
    response.body = body;
    return response;
}

// A player without a score is written as score 0 with has_score 0, and a posted 0 as score 0 with
// has_score 1, so clients must read has_score to tell them apart.
void writePlayer(JsonWriter& w, const Player& p) {
    w.beginObject();
    w.key("user_id");
    w.string(std::to_string(p.id));
    w.key("name");
    w.string(p.name);
    w.key("circle");
    w.string(p.circle);
    w.key("score");
    w.integer(p.score.value_or(0));
    w.key("has_score");
    w.integer(p.score ? 1 : 0);
    w.endObject();
}

// The player whose id and secret the body carries; fills `refusal` when there is none.
std::optional<Player> caller(SocialStore& store, const Body& body, Response& refusal) {
    // Must come before the member lookups, which need json to be an object.
    if (!body.error.empty()) {
        refusal = errorAnswer(400, body.error);
        return std::nullopt;
    }
    int64_t id = 0;
    std::string secret;
    // The tests run left to right: HasMember guards the [] lookup, which rapidjson does not allow
    // for a missing member. Absent or malformed credentials answer 401, well-formed but wrong ones
    // 403.
    if (!body.json.HasMember("user_id") || !idFrom(body.json["user_id"], id) ||
        !textMember(body.json, "secret", secret) || secret.empty()) {
        refusal = errorAnswer(401, "user_id and secret are needed");
        return std::nullopt;
    }
    auto player = store.authenticate(id, secret);
    // The store reports an unknown id and a wrong secret alike, so the answer does not tell which
    // one it was.
    if (!player) refusal = errorAnswer(403, "wrong user_id or secret");
    return player;
}

// Runs `handle` with the body and the player whose id and secret it carries; answers the
// refusal instead when the body is bad or names nobody.
template <class Handle> Response asCaller(SocialStore& store, const Request& request, Handle&& handle) {
    // The body lives in this frame until the handler returns, so the handler may refer to its
    // values but must not keep them for later. The player is a copy of the row as read during
    // authentication, and later writes do not change it.
    const Body body = parseBody(request);
    Response refusal;
    const auto player = caller(store, body, refusal);
    if (!player) return refusal;
    return handle(body.json, *player);
}

std::string success(const char* text) {
    return jsonMember("success", text);
}

} // namespace

// Stands outside the unnamed namespace because the picture and photo handlers use it too.
Response errorAnswer(int status, const std::string& text) {
    Response response;
    response.status = status;
    response.body = jsonMember("error", text);
    return response;
}

// Logs in an existing player or creates a new one, depending on whether the name is known. It
// cannot go through asCaller, since the client has no id yet. The texts are checked before the
// store is asked, so a refused login costs no query and no hashing.
Response SocialService::login(const Request& request) {
    const Body body = parseBody(request);
    if (!body.error.empty()) return errorAnswer(400, body.error);
    std::string name, secret, circle;
    if (!textMember(body.json, "name", name) || !eng::isAcceptableDisplayName(name))
        return errorAnswer(400, "name needs 1 to 64 printable characters");
    if (!textMember(body.json, "secret", secret) || !acceptableSecret(secret))
        return errorAnswer(400, "secret needs 16 to 128 printable ASCII characters");
    // The circle is optional: absent and empty are both accepted here, and a given one follows the
    // same rule as names.
    if (!textMember(body.json, "circle", circle) ||
        (!circle.empty() && !eng::isAcceptableDisplayName(circle)))
        return errorAnswer(400, "circle needs 1 to 64 printable characters");
    // The store moves an existing player whenever the circle differs, so a login that leaves the
    // circle out puts the player back into the default one.
    if (circle.empty()) circle = kDefaultCircle;
    Player player;
    const auto outcome = store_.login(name, secret, circle, player);
    if (outcome == SocialStore::LoginOutcome::WrongSecret) {
        logLine("social: refused a login with a wrong secret for an existing name");
        return errorAnswer(403, "this name belongs to another player");
    }
    // The cast is needed because int64_t is long on some platforms, while %lld expects long long.
    if (outcome == SocialStore::LoginOutcome::Created)
        logLine("social: new player %lld", (long long)player.id);
    JsonWriter w;
    w.beginObject();
    w.key("user_id");
    w.string(std::to_string(player.id));
    w.key("name");
    w.string(player.name);
    w.key("circle");
    w.string(player.circle);
    w.key("created");
    w.integer(outcome == SocialStore::LoginOutcome::Created ? 1 : 0);
    w.endObject();
    return json(w.take());
}

// Authentication has already read the player's row, so the answer needs no further query.
Response SocialService::me(const Request& request) {
    return asCaller(store_, request, [&](const rapidjson::Document&, const Player& player) {
        JsonWriter w;
        writePlayer(w, player);
        return json(w.take());
    });
}

Response SocialService::postScore(const Request& request) {
    return asCaller(store_, request, [&](const rapidjson::Document& in, const Player& player) {
        // The order matters: the member must exist before [] and be an integer before GetInt64. A
        // score written as 5.0 parses as a double and is refused.
        if (!in.HasMember("score") || !in["score"].IsInt64() || in["score"].GetInt64() < 0 ||
            in["score"].GetInt64() > kHighestScore)
            return errorAnswer(400, "score needs a whole number from 0 to 1000000000");
        // Replaces the old score without comparing, so a lower score overwrites a higher one.
        store_.setScore(player.id, in["score"].GetInt64());
        return json(success("score posted"));
    });
}

Response SocialService::deleteScore(const Request& request) {
    return asCaller(store_, request, [&](const rapidjson::Document&, const Player& player) {
        // No value becomes NULL in the database, which differs from a score of 0: the player drops
        // below everyone with a score and the page shows a dash.
        store_.setScore(player.id, std::nullopt);
        return json(success("score deleted"));
    });
}

Response SocialService::friends(const Request& request) {
    return asCaller(store_, request, [&](const rapidjson::Document&, const Player& player) {
        JsonWriter w;
        w.beginObject();
        w.key("circle");
        w.string(player.circle);
        w.key("friends");
        w.beginArray();
        // The whole circle is listed, so the caller appears among the friends, in the store's
        // order with the highest score first.
        for (const Player& p : store_.circle(player.circle))
            writePlayer(w, p);
        w.endArray();
        w.endObject();
        return json(w.take());
    });
}

// Checks the entire request first and only then calls the store, so a bad entry late in a list
// leaves nothing half sent.
Response SocialService::sendRequests(const Request& request) {
    return asCaller(store_, request, [&](const rapidjson::Document& in, const Player& player) {
        const auto& j = in;
        // Used when the body names no type; the value is stored and handed to the receiver
        // unchanged.
        int type = 2;
        if (j.HasMember("type")) {
            if (!j["type"].IsInt() || j["type"].GetInt() < 0 || j["type"].GetInt() > 2)
                return errorAnswer(400, "type needs 0, 1 or 2");
            type = j["type"].GetInt();
        }
        std::string message;
        if (!textMember(j, "message", message) || !isCleanText(message))
            return errorAnswer(400, "message needs a text of at most 2000 bytes");
        // The data is kept as the sender gave it, re-written so that only texts are stored.
        JsonWriter data;
        // Opened before looking for the member, so a request without data stores an empty object,
        // which receiveRequest can parse like any other.
        data.beginObject();
        if (j.HasMember("data")) {
            if (!j["data"].IsObject() || j["data"].MemberCount() > kMostDataEntries)
                return errorAnswer(400, "data needs an object of at most 20 texts");
            for (const auto& member : j["data"].GetObject()) {
                const std::string key(member.name.GetString(), member.name.GetStringLength());
                // Keys obey the text rule and must not be empty. rapidjson keeps repeated keys, so
                // a key given twice counts twice towards the limit and is written twice.
                if (!member.value.IsString() || key.empty() || !isCleanText(key))
                    return errorAnswer(400, "data needs an object of at most 20 texts");
                const std::string value(member.value.GetString(), member.value.GetStringLength());
                if (!isCleanText(value)) return errorAnswer(400, "data values need at most 2000 bytes");
                data.key(key);
                data.string(value);
            }
        }
        data.endObject();
        std::vector<int64_t> receivers;
        if (j.HasMember("to")) {
            if (!j["to"].IsArray() || j["to"].Size() > kMostRecipients)
                return errorAnswer(400, "to needs a list of at most 500 player ids");
            for (const auto& v : j["to"].GetArray()) {
                int64_t id = 0;
                if (!idFrom(v, id)) return errorAnswer(400, "to needs a list of player ids");
                receivers.push_back(id);
            }
        }
        // A missing list and an empty one mean the same. The circle includes the sender, whom the
        // store leaves out again.
        if (receivers.empty()) {
            // Nobody named: the whole circle.
            for (const Player& p : store_.circle(player.circle))
                receivers.push_back(p.id);
        }
        // The store skips the sender and players outside the sender's circle, so fewer requests
        // may come back than receivers went in.
        const auto made = store_.sendRequests(player, receivers, type, message, data.take());
        JsonWriter w;
        w.beginObject();
        w.key("request_ids");
        w.beginArray();
        // Both arrays are written from the same pairs in the same order, so the first request id
        // belongs to the first recipient, and so on.
        for (const auto& [requestId, receiver] : made)
            w.string(std::to_string(requestId));
        w.endArray();
        w.key("recipients");
        w.beginArray();
        for (const auto& [requestId, receiver] : made)
            w.string(std::to_string(receiver));
        w.endArray();
        w.endObject();
        return json(w.take());
    });
}

Response SocialService::pendingRequests(const Request& request) {
    return asCaller(store_, request, [&](const rapidjson::Document&, const Player& player) {
        JsonWriter w;
        w.beginObject();
        w.key("request_ids");
        w.beginArray();
        // Listing does not mark anything as received; an id keeps appearing until receiveRequest
        // takes it.
        for (const int64_t id : store_.pendingRequests(player.id))
            w.string(std::to_string(id));
        w.endArray();
        w.endObject();
        return json(w.take());
    });
}

Response SocialService::receiveRequest(const Request& request) {
    return asCaller(store_, request, [&](const rapidjson::Document& in, const Player& player) {
        int64_t requestId = 0;
        if (!in.HasMember("request_id") || !idFrom(in["request_id"], requestId))
            return errorAnswer(400, "request_id is needed");
        const auto received = store_.receiveRequest(player.id, requestId);
        // Covers an unknown id, a request for another player and one already received. A client
        // that repeats a successful call therefore gets 404 the second time.
        if (!received) return errorAnswer(404, "no such request waiting for you");
        rapidjson::Document data;
        data.Parse(received->dataJson.c_str());
        JsonWriter w;
        w.beginObject();
        w.key("request_id");
        w.string(std::to_string(received->id));
        w.key("type");
        w.integer(received->type);
        w.key("message");
        w.string(received->message);
        w.key("sender_id");
        w.string(std::to_string(received->senderId));
        w.key("sender_name");
        w.string(received->senderName);
        w.key("receiver_id");
        w.string(std::to_string(received->receiverId));
        w.key("data");
        w.beginObject();
        // The request is already marked as received at this point, so data that does not parse
        // yields an empty object instead of an error that would lose the message too.
        if (!data.HasParseError() && data.IsObject()) {
            for (const auto& member : data.GetObject()) {
                if (!member.value.IsString()) continue;
                w.key(std::string_view(member.name.GetString(), member.name.GetStringLength()));
                w.string(std::string_view(member.value.GetString(), member.value.GetStringLength()));
            }
        }
        w.endObject();
        w.endObject();
        return json(w.take());
    });
}

Response SocialService::postOnWall(const Request& request) {
    return asCaller(store_, request, [&](const rapidjson::Document& in, const Player& player) {
        WallPost post;
        // The two arrays run in parallel: entry i of the names fills entry i of the fields. A new
        // text member must go into both at the same place.
        std::string* fields[] = {&post.title,   &post.caption, &post.description,
                                 &post.message, &post.picture, &post.link};
        static constexpr const char* kNames[] = {"title",   "caption", "description",
                                                 "message", "picture", "link"};
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (!textMember(in, kNames[i], *fields[i]) || !isCleanText(*fields[i]))
                return errorAnswer(400, std::string(kNames[i]) + " needs a text of at most 2000 bytes");
        }
        // Forgiving, unlike the texts: a missing member or one that is not a boolean reads as
        // false and is not refused.
        post.automatic = in.HasMember("auto") && in["auto"].IsBool() && in["auto"].GetBool();
        std::string photo;
        // Not passed through isCleanText, whose limit of 2000 bytes is far too small for an
        // encoded picture.
        if (!textMember(in, "photo", photo)) return errorAnswer(400, "photo needs base64 text");
        std::string stored;
        if (!photo.empty()) {
            const auto bytes = eng::base64Decode(photo);
            // Text that does not decode and bytes that cannot be read as a picture both end as an
            // empty vector, so one test below handles both.
            const auto jpeg = bytes ? normalisedUpload(*bytes, kStoredPhotoSide) : std::vector<uint8_t>();
            if (jpeg.empty()) return errorAnswer(400, "photo needs a base64 PNG or JPEG picture");
            stored =
                eng::base64Encode(std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
        }
        // With no photo, `stored` is still empty here, and the store turns that into NULL.
        const int64_t id = store_.addWallPost(player, post, stored);
        JsonWriter w;
        w.beginObject();
        w.key("post_id");
        w.string(std::to_string(id));
        w.endObject();
        return json(w.take());
    });
}

Response SocialService::uploadPicture(const Request& request) {
    return asCaller(store_, request, [&](const rapidjson::Document& in, const Player& player) {
        std::string picture;
        // A picture is required here, while a wall post may go without a photo, so an empty text
        // cannot be used to remove a stored picture.
        if (!textMember(in, "picture", picture) || picture.empty())
            return errorAnswer(400, "picture needs base64 text");
        const auto bytes = eng::base64Decode(picture);
        // What gets stored is the re-encoded JPEG and not the upload itself, which is why
        // picture() can scale it later without asking for its format.
        const auto jpeg = bytes ? normalisedUpload(*bytes, kStoredPictureSide) : std::vector<uint8_t>();
        if (jpeg.empty()) return errorAnswer(400, "picture needs a base64 PNG or JPEG picture");
        store_.setPicture(player.id, eng::base64Encode(std::string_view(
                                         reinterpret_cast<const char*>(jpeg.data()), jpeg.size())));
        return json(success("picture stored"));
    });
}

// The handlers added here keep `this`, so the service must stay at its address for as long as the
// routes can be called.
void SocialService::addRoutes(RouteRegistry& routes) {
    const auto post = [&](const char* path, Response (SocialService::*handler)(const Request&)) {
        // The member pointer is captured by value because the parameter is gone when a request
        // arrives.
        routes.add("POST", path, ErrorStyle::PlainText,
                   [this, handler](const Request& r) { return (this->*handler)(r); });
    };
    post("/social/login", &SocialService::login);
    post("/social/me", &SocialService::me);
    post("/social/score", &SocialService::postScore);
    post("/social/score/delete", &SocialService::deleteScore);
    post("/social/friends", &SocialService::friends);
    post("/social/requests/send", &SocialService::sendRequests);
    post("/social/requests", &SocialService::pendingRequests);
    post("/social/requests/receive", &SocialService::receiveRequest);
    post("/social/wall", &SocialService::postOnWall);
    post("/social/picture", &SocialService::uploadPicture);
    // Answers without touching the database or a service object, so it shows that the server
    // responds, not that storage works.
    routes.add("GET", "/social/health", ErrorStyle::PlainText,
               [](const Request&) { return json(jsonMember("success", "social service")); });
    routes.add("GET", "/social", ErrorStyle::PlainText, [this](const Request& r) { return page(r); });
    // A prefix is needed because the post id is part of the path; wallPhoto() rejects anything
    // that is not an id followed by "photo".
    routes.addPrefix("GET", "/social/wall/", ErrorStyle::PlainText,
                     [this](const Request& r) { return wallPhoto(r); });
    // Pictures answer at "/<id>/picture", where a picture endpoint's host answers; ids start
    // with a digit from 1, so only those paths are taken.
    for (char digit = '1'; digit <= '9'; ++digit)
        routes.addPrefix("GET", std::string("/") + digit, ErrorStyle::PlainText,
                         [this](const Request& r) { return picture(r); });
}

namespace {

MigrationSet socialMigrations() {
    return SocialStore::migrations();
}

void addSocialRoutes(RouteRegistry& routes, ServerContext& context) {
    // Each lives as long as the process: its routes refer to it from every worker thread.
    static std::vector<std::unique_ptr<SocialService>> services;
    // The vector may move its pointers when it grows, but each service stays where it was
    // allocated, so the `this` held by its routes remains valid.
    services.push_back(std::make_unique<SocialService>(context.database));
    services.back()->addRoutes(routes);
}

// Constructed during static initialisation, so nothing in this file has to call the two functions
// above by name.
const ModuleRegistration registration{ServerModule{"social", socialMigrations, addSocialRoutes}};

} // namespace

} // namespace lumora::server::social
