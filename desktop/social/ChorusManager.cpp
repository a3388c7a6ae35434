// The desktop social manager: host methods, requests to the social server, answers to the game.
//
// Sections: JSON helpers; construction and the session; the registry; the host methods in the
// contract's order; the one road to the server.
#include "desktop/social/ChorusManager.h"

#include "desktop/UrlOpener.h"
#include "engine/host/NativeBridge.h"
#include "engine/io/Base64.h"
#include "engine/io/Log.h"
#include "engine/io/Settings.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace desktop {

// Turns the game's social calls into JSON POST requests and the replies into answers under the
// handle the game gave; a zero handle gets no answer. Methods that need a login check for one,
// then pass a field writer and a reply handler to call(), which queues the request. sendNext()
// adds the credentials and lets one request out at a time; its callback fills a Reply, frees the
// slot, runs the handler and sends the next. userId_ holds the login: loginFacebook() sets it,
// logout or a 403 to a login clears it, and the settings keep it between runs.
struct ChorusManager::Reply {
    /// HTTP status, -1 when the server did not answer at all.
    long code = -1;
    std::string transportError;
    rapidjson::Document json;
    bool isJson = false;

    // Success takes a 2xx status and a JSON object without an "error" member, so an HTML page sent
    // with 200 counts as a failure. IsObject() has to come before HasMember(), which may be asked
    // of objects only.
    bool ok() const {
        return code >= 200 && code < 300 && isJson && json.IsObject() && !json.HasMember("error");
    }
    /// The server's "error" text, when it gave one.
    std::string error() const {
        if (isJson && json.IsObject() && json.HasMember("error") && json["error"].IsString())
            return json["error"].GetString();
        return "";
    }
    // An id may come as a number or as a string: 42 and "42" both give "42". A failed reply, a
    // missing key or another type gives an empty text, which isPlainId() rejects where an id is
    // expected.
    std::string text(const char* key) const {
        if (!ok() || !json.HasMember(key)) return "";
        const auto& v = json[key];
        if (v.IsString()) return v.GetString();
        if (v.IsInt64()) return std::to_string(v.GetInt64());
        return "";
    }
};

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// When `fill` adds nothing the result is "{}", two characters long; sendNext() recognises a call
// without fields by that length.
std::string jsonObject(const std::function<void(Writer&)>& fill) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    fill(writer);
    writer.EndObject();
    return buffer.GetString();
}

// The length is passed along so that a value with a zero byte inside is written whole.
void writeString(Writer& w, const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

// Empty pieces between separators are kept and one at the end is dropped: "a,,b," gives "a", ""
// and "b", and an empty text gives no pieces. The kept gaps hold keys and values in step when
// sendRequestToFriends() reads pairs.
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// Reads from any JSON value, so it also serves the entries of an array. Unlike Reply::text() it
// does not ask whether the reply succeeded; callers check that first.
std::string jsonText(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject() || !object.HasMember(key)) return "";
    const auto& v = object[key];
    if (v.IsString()) return v.GetString();
    if (v.IsInt64()) return std::to_string(v.GetInt64());
    return "";
}

// A missing, fractional or textual value reads as 0 and cannot be told from a real 0: a friend
// without a score is listed with 0.
int64_t jsonInt(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject() || !object.HasMember(key) || !object[key].IsInt64()) return 0;
    return object[key].GetInt64();
}

// Ids the server hands out are decimal; anything else is dropped before it reaches a path.
bool isPlainId(const std::string& id) {
    // Twenty digits are enough for the largest unsigned 64-bit number. Only the text is tested, so
    // leading zeros pass.
    return !id.empty() && id.size() <= 20 && id.find_first_not_of("0123456789") == std::string::npos;
}

// Entries that are not plain ids are skipped without failing the rest: [7, "x", "12"] gives
// "7,12". The comma is added only once something has been accepted, so a skipped entry leaves no
// empty place.
std::string joinIds(const rapidjson::Value& array) {
    std::string ids;
    if (!array.IsArray()) return ids;
    for (const auto& v : array.GetArray()) {
        std::string id = v.IsString() ? v.GetString() : v.IsInt64() ? std::to_string(v.GetInt64()) : "";
        if (!isPlainId(id)) continue;
        if (!ids.empty()) ids += ",";
        ids += id;
    }
    return ids;
}

} // namespace

