// The client against a loopback server that answers chosen texts: what each call sends, the busy
// flags, the login states, and answers that are cut, wrong or too large.
#include "scoreoid/ScoreoidFixture.h"

#include "engine/io/Log.h"
#include "engine_io/LoopbackServer.h"

using lumora_test::LoopbackServer;
using scoreoid_test::deliverAll;
using scoreoid_test::kBodyPrefix;
using scoreoid_test::RecordingDelegate;

namespace {

// Each test sets what the server answers on a path, makes a call on the client and delivers the
// answer, then compares what the server received, what the delegate heard and what was logged. The
// order matters: the route must be in place before the request goes out, and the busy flags and
// login states between steps can only be seen before delivery. Delivery goes through one
// HttpClient instance shared by all tests, so a request left pending would carry over into the
// next case. LoopbackClient bundles server, client and delegate, and its logIn() brings the client
// to the state in which calls are accepted.
const char* kFoundAnn = R"([{"Player": {"username": "ann", "current_level": 4}}])";

// Members are destroyed in reverse order, so the server outlives this struct's reference to the
// client that talks to it.
struct LoopbackClient {
    LoopbackServer server;
    eng::Ptr<Scoreoid> client;
    RecordingDelegate delegate;

    LoopbackClient() {
        client =
            Scoreoid::create(scoreoid_test::settingsFor(server.url("")), scoreoid_test::smallDefinitions());
        // The client is given the address of a member, so a LoopbackClient must stay where it was
        // built; a copy's client would still report to the first object's delegate.
        client->setDelegate(&delegate);
    }
    /// Logs in through a lookup that finds the player, then forgets that traffic.
    void logIn() {
        // This route stays in place after logIn() returns. A test that wants another answer from
        // getPlayer has to set the route again afterwards.
        server.route("/api/getPlayer", {200, kFoundAnn});
        // A failing ASSERT leaves only logIn(), not the test that called it, so the test goes on
        // with a client that is not logged in.
        ASSERT_TRUE(client->login("ann", false));
        deliverAll();
        ASSERT_TRUE(client->isLoggedIn());
        // A successful login is itself reported to the delegate, as "available". Clearing it lets
        // tests count from zero.
        delegate.heard.clear();
        sentBefore = server.received().size();
    }
    /// Requests the server received since logIn().
    std::vector<LoopbackServer::Received> sent() const {
        // Both iterators must come from one list, so the result is held in a local instead of
        // calling received() twice.
        const auto all = server.received();
        // With one login lookup sentBefore is 1, so the request at index 1 of the full list
        // becomes index 0 here.
        return {all.begin() + static_cast<long>(sentBefore), all.end()};
    }
    // Stays 0 until logIn() runs, in which case sent() returns everything the server received.
    size_t sentBefore = 0;
};

} // namespace

