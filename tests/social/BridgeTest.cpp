// The native bridge: outbound calls reach the host with the contract's signatures and
// arguments; the host's answers (through the in-process answer entries the exports share)
// become records, store work and delegate calls.
#include "social/ChorusManagerAnswers.h"

#include <gtest/gtest.h>

#include "engine/io/Log.h"
#include "social/ChorusCallbacks.h"
#include "social/SocialFixture.h"

namespace {

using eng::NativeArg;
using lumora_test::SocialTest;

// Adds the shared Chorus object and a lookup for one recorded call to SocialTest. Its host records
// what the library sends out, its delegate records what the library reports back, and most tests
// compare the two.
class ChorusBridge : public SocialTest {
  protected:
    // Bound while the fixture is built, after the SocialTest constructor has run, so
    // sharedObject() must already return an object then.
    Chorus& chorus = *Chorus::sharedObject();

    /// The single call of a method (fails the test otherwise).
    lumora_test::HostCall onlyCall(const std::string& method) {
        // The host keeps every call since the start of the test, so a test may use this only for a
        // method it has called once so far. The count check does not stop the test.
        const auto calls = host.callsOf(method);
        EXPECT_EQ(calls.size(), 1u) << method;
        // back() on an empty vector is undefined, so a missing call yields a default HostCall and
        // the comparison that follows fails in the normal way.
        return calls.empty() ? lumora_test::HostCall{} : calls.back();
    }
};

// The callback's own type picks the overload, so the tests write handle(...) for both kinds. The
// result is the number the library sends to the host and expects back with the answer.
int64_t handle(ChorusWrapper::TwoTextCallback callback) {
    return ChorusWrapper::handleOf(callback);
}
int64_t handle(ChorusWrapper::OneTextCallback callback) {
    return ChorusWrapper::handleOf(callback);
}

// Where an operation has an answer, its callback handle goes first and the plain arguments follow.
// Null texts must arrive as empty strings, and lists as one joined text.
TEST_F(ChorusBridge, OutboundCallsCarryTheContractsArguments) {
    using Args = std::vector<NativeArg>;
    // Login and logout share this session handle; the score deletion and both wall posts share the
    // message handle below.
    const int64_t session = handle(nativeFBSessionCallback);
    const int64_t message = handle(nativeFBMessageCallback);

    chorus.loginFacebook(true);
    // int64_t is long on some platforms and long long on others; the cast gives NativeArg the same
    // type on each.
    EXPECT_EQ(onlyCall("loginFacebook").args, (Args{NativeArg(static_cast<long long>(session)), true}));
    chorus.logoutFacebook();
    EXPECT_EQ(onlyCall("logoutFacebook").args, (Args{NativeArg(static_cast<long long>(session))}));
    chorus.getFBUserDetails(true);
    EXPECT_EQ(onlyCall("getUserDetails").args,
              (Args{NativeArg(static_cast<long long>(handle(nativeFBUserDetailCallBack))), true}));
    chorus.getHighScores();
    EXPECT_EQ(onlyCall("getHighScores").args,
              (Args{NativeArg(static_cast<long long>(handle(nativeFBHighScoreCallBack)))}));

    chorus.postScore(12);
    const auto score = onlyCall("postScore");
    // In JNI notation J is a long, D a double and V no result: the handle and the score go in,
    // nothing comes back. The integer 12 must therefore be widened to 12.0 before the call.
    EXPECT_EQ(score.signature, "(JD)V");
    // Fatal, because the next lines index args[1].
    ASSERT_EQ(score.args.size(), 2u);
    EXPECT_EQ(score.args[1].kind(), NativeArg::Kind::Double);
    EXPECT_EQ(score.args[1].asDouble(), 12.0);
    chorus.deleteScore();
    EXPECT_EQ(onlyCall("deleteScore").args, (Args{NativeArg(static_cast<long long>(message))}));

    auto data = ChorusTextDictionary::create();
    data->set("a", "1");
    data->set("b", "2");
    // The ids travel as one comma-joined text plus their count, so x and y become "x,y" and 2. The
    // dictionary is flattened the same way, key then value, in the order of insertion: "a,1,b,2".
    const std::vector<std::string> ids{"x", "y"};
    chorus.sendRequestToFriends(ChorusWrapper::FB_REQUEST::INVITE, "Join me", &ids, data.get());
    // With no message, ids or data the call still goes out, with a count of 0 and empty texts in
    // place of the nulls.
    chorus.sendRequestToFriends(ChorusWrapper::FB_REQUEST::GIFT, nullptr, nullptr, nullptr);
    const auto requests = host.callsOf("sendRequestToFriends");
    ASSERT_EQ(requests.size(), 2u);
    const auto requestHandle = NativeArg(static_cast<long long>(handle(nativeRequestSendCallback)));
    EXPECT_EQ(requests[0].args, (Args{requestHandle, "x,y", 2, "Join me", "a,1,b,2"}));
    EXPECT_EQ(requests[1].args, (Args{requestHandle, "", 0, "", ""}));

    // Six null texts give six empty strings after the handle, so the host receives seven arguments
    // whatever the caller left out.
    chorus.postMessageOnWall(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(onlyCall("postMessageOnWall").args,
              (Args{NativeArg(static_cast<long long>(message)), "", "", "", "", "", ""}));
    chorus.autoPostMessageOnWall("t", "c", "d", "m", "p", "l");
    EXPECT_EQ(onlyCall("autoPostMessageOnWall").args,
              (Args{NativeArg(static_cast<long long>(message)), "t", "c", "d", "m", "p", "l"}));

    eng::LogCapture log;
    // A photo without an image file is refused before the bridge: it is logged and the host sees
    // no call. A missing message, as in the second call, is allowed and becomes an empty text.
    chorus.postPhoto(nullptr, "m");
    EXPECT_TRUE(log.contains("Cannot post photo on Facebook with a imageFile"));
    EXPECT_TRUE(host.callsOf("postPhoto").empty());
    chorus.postPhoto("shot.png", nullptr);
    EXPECT_EQ(onlyCall("postPhoto").args,
              (Args{NativeArg(static_cast<long long>(handle(nativePostPhotoCallback))), "shot.png", ""}));

    chorus.checkUserLikedMyFBPage("page-1");
    EXPECT_EQ(onlyCall("checkIfUserLikeFacebookPage").args,
              (Args{NativeArg(static_cast<long long>(handle(nativeFBPageLikeCallback))), "page-1"}));
    chorus.checkIncomingRequest();
    // The one call here without a handle; it carries no arguments at all.
    EXPECT_EQ(onlyCall("checkAnyIncomingRequest").args, Args{});
    chorus.processIncomingRequest("r5");
    // Only the id is compared here; the handle in args[0] is checked by the test that fetches
    // incoming requests.
    EXPECT_EQ(onlyCall("processRequestID").args[1], NativeArg("r5"));
}

TEST_F(ChorusBridge, QueriesAndThePageFollowTheHostsAnswers) {
    // No answer is installed yet, so the query falls back to false.
    EXPECT_FALSE(chorus.isFacebookSessionActive());
    host.answers["isFacebookSessionActive"] = [](const auto&) { return NativeArg(true); };
    EXPECT_TRUE(chorus.isFacebookSessionActive());

    bool online = false;
    // Captures online by reference, so changing the variable later changes the host's answer
    // without installing a new one.
    host.answers["androidNetworkStatus"] = [&](const auto&) { return NativeArg(online); };
    chorus.openFacebookPage("page-1", true);
    EXPECT_TRUE(host.callsOf("openFacebookPage").empty()) << "no network, no page";
    // The flag stays false because the page was never opened; it is set only once the network
    // check has let the call through.
    EXPECT_FALSE(chorus.isCheckLikedFBPage());
    online = true;
    EXPECT_TRUE(chorus.checkNetworkStatusForHost(nullptr));
    chorus.openFacebookPage("page-1", true);
    EXPECT_EQ(onlyCall("openFacebookPage").args, (std::vector<NativeArg>{"page-1"}));
    EXPECT_TRUE(chorus.isCheckLikedFBPage());
    // Every probe carries handle 0 and an empty address, both the ones made by openFacebookPage
    // and the direct one that passed nullptr.
    for (const auto& probe : host.callsOf("androidNetworkStatus"))
        EXPECT_EQ(probe.args, (std::vector<NativeArg>{NativeArg(0LL), ""}));

    // A host without the methods: silent no-ops, false for the queries.
    eng::HostRegistry::instance().unregisterClass(chorus_host::kClassPath);
    // The installed answer would still say true, so false here shows that the lookup of the host
    // class itself failed and was handled.
    EXPECT_FALSE(chorus.isFacebookSessionActive());
    EXPECT_FALSE(chorus.checkNetworkStatusForHost("http://x.test"));
    chorus.loginFacebook(true);
    chorus.postScore(1);
    // The delegate hears nothing about calls that could not be made, not even a failed login.
    EXPECT_TRUE(delegate.events.empty());
}

TEST_F(ChorusBridge, LoginAnswers) {
    const int64_t session = handle(nativeFBSessionCallback);
    auto* requests = storeForUser("u1");
    ASSERT_NE(requests, nullptr);
    // A marker in u1's store: it shows later whether the store was kept or rebuilt.
    requests->addNewIncomingRequestIDs("kept");

    // The same user again leaves the request store as it is.
    chorus_answers::nativeFBSessionCallback(session, 8, "opened", "u1");
    // The same pointer means no rebuild took place. The next answer replaces the store, so
    // requests must not be used after this line.
    EXPECT_EQ(ChorusFBIncomingRequestManager::sharedManager(), requests);
    // Another user: stored, and the store is rebuilt for them.
    chorus_answers::nativeFBSessionCallback(session, 8, "opened", "u2");
    EXPECT_EQ(eng::Settings::instance().getString("FB_CURRENT_USER_ID", ""), "u2");
    // A rebuilt store could happen to sit at the old address, so the test looks for the missing
    // marker instead of comparing pointers.
    EXPECT_EQ(ChorusFBIncomingRequestManager::sharedManager()->getIncomingRequest("kept"), nullptr);
    // 8 without an id keeps the stored one.
    chorus_answers::nativeFBSessionCallback(session, 8, "opened", "");
    EXPECT_EQ(eng::Settings::instance().getString("FB_CURRENT_USER_ID", ""), "u2");
    chorus_answers::nativeFBSessionCallback(session, 10, "closed", "");
    // Each of the four answers is reported, including the repeated user and the one without an id.
    ASSERT_EQ(delegate.events.size(), 4u);
    EXPECT_EQ(delegate.events[0].status, 8);
    EXPECT_EQ(delegate.events[0].message, "opened");
    EXPECT_EQ(delegate.events[3].status, 10);
}

// Status 6 asks for another login. The library repeats the call with false as its second argument,
// and only the final outcome reaches the delegate.
TEST_F(ChorusBridge, StatusSixRetriesOnceSilently) {
    const int64_t session = handle(nativeFBSessionCallback);
    // The host asks for a retry every time, at once: one silent retry, then a failed login.
    host.answers["loginFacebook"] = [&](const std::vector<NativeArg>& args) {
        // Answers from inside the outbound call, so the library is re-entered before loginFacebook
        // has returned. The sequence is login true, 6, login false, 6, then one failed login;
        // without a limit on retries it would recurse without end.
        chorus_answers::nativeFBSessionCallback(args[0].asLong(), 6, "retry", "");
        return NativeArg();
    };
    chorus.loginFacebook(true);
    const auto logins = host.callsOf("loginFacebook");
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_TRUE(logins[0].args[1].asBool());
    EXPECT_FALSE(logins[1].args[1].asBool());
    ASSERT_EQ(delegate.eventsOf("session").size(), 1u);
    // The host's 6 is not passed on; the delegate sees the library's own failure status instead.
    EXPECT_EQ(delegate.eventsOf("session")[0].status, chorus_host::SESSION_LOGIN_FAILED);

    // A retry answered with success reports only the success.
    delegate.events.clear();
    host.answers["loginFacebook"] = [&](const std::vector<NativeArg>& args) {
        // The first call carries true and gets 6, the retry carries false and gets 8. The earlier
        // failure must not have used up this login's retry, or the delegate would see a failure
        // here.
        const bool silent = !args[1].asBool();
        chorus_answers::nativeFBSessionCallback(args[0].asLong(), silent ? 8 : 6, "m", "u9");
        return NativeArg();
    };
    chorus.loginFacebook(true);
    ASSERT_EQ(delegate.events.size(), 1u);
    EXPECT_EQ(delegate.events[0].status, 8);
    (void)session;
}

TEST_F(ChorusBridge, UserDetailsBecomeARecord) {
    const int64_t details = handle(nativeFBUserDetailCallBack);
    // The two names are compared only when user is true; for the other rows they are placeholders.
    struct Case {
        int status;
        const char* record;
        const char* userName;
        const char* firstName;
        bool user;
    };
    // Pieces are paired strictly by position. In the second row they are username, u, an empty
    // piece, first_name, A: the empty piece becomes a key with first_name as its value, A is left
    // over, and the first name stays empty. An unknown key such as nickname does not disturb the
    // pairs after it. Status 12 yields a user, 11 does not, even with a readable record.
    const Case cases[] = {
        {12, "username;u;first_name;A;", "u", "A", true},
        // Two separators in a row: an empty piece shifts the pairing after it.
        {12, "username;u;;first_name;A;", "u", "", true},
        {12, "nickname;n;username;v;", "v", "", true},
        {11, "username;u;", "", "", false},
    };
    for (const auto& c : cases) {
        delegate.events.clear();
        chorus_answers::nativeFBUserDetailsCallback(details, c.status, "msg", c.record);
        ASSERT_EQ(delegate.events.size(), 1u) << c.record;
        EXPECT_EQ(delegate.events[0].details[0], c.user ? "user" : "null") << c.record;
        // Without a user there is no record to read, so the name checks are skipped.
        if (!c.user) continue;
        EXPECT_EQ(delegate.user->getUserName(), c.userName) << c.record;
        EXPECT_EQ(delegate.user->getFirstName(), c.firstName) << c.record;
    }
}

// One status 45 answer lists the new ids, the library asks the host about each of them in turn,
// and each reply is stored and reported.
TEST_F(ChorusBridge, IncomingRequestsAreFetchedOneByOneAndStored) {
    // A current user is needed first; without one the ids are neither stored nor asked about.
    storeForUser("me");
    // The host answers each request-data question at once, with the handle it was given.
    host.answers["processRequestID"] = [](const std::vector<NativeArg>& args) {
        const std::string id = args[1].asString();
        // Builds every field from the id, so a value stored under the wrong request would show up
        // below.
        chorus_answers::nativeFacebookRequestReceived(args[0].asLong(), 49, id, "msg " + id, "s" + id,
                                                      "Sender " + id, "me", "gift;life;", "");
        return NativeArg();
    };
    const int64_t incoming = handle(nativeIncomingRequestCallback);
    chorus_answers::nativeIncomingRequestCallback(incoming, 45, "r1,r2", "two new");

    const auto incomingEvents = delegate.eventsOf("incomingRequest");
    ASSERT_EQ(incomingEvents.size(), 1u);
    // The detail is the number of ids found in "r1,r2".
    EXPECT_EQ(incomingEvents[0].details[0], "2");
    const auto asked = host.callsOf("processRequestID");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].args[1], NativeArg("r1"));
    EXPECT_EQ(asked[1].args[1], NativeArg("r2"));
    // The question carries the receive handle, not the incoming one that started the work, so the
    // reply goes to a different callback.
    EXPECT_EQ(asked[0].args[0].asLong(), ChorusWrapper::handleOf(nativeRequestReceiveCallback));
    const auto received = delegate.eventsOf("receiveRequest");
    ASSERT_EQ(received.size(), 2u);
    // This host answers inside the question, so r2's answer is told inside r1's handling.
    EXPECT_EQ(received[1].details, (std::vector<std::string>{"Sender r1", "gift=life"}));
    EXPECT_EQ(received[0].details, (std::vector<std::string>{"Sender r2", "gift=life"}));

