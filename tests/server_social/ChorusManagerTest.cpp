// The desktop social manager against a real lumora-server on a loopback port:
// two players of one circle log in, post their levels and see each other in the
// friends list; an invitation arrives at the other as an incoming request and
// is received once; a taken name, an absent server and a server that is not a
// Lumora server are answered with their failure statuses. Answers arrive from
// the engine's HTTP client on this (the main) thread.
#include "ServerHarness.h"

#include "desktop/social/ChorusManager.h"
#include "engine/host/NativeBridge.h"
#include "engine/io/Http.h"
#include "engine/io/Settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using desktop::ChorusManager;
namespace status = desktop::chorus_status;

// One callback flattened into data. texts holds the callback's strings in the order of its own
// parameters, so the same index means different things by kind: texts[1] is the user id of a
// "session" but the message of an "incoming" answer. The default values are what waitFor returns
// when time runs out.
struct Answer {
    std::string kind;
    int64_t handle = 0;
    int status = -1;
    std::vector<std::string> texts;
};

// Appends one entry per callback in order of arrival, so a test can address its answers by number.
// A manager calls this object long after its constructor has returned, so declare the recorder
// before the manager: locals are destroyed in reverse order, and the recorder then outlives it.
class RecordingAnswers : public desktop::ChorusAnswers {
  public:
    // waitFor returns references into this vector. Appending can move the entries, so such a
    // reference is good only until the next answer arrives; copy the Answer if it is still read
    // after another wait on the same recorder.
    std::vector<Answer> answers;

    void session(int64_t h, int s, const std::string& m, const std::string& id) override {
        add("session", h, s, {m, id});
    }
    void userDetails(int64_t h, int s, const std::string& m, const std::string& r) override {
        add("details", h, s, {m, r});
    }
    void requestSent(int64_t h, int s, const std::string& m, const std::string& ids) override {
        add("sent", h, s, {m, ids});
    }
    // The ids come before the message here, the other way round from requestSent, so the tests
    // read them from texts[0].
    void incomingRequests(int64_t h, int s, const std::string& ids, const std::string& m) override {
        add("incoming", h, s, {ids, m});
    }
    void requestReceived(int64_t h, int s, const std::string& id, const std::string& m,
                         const std::string& senderId, const std::string& senderName,
                         const std::string& receiverId, const std::string& data,
                         const std::string& spare) override {
        add("received", h, s, {id, m, senderId, senderName, receiverId, data, spare});
    }
    void message(int64_t h, int s, const std::string& m) override { add("message", h, s, {m}); }
    void highScores(int64_t h, int s, const std::string& m, const std::string& list) override {
        add("scores", h, s, {m, list});
    }
    void pageLike(int64_t h, int s, const std::string& m) override { add("like", h, s, {m}); }
    void photoPosted(int64_t h, int s, const std::string& m) override { add("photo", h, s, {m}); }

  private:
    void add(const char* kind, int64_t h, int s, std::vector<std::string> texts) {
        answers.push_back({kind, h, s, std::move(texts)});
    }
};