TEST(ScoreoidLoopback, EveryCallPostsItsFieldsToItsPathInItsGroup) {
    LoopbackClient c;
    c.logIn();
    // Replaces the answer left by logIn(). Otherwise the getPlayer cases would succeed with status
    // 1 while the loop expects -1 for every call.
    c.server.route("/api/getPlayer", {404, "no route"});
    using G = ScoreoidGroup;
    // The fields text is what must follow the common prefix in the body, in this exact order.
    // Arguments left out do not appear at all: getPlayer("u") sends only username=u, while the
    // form with four arguments also sends id, password and email.
    const struct {
        std::function<bool(Scoreoid&)> call;
        const char* api;
        G group;
        std::string fields;
    } cases[] = {
        {[](Scoreoid& s) { return s.getNotification(); }, "getNotification", G::Game, ""},
        {[](Scoreoid& s) { return s.getGameTotal("f", "s", "e", "p"); }, "getGameTotal", G::Game,
         "field=f&start_date=s&end_date=e&platform=p"},
        {[](Scoreoid& s) { return s.getGameLowest("f", "s", "e", "p"); }, "getGameLowest", G::Game,
         "field=f&start_date=s&end_date=e&platform=p"},
        {[](Scoreoid& s) { return s.getGameTop("f", "s", "e", "p"); }, "getGameTop", G::Game,
         "field=f&start_date=s&end_date=e&platform=p"},
        {[](Scoreoid& s) { return s.getGameAverage("f", "s", "e", "p"); }, "getGameAverage", G::Game,
         "field=f&start_date=s&end_date=e&platform=p"},
        {[](Scoreoid& s) { return s.getPlayers("ob", "o", "l", "s", "e", "p"); }, "getPlayers", G::Game,
         "order_by=ob&order=o&limit=l&start_date=s&end_date=e&platform=p"},
        {[](Scoreoid& s) { return s.getGameField("f"); }, "getGameField", G::Game, "field=f"},
        {[](Scoreoid& s) { return s.getGame(); }, "getGame", G::Game, ""},
        {[](Scoreoid& s) { return s.getPlayerField("u", "f"); }, "getPlayerField", G::Player,
         "username=u&field=f"},
        {[](Scoreoid& s) { return s.getPlayerScores("u", "s", "e", "d"); }, "getPlayerScores", G::Player,
         "username=u&start_date=s&end_date=e&difficulty=d"},
        {[](Scoreoid& s) { return s.deletePlayer("u"); }, "deletePlayer", G::Player, "username=u"},
        {[](Scoreoid& s) { return s.getPlayer("u", "i", "pw", "m"); }, "getPlayer", G::Player,
         "username=u&id=i&password=pw&email=m"},
        {[](Scoreoid& s) { return s.getPlayer("u"); }, "getPlayer", G::Player, "username=u"},
        {[](Scoreoid& s) {
             // The pair with the empty value is left out of the body, so only current_level=3 is
             // sent.
             return s.editPlayer("42", {{"current_level", "3"}, {"unlocked_items", ""}});
         },
         "editPlayer", G::Player, "username=42&fields=current_level=3"},
        {[](Scoreoid& s) { return s.countPlayers("s", "e", "p"); }, "countPlayers", G::Player,
         "start_date=s&end_date=e&platform=p"},
        {[](Scoreoid& s) { return s.updatePlayerField("u", "f", "v"); }, "updatePlayerField", G::Player,
         "username=u&field=f&value=v"},
        {[](Scoreoid& s) {
             // Only the first pair stands behind "fields=". The second follows after "&" as a
             // field of its own, which gives fields=last_name=L&email=m.
             return s.createPlayer("u", {{"last_name", "L"}, {"email", "m"}});
         },
         "createPlayer", G::Player, "username=u&fields=last_name=L&email=m"},
        {[](Scoreoid& s) { return s.countBestScores("s", "e", "p", "d"); }, "countBestScores", G::Score,
         "start_date=s&end_date=e&platform=p&difficulty=d"},
        {[](Scoreoid& s) { return s.getAverageScore("s", "e", "p", "d"); }, "getAverageScore", G::Score,
         "start_date=s&end_date=e&platform=p&difficulty=d"},
        {[](Scoreoid& s) { return s.countScores("s", "e", "p", "d"); }, "countScores", G::Score,
         "start_date=s&end_date=e&platform=p&difficulty=d"},
        {[](Scoreoid& s) { return s.getBestScores("ob", "o", "l", "s", "e", "p", "d"); }, "getBestScores",
         G::Score, "order_by=ob&order=o&limit=l&start_date=s&end_date=e&platform=p&difficulty=d"},
        {[](Scoreoid& s) { return s.getScores("ob", "o", "l", "s", "e", "p", "d"); }, "getScores", G::Score,
         "order_by=ob&order=o&limit=l&start_date=s&end_date=e&platform=p&difficulty=d"},
        {[](Scoreoid& s) { return s.createScore("u", "10", "p", "q", "d"); }, "createScore", G::Score,
         "username=u&score=10&platform=p&unique_id=q&difficulty=d"},
    };
    // Indexed by the numeric value of ScoreoidGroup, so the order must follow the enumerators:
    // Score is 0, Player 1 and Game 2. Reordering the enum breaks the lookup in the loop.
    const char* operations[] = {"score", "player", "game"};
    eng::LogCapture log;
    for (const auto& call : cases) {
        SCOPED_TRACE(call.api);
        // The server's list grows across the cases, so each case checks for exactly one more
        // request than before.
        const size_t before = c.sent().size();
        ASSERT_TRUE(call.call(*c.client));
        // Must be checked before deliverAll(), since delivering the answer is what frees the
        // group.
        EXPECT_TRUE(c.client->isBusy(call.group));
        deliverAll();
        EXPECT_FALSE(c.client->isBusy(call.group));
        const auto sent = c.sent();
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().method, "POST");
        EXPECT_EQ(sent.back().path, std::string("/api/") + call.api);
        // A call without fields sends the prefix alone, with no trailing "&".
        EXPECT_EQ(sent.back().body, call.fields.empty() ? kBodyPrefix : kBodyPrefix + "&" + call.fields);
        EXPECT_NE(sent.back().headers.find("application/x-www-form-urlencoded; charset=utf-8"),
                  std::string::npos);
        ASSERT_FALSE(c.delegate.heard.empty());
        // The delegate is not cleared between cases, so the newest entry is the one that belongs
        // to this call.
        EXPECT_EQ(c.delegate.heard.back().operation, operations[static_cast<int>(call.group)]);
        EXPECT_EQ(c.delegate.heard.back().api, call.api);
        EXPECT_EQ(c.delegate.heard.back().status, -1); // the server knows no call now: 404
    }
    EXPECT_FALSE(log.contains("3d9649e86a5a02b44381284148ef0b691a7ef55c")) << "the API key is a secret";
}