    // Looked up again by id once all replies are handled, so the fields show what was kept and not
    // just what was reported.
    const auto stored = ChorusFBIncomingRequest::createForRequestID("r2");
    EXPECT_EQ(stored->getMessage(), "msg r2");
    EXPECT_EQ(stored->getSender()->getName(), "Sender r2");
    EXPECT_EQ(stored->getReceiverID(), "me");
    EXPECT_EQ(stored->getRequestType(), ChorusWrapper::FB_REQUEST::INVITE);
    EXPECT_TRUE(stored->isDataFetchedFromServer());
    // Each id is followed by a comma, the last one too.
    EXPECT_EQ(eng::Settings::instance().getString("FB_INCOMING_REQUEST_IDS", ""), "r1,r2,");

    // The types of the three statuses.
    const std::pair<int, ChorusWrapper::FB_REQUEST::TYPE> types[] = {{47, ChorusWrapper::FB_REQUEST::ASK},
                                                                     {48, ChorusWrapper::FB_REQUEST::GIFT}};
    for (const auto& [status, type] : types) {
        // r1 is already stored as an invite from status 49. Each pass overwrites it, so the type
        // read back comes from the newest answer: 47 gives ASK and 48 gives GIFT.
        chorus_answers::nativeFacebookRequestReceived(asked[0].args[0].asLong(), status, "r1", "m", "s", "n",
                                                      "me", "", "");
        EXPECT_EQ(ChorusFBIncomingRequest::createForRequestID("r1")->getRequestType(), type) << status;
    }
}

