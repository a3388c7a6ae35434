// The desktop host's social manager: the static methods of the host class the game's social
// bridge calls, provided in the in-process host registry and backed by a Lumora server's social
// service (players of one circle are friends). Each request goes to the server through the
// engine's HTTP client (a worker thread); each answer comes back on the game's main thread and
// reaches the game through ChorusAnswers with the contract's status codes. The network check
// answers at once from a background probe. Without a reachable server every request is answered
// with its failure status and a clear message; nothing on the device is touched.
#pragma once

#include "desktop/social/ChorusAnswers.h"
#include "desktop/social/ReachabilityProbe.h"
#include "desktop/social/SocialConfig.h"
#include "engine/io/Http.h"
#include "social/ChorusHostContract.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class HostRegistry;
class Settings;
} // namespace eng

namespace desktop {

class UrlOpener;

/// Statuses this host answers with where the game only passes them on (the rest are the
/// contract's: 5/7/9/8/10, 11/12, 24..32, 45, 47..49, 0/22).
namespace chorus_status {
inline constexpr int kLoginUnreachable = 5; // the server did not answer
inline constexpr int kLoginRefused = 7;     // the server said no (name taken, bad name)
inline constexpr int kLoginBadServer = 9;   // something answered, but not a Lumora server
inline constexpr int kSessionOpened = 8;
inline constexpr int kSessionClosed = 10;
inline constexpr int kDetailsError = 11;
inline constexpr int kDetailsSuccess = 12;
inline constexpr int kMessagePosted = 13;
inline constexpr int kMessageFailed = 14;
inline constexpr int kPageNotLiked = 16;
inline constexpr int kPhotoPosted = 17;
inline constexpr int kPhotoFailed = 18;
inline constexpr int kHighScoresSuccess = 21;
inline constexpr int kHighScoresError = chorus_host::HIGHSCORES_ERROR;
inline constexpr int kHighScoresNotLoggedIn = 0;
inline constexpr int kRequestFailedType0 = chorus_host::REQUEST_SENT_FIRST; // + 3 × type; +1 silent, +2 sent
inline constexpr int kIncomingFailed = 44;
inline constexpr int kIncomingIds = chorus_host::INCOMING_REQUEST_IDS;
inline constexpr int kReceiveFailed = 46;
/// Status of a received request of type 0, 1 or 2.
inline constexpr int receivedStatus(int type) {
    return type == 1   ? chorus_host::REQUEST_RECEIVED_TYPE_1
           : type == 0 ? chorus_host::REQUEST_RECEIVED_TYPE_0
                       : chorus_host::REQUEST_RECEIVED_TYPE_2;
}
} // namespace chorus_status

class ChorusManager {
  public:
    static constexpr const char* kClassPath = chorus_host::kClassPath;

    /// `opener` opens the server's page (may be null: the address is logged instead).
    ChorusManager(SocialConfig config, ChorusAnswers& answers, eng::Settings& settings, UrlOpener* opener,
                  eng::HttpClient& http = eng::HttpClient::instance());
    ~ChorusManager();
    ChorusManager(const ChorusManager&) = delete;
    ChorusManager& operator=(const ChorusManager&) = delete;

    /// Provides every static method of the host class in the registry.
    void registerIn(eng::HostRegistry& registry);

    bool sessionActive() const { return !userId_.empty(); }
    /// The server's id of the logged-in player (empty when logged out).
    const std::string& userId() const { return userId_; }
    const SocialConfig& config() const { return config_; }
    ReachabilityProbe& probe() { return *probe_; }
    /// The address `openFacebookPage` opens.
    std::string pageUrl() const;

    // The host methods, as the registry calls them.
    void loginFacebook(int64_t handle, bool interactive);
    void logoutFacebook(int64_t handle);
    void getUserDetails(int64_t handle);
    void sendRequestToFriends(int64_t handle, const std::string& ids, int type, const std::string& message,
                              const std::string& data);
    void processRequestID(int64_t handle, const std::string& requestId);
    void setIncomingRequestCallback(int64_t idsHandle, int64_t dataHandle);
    void checkAnyIncomingRequest();
    void postMessageOnWall(int64_t handle, bool automatic, const std::vector<std::string>& texts);
    void postScore(int64_t handle, double score);
    void deleteScore(int64_t handle);
    void getHighScores(int64_t handle);
    void openFacebookPage(const std::string& pageId);
    void checkIfUserLikeFacebookPage(int64_t handle, const std::string& pageId);
    bool androidNetworkStatus(const std::string& url) const;
    void postPhoto(int64_t handle, const std::string& file, const std::string& message);

    /// One answer of the server as the handlers see it.
    struct Reply;

  private:
    using ReplyHandler = std::function<void(const Reply&)>;
    using FieldWriter = std::function<void(rapidjson::Writer<rapidjson::StringBuffer>&)>;
    /// POSTs a JSON object of the player's credentials and `fields` to `path`; `handler` runs
    /// on the main thread with the answer.
    void call(const std::string& path, const FieldWriter& fields, ReplyHandler handler);
    void sendNext();
    void saveSession();
    /// Message for a request that could not be completed.
    std::string failureText(const Reply& reply, const char* what) const;

    SocialConfig config_;
    ChorusAnswers& answers_;
    eng::Settings& settings_;
    UrlOpener* opener_;
    eng::HttpClient& http_;
    std::unique_ptr<ReachabilityProbe> probe_;
    std::string userId_;
    std::deque<eng::HttpRequest> queue_;
    bool inFlight_ = false;
    int64_t incomingIdsHandle_ = 0;
    int64_t incomingDataHandle_ = 0;
    /// Answers still on their way when the manager goes are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// A value placed in a ";"-separated key/value text: a ";" inside would split it and shift every
/// pair after it, so it becomes ",".
std::string recordValue(const std::string& text);

} // namespace desktop
