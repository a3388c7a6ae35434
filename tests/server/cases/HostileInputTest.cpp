// Hostile and oversized input: every refusal is a clear error answer and stores nothing; SQL in a
// name is only ever a name; one address cannot flood the server.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include "ServerHarness.h"

namespace lumora::test {
namespace {

// Each test gets an empty store and its own server. The store is declared first because the
// server's initializer uses it, and since members are destroyed in reverse order, the server is
// gone before its store.
class HostileInput : public ::testing::Test {
  protected:
    TestStore store;
    ServerProcess server{store};
};

TEST_F(HostileInput, RefusedWritesStoreNothing) {
    struct Case {
        std::string call;
        std::string fields;
        std::string error;
    };
    // Both texts are one character over the limits named in the error answers, 64 for a username
    // and 2000 for a value.
    const std::string longName(65, 'n');
    const std::string longValue(2001, 'v');
    // An over-long email pasted inside "fields" is reported against "fields", the outer field that
    // was sent, while an unknown name inside it is reported by its own name. The last case sends
    // 70 * 1024 = 71680 extra bytes to pass the size limit of a whole request.
    const Case cases[] = {
        {"createPlayer", "username=" + longName, "The username is longer than 64 characters"},
        {"createPlayer", "username=v&email=" + longValue,
         "The value of email is longer than 2000 characters"},
        {"createPlayer", "username=v&fields=email=" + longValue,
         "The value of fields is longer than 2000 characters"},
        {"createPlayer", "username=v&favourite_colour=red", "Unknown field: favourite_colour"},
        {"createPlayer", "username=v&fields=favourite_colour=red", "Unknown field: favourite_colour"},
        {"createPlayer", "username=%FF%FE", "Every field must be UTF-8 text without NUL characters"},
        {"createPlayer", "username=a%00b", "Every field must be UTF-8 text without NUL characters"},
        {"createScore", "username=v&score=1&bonus=2", "Unknown field: bonus"},
        {"dropTables", "username=v", "Unknown API call"},
        {"createPlayer", "username=v&response=xml", "Only JSON answers are supported (response=json)"},
        {"createPlayer", "username=v&" + std::string(70 * 1024, 'x'), "The request is too large"},
    };
    // The failure message shows just the first 80 characters of the fields, since some cases run
    // to thousands of them.
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf(server.call(c.call, c.fields)), c.error) << c.call << " " << c.fields.substr(0, 80);
    }
    // Several refused calls carry the usable username "v", so a call that stored the player before
    // refusing would make this count 1.
    EXPECT_EQ(countOf(server.call("countPlayers"), "players"), 0);
    // Exactly at the limits is fine (64 characters of a two-byte letter; 2000 characters).
    std::string name;
    // Each round appends one letter that is two bytes in UTF-8, giving 64 characters in 128 bytes.
    // A limit counted in bytes would refuse this name.
    for (int i = 0; i < 64; ++i)
        name += "%C3%A9";
    EXPECT_TRUE(
        isSuccess(server.call("createPlayer", "username=" + name + "&email=" + std::string(2000, 'v'))));
    EXPECT_EQ(playerField(server.call("getPlayer", "username=" + name), 0, "email").size(), 2000u);
}

TEST_F(HostileInput, SqlInNamesAndValuesIsStoredLiterally) {
    const std::string names[] = {"x'); DROP TABLE players;--", "\" OR 1=1 --",
                                 "Robert'); DELETE FROM scores; --"};
    for (const std::string& name : names) {
        // The names hold spaces, quotes, semicolons and an equals sign, so they are encoded to
        // reach the server as one field value.
        const std::string encoded = percentEncoded(name);
        ASSERT_TRUE(isSuccess(server.call("createPlayer", "username=" + encoded + "&last_name=" + encoded)));
        ASSERT_TRUE(isSuccess(server.call("createScore", "username=" + encoded + "&score=5")));
        const auto found = server.call("getPlayer", "username=" + encoded);
        EXPECT_EQ(playerField(found, 0, "username"), name);
        EXPECT_EQ(playerField(found, 0, "last_name"), name);
    }
    // A name that ran as SQL would drop the players or delete scores, and the counts would fall
    // short of one player and one score per name.
    EXPECT_EQ(countOf(server.call("countPlayers"), "players"), 3);
    EXPECT_EQ(countOf(server.call("countScores"), "scores"), 3);
    // No player is called "x", yet the answer is about the field: the field name is checked before
    // the player is looked up. The text comes back decoded, with %22 as a quote and %20 as a
    // space.
    EXPECT_EQ(errorOf(server.call("getPlayerField", "username=x&field=email%22%20FROM%20games--")),
              "Unknown player field: email\" FROM games--");
}