TEST_F(ChorusBridge, WithoutAUserIdStoreWorkIsSkippedButTheDelegateIsTold) {
    const int64_t incoming = handle(nativeIncomingRequestCallback);
    chorus_answers::nativeIncomingRequestCallback(incoming, 45, "r1", "new");
    chorus_answers::nativeIncomingRequestCallback(incoming, 44, "", "other");
    const auto events = delegate.eventsOf("incomingRequest");
    ASSERT_EQ(events.size(), 2u);
    // The host named r1, but with no user nothing was taken up, so the reported count is 0.
    EXPECT_EQ(events[0].details[0], "0");
    EXPECT_EQ(events[1].status, 44);
    EXPECT_TRUE(host.callsOf("processRequestID").empty());

    chorus_answers::nativeFacebookRequestReceived(ChorusWrapper::handleOf(nativeRequestReceiveCallback), 47,
                                                  "r1", "m", "s", "Sam", "me", "k;v;", "");
    ASSERT_EQ(delegate.eventsOf("receiveRequest").size(), 1u);
    // Both settings read back as the empty default: neither the request's data nor its id was
    // written, although the delegate was told.
    EXPECT_EQ(eng::Settings::instance().getString("FB_INCOMING_REQUEST_DATA_r1", ""), "");
    EXPECT_EQ(eng::Settings::instance().getString("FB_INCOMING_REQUEST_IDS", ""), "");
}