// Every test gets its own store, server process and settings directory. The settings object itself
// is one per process, so all managers within a test share it, which is how a later manager can
// find what an earlier one saved.
class ChorusManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id plus test name keep the directories apart when several tests or several runs
        // of the binary work at the same time.
        dir_ = std::filesystem::temp_directory_path() /
               ("lumora-chorus-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        eng::Settings::instance().setFile((dir_ / "settings.plist").string());
    }
    void TearDown() override {
        // Has to come before remove_all, so that no pending save is still writing into the
        // directory while it is deleted.
        eng::Settings::instance().waitForFlush();
        std::filesystem::remove_all(dir_);
    }

    // Makes a new secret on every call, so two calls with the same name and circle describe two
    // different devices. A test that wants the same player again must keep and reuse the returned
    // config. An empty url stands for the fixture's own server.
    desktop::SocialConfig configFor(const std::string& name, const std::string& circle,
                                    const std::string& url = "") {
        desktop::SocialConfig config;
        config.serverUrl = url.empty() ? "http://127.0.0.1:" + std::to_string(server_.port()) : url;
        config.playerName = name;
        config.circle = circle;
        config.secret = desktop::makeSecret();
        return config;
    }

    // Delivers HTTP completions on this thread until `answers` holds `count`
    // answers.
    static const Answer& waitFor(RecordingAnswers& answers, size_t count) {
        // The steady clock is not moved by changes of the system time, so the limit stays 20
        // seconds of real waiting.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // count is the total since the recorder was made, not the number of new answers: after two
        // answers, waitFor(a, 3) waits for one more, and waitFor(a, 2) returns at once without
        // delivering anything.
        while (answers.answers.size() < count && std::chrono::steady_clock::now() < deadline) {
            eng::HttpClient::instance().deliverCompleted();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_GE(answers.answers.size(), count) << "no answer arrived";
        // Static, so the reference returned after a timeout does not dangle.
        static const Answer none;
        // count starts at 1. The entry returned is the one with that number, even if more answers
        // have arrived meanwhile.
        return answers.answers.size() >= count ? answers.answers[count - 1] : none;
    }

    // Must stay above server_: members are built in order of declaration and destroyed in reverse,
    // so the store exists before the server that is given it and is still there when the server
    // goes.
    lumora::test::TestStore store_;
    lumora::test::ServerProcess server_{store_};
    std::filesystem::path dir_;
};

TEST_F(ChorusManagerTest, TwoPlayersOfACirclePostTheirLevelsAndSeeEachOther) {
    RecordingAnswers a, b;
    ChorusManager anna(configFor("Anna", "Family"), a, eng::Settings::instance(), nullptr);
    ChorusManager ben(configFor("Ben", "Family"), b, eng::Settings::instance(), nullptr);
    EXPECT_FALSE(anna.sessionActive());

    // The first argument is the handle that comes back with the answer; each call in this test
    // uses a different one, so a mixed-up answer would show.
    anna.loginFacebook(11, true);
    const Answer& annaIn = waitFor(a, 1);
    EXPECT_EQ(annaIn.kind, "session");
    EXPECT_EQ(annaIn.handle, 11);
    EXPECT_EQ(annaIn.status, status::kSessionOpened);
    EXPECT_EQ(annaIn.texts[1], anna.userId());
    EXPECT_TRUE(anna.sessionActive());
    ben.loginFacebook(12, true);
    // ASSERT, since nothing below makes sense if Ben is not logged in.
    ASSERT_EQ(waitFor(b, 1).status, status::kSessionOpened);

    anna.postScore(13, 5.0);
    // Waiting for the answer makes sure the score is on the server before a list is asked for.
    EXPECT_EQ(waitFor(a, 2).status, status::kMessagePosted);
    ben.postScore(14, 7.0);
    EXPECT_EQ(waitFor(b, 2).status, status::kMessagePosted);

    // A record is a flat run of key;value; pairs, with a semicolon after the last value too. The
    // score was posted as the double 5.0 but is listed as the whole number 5.
    const std::string annaEntry = "user_id;" + anna.userId() + ";name;Anna;score;5;installed;1;";
    const std::string benEntry = "user_id;" + ben.userId() + ";name;Ben;score;7;installed;1;";
    anna.getHighScores(15);
    const Answer& annaList = waitFor(a, 3);
    EXPECT_EQ(annaList.kind, "scores");
    EXPECT_EQ(annaList.status, status::kHighScoresSuccess);
    // Ben's 7 stands before Anna's 5, and the caller's own record is part of the list. The records
    // follow each other with no extra separator, so user_id is what marks the start of the next
    // one.
    EXPECT_EQ(annaList.texts[1], benEntry + annaEntry) << "best first, each a user_id-led record";
    ben.getHighScores(16);
    EXPECT_EQ(waitFor(b, 3).texts[1], benEntry + annaEntry);

    anna.getUserDetails(17);
    // The one-word name leaves last_name empty, which shows as two semicolons in a row, and the
    // circle is reported as the location.
    const Answer& details = waitFor(a, 4);
    EXPECT_EQ(details.status, status::kDetailsSuccess);
    EXPECT_EQ(details.texts[1],
              "user_id;" + anna.userId() + ";username;Anna;first_name;Anna;last_name;;location;Family;");
}