// Records are flat "key;value;" texts, where a semicolon inside a value would shift all the fields
// after it. "a;b" becomes "a,b".
std::string recordValue(const std::string& text) {
    std::string value = text;
    for (char& c : value)
        if (c == ';') c = ',';
    return value;
}

ChorusManager::ChorusManager(SocialConfig config, ChorusAnswers& answers, eng::Settings& settings,
                             UrlOpener* opener, eng::HttpClient& http)
    : config_(std::move(config)), answers_(answers), settings_(settings), opener_(opener), http_(http) {
    // Reads config_ and not the parameter, which has been moved from by now.
    probe_ = std::make_unique<ReachabilityProbe>(config_.serverUrl + "/social/health");
    // A login outlives the run, as a phone's session does, for the same server, name and circle.
    const std::string saved = settings_.getString(social_keys::kSession);
    // The saved text is this prefix followed by the user id. A start under another name or server
    // misses the prefix and begins logged out, instead of taking over an id that belongs to a
    // different login.
    const std::string prefix = config_.serverUrl + "\n" + config_.playerName + "\n" + config_.circle + "\n";
    if (saved.rfind(prefix, 0) == 0 && isPlainId(saved.substr(prefix.size())))
        userId_ = saved.substr(prefix.size());
}

ChorusManager::~ChorusManager() = default;

// Has to follow each change of userId_, or the next run would restore the old login. The layout
// must stay the same as the prefix built in the constructor; the empty text written when logged
// out cannot match it, since the prefix holds at least three newlines.
void ChorusManager::saveSession() {
    settings_.setString(social_keys::kSession.name, userId_.empty()
                                                        ? std::string()
                                                        : config_.serverUrl + "\n" + config_.playerName +
                                                              "\n" + config_.circle + "\n" + userId_);
    settings_.flush();
}

std::string ChorusManager::pageUrl() const {
    std::string url = config_.serverUrl + "/social";
    // The circle is free text: unencoded, a name such as "a&b" would end the parameter at the
    // ampersand.
    if (!config_.circle.empty()) url += "?circle=" + eng::percentEncode(config_.circle);
    return url;
}

// Picks the most telling cause: no answer at all, then the server's own error text, then the bare
// HTTP status. `what` plays no part in the first case, which is why loginFacebook() can pass an
// empty one there. A 200 reply that lacks an expected field ends in the last form, with "HTTP 200"
// in the text.
std::string ChorusManager::failureText(const Reply& reply, const char* what) const {
    if (reply.code < 0) return "Cannot reach the Lumora server at " + config_.serverUrl + ".";
    const std::string error = reply.error();
    if (!error.empty()) return std::string(what) + ": " + error;
    return std::string(what) + ": the server at " + config_.serverUrl + " answered HTTP " +
           std::to_string(reply.code) + ".";
}

