// The player calls against a running server: answer shapes, both write forms, lookups that find
// nothing, and the start-up contract other tests rely on.
#include <gtest/gtest.h>

#include <fstream>

#include "ServerHarness.h"

namespace lumora::test {
namespace {

// Each test starts with no players, on a store and server of its own. The store comes first
// because the server is started on it and must be destroyed before it.
class PlayerCalls : public ::testing::Test {
  protected:
    TestStore store;
    ServerProcess server{store};
};

// This follows a first login: the lookup fails, the player is created, and the next lookup finds
// it. The last name is sent with a plain, unencoded space and must come back unchanged.
TEST_F(PlayerCalls, TheGamesLoginCreatesThenFindsThePlayer) {
    EXPECT_EQ(errorOf(server.call("getPlayer", "username=1000042")), "Player not found");
    EXPECT_TRUE(isSuccess(
        server.call("createPlayer", "username=1000042&last_name=Ada Lovelace&email=ada@example.org")));
    const auto found = server.call("getPlayer", "username=1000042");
    // A lookup answers with an array even for a single player, and each element wraps its fields
    // in a "Player" object.
    ASSERT_TRUE(found.IsArray());
    ASSERT_EQ(found.Size(), 1u);
    EXPECT_EQ(playerField(found, 0, "username"), "1000042");
    EXPECT_EQ(playerField(found, 0, "last_name"), "Ada Lovelace");
    EXPECT_EQ(playerField(found, 0, "email"), "ada@example.org");
    // These fields were not sent when the player was created, but the answer still has to contain
    // them.
    for (const char* field :
         {"first_name", "current_level", "unlocked_items", "best_score", "created", "updated"}) {
        EXPECT_TRUE(found[0]["Player"].HasMember(field)) << field;
    }
    EXPECT_FALSE(found[0]["Player"].HasMember("password"));
    EXPECT_EQ(errorOf(server.call("createPlayer", "username=1000042")),
              "A player with this username already exists");
}

TEST_F(PlayerCalls, BothWriteFormsUpdateTheSameFields) {
    struct Case {
        const char* body;
        const char* level;
        const char* items;
    };
    // The game sends its fields unencoded inside "fields"; other clients send each field itself,
    // or percent-encode the pairs of "fields".
    const Case cases[] = {
        {"username=p&fields=current_level=3&unlocked_items=100,80,10", "3", "100,80,10"},
        {"username=p&current_level=4&unlocked_items=5%2C6", "4", "5,6"},
        {"username=p&fields=current_level%3D7%26unlocked_items%3D1%2C2", "7", "1,2"},
        {"username=p&fields=current_level=8", "8", "1,2"},
    };
    ASSERT_TRUE(isSuccess(server.call("createPlayer", "username=p")));
    // The cases run in order on one player and build on each other: the last one sends just a
    // level, so the items must still be "1,2" from the case before. In the first case the plain
    // "&" ends the value of "fields", so unlocked_items arrives as a field of its own; in the
    // third the encoded pairs stay inside "fields" and are split after decoding.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_TRUE(isSuccess(server.call("editPlayer", c.body)));
        const auto found = server.call("getPlayer", "username=p");
        EXPECT_EQ(playerField(found, 0, "current_level"), c.level);
        EXPECT_EQ(playerField(found, 0, "unlocked_items"), c.items);
    }
    // createPlayer takes the unencoded form as well, including the pair that falls outside
    // "fields".
    EXPECT_TRUE(isSuccess(server.call("createPlayer", "username=q&fields=current_level=2&first_name=Q")));
    const auto q = server.call("getPlayer", "username=q");
    EXPECT_EQ(playerField(q, 0, "current_level"), "2");
    EXPECT_EQ(playerField(q, 0, "first_name"), "Q");
}

TEST_F(PlayerCalls, CallsOnAMissingPlayerAnswerAnError) {
    for (const char* call :
         {"editPlayer", "deletePlayer", "getPlayerField", "updatePlayerField", "getPlayerScores"}) {
        std::string fields = "username=nobody";
        // The field calls get their other parameters here, so that the missing player is the one
        // thing wrong with the request.
        if (std::string(call) == "getPlayerField") fields += "&field=email";
        if (std::string(call) == "updatePlayerField") fields += "&field=email&value=x";
        EXPECT_EQ(errorOf(server.call(call, fields)), "Player not found") << call;
        // With no fields at all, the field calls lack more than a username, but the username is
        // what the answer asks for.
        EXPECT_EQ(errorOf(server.call(call, "")), "A username is required") << call;
    }
}

TEST_F(PlayerCalls, FieldCallsDeleteAndCounts) {
    for (const char* name : {"a", "b", "c"}) {
        ASSERT_TRUE(
            isSuccess(server.call("createPlayer", std::string("username=") + name + "&platform=desktop")));
    }
    EXPECT_TRUE(isSuccess(server.call("updatePlayerField", "username=b&field=best_score&value=900")));
    const auto field = server.call("getPlayerField", "username=b&field=best_score");
    ASSERT_TRUE(field.IsObject());
    // The score comes back as a JSON string, not a number, like the other player fields read in
    // these tests.
    EXPECT_STREQ(field["best_score"].GetString(), "900");
    EXPECT_EQ(errorOf(server.call("getPlayerField", "username=b&field=nonsense")),
              "Unknown player field: nonsense");

    EXPECT_EQ(countOf(server.call("countPlayers"), "players"), 3);
    EXPECT_EQ(countOf(server.call("countPlayers", "platform=desktop"), "players"), 3);
    // All three players were created with the platform "desktop", so 3 and 0 show that the filter
    // is applied and not ignored.
    EXPECT_EQ(countOf(server.call("countPlayers", "platform=android"), "players"), 0);
    EXPECT_EQ(countOf(server.call("countPlayers", "start_date=2999-01-01"), "players"), 0);
    // A malformed date is refused; ignoring it would return the count of all players as if it were
    // the filtered one.
    EXPECT_EQ(errorOf(server.call("countPlayers", "start_date=yesterday")),
              "The start_date must be a date written YYYY-MM-DD");

    EXPECT_TRUE(isSuccess(server.call("updatePlayerField", "username=c&field=best_score&value=80")));
    EXPECT_TRUE(isSuccess(server.call("updatePlayerField", "username=a&field=best_score&value=1000")));
    // The scores are now a = 1000, b = 900 and c = 80. Sorted as text in descending order they
    // would come out as 900, 80, 1000, putting b first and leaving a out of the two results.
    const auto top = server.call("getPlayers", "order_by=best_score&order=desc&limit=2");
    ASSERT_TRUE(top.IsArray());
    ASSERT_EQ(top.Size(), 2u);
    EXPECT_EQ(playerField(top, 0, "username"), "a"); // 1000 before 900: numbers sort as numbers
    EXPECT_EQ(playerField(top, 1, "username"), "b");

    EXPECT_TRUE(isSuccess(server.call("deletePlayer", "username=b")));
    EXPECT_EQ(errorOf(server.call("getPlayer", "username=b")), "Player not found");
    // Three players less the deleted one leaves two, so the delete took no other player with it.
    EXPECT_EQ(countOf(server.call("countPlayers"), "players"), 2);
}

TEST(ServerStartup, PortFileAndListeningLineAgree) {
    TestStore store;
    const std::string portFile = store.directory() + "/port";
    ServerProcess server(store, {"--port-file", portFile});
    std::ifstream in(portFile);
    // The port stays 0 if the file is missing or holds no number, and the comparison then fails.
    // The file is read right after the server object is built, so it has to be written by then.
    int port = 0;
    in >> port;
    EXPECT_EQ(port, server.port());
    // API calls are made with POST; a GET on the same path is refused by its method.
    EXPECT_EQ(server.get("/api/getPlayer").status, 405);
    EXPECT_EQ(server.get("/health").body, "ok\n");
    server.kill(SIGTERM);
    // SIGTERM has to lead to an orderly exit with status 0, not to a death by signal.
    EXPECT_EQ(server.wait(), 0);
}

} // namespace
} // namespace lumora::test