TEST_F(ChorusManagerTest, AnInvitationBecomesTheOthersIncomingRequestOnce) {
    RecordingAnswers a, b;
    ChorusManager anna(configFor("Anna", "Family"), a, eng::Settings::instance(), nullptr);
    ChorusManager ben(configFor("Ben", "Family"), b, eng::Settings::instance(), nullptr);
    anna.loginFacebook(1, true);
    ben.loginFacebook(1, true);
    // Both logins must be finished before the invitation goes out: the server picks the receivers
    // from the players it knows in the circle, and Ben is one only after his login.
    waitFor(a, 1);
    waitFor(b, 1);

    // The empty second argument names no receiver, so the invitation goes to the others of the
    // circle, here Ben alone. The last argument is a comma-separated list of alternating keys and
    // values.
    anna.sendRequestToFriends(21, "", 2, "Let play with me!!!", "gift,1,note,semi;colon");
    const Answer& sent = waitFor(a, 2);
    EXPECT_EQ(sent.kind, "sent");
    EXPECT_EQ(sent.status, 32);
    EXPECT_EQ(sent.texts[1], ben.userId());

    ben.setIncomingRequestCallback(31, 32);
    ben.checkAnyIncomingRequest();
    // A copy, not a reference: incoming.texts is read again after later answers have been appended
    // to b.
    const Answer incoming = waitFor(b, 2);
    EXPECT_EQ(incoming.kind, "incoming");
    EXPECT_EQ(incoming.handle, 31);
    EXPECT_EQ(incoming.status, status::kIncomingIds);
    ASSERT_FALSE(incoming.texts[0].empty());
    // Ids are joined by commas, so a text that is not empty and has no comma holds exactly one id.
    EXPECT_EQ(incoming.texts[0].find(','), std::string::npos) << "one request";

    ben.processRequestID(33, incoming.texts[0]);
    const Answer received = waitFor(b, 3);
    EXPECT_EQ(received.kind, "received");
    EXPECT_EQ(received.handle, 33);
    EXPECT_EQ(received.status, 49);
    // The data comes back in another notation. "gift,1,note,semi;colon" was sent as the pairs
    // gift=1 and note=semi;colon; on receipt semicolons separate the parts, so the semicolon
    // inside the value is turned into a comma, giving "gift;1;note;semi,colon;".
    EXPECT_EQ(received.texts,
              (std::vector<std::string>{incoming.texts[0], "Let play with me!!!", anna.userId(), "Anna",
                                        ben.userId(), "gift;1;note;semi,colon;", ""}));

    // Receiving used the request up, so the same id now fails, and the check that follows succeeds
    // with an empty id list: having no requests is not an error.
    ben.processRequestID(33, incoming.texts[0]);
    EXPECT_EQ(waitFor(b, 4).status, status::kReceiveFailed);
    ben.checkAnyIncomingRequest();
    const Answer& none = waitFor(b, 5);
    EXPECT_EQ(none.status, status::kIncomingIds);
    EXPECT_EQ(none.texts[0], "");

    // Alone in a circle, an invitation reaches nobody: the failed status of its
    // type.
    RecordingAnswers c;
    ChorusManager carl(configFor("Carl", "Alone"), c, eng::Settings::instance(), nullptr);
    carl.loginFacebook(1, true);
    waitFor(c, 1);
    carl.sendRequestToFriends(22, "", 0, "hi", "");
    EXPECT_EQ(waitFor(c, 2).status, 24);
}