// The bodies hold `this`, so the registry must not call them once the manager is gone. They take
// arguments by position, in the order of the method's signature. Those that return `none` give
// their result through answers_, often only after a server reply.
void ChorusManager::registerIn(eng::HostRegistry& registry) {
    using Args = const std::vector<eng::NativeArg>&;
    const auto add = [&](const chorus_host::Method& method, std::function<eng::NativeArg(Args)> body) {
        registry.registerMethod(kClassPath, method.name, method.signature, std::move(body));
    };
    const auto none = eng::NativeArg();
    add(chorus_host::kIsFacebookSessionActive, [this](Args) { return eng::NativeArg(sessionActive()); });
    add(chorus_host::kLoginFacebook, [this, none](Args a) {
        loginFacebook(a[0].asLong(), a[1].asBool());
        return none;
    });
    add(chorus_host::kLogoutFacebook, [this, none](Args a) {
        logoutFacebook(a[0].asLong());
        return none;
    });
    add(chorus_host::kGetUserDetails, [this, none](Args a) {
        getUserDetails(a[0].asLong());
        return none;
    });
    add(chorus_host::kSendRequestToFriends, [this, none](Args a) {
        sendRequestToFriends(a[0].asLong(), a[1].asString(), a[2].asInt(), a[3].asString(), a[4].asString());
        return none;
    });
    add(chorus_host::kProcessRequestID, [this, none](Args a) {
        processRequestID(a[0].asLong(), a[1].asString());
        return none;
    });
    add(chorus_host::kSetIncomingRequestCallback, [this, none](Args a) {
        setIncomingRequestCallback(a[0].asLong(), a[1].asLong());
        return none;
    });
    add(chorus_host::kCheckAnyIncomingRequest, [this, none](Args) {
        checkAnyIncomingRequest();
        return none;
    });
    // Both wall methods share one body and differ in name and flag. The handle is argument 0, so
    // texts[0] is argument 1; postMessageOnWall() copes with a list that is too short.
    for (const bool automatic : {false, true}) {
        add(automatic ? chorus_host::kAutoPostMessageOnWall : chorus_host::kPostMessageOnWall,
            [this, none, automatic](Args a) {
                std::vector<std::string> texts;
                for (size_t i = 1; i < a.size(); ++i)
                    texts.push_back(a[i].asString());
                postMessageOnWall(a[0].asLong(), automatic, texts);
                return none;
            });
    }
    add(chorus_host::kPostScore, [this, none](Args a) {
        postScore(a[0].asLong(), a[1].asDouble());
        return none;
    });
    add(chorus_host::kDeleteScore, [this, none](Args a) {
        deleteScore(a[0].asLong());
        return none;
    });
    add(chorus_host::kGetHighScores, [this, none](Args a) {
        getHighScores(a[0].asLong());
        return none;
    });
    add(chorus_host::kOpenFacebookPage, [this, none](Args a) {
        openFacebookPage(a[0].asString());
        return none;
    });
    add(chorus_host::kCheckIfUserLikeFacebookPage, [this, none](Args a) {
        checkIfUserLikeFacebookPage(a[0].asLong(), a[1].asString());
        return none;
    });
    // The asked address is argument 1. The result goes straight back as the return value, without
    // a handle.
    add(chorus_host::kAndroidNetworkStatus,
        [this](Args a) { return eng::NativeArg(androidNetworkStatus(a[1].asString())); });
    add(chorus_host::kPostPhoto, [this, none](Args a) {
        postPhoto(a[0].asLong(), a[1].asString(), a[2].asString());
        return none;
    });
}

// --- the host methods ---------------------------------------------------------------------------

void ChorusManager::loginFacebook(int64_t handle, bool) {
    using namespace chorus_status;
    // Stored in config_ because sendNext() reads the secret from there when a request goes out.
    if (config_.secret.empty()) config_.secret = playerSecret(settings_);
    if (config_.secret.empty()) {
        if (handle) answers_.session(handle, kLoginRefused, "This device has no secret to log in with.", "");
        return;
    }
    const auto fields = [this](Writer& w) {
        writeString(w, "name", config_.playerName);
        writeString(w, "circle", config_.circle);
    };
    call("/social/login", fields, [this, handle](const Reply& reply) {
        const std::string id = reply.text("user_id");
        // A 2xx reply without a usable id is no login: it falls through to the failure answer and
        // leaves userId_ as it was.
        if (reply.ok() && isPlainId(id)) {
            userId_ = id;
            saveSession();
            eng::log("social: logged in to %s as \"%s\"", config_.serverUrl.c_str(),
                     config_.playerName.c_str());
            if (handle)
                answers_.session(handle, kSessionOpened, "Logged in as " + config_.playerName + ".", id);
            return;
        }
        // Other failures keep an existing login, so an unreachable server or a 500 does not log
        // the player out.
        if (reply.code == 403 && !userId_.empty()) {
            // The server no longer takes this device's login: it is over.
            userId_.clear();
            saveSession();
        }
        // The starting value covers what the branches below leave over, such as a 404, a 500 or a
        // 400 without an error text.
        int status = kLoginBadServer;
        std::string message;
        if (reply.code < 0) {
            status = kLoginUnreachable;
            message = failureText(reply, "");
        } else if (reply.code == 403) {
            status = kLoginRefused;
            message = "The name \"" + config_.playerName +
                      "\" belongs to another player on this server. Start the game with --player and "
                      "another name.";
        } else if (reply.code == 400 && !reply.error().empty()) {
            status = kLoginRefused;
            message = failureText(reply, "The server refused the login");
        } else {
            message = "The server at " + config_.serverUrl + " does not answer as a Lumora server (HTTP " +
                      std::to_string(reply.code) + ").";
        }
        eng::log("social: login failed: %s", message.c_str());
        if (handle) answers_.session(handle, status, message, "");
    });
}

