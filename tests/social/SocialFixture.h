// Test support for the social-network link: a fresh game environment, a recording host social
// manager in the in-process registry (every call kept with its arguments, answers scripted per
// method) and a recording delegate registered with the facade.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/host/NativeBridge.h"
#include "engine/io/Settings.h"
#include "social/Chorus.h"
#include "social/ChorusFBIncomingRequestManager.h"
#include "social/ChorusHostContract.h"
#include "support/GameEnvironment.h"

namespace lumora_test {

// Places the social link between two recorders: calls to the host land in RecordingChorusHost, and
// results passed on by the facade land in RecordingDelegate. SocialTest owns both beside a fresh
// GameEnvironment and attaches the delegate before the test body runs. A test scripts replies in
// `answers`, triggers the code under test, then reads the outcome through callsOf or eventsOf.
struct HostCall {
    std::string method;
    std::string signature;
    std::vector<eng::NativeArg> args;
};

/// Every method of the host contract, recorded; `answers[name]` may reply (and return a value).
class RecordingChorusHost {
  public:
    using Answer = std::function<eng::NativeArg(const std::vector<eng::NativeArg>&)>;

    RecordingChorusHost() {
        for (const chorus_host::Method& method :
             {chorus_host::kIsFacebookSessionActive, chorus_host::kLoginFacebook,
              chorus_host::kLogoutFacebook, chorus_host::kGetUserDetails, chorus_host::kSendRequestToFriends,
              chorus_host::kProcessRequestID, chorus_host::kSetIncomingRequestCallback,
              chorus_host::kCheckAnyIncomingRequest, chorus_host::kPostMessageOnWall,
              chorus_host::kAutoPostMessageOnWall, chorus_host::kPostScore, chorus_host::kDeleteScore,
              chorus_host::kGetHighScores, chorus_host::kOpenFacebookPage,
              chorus_host::kCheckIfUserLikeFacebookPage, chorus_host::kAndroidNetworkStatus,
              chorus_host::kPostPhoto}) {
            // Name and signature are copied into strings that the handler owns, because the list
            // `method` refers to ends with the loop.
            const std::string name = method.name;
            const std::string signature = method.signature;
            eng::HostRegistry::instance().registerMethod(
                chorus_host::kClassPath, name, signature, [this, name, signature](const auto& args) {
                    // The call is noted before its answer runs, so calls made from inside an
                    // answer are listed after it.
                    calls.push_back({name, signature, args});
                    // Looked up at call time and by name alone, so a test may set or change an
                    // answer after construction. Without one, the host returns a default
                    // NativeArg.
                    const auto answer = answers.find(name);
                    return answer == answers.end() ? eng::NativeArg() : answer->second(args);
                });
        }
    }
    // The handlers hold `this`; left registered, they would write into a destroyed object.
    ~RecordingChorusHost() { eng::HostRegistry::instance().unregisterClass(chorus_host::kClassPath); }

    /// The calls of one method, in order.
    std::vector<HostCall> callsOf(const std::string& method) const {
        // Returns copies, so the result stays valid when further calls are recorded.
        std::vector<HostCall> found;
        for (const auto& call : calls)
            if (call.method == method) found.push_back(call);
        return found;
    }

    std::vector<HostCall> calls;
    std::map<std::string, Answer> answers;
};

/// Every delegate call, flattened to texts the tests compare.
struct RecordingDelegate : FacebookDelegate {
    // Callbacks without a status leave it at 0, and the photo and avatar callbacks put their path
    // in `message`.
    struct Event {
        std::string operation;
        int status = 0;
        std::string message;
        std::vector<std::string> details;
    };
    std::vector<Event> events;
    // Holds the user of the latest detail callback, or null if that callback brought none.
    eng::Ptr<ChorusFBUser> user;
    ChorusFBFriendList friends;