TEST(RateLimit, AnAddressOverItsBudgetGetsAnErrorAnswer) {
    TestStore store;
    ServerProcess server(store, {"--rate-limit", "1", "--rate-burst", "3"});
    // These three calls use up the burst of 3, so the call after the loop is the first one over.
    // The test counts on them running faster than the budget refills.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(countOf(server.call("countPlayers"), "players"), 0) << i;
    EXPECT_EQ(errorOf(server.call("countPlayers")), "Too many requests from this address, try again shortly");
    // The page draws on the same budget as the API calls, and its refusal shows in the HTTP
    // status.
    EXPECT_EQ(server.get("/").status, 429);
}

TEST(RateLimit, ForwardedAddressesCountOnlyWhenTrusted) {
    // Each mode gets a fresh server, so no budget spent in one round carries over to the other.
    for (const bool trusted : {false, true}) {
        TestStore store;
        std::vector<std::string> options = {"--rate-limit", "1", "--rate-burst", "2"};
        if (trusted) options.push_back("--trust-forwarded-for");
        ServerProcess server(store, options);
        int refused = 0;
        for (int client = 0; client < 3; ++client) {
            // The first address in the header stays the same and the last one changes with the
            // client. Zero refusals in the trusted round therefore means the last address is the
            // one counted; counting the first would put all six requests on one budget.
            const std::string header = "X-Forwarded-For: 198.51.100.7, 203.0.113." + std::to_string(client);
            for (int i = 0; i < 2; ++i) {
                const HttpAnswer answer = server.post("/api/countPlayers", builtinPrefix(), {header});
                if (answer.body.find("Too many requests") != std::string::npos) ++refused;
            }
        }
        // Trusted: three addresses with two requests each. Not trusted: one address, six requests.
        EXPECT_EQ(refused, trusted ? 0 : 4) << (trusted ? "trusted" : "not trusted");
    }
}

TEST(Passwords, AreCheckedAndNeverStoredAsSent) {
    TestStore store;
    ServerProcess server(store);
    ASSERT_TRUE(isSuccess(server.call("createPlayer", "username=kim&password=blue-Sky-42")));
    EXPECT_EQ(playerField(server.call("getPlayer", "username=kim&password=blue-Sky-42"), 0, "username"),
              "kim");
    EXPECT_EQ(errorOf(server.call("getPlayer", "username=kim&password=red")), "The password is wrong");
    // Changing the password through the general field call must go through the same protection as
    // creating it: the old one stops working, the new one is accepted, and the file search below
    // looks for both.
    EXPECT_TRUE(isSuccess(server.call("updatePlayerField", "username=kim&field=password&value=green-7")));
    EXPECT_EQ(errorOf(server.call("getPlayer", "username=kim&password=blue-Sky-42")),
              "The password is wrong");
    EXPECT_EQ(playerField(server.call("getPlayer", "username=kim&password=green-7"), 0, "username"), "kim");
    if (!store.postgres()) {
        // The server is stopped and waited for first, so that the file is not being written while
        // it is read.
        server.kill(SIGTERM);
        server.wait();
        std::ifstream file(store.sqlitePath(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find("green-7"), std::string::npos);
        EXPECT_EQ(bytes.find("blue-Sky-42"), std::string::npos);
    }
}

} // namespace
} // namespace lumora::test