// Makes no request, so the answer comes before this returns. Calls still in the queue go out
// without "user_id", since sendNext() looks at userId_ only when it sends.
void ChorusManager::logoutFacebook(int64_t handle) {
    // The server keeps no session: forgetting the login here is the whole logout.
    userId_.clear();
    saveSession();
    if (handle) answers_.session(handle, chorus_status::kSessionClosed, "Logged out.", "");
}

void ChorusManager::getUserDetails(int64_t handle) {
    using namespace chorus_status;
    if (!sessionActive()) {
        if (handle) answers_.userDetails(handle, kDetailsError, "Not logged in to the Lumora server.", "");
        return;
    }
    call("/social/me", nullptr, [this, handle](const Reply& reply) {
        if (!handle) return;
        if (!reply.ok() || !isPlainId(reply.text("user_id"))) {
            answers_.userDetails(handle, kDetailsError, failureText(reply, "Cannot read your details"), "");
            return;
        }
        // "Anna Maria Smith": first name Anna, last name Maria Smith, so the full name is the name.
        const std::string name = reply.text("name");
        const size_t space = name.find(' ');
        // A name without a space goes whole into first_name and leaves last_name empty.
        const std::string first = space == std::string::npos ? name : name.substr(0, space);
        const std::string last = space == std::string::npos ? "" : name.substr(space + 1);
        const std::string record = "user_id;" + reply.text("user_id") + ";username;" + recordValue(name) +
                                   ";first_name;" + recordValue(first) + ";last_name;" + recordValue(last) +
                                   ";location;" + recordValue(reply.text("circle")) + ";";
        answers_.userDetails(handle, kDetailsSuccess, "Details of " + name + ".", record);
    });
}

void ChorusManager::sendRequestToFriends(int64_t handle, const std::string& ids, int type,
                                         const std::string& message, const std::string& data) {
    using namespace chorus_status;
    // A type outside 0 to 2 is handled as type 2, which keeps the status computed from it inside
    // the range of the contract.
    const int kind = type >= 0 && type <= 2 ? type : 2;
    // Each type has three statuses in a row: failed, silent, sent. Counting from 24, type 1 fails
    // with 24 + 3 = 27 and succeeds with 29.
    const int failed = kRequestFailedType0 + 3 * kind;
    const int sent = failed + 2;
    if (!sessionActive()) {
        if (handle) answers_.requestSent(handle, failed, "Not logged in", "");
        return;
    }
    const std::vector<std::string> pairs = splitAt(data, ',');
    // Capturing by reference works here because call() runs the field writer before it returns.
    // The reply handler runs later, when these locals may be gone, and so captures by value.
    const auto fields = [&](Writer& w) {
        w.Key("type");
        w.Int(kind);
        writeString(w, "message", message);
        w.Key("to");
        w.StartArray();
        // Ids that are not plain are left out; when none remain, "to" is sent as an empty array.
        for (const std::string& id : splitAt(ids, ','))
            if (isPlainId(id)) w.String(id.c_str());
        w.EndArray();
        w.Key("data");
        w.StartObject();
        // The data text alternates keys and values. A last key without a value is dropped: "a,1,b"
        // sends {"a":"1"}.
        for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
            w.Key(pairs[i].c_str(), static_cast<rapidjson::SizeType>(pairs[i].size()));
            w.String(pairs[i + 1].c_str(), static_cast<rapidjson::SizeType>(pairs[i + 1].size()));
        }
        w.EndObject();
    };
    call("/social/requests/send", fields, [this, handle, failed, sent](const Reply& reply) {
        if (!handle) return;
        // A request counts as sent only when the reply names at least one valid recipient; a
        // successful reply without one is answered as failed, with a text of its own.
        const std::string recipients = reply.ok() && reply.json.HasMember("recipients")
                                           ? joinIds(reply.json["recipients"])
                                           : std::string();
        if (reply.ok() && !recipients.empty()) {
            answers_.requestSent(handle, sent, "Invitation", recipients);
        } else if (reply.ok()) {
            answers_.requestSent(handle, failed, "Nobody else is in your circle yet", "");
        } else {
            answers_.requestSent(handle, failed, failureText(reply, "Invitation"), "");
        }
    });
}