TEST(ScoreoidLoopback, ACallIsRefusedWhileItsGroupIsBusyOrNoLoginHasSucceeded) {
    LoopbackClient c;
    // Without a login both calls return false at once, and the server sees no request.
    EXPECT_FALSE(c.client->getPlayer("bob"));
    EXPECT_FALSE(c.client->createScore("ann", "10", "", "", ""));
    EXPECT_TRUE(c.server.received().empty());

    c.logIn();
    ASSERT_TRUE(c.client->getPlayer("bob"));
    // The flag belongs to the group and not to the single call: the pending lookup of bob blocks
    // another lookup and also editPlayer.
    EXPECT_FALSE(c.client->getPlayer("carol"));
    EXPECT_FALSE(c.client->editPlayer("ann", {{"current_level", "5"}}));
    EXPECT_TRUE(c.client->getGame()); // another group is free
    deliverAll();
    const auto sent = c.sent();
    // Of the four calls made since the login only getPlayer("bob") and getGame() went out; refused
    // calls are not queued for later.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body, kBodyPrefix + "&username=bob");
    ASSERT_EQ(c.delegate.heard.size(), 2u);
    for (const auto& heard : c.delegate.heard) {
        // No route was set for getGame, so its answer is not compared here.
        if (heard.operation != "player") continue;
        EXPECT_EQ(heard.status, 1);
        // The client reshapes the answer by its definitions: the "Player" wrapper is gone and the
        // number 4 has become the text "4". The name is ann although bob was asked for, because
        // the route answers every lookup alike.
        EXPECT_EQ(heard.answer->find("result")->toJson(), R"([{"username":"ann","current_level":"4"}])");
    }

    // The receiver may send the next request of the group from inside its callback.
    bool sentFromCallback = false;
    // The group has to be free before the delegate is called, or the lookup of dave would be
    // refused. Once the flag is set, || skips the call, so dave's own answer does not start a
    // further request; without that each answer would send another and delivery would not run dry.
    c.delegate.onPlayer = [&] { sentFromCallback = sentFromCallback || c.client->getPlayer("dave"); };
    ASSERT_TRUE(c.client->getPlayer("carol"));
    deliverAll();
    EXPECT_TRUE(sentFromCallback);
}