TEST_F(ChorusBridge, OtherAnswersReachTheirOperations) {
    // This list has no trailing separator; the last value, 7, must still be read.
    chorus_answers::nativeFBHighScoreCallback(handle(nativeFBHighScoreCallBack), 21, "scores",
                                              "user_id;1;name;A;score;5;user_id;2;name;B;score;7");
    ASSERT_EQ(delegate.friends.size(), 2u);
    EXPECT_EQ(delegate.friends[1]->getScore(), 7);
    chorus_answers::nativeRequestSentCallback(handle(nativeRequestSendCallback), 32, "sent", "x,y");
    EXPECT_EQ(delegate.eventsOf("sendRequest")[0].details, (std::vector<std::string>{"x", "y"}));

    // Lambdas without captures convert to plain function pointers, so three entries can share one
    // table. Each looks up its own handle, which is why the first parameter is unused and the loop
    // passes 0.
    const std::pair<void (*)(int64_t, int, std::string_view), const char*> oneText[] = {
        {[](int64_t, int s, std::string_view m) {
             chorus_answers::nativeFBMessageCallback(handle(nativeFBMessageCallback), s, m);
         },
         "message"},
        {[](int64_t, int s, std::string_view m) {
             chorus_answers::nativeFBPageLikeCallback(handle(nativeFBPageLikeCallback), s, m);
         },
         "pageLike"},
        {[](int64_t, int s, std::string_view m) {
             chorus_answers::nativePhotoPostCallback(handle(nativePostPhotoCallback), s, m);
         },
         "postPhoto"},
    };
    for (const auto& [answer, operation] : oneText) {
        answer(0, 3, "text");
        const auto events = delegate.eventsOf(operation);
        // Events are counted per operation, so nothing needs clearing between rows, and an answer
        // sent to the wrong operation leaves its own count at 0.
        ASSERT_EQ(events.size(), 1u) << operation;
        EXPECT_EQ(events[0].status, 3);
        EXPECT_EQ(events[0].message, "text");
    }
}