void ChorusManager::setIncomingRequestCallback(int64_t idsHandle, int64_t dataHandle) {
    incomingIdsHandle_ = idsHandle;
    incomingDataHandle_ = dataHandle;
}

void ChorusManager::checkAnyIncomingRequest() {
    using namespace chorus_status;
    // Copied now, so the answer goes to the handle that was set when the check was made, even if
    // setIncomingRequestCallback() changes it before the reply arrives.
    const int64_t handle = incomingIdsHandle_;
    if (!sessionActive()) {
        if (handle) answers_.incomingRequests(handle, kIncomingFailed, "", "Not logged in.");
        return;
    }
    call("/social/requests", nullptr, [this, handle](const Reply& reply) {
        if (!handle) return;
        if (!reply.ok() || !reply.json.HasMember("request_ids")) {
            answers_.incomingRequests(handle, kIncomingFailed, "",
                                      failureText(reply, "Cannot check requests"));
            return;
        }
        // An empty list is still a success: the game gets the normal status with no ids.
        const std::string ids = joinIds(reply.json["request_ids"]);
        answers_.incomingRequests(handle, kIncomingIds, ids,
                                  ids.empty() ? "No new requests." : "New requests.");
    });
}

void ChorusManager::processRequestID(int64_t handle, const std::string& requestId) {
    using namespace chorus_status;
    // The id comes from the game and is checked before anything is sent. A refused one is handed
    // back unchanged, so the game can tell which request failed.
    if (!sessionActive() || !isPlainId(requestId)) {
        if (handle)
            answers_.requestReceived(handle, kReceiveFailed, requestId,
                                     sessionActive() ? "No such request." : "Not logged in.", "", "", "", "",
                                     "");
        return;
    }
    call(
        "/social/requests/receive", [&](Writer& w) { writeString(w, "request_id", requestId); },
        [this, handle, requestId](const Reply& reply) {
            if (!handle) return;
            if (!reply.ok()) {
                answers_.requestReceived(handle, kReceiveFailed, requestId,
                                         failureText(reply, "Cannot fetch the request"), "", "", "", "", "");
                return;
            }
            const auto& j = reply.json;
            std::string data;
            if (j.HasMember("data") && j["data"].IsObject()) {
                // Only members with string values enter the record: {"a":"1","n":5} becomes
                // "a;1;". Names are cleaned like values, as a semicolon in either would break the
                // pairs.
                for (const auto& member : j["data"].GetObject()) {
                    if (!member.value.IsString()) continue;
                    data += recordValue(member.name.GetString()) + ";" +
                            recordValue(member.value.GetString()) + ";";
                }
            }
            // A reply without a type is taken as type 0, because jsonInt() gives 0 for a missing
            // member.
            const int type = static_cast<int>(jsonInt(j, "type"));
            answers_.requestReceived(handle, receivedStatus(type), requestId,
                                     recordValue(jsonText(j, "message")), jsonText(j, "sender_id"),
                                     recordValue(jsonText(j, "sender_name")), jsonText(j, "receiver_id"),
                                     data, "");
        });
}

void ChorusManager::postMessageOnWall(int64_t handle, bool automatic, const std::vector<std::string>& texts) {
    using namespace chorus_status;
    if (!sessionActive()) {
        if (handle) answers_.message(handle, kMessageFailed, "Not logged in to the Lumora server.");
        return;
    }
    // The order is that of the game's arguments after the handle; moving an entry would send a
    // text under the wrong key.
    static constexpr const char* kFields[] = {"title",   "caption", "description",
                                              "message", "picture", "link"};
    const auto fields = [&](Writer& w) {
        // All the keys are sent each time. Two texts fill title and caption and leave the others
        // empty; texts beyond the last key are ignored.
        for (size_t i = 0; i < std::size(kFields); ++i)
            writeString(w, kFields[i], i < texts.size() ? texts[i] : "");
        w.Key("auto");
        w.Bool(automatic);
    };
    call("/social/wall", fields, [this, handle](const Reply& reply) {
        if (!handle) return;
        if (reply.ok())
            answers_.message(handle, kMessagePosted, "Posted on the wall.");
        else
            answers_.message(handle, kMessageFailed, failureText(reply, "Cannot post on the wall"));
    });
}

