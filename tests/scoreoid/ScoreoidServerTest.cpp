// The client against the real lumora-server on a loopback port, with the shipped definition file:
// the find-or-create login, friends' records, edits read back, the busy refusal, and hostile
// names that must come back unchanged without touching anyone else's record.
#include "scoreoid/ScoreoidFixture.h"

#include <cstdlib>

#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine_io/LoopbackServer.h"
#include "server/cases/ServerHarness.h"

using scoreoid_test::deliverAll;
using scoreoid_test::RecordingDelegate;

namespace {

eng::Value shippedDefinitions() {
    const auto text = eng::FileUtils::readFileAtPath(LUMORA_SOURCE_DIR "/resources/scoreoidApi.plist");
    std::optional<eng::Value> parsed = text ? eng::parsePlist(*text, "scoreoidApi.plist") : std::nullopt;
    EXPECT_TRUE(parsed && parsed->isDictionary());
    return parsed ? *parsed : eng::Value::dictionary();
}

struct ServerClient {
    eng::Ptr<Scoreoid> client;
    RecordingDelegate delegate;

    explicit ServerClient(const std::string& baseURL) {
        client = Scoreoid::create(scoreoid_test::settingsFor(baseURL), shippedDefinitions());
        client->setDelegate(&delegate);
    }
    /// Logs in as `name`, creating the record when it is missing.
    void logIn(const std::string& name) {
        ASSERT_TRUE(client->login(name, true));
        deliverAll();
        ASSERT_TRUE(client->isLoggedIn()) << name;
        delegate.heard.clear();
    }
    /// Sends one player-group call and returns what its answer said.
    scoreoid_test::Heard playerCall(const std::function<bool(Scoreoid&)>& call) {
        delegate.heard.clear();
        EXPECT_TRUE(call(*client));
        deliverAll();
        EXPECT_EQ(delegate.heard.size(), 1u);
        return delegate.heard.empty() ? scoreoid_test::Heard{} : delegate.heard.back();
    }
    eng::Ptr<Player> lookUp(const std::string& name) {
        const scoreoid_test::Heard heard = playerCall([&](Scoreoid& s) { return s.getPlayer(name); });
        EXPECT_EQ(heard.status, 1) << name << ": " << (heard.answer ? heard.answer->toJson() : "null");
        return Scoreoid::parsePlayer(heard.answer ? *heard.answer : eng::Value());
    }
};

/// One server per test, on SQLite in a temporary directory (or PostgreSQL when the server tests'
/// cluster is named in the environment).
class ScoreoidServer : public ::testing::Test {
  protected:
    /// Starts the server with extra options; its base URL.
    std::string startServer(const std::vector<std::string>& extra = {}) {
        server_.emplace(store_, extra);
        EXPECT_NE(server_->port(), 0) << server_->log();
        return server_->url("");
    }
    int port() const { return server_->port(); }

  private:
    const lumora::test::TestStore store_;
    std::optional<lumora::test::ServerProcess> server_;
};

} // namespace

TEST_F(ScoreoidServer, TheLoginFindsOrCreatesThePlayersRecord) {
    const std::string url = startServer();
    ASSERT_FALSE(HasFailure());

    // The process-wide client: build settings overridden by the environment, packaged definitions.
    ::setenv("LUMORA_SCOREOID_URL", url.c_str(), 1);
    eng::FileUtils::instance().addSearchPath(LUMORA_SOURCE_DIR "/resources");
    Scoreoid* shared = Scoreoid::GetInstance();
    ::unsetenv("LUMORA_SCOREOID_URL");
    RecordingDelegate delegate;
    shared->setDelegate(&delegate);
    {
        eng::LogCapture log;
        ASSERT_TRUE(shared->login("100000001", true));
        deliverAll();
        EXPECT_TRUE(log.contains("API: CREATE PLAYER"));
        EXPECT_TRUE(log.contains("API: CREATE PLAYER SUCCESS"));
        EXPECT_TRUE(log.contains("API: PAYER CREATED AND LOGIN SUCCESS"));
    }
    EXPECT_TRUE(shared->isLoggedIn());
    ASSERT_EQ(delegate.heard.size(), 1u);
    EXPECT_EQ(delegate.heard[0].operation, "available");
    EXPECT_EQ(Scoreoid::parsePlayer(*delegate.heard[0].answer)->username, "100000001");
    shared->setDelegate(nullptr);

    // The same player again: found at once, nothing created.
    ServerClient again(url);
    {
        eng::LogCapture log;
        again.logIn("100000001");
        EXPECT_TRUE(log.contains("API: LOGIN SUCCESS"));
        EXPECT_FALSE(log.contains("API: CREATE PLAYER"));
    }
    // Without createIfMissing a missing player stays missing.
    ServerClient lookupOnly(url);
    eng::LogCapture log;
    ASSERT_TRUE(lookupOnly.client->login("100000002", false));
    deliverAll();
    EXPECT_FALSE(lookupOnly.client->isLoggedIn());
    EXPECT_TRUE(log.contains("API: CREATE PLAYER FAILED"));
    EXPECT_EQ(lookupOnly.delegate.heard.size(), 0u);
}