// Anna logs in first and stays logged in through all the failures. That makes her name a taken
// one, and at the end shows that the failures of the other managers did not disturb her session.
TEST_F(ChorusManagerTest, FailuresAreAnsweredWithTheirStatusesAndLeaveNoSession) {
    RecordingAnswers a;
    ChorusManager anna(configFor("Anna", "Family"), a, eng::Settings::instance(), nullptr);
    anna.loginFacebook(1, true);
    ASSERT_EQ(waitFor(a, 1).status, status::kSessionOpened);

    // The same name with another device's secret.
    RecordingAnswers i;
    // Same name and circle as anna; only the new secret from configFor sets this manager apart.
    ChorusManager impostor(configFor("Anna", "Family"), i, eng::Settings::instance(), nullptr);
    impostor.loginFacebook(2, true);
    const Answer& refused = waitFor(i, 1);
    EXPECT_EQ(refused.status, status::kLoginRefused);
    EXPECT_NE(refused.texts[0].find("belongs to another player"), std::string::npos) << refused.texts[0];
    EXPECT_FALSE(impostor.sessionActive());

    // Nothing listening, and something that is not a Lumora server.
    const struct {
        std::string url;
        int status;
    } servers[] = {
        {"http://127.0.0.1:1", status::kLoginUnreachable},
        {"http://127.0.0.1:" + std::to_string(server_.port()) + "/elsewhere", status::kLoginBadServer}};
    // Each round has its own recorder and manager, so the counting of answers starts again at 1.
    for (const auto& bad : servers) {
        RecordingAnswers r;
        ChorusManager lost(configFor("Lost", "", bad.url), r, eng::Settings::instance(), nullptr);
        lost.loginFacebook(3, true);
        const Answer& answer = waitFor(r, 1);
        EXPECT_EQ(answer.status, bad.status) << bad.url;
        // The message has to name the address that was tried.
        EXPECT_NE(answer.texts[0].find(bad.url), std::string::npos) << answer.texts[0];
        EXPECT_FALSE(lost.sessionActive());
        lost.getHighScores(4);
        EXPECT_EQ(waitFor(r, 2).status, status::kHighScoresNotLoggedIn) << "nothing is asked without a login";
    }

    // A handle of 0 gets no answer, but the work is done.
    anna.postScore(0, 3.0);
    // The post gets no answer to wait for, so the list is requested right behind it. It must
    // already contain the new score, which means the two calls have to take effect in the order
    // they were made.
    anna.getHighScores(5);
    // Number 2 because the login was Anna's first answer and the post with handle 0 added none.
    const Answer& list = waitFor(a, 2);
    EXPECT_EQ(list.kind, "scores");
    EXPECT_NE(list.texts[1].find(";score;3;"), std::string::npos) << list.texts[1];
}

TEST_F(ChorusManagerTest, TheLoginOutlivesTheRunUntilLogout) {
    // One config for the managers below, because the session belongs to its secret as well as to
    // its name, circle and server.
    const auto config = configFor("Anna", "Family");
    std::string id;
    {
        RecordingAnswers a;
        ChorusManager anna(config, a, eng::Settings::instance(), nullptr);
        anna.loginFacebook(1, true);
        waitFor(a, 1);
        id = anna.userId();
    }
    RecordingAnswers a;
    ChorusManager again(config, a, eng::Settings::instance(), nullptr);
    // True straight from the constructor, with no login and no waiting: the session was read from
    // the settings that the first manager left behind.
    EXPECT_TRUE(again.sessionActive());
    EXPECT_EQ(again.userId(), id);
    // Only the circle differs; server, name and secret stay the same, so the circle alone must be
    // enough to make the saved login unusable.
    auto moved = config;
    moved.circle = "Work";
    RecordingAnswers m;
    EXPECT_FALSE(ChorusManager(moved, m, eng::Settings::instance(), nullptr).sessionActive())
        << "another circle needs a new login";

    again.logoutFacebook(2);
    // The first answer of this recorder, since the second manager never had to log in.
    EXPECT_EQ(waitFor(a, 1).status, status::kSessionClosed);
    RecordingAnswers after;
    // A further manager with the same config finds no session, so logging out cleared the saved
    // one and not just the state of that object.
    EXPECT_FALSE(ChorusManager(config, after, eng::Settings::instance(), nullptr).sessionActive());
}