// The score is bounded before the cast, because converting a double that does not fit the integer
// type is undefined. 7.9 is posted as 7, -3 as 0, 5e9 as 2147483647, and NaN or an infinity as 0.
void ChorusManager::postScore(int64_t handle, double score) {
    using namespace chorus_status;
    if (!sessionActive()) {
        if (handle) answers_.message(handle, kMessageFailed, "Not logged in to the Lumora server.");
        return;
    }
    // The score is the unlocked level: a whole number, never negative.
    const double whole = std::isfinite(score) ? std::floor(std::clamp(score, 0.0, 2147483647.0)) : 0.0;
    const auto fields = [&](Writer& w) {
        w.Key("score");
        w.Int64(static_cast<int64_t>(whole));
    };
    call("/social/score", fields, [this, handle](const Reply& reply) {
        if (!handle) return;
        if (reply.ok())
            answers_.message(handle, kMessagePosted, "Score posted.");
        else
            answers_.message(handle, kMessageFailed, failureText(reply, "Cannot post the score"));
    });
}

void ChorusManager::deleteScore(int64_t handle) {
    using namespace chorus_status;
    if (!sessionActive()) {
        if (handle) answers_.message(handle, kMessageFailed, "Not logged in to the Lumora server.");
        return;
    }
    // The null writer leaves the body at "{}", so the request carries nothing but the credentials.
    call("/social/score/delete", nullptr, [this, handle](const Reply& reply) {
        if (!handle) return;
        if (reply.ok())
            answers_.message(handle, kMessagePosted, "Score deleted.");
        else
            answers_.message(handle, kMessageFailed, failureText(reply, "Cannot delete the score"));
    });
}

void ChorusManager::getHighScores(int64_t handle) {
    using namespace chorus_status;
    if (!sessionActive()) {
        if (handle)
            answers_.highScores(handle, kHighScoresNotLoggedIn, "Not logged in to the Lumora server.", "");
        return;
    }
    call("/social/friends", nullptr, [this, handle](const Reply& reply) {
        if (!handle) return;
        // A reply can succeed and still lack the list; the array is checked here because
        // GetArray() may be called on arrays only.
        if (!reply.ok() || !reply.json.HasMember("friends") || !reply.json["friends"].IsArray()) {
            answers_.highScores(handle, kHighScoresError,
                                failureText(reply, "Cannot fetch your friends' scores"), "");
            return;
        }
        std::string list;
        // Each friend adds one run of pairs, such as "user_id;7;name;Ann;score;3;installed;1;". An
        // entry without a plain id is skipped whole, so no run starts with an empty id.
        for (const auto& friendEntry : reply.json["friends"].GetArray()) {
            const std::string id = jsonText(friendEntry, "user_id");
            if (!isPlainId(id)) continue;
            list += "user_id;" + id + ";name;" + recordValue(jsonText(friendEntry, "name")) + ";score;" +
                    std::to_string(jsonInt(friendEntry, "score")) + ";installed;1;";
        }
        answers_.highScores(handle, kHighScoresSuccess, "Scores of your circle.", list);
    });
}

// The page the game names is ignored in favour of the server's own. The opener is optional:
// without one the address is only logged.
void ChorusManager::openFacebookPage(const std::string&) {
    const std::string url = pageUrl();
    if (opener_)
        opener_->open(url);
    else
        eng::log("social: the server's page is %s", url.c_str());
}

void ChorusManager::checkIfUserLikeFacebookPage(int64_t handle, const std::string&) {
    // The server keeps no likes; the game does nothing with this answer.
    if (handle)
        answers_.pageLike(handle, chorus_status::kPageNotLiked, "Likes are not kept on a Lumora server.");
}

// Makes no request of its own; the probe it reads also learns from the outcome of each call,
// reported in the callback that call() sets up.
bool ChorusManager::androidNetworkStatus(const std::string&) const {
    // On the desktop the network that matters is the social server, whatever address is asked.
    return probe_->reachable();
}