TEST_F(ChorusBridge, HostileAnswersAreIgnoredOrRepaired) {
    eng::LogCapture log;
    chorus_answers::nativeFBSessionCallback(0, 8, "zero", "u");
    // A handle that is not one of the library's callbacks is never called.
    chorus_answers::nativeFBSessionCallback(0x1234, 8, "bad", "u");
    // This handle is genuine but belongs to a two-text callback. Calling it as a one-text callback
    // would be undefined behaviour, so it has to be refused as well.
    chorus_answers::nativeFBMessageCallback(handle(nativeFBSessionCallback), 1, "wrong kind");
    EXPECT_TRUE(delegate.events.empty());
    EXPECT_TRUE(log.contains("unknown callback handle"));
    // The user id was not stored either, so the handle is checked before any store work.
    EXPECT_EQ(eng::Settings::instance().getString("FB_CURRENT_USER_ID", ""), "");

    // The bytes FF and FE never occur in UTF-8. Each one is replaced by U+FFFD, which is EF BF BD
    // when encoded, and the text around them is kept.
    chorus_answers::nativeFBMessageCallback(handle(nativeFBMessageCallback), 1, "bad \xff\xfe text");
    ASSERT_EQ(delegate.events.size(), 1u);
    EXPECT_EQ(delegate.events[0].message, "bad \xEF\xBF\xBD\xEF\xBF\xBD text");
    EXPECT_TRUE(log.contains("invalid UTF-8"));
    // The explicit length of 7 keeps the zero byte and "off" in the view; the library ends the
    // text at the zero byte, which leaves "cut".
    chorus_answers::nativeFBMessageCallback(handle(nativeFBMessageCallback), 1,
                                            std::string_view("cut\0off", 7));
    EXPECT_EQ(delegate.events[1].message, "cut");

    // Valid two-byte and four-byte sequences pass unchanged. A lone lead byte gives one
    // replacement; the overlong E0 80 80 and the surrogate ED A0 80 give one for each byte, three
    // in all.
    const std::pair<const char*, const char*> utf8[] = {
        {"plain", "plain"},
        {"\xC3\xA9", "\xC3\xA9"},
        {"\xC3", "\xEF\xBF\xBD"},
        {"\xE0\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& [in, out] : utf8)
        EXPECT_EQ(chorus_answers::repairedUtf8(in), out) << in;
}

} // namespace

namespace {

TEST_F(ChorusBridge, WithoutADelegateOnlyTheStoreWorkIsDone) {
    chorus.setFacebookDelegate(nullptr);
    // Storing this user id is what allows the request below to be stored and asked about.
    chorus_answers::nativeFBSessionCallback(handle(nativeFBSessionCallback), 8, "opened", "solo");
    EXPECT_EQ(eng::Settings::instance().getString("FB_CURRENT_USER_ID", ""), "solo");
    chorus_answers::nativeIncomingRequestCallback(handle(nativeIncomingRequestCallback), 45, "q1", "new");
    EXPECT_EQ(eng::Settings::instance().getString("FB_INCOMING_REQUEST_IDS", ""), "q1,");
    EXPECT_EQ(host.callsOf("processRequestID").size(), 1u);
    // The friend list arrives with nobody to hand it to; the answer must pass without touching the
    // null delegate.
    chorus_answers::nativeFBHighScoreCallback(handle(nativeFBHighScoreCallBack), 21, "s", "user_id;1;");
    EXPECT_TRUE(delegate.events.empty());
}

} // namespace