TEST_F(ChorusManagerTest, EveryHostMethodIsInTheRegistryWithItsSignature) {
    RecordingAnswers a;
    ChorusManager anna(configFor("Anna", "Family"), a, eng::Settings::instance(), nullptr);
    auto& registry = eng::HostRegistry::instance();
    anna.registerIn(registry);
    // A JNI signature: a long (J) for the handle, six strings, and void (V) as the result. The
    // pieces are joined into one literal by the compiler.
    const char* six = "(JLjava/lang/String;Ljava/lang/String;Ljava/lang/"
                      "String;Ljava/lang/String;Ljava/lang/"
                      "String;Ljava/lang/String;)V";
    const std::pair<const char*, const char*> methods[] = {
        {"isFacebookSessionActive", "()Z"},
        {"loginFacebook", "(JZ)V"},
        {"logoutFacebook", "(J)V"},
        {"getUserDetails", "(JZ)V"},
        {"sendRequestToFriends", "(JLjava/lang/String;ILjava/lang/String;Ljava/lang/String;)V"},
        {"processRequestID", "(JLjava/lang/String;)V"},
        {"setIncomingRequestCallback", "(JJ)V"},
        {"checkAnyIncomingRequest", "()V"},
        {"postMessageOnWall", six},
        {"autoPostMessageOnWall", six},
        {"postScore", "(JD)V"},
        {"deleteScore", "(J)V"},
        {"getHighScores", "(J)V"},
        {"openFacebookPage", "(Ljava/lang/String;)V"},
        {"checkIfUserLikeFacebookPage", "(JLjava/lang/String;)V"},
        {"androidNetworkStatus", "(JLjava/lang/String;)Z"},
        {"postPhoto", "(JLjava/lang/String;Ljava/lang/String;)V"},
    };
    for (const auto& [name, signature] : methods)
        EXPECT_NE(registry.find(ChorusManager::kClassPath, name, signature), nullptr) << name;

    // Through the bridge, as the game calls: a login, then the wall post it
    // allows.
    auto& bridge = eng::NativeBridge::instance();
    EXPECT_EQ(bridge.callStaticBool(ChorusManager::kClassPath, "isFacebookSessionActive", "()Z"), false);
    // The arguments must match the signature in number, order and type: a long for J, then a bool
    // for Z.
    EXPECT_TRUE(bridge.callStaticVoid(ChorusManager::kClassPath, "loginFacebook", "(JZ)V", {41L, true}));
    EXPECT_EQ(waitFor(a, 1).status, status::kSessionOpened);
    EXPECT_TRUE(
        bridge.callStaticVoid(ChorusManager::kClassPath, "postMessageOnWall", six,
                              {42L, "Lumora", "Velmark", "", "I just scored 900 points on level 3", "", ""}));
    const Answer& posted = waitFor(a, 2);
    EXPECT_EQ(posted.handle, 42);
    EXPECT_EQ(posted.status, status::kMessagePosted);
    // Reads the page from the server directly, so the post is seen to have arrived there and not
    // only to have been answered.
    EXPECT_NE(server_.get("/social").body.find("I just scored 900 points on level 3"), std::string::npos);
    // The page button opens the server's page of the player's circle.
    EXPECT_EQ(anna.pageUrl(), "http://127.0.0.1:" + std::to_string(server_.port()) + "/social?circle=Family");

    // The network check never waits: it answers from the probe, which soon finds
    // the server.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Unlike waitFor, this loop delivers no HTTP completions: the probe finishes its round without
    // help from this thread. Asking before the first round is done could give an answer from
    // before the server was found.
    while (anna.probe().probesDone() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(bridge.callStaticBool(ChorusManager::kClassPath, "androidNetworkStatus",
                                    "(JLjava/lang/String;)Z", {0L, ""}),
              true);
    // The registry lives as long as the process, but anna ends with this test, so her entries must
    // go first. The test uses only EXPECT, so a failed check above does not skip this line.
    registry.unregisterClass(ChorusManager::kClassPath);
}

} // namespace