TEST(ScoreoidLoopback, AnswersThatAreCutWrongOrTooLargeEndCleanly) {
    // Status -1 means that no usable answer arrived, 0 an answer that carries a message, and 1 a
    // result. The same kind of HTML page gives -1 with code 502 but 0 with code 200, where it
    // fails only in parsing. The large body is "[", 10,485,760 spaces and "]", which is valid
    // JSON, so its -1 comes from the size and not from the content.
    const struct {
        const char* name;
        LoopbackServer::Answer answer;
        int status;
        const char* message; // for status 0
    } cases[] = {
        {"cut JSON", {200, R"([{"Player": {"username": "a)"}, 0, "parse error"},
        {"cut transfer", {200, R"([{"Player": {})", {"Content-Length: 400"}, false}, -1, ""},
        {"HTML error page",
         {502, "<html><body><h1>502 Bad Gateway</h1></body></html>", {"Content-Type: text/html"}},
         -1,
         ""},
        {"HTML with 200", {200, "<!DOCTYPE html><html><body>Maintenance</body></html>"}, 0, "parse error"},
        {"empty body", {200, ""}, 0, "parse error"},
        {"10 MB body", {200, "[" + std::string(10 << 20, ' ') + "]"}, -1, ""},
        {"error member", {200, R"({"error": "The API key is not valid"})"}, 0, "The API key is not valid"},
        {"a 64-bit integer", {200, R"([{"Player": {"big": 12345678901234567}}])"}, 1, ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        LoopbackClient c;
        c.logIn();
        // Set only after logIn(), which needs the answer that finds the player.
        c.server.route("/api/getPlayer", test.answer);
        eng::LogCapture log;
        ASSERT_TRUE(c.client->getPlayer("ann"));
        deliverAll();
        EXPECT_FALSE(c.client->isBusy(ScoreoidGroup::Player));
        ASSERT_EQ(c.delegate.heard.size(), 1u);
        const scoreoid_test::Heard& heard = c.delegate.heard[0];
        EXPECT_EQ(heard.status, test.status);
        EXPECT_EQ(heard.api, "getPlayer");
        // With -1 the delegate gets a null answer, and the details are found only in the log.
        if (test.status == -1) {
            EXPECT_FALSE(heard.answer);
            EXPECT_TRUE(log.contains("response failed"));
            EXPECT_TRUE(log.contains("error buffer: "));
        } else if (test.status == 0) {
            ASSERT_TRUE(heard.answer);
            EXPECT_EQ(heard.answer->find("message")->asString(), test.message);
        } else {
            // 12345678901234567 lies above 2^53 and is odd, so a double cannot hold it. The exact
            // digits show that the value did not pass through one.
            EXPECT_EQ(heard.answer->find("result")->toJson(), R"([{"big":"12345678901234567"}])");
        }
        EXPECT_TRUE(c.client->getPlayer("ann")) << "the group is free again";
        // Drains the extra request before this client and its server go away at the end of the
        // case.
        deliverAll();
    }
}

TEST(ScoreoidLoopback, TheLoginFindsOrCreatesThePlayer) {
    const char* kCreated = R"({"success": "The player has been created"})";
    const char* kMissing = R"({"error": "Player not found"})";
    // An error member and an HTTP 500 on the first lookup both count as a missing player, so both
    // go on to create when createIfMissing is set. The path list also proves the negative cases: a
    // createPlayer that should not happen would show up as an extra entry.
    const struct {
        const char* name;
        bool createIfMissing;
        std::vector<LoopbackServer::Answer> lookups; // first and, after creating, second lookup
        LoopbackServer::Answer create;
        std::vector<std::string> paths;
        const char* logLine;
        bool loggedIn;
    } cases[] = {
        {"found", true, {{200, kFoundAnn}}, {}, {"/api/getPlayer"}, "API: LOGIN SUCCESS", true},
        {"missing, not created",
         false,
         {{200, kMissing}},
         {},
         {"/api/getPlayer"},
         "API: CREATE PLAYER FAILED",
         false},
        {"missing, created",
         true,
         {{200, kMissing}, {200, kFoundAnn}},
         {200, kCreated},
         {"/api/getPlayer", "/api/createPlayer", "/api/getPlayer"},
         "API: PAYER CREATED AND LOGIN SUCCESS",
         true},
        {"lookup fails at the HTTP level, created",
         true,
         {{500, "down"}, {200, kFoundAnn}},
         {200, kCreated},
         {"/api/getPlayer", "/api/createPlayer", "/api/getPlayer"},
         "API: PAYER CREATED AND LOGIN SUCCESS",
         true},
        {"creating refused",
         true,
         {{200, kMissing}},
         {200, R"({"error": "Username already exists"})"},
         {"/api/getPlayer", "/api/createPlayer"},
         "API: LOGIN FAILED",
         false},
        {"created but not found",
         true,
         {{200, kMissing}, {200, kMissing}},
         {200, kCreated},
         {"/api/getPlayer", "/api/createPlayer", "/api/getPlayer"},
         "API: LOGIN FAILED",
         false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        LoopbackClient c;
        c.server.route("/api/getPlayer", test.lookups[0]);
        c.server.route("/api/createPlayer", test.create);
        eng::LogCapture log;
        ASSERT_TRUE(c.client->login("ann", test.createIfMissing));
        // The state is 1 while the first lookup runs, 2 once the login has gone on to creating,
        // and 0 when it has ended either way.
        EXPECT_EQ(c.client->getLoginState(), 1);
        EXPECT_FALSE(c.client->login("ann", true)) << "a second login while one runs";
        // The second lookup gets its own answer: deliver step by step and switch the route.
        while (eng::HttpClient::instance().pendingCount() > 0) {
            // State 2 is seen after the first lookup's answer was delivered and before the second
            // lookup is sent, which is the moment to change the route. deliverAll() would run
            // through all steps without giving this chance.
            if (c.client->getLoginState() == 2 && test.lookups.size() > 1)
                c.server.route("/api/getPlayer", test.lookups[1]);
            // Delivering an answer lets the login send its next request, so the pending count
            // stays above zero until the last step is done.
            eng::HttpClient::instance().deliverCompleted();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(c.client->getLoginState(), 0);
        EXPECT_EQ(c.client->isLoggedIn(), test.loggedIn);
        // The texts are compared as the client writes them, including the spelling "PAYER".
        EXPECT_TRUE(log.contains(test.logLine));
        std::vector<std::string> paths;
        for (const auto& request : c.server.received()) {
            paths.push_back(request.path);
            // The lookup and the create request carry the same body, since this login knows
            // nothing of the player but the name.
            EXPECT_EQ(request.body, kBodyPrefix + "&username=ann");
        }
        EXPECT_EQ(paths, test.paths);
        ASSERT_EQ(c.delegate.heard.size(), test.loggedIn ? 1u : 0u) << "a failed login is not reported";
        // Even when the player had to be created, the delegate hears one entry, for the lookup
        // that found the record. The failed first lookup and the createPlayer answer stay internal
        // to the login.
        if (test.loggedIn) {
            EXPECT_EQ(c.delegate.heard[0].operation, "available");
            EXPECT_EQ(c.delegate.heard[0].api, "getPlayer");
            EXPECT_EQ(c.delegate.heard[0].status, 1);
        }
    }

    LoopbackClient c;
    EXPECT_FALSE(c.client->login("", true));
    // An empty name is refused before any state changes, so the client remains idle and can log in
    // right after.
    EXPECT_EQ(c.client->getLoginState(), 0);
    c.logIn();
    EXPECT_FALSE(c.client->login("", true));
    EXPECT_FALSE(c.client->isLoggedIn()) << "every login attempt clears the logged-in state first";
}

TEST(ScoreoidLoopback, TheSocialNetworkLoginCreatesTheRecordFromTheUser) {
    LoopbackClient c;
    const eng::Ptr<ChorusFBUser> user = ChorusFBUser::create();
    user->setProfileID("1234567890");
    // The names and the address contain characters that have a meaning in a form body (&, = and
    // +), so they would split or alter the fields if sent as they are.
    user->setFirstName("Ann & Bob");
    user->setLastName("O'Neil=Smith");
    user->setEmailID("a+b@example.com");
    c.server.route("/api/getPlayer", {200, R"({"error": "Player not found"})"});
    c.server.route("/api/createPlayer", {200, R"({"success": "The player has been created"})"});
    eng::LogCapture log;
    ASSERT_TRUE(c.client->loginWithFBUser(user.get()));
    // The profile id serves as the user name and is set as soon as the login starts, before any
    // answer.
    EXPECT_EQ(c.client->getUserName(), "1234567890");
    EXPECT_TRUE(log.contains("SCOREOID Login - Request username=1234567890"));

    // Refused while the login runs, for a null user and for a user without a profile id.
    EXPECT_FALSE(c.client->loginWithFBUser(user.get()));
    EXPECT_FALSE(c.client->loginWithFBUser(nullptr));
    EXPECT_TRUE(log.contains("SCOREOID Login - Login status is not IDLE"));
    while (eng::HttpClient::instance().pendingCount() > 0) {
        // The record found is ann's and not 1234567890's, and the login still succeeds: it goes by
        // a player being found, without comparing the names.
        if (c.client->getLoginState() == 2) c.server.route("/api/getPlayer", {200, kFoundAnn});
        eng::HttpClient::instance().deliverCompleted();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(c.client->isLoggedIn());
    const auto sent = c.server.received();
    // One lookup, one create and the second lookup; the two refused calls added nothing.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].path, "/api/createPlayer");
    // First and last name are joined by a space into last_name and then percent-encoded: the space
    // becomes %20, & %26, the apostrophe %27, = %3D, + %2B and @ %40. Unlike the list given to
    // createPlayer(), these pairs have no "fields=" in front.
    EXPECT_EQ(
        sent[1].body,
        kBodyPrefix +
            "&username=1234567890&last_name=Ann%20%26%20Bob%20O%27Neil%3DSmith&email=a%2Bb%40example.com");

    const eng::Ptr<ChorusFBUser> anonymous = ChorusFBUser::create();
    EXPECT_FALSE(c.client->loginWithFBUser(anonymous.get()));
    EXPECT_TRUE(log.contains("SCOREOID Login - the user has no profile id"));
    // The client was logged in a few steps earlier, so the refused attempt has ended that login,
    // though it sent no request.
    EXPECT_FALSE(c.client->isLoggedIn());
    EXPECT_EQ(c.server.received().size(), 3u);
}

TEST(ScoreoidLoopback, AnAnswerForAClientThatIsGoneIsDropped) {
    // Server and delegate are separate locals here instead of a LoopbackClient, because both must
    // outlive the client.
    LoopbackServer server;
    server.route("/api/getPlayer", {200, kFoundAnn});
    RecordingDelegate delegate;
    {
        const eng::Ptr<Scoreoid> client =
            Scoreoid::create(scoreoid_test::settingsFor(server.url("")), scoreoid_test::smallDefinitions());
        client->setDelegate(&delegate);
        // The block ends right after this call, so the test's only reference to the client goes
        // while the request is still undelivered.
        ASSERT_TRUE(client->login("ann", true));
    }
    deliverAll();
    EXPECT_TRUE(delegate.heard.empty());
    // The request was not withdrawn with the client: the server still received it, and only its
    // answer went unheard.
    EXPECT_EQ(server.received().size(), 1u);
}