    void fbSessionCallback(int status, const char* message) override {
        // The text is turned into a std::string, so `message` must not be null; the same goes for
        // the other callbacks here.
        events.push_back({"session", status, message, {}});
    }
    void fbUserDetailCallback(int status, const char* message, ChorusFBUser* record) override {
        // A copy is kept because the raw pointer does not keep the record alive after the
        // callback.
        user = record ? record->copy() : nullptr;
        events.push_back({"userDetail", status, message, {record ? "user" : "null"}});
    }
    void fbUserPhotoCallback(const char* path) override { events.push_back({"photo", 0, path, {}}); }
    void fbUserAvatarCallback(const char* path) override { events.push_back({"avatar", 0, path, {}}); }
    void fbSendRequestCallback(int status, const char* message,
                               const std::vector<std::string>& ids) override {
        events.push_back({"sendRequest", status, message, ids});
    }
    void fbRecieveRequestCallback(int status, const char* message, const char* senderName,
                                  ChorusTextDictionary* data) override {
        // The sender's name comes first, then each entry as key=value: "Bea" with gift set to life
        // gives "Bea", "gift=life". A null dictionary and an empty one look alike here.
        std::vector<std::string> details{senderName};
        if (data) {
            for (const auto& [key, value] : data->entries())
                details.push_back(key + "=" + value);
        }
        events.push_back({"receiveRequest", status, message, details});
    }
    void fbIncomingRequestCallback(int status, const char* message, int pendingCount) override {
        events.push_back({"incomingRequest", status, message, {std::to_string(pendingCount)}});
    }
    void fbMessageCallback(int status, const char* message) override {
        events.push_back({"message", status, message, {}});
    }
    void fbHighScoresCallback(int status, const char* message, const ChorusFBFriendList& list) override {
        // The event carries just the size; the entries themselves are in `friends`, which each
        // callback replaces.
        friends = list;
        events.push_back({"highScores", status, message, {std::to_string(list.size())}});
    }
    void fbPageLikeCallback(int status, const char* message) override {
        events.push_back({"pageLike", status, message, {}});
    }
    void fbPostPhotoCallback(int status, const char* message) override {
        events.push_back({"postPhoto", status, message, {}});
    }

    std::vector<Event> eventsOf(const std::string& operation) const {
        std::vector<Event> found;
        for (const auto& event : events)
            if (event.operation == operation) found.push_back(event);
        return found;
    }
};

/// A game environment with the recording host and delegate in place; the request store starts
/// empty and no user id is stored.
class SocialTest : public ::testing::Test {
  protected:
    SocialTest() {
        // The members are already built here, so the settings point to this test's own file.
        // Rebuilding drops a manager left by an earlier test.
        ChorusFBIncomingRequestManager::rebuildManager();
        Chorus::sharedObject()->setFacebookDelegate(&delegate);
    }
    ~SocialTest() override {
        // The facade is shared and outlives the test, so it must let go of the delegate before
        // that member is destroyed.
        Chorus::sharedObject()->setFacebookDelegate(nullptr);
        // Cleared before the rebuild, which would otherwise build a manager for this test's user
        // again.
        eng::Settings::instance().setString("FB_CURRENT_USER_ID", "");
        ChorusFBIncomingRequestManager::rebuildManager();
    }

    /// Stores a current user id and builds the request store for it.
    ChorusFBIncomingRequestManager* storeForUser(const std::string& userId) {
        // Must come before the rebuild, which takes no argument and finds the user through this
        // setting.
        eng::Settings::instance().setString("FB_CURRENT_USER_ID", userId);
        return ChorusFBIncomingRequestManager::rebuildManager();
    }

    // Declared before `host` on purpose: building the environment clears the host registry, which
    // would remove the recorder's methods if they were registered first. Destruction runs in
    // reverse, so the host unregisters while the environment still exists.
    GameEnvironment environment;
    RecordingChorusHost host;
    RecordingDelegate delegate;
};

} // namespace lumora_test