// At the limit, 46080 bytes become 61440 base64 characters, which leaves 4096 of the 65536 for the
// message, the credentials and the JSON around them.
void ChorusManager::postPhoto(int64_t handle, const std::string& file, const std::string& message) {
    using namespace chorus_status;
    // The server takes requests of up to 64 KiB; a photo travels base64-encoded inside one.
    constexpr size_t kLargestPhoto = 45 * 1024;
    std::string bytes;
    // A file that cannot be opened leaves `bytes` empty, so unreadable and empty files are refused
    // by the same test.
    if (std::ifstream in{file, std::ios::binary}) bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (!sessionActive() || bytes.empty() || bytes.size() > kLargestPhoto) {
        if (handle)
            answers_.photoPosted(handle, kPhotoFailed,
                                 !sessionActive() ? "Not logged in to the Lumora server."
                                                  : "The photo cannot be read or is larger than 45 KiB.");
        return;
    }
    const auto fields = [&](Writer& w) {
        writeString(w, "message", message);
        writeString(w, "photo", eng::base64Encode(bytes));
    };
    call("/social/wall", fields, [this, handle](const Reply& reply) {
        if (!handle) return;
        if (reply.ok())
            answers_.photoPosted(handle, kPhotoPosted, "Photo posted.");
        else
            answers_.photoPosted(handle, kPhotoFailed, failureText(reply, "Cannot post the photo"));
    });
}

// --- the one road to the server -----------------------------------------------------------------

void ChorusManager::call(const std::string& path, const FieldWriter& fields, ReplyHandler handler) {
    eng::HttpRequest request;
    request.method = eng::HttpMethod::Post;
    request.url = config_.serverUrl + path;
    // The call's own fields now; the credentials when it is sent (a login may come in between).
    request.body = jsonObject([&](Writer& w) {
        if (fields) fields(w);
    });
    request.tag = "social " + path;
    request.headers.push_back("Content-Type: application/json");
    request.headers.push_back("Accept: application/json");
    // The reply may arrive after the manager is destroyed. The weak pointer expires together with
    // alive_, so the callback has to test it before it touches a member.
    std::weak_ptr<bool> alive = alive_;
    request.callback = [this, alive, handler = std::move(handler)](const eng::HttpResponse& response) {
        if (alive.expired()) return;
        Reply reply;
        reply.code = response.code;
        reply.transportError = response.error;
        // Without an answer there is no body to parse; isJson stays false and Reply::ok() fails.
        if (response.code >= 0) {
            reply.json.Parse(response.body.c_str(), response.body.size());
            reply.isJson = !reply.json.HasParseError();
        }
        // Having answered is what counts here: even a 500 shows that the server can be reached.
        probe_->report(response.code >= 0);
        if (response.code < 0)
            eng::log("social: %s: no answer (%s)", response.tag.c_str(), response.error.c_str());
        // The slot is freed before the handler runs, so a handler that makes a new call does not
        // find it taken. Such a call may already send the front of the queue; the sendNext() below
        // then sees a request in flight and returns.
        inFlight_ = false;
        handler(reply);
        sendNext();
    };
    queue_.push_back(std::move(request));
    sendNext();
}

void ChorusManager::sendNext() {
    // One request at a time, in the order the game made them: a level posted and then the
    // friends' list asked for must come back with that level in it.
    if (inFlight_ || queue_.empty()) return;
    // Set before send(): if the callback ran inside it, setting the flag afterwards would leave
    // the queue blocked for good.
    inFlight_ = true;
    eng::HttpRequest request = std::move(queue_.front());
    queue_.pop_front();
    // The secret travels in the body, never in an address that could end up in a log.
    const bool login = request.url == config_.serverUrl + "/social/login";
    std::string credentials = jsonObject([&](Writer& w) {
        // A login goes out without the old id. A call queued behind a login carries the id which
        // that login brought, since its handler has run by then.
        if (!userId_.empty() && !login) writeString(w, "user_id", userId_);
        writeString(w, "secret", config_.secret);
    });
    credentials.pop_back(); // the closing brace: the call's fields follow
    // Joins two objects into one: {"secret":"x" and {"score":7} become {"secret":"x","score":7}. A
    // body of "{}" has no fields to add and gets only its brace back, as a comma there would make
    // the JSON invalid.
    request.body = credentials + (request.body.size() > 2 ? "," + request.body.substr(1) : "}");
    http_.send(std::move(request));
}

} // namespace desktop