TEST_F(ScoreoidServer, ALookupThatFailsAtTheHttpLevelGoesOnToCreate) {
    // The lookup goes to a port where nothing listens yet; its failure waits undelivered while the
    // server starts on that port, and the login's next steps reach the server.
    const int port = lumora_test::closedLoopbackPort();
    ServerClient c("http://127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(c.client->login("100000003", true));
    eng::HttpClient& http = eng::HttpClient::instance();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (http.readyCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(http.readyCount(), 1u);
    startServer({"--port", std::to_string(port)});
    ASSERT_EQ(this->port(), port);
    eng::LogCapture log;
    deliverAll();
    EXPECT_TRUE(log.contains("API: CREATE PLAYER"));
    EXPECT_TRUE(log.contains("API: PAYER CREATED AND LOGIN SUCCESS"));
    EXPECT_TRUE(c.client->isLoggedIn());
}

TEST_F(ScoreoidServer, FriendsRecordsEditsAndTheBusyRefusal) {
    const std::string url = startServer();
    ASSERT_FALSE(HasFailure());
    ServerClient ann(url);
    ann.logIn("200000001");
    ServerClient bob(url);
    bob.logIn("200000002");

    EXPECT_EQ(ann.lookUp("200000002")->username, "200000002");

    // A second lookup before the first is answered is refused and sends nothing.
    ASSERT_TRUE(ann.client->getPlayer("200000002"));
    EXPECT_FALSE(ann.client->getPlayer("200000001"));
    EXPECT_FALSE(ann.client->editPlayer("200000001", {{"current_level", "9"}}));
    EXPECT_EQ(eng::HttpClient::instance().pendingCount(), 1u);
    deliverAll();

    const scoreoid_test::Heard edited = ann.playerCall([](Scoreoid& s) {
        return s.editPlayer("200000001", {{"current_level", "7"}, {"unlocked_items", "100,80,10"}});
    });
    EXPECT_EQ(edited.status, 1) << (edited.answer ? edited.answer->toJson() : "null");
    eng::Ptr<Player> record = ann.lookUp("200000001");
    EXPECT_EQ(record->current_level, 7);
    EXPECT_EQ(record->unlocked_items, (std::vector<std::string>{"100", "80", "10"}));

    // An empty piece is dropped: the level changes, the stored scores stay.
    ann.playerCall([](Scoreoid& s) {
        return s.editPlayer("200000001", {{"current_level", "8"}, {"unlocked_items", ""}});
    });
    record = ann.lookUp("200000001");
    EXPECT_EQ(record->current_level, 8);
    EXPECT_EQ(record->unlocked_items, (std::vector<std::string>{"100", "80", "10"}));
    EXPECT_EQ(bob.lookUp("200000002")->current_level, 0);
}

TEST_F(ScoreoidServer, HostileNamesComeBackUnchangedAndTouchNoOtherRecord) {
    const std::string url = startServer();
    ASSERT_FALSE(HasFailure());
    ServerClient c(url);
    c.logIn("someone");
    ASSERT_EQ(c.playerCall([](Scoreoid& s) {
                   return s.editPlayer("someone", {{"last_name", "Victim"}, {"current_level", "5"}});
               }).status,
              1);

    std::string longName;
    while (longName.size() < 1000)
        longName += "ab&=%+ \xc3\xa9";
    longName.resize(1000);
    // Each name as the user name, in the first pair of the list (the "fields" field's own value)
    // and in a later pair (a field of its own). The long name goes only in a later pair: in the
    // first one its encoded text would pass the service's 2,000-character limit for one value.
    const struct {
        std::string username;
        std::string name;
    } cases[] = {
        {"x&username=someone", "x&username=someone"},
        {"a=b", "last=name=x"},
        {"100%25", "100% sure %41"},
        {"1+1", "1+1 = 2"},
        {" two words ", "  spaced  out  "},
        {"Zo\xc3\xab-\xc3\x9cnal", "\xe6\x9d\x8e \xc3\x9cnal \xf0\x9f\x98\x80"},
        {"mixed", "x&last_name=Hacked&current_level=99&username=someone"},
    };
    for (const auto& hostile : cases) {
        SCOPED_TRACE(hostile.username);
        const scoreoid_test::Heard created = c.playerCall([&](Scoreoid& s) {
            return s.createPlayer(hostile.username, {{"last_name", hostile.name}, {"email", hostile.name}});
        });
        EXPECT_EQ(created.status, 1) << (created.answer ? created.answer->toJson() : "null");
        const eng::Ptr<Player> back = c.lookUp(hostile.username);
        EXPECT_EQ(back->username, hostile.username);
        EXPECT_EQ(back->last_name, hostile.name);
        EXPECT_EQ(back->email, hostile.name);
    }
    const scoreoid_test::Heard created = c.playerCall([&](Scoreoid& s) {
        return s.createPlayer("long-one", {{"current_level", "1"}, {"last_name", longName}});
    });
    EXPECT_EQ(created.status, 1) << (created.answer ? created.answer->toJson() : "null");
    EXPECT_EQ(c.lookUp("long-one")->last_name, longName);

    // The social network's names reach the record through the login's own fields.
    const eng::Ptr<ChorusFBUser> user = ChorusFBUser::create();
    user->setProfileID("300000001");
    user->setFullName("x&username=someone&last_name=" + longName);
    user->setEmailID("a+b&email=@example.com");
    ServerClient social(url);
    ASSERT_TRUE(social.client->loginWithFBUser(user.get()));
    deliverAll();
    ASSERT_TRUE(social.client->isLoggedIn());
    const eng::Ptr<Player> own = social.lookUp("300000001");
    EXPECT_EQ(own->last_name, user->getFullName());
    EXPECT_EQ(own->email, "a+b&email=@example.com");

    // A user name past the service's 64 characters is refused as a whole.
    const scoreoid_test::Heard tooLong = c.playerCall([](Scoreoid& s) {
        return s.createPlayer(std::string(1000, 'u'), {{"last_name", "Long"}});
    });
    EXPECT_EQ(tooLong.status, 0);

    const eng::Ptr<Player> victim = c.lookUp("someone");
    EXPECT_EQ(victim->last_name, "Victim");
    EXPECT_EQ(victim->current_level, 5);
}

TEST_F(ScoreoidServer, EveryCallIsAnsweredInTheFormItsDefinitionDescribes) {
    const std::string url = startServer();
    ASSERT_FALSE(HasFailure());
    ServerClient c(url);
    c.logIn("400000001");
    using S = Scoreoid;
    // Each call with a field of its first item and that field's text; the shipped definitions
    // must take it from the server's answer. Calls run in order (the score is the later calls'
    // data); getNotification finds nothing on a fresh server, an error answer.
    const struct {
        std::function<bool(S&)> call;
        const char* field;
        const char* value;
    } cases[] = {
        {[](S& s) { return s.createScore("400000001", "1500", "android", "u1", "2"); }, "success",
         "The score has been saved"},
        {[](S& s) { return s.getScores("score", "desc", "10", "", "", "", ""); }, "score", "1500"},
        {[](S& s) { return s.getBestScores("score", "desc", "10", "", "", "", ""); }, "username",
         "400000001"},
        {[](S& s) { return s.countScores("", "", "", ""); }, "scores", "1"},
        {[](S& s) { return s.countBestScores("", "", "", ""); }, "best_scores", "1"},
        {[](S& s) { return s.getAverageScore("", "", "", ""); }, "average_score", "1500"},
        {[](S& s) { return s.getGame(); }, "players_count", "1"},
        {[](S& s) { return s.getGameField("name"); }, "name", "Lumora"},
        {[](S& s) { return s.getGameTop("best_score", "", "", ""); }, "number", "1500"},
        {[](S& s) { return s.getGameLowest("best_score", "", "", ""); }, "number", "1500"},
        {[](S& s) { return s.getGameAverage("best_score", "", "", ""); }, "number", "1500"},
        {[](S& s) { return s.getGameTotal("best_score", "", "", ""); }, "number", "1500"},
        {[](S& s) { return s.getNotification(); }, nullptr, nullptr},
        {[](S& s) { return s.getPlayers("username", "asc", "10", "", "", ""); }, "best_score", "1500"},
        {[](S& s) { return s.countPlayers("", "", ""); }, "players", "1"},
        {[](S& s) { return s.updatePlayerField("400000001", "current_level", "4"); }, "success",
         "The player field has been updated"},
        {[](S& s) { return s.getPlayerField("400000001", "current_level"); }, "current_level", "4"},
        {[](S& s) { return s.getPlayerScores("400000001", "", "", ""); }, "difficulty", "2"},
        {[](S& s) { return s.getPlayer("400000001", "", "", ""); }, "current_level", "4"},
        {[](S& s) { return s.deletePlayer("400000001"); }, "success", "The player has been deleted"},
    };
    for (const auto& test : cases) {
        c.delegate.heard.clear();
        ASSERT_TRUE(test.call(*c.client));
        deliverAll();
        ASSERT_EQ(c.delegate.heard.size(), 1u);
        const scoreoid_test::Heard& heard = c.delegate.heard[0];
        SCOPED_TRACE(heard.api);
        ASSERT_TRUE(heard.answer);
        if (!test.field) {
            EXPECT_EQ(heard.status, 0);
            continue;
        }
        EXPECT_EQ(heard.status, 1) << heard.answer->toJson();
        const eng::Value* result = heard.answer->find("result");
        ASSERT_TRUE(result && result->size() >= 1) << heard.answer->toJson();
        const eng::Value* field = result->asArray()[0].find(test.field);
        ASSERT_TRUE(field) << heard.answer->toJson();
        EXPECT_EQ(field->asString(), test.value);
    }
}
