// Many player lookups at once, as a busy server gets them: each gets its own player, its own
// "Player not found" or its own password answer, whatever the names hold; and while the database
// cannot answer, every lookup gets an error answer, none a "not found" or somebody else's player.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <sqlite3.h>
#include <thread>

#include "ServerHarness.h"

namespace lumora::test {
namespace {

constexpr int kReaders = 12;
constexpr int kRounds = 25;

// Names that would end or split an element if they were pasted into a list or a query.
const std::vector<std::string> kAwkwardNames = {
    "plain",    "with\"quote", "back\\slash", "{braces}", "comma,name", "NULL",
    " spaced ", "ünïcode ✓",   "a\",\"b",     "\\\"",     "}",          "x'); DROP TABLE players;--",
    "ghost"};

struct Lookup {
    std::string fields;
    std::string username; // the player expected, or
    std::string error;    // the error expected
};

std::string lastNameOf(const std::string& name) {
    return "last of " + name;
}

// Runs `lookups` from many threads at once, each thread starting at its own place in the list;
// the number of answers that were not the expected one.
int wrongAnswers(const ServerProcess& server, const std::vector<Lookup>& lookups) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < kReaders; ++t) {
        readers.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                const Lookup& lookup = lookups[(t * 7 + r) % lookups.size()];
                const auto answer = server.call("getPlayer", lookup.fields);
                const bool right =
                    lookup.error.empty()
                        ? playerField(answer, 0, "username") == lookup.username &&
                              playerField(answer, 0, "last_name") == lastNameOf(lookup.username) &&
                              answer.Size() == 1
                        : errorOf(answer) == lookup.error;
                if (!right) ++wrong;
            }
        });
    }
    for (auto& reader : readers)
        reader.join();
    return wrong;
}

void createPlayer(const ServerProcess& server, const std::string& name, const std::string& extra = "") {
    ASSERT_TRUE(isSuccess(server.call("createPlayer", "username=" + percentEncoded(name) + "&last_name=" +
                                                          percentEncoded(lastNameOf(name)) + extra)));
}

// Renames a column of the players table behind the running server's back.
void renamePlayersColumn(const TestStore& store, const std::string& from, const std::string& to) {
    const std::string sql = "ALTER TABLE players RENAME COLUMN " + from + " TO " + to;
    if (store.postgres()) {
        store.runSql(sql);
        return;
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.sqlitePath().c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    char* message = nullptr;
    const int status = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    const std::string text = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(status, SQLITE_OK) << text;
}

TEST(ConcurrentReads, EachLookupGetsItsOwnAnswer) {
    TestStore store;
    std::vector<Lookup> lookups;
    auto server =
        std::make_unique<ServerProcess>(store, std::vector<std::string>{"--rate-limit", "0", "--quiet"});
    for (const std::string& name : kAwkwardNames) {
        if (name == "ghost") continue;
        createPlayer(*server, name);
        lookups.push_back({"username=" + percentEncoded(name), name, ""});
    }
    createPlayer(*server, "locked", "&password=s3cret&email=lock@example.org");
    const Lookup others[] = {
        {"username=ghost", "", "Player not found"},
        {"username=GHOST", "", "Player not found"},
        {"username=plain%20", "", "Player not found"}, // not "plain"
        {"username=locked&password=s3cret", "locked", ""},
        {"username=locked&password=S3CRET", "", "The password is wrong"},
        {"username=locked&email=lock@example.org", "locked", ""},
        {"username=locked&email=other@example.org", "", "Player not found"},
    };
    lookups.insert(lookups.end(), std::begin(others), std::end(others));
    // With 8 workers each reader mostly has one; with 2 the readers' lookups wait on the same
    // workers, and on PostgreSQL for the same two database connections, at once.
    for (const char* threads : {"8", "2"}) {
        server = std::make_unique<ServerProcess>(
            store, std::vector<std::string>{"--rate-limit", "0", "--quiet", "--threads", threads});
        EXPECT_EQ(wrongAnswers(*server, lookups), 0) << threads << " workers";
    }
}

// A server told to stop while lookups are under way answers or refuses each of them, never
// wrongly, and exits cleanly instead of hanging on the requests still waiting for the database.
TEST(ConcurrentReads, AServerStoppedDuringLookupsExitsCleanly) {
    TestStore store;
    ServerProcess server(store, {"--rate-limit", "0", "--quiet", "--threads", "3"});
    createPlayer(server, "kim");
    const std::string body = builtinPrefix() + "&username=kim";
    std::atomic<bool> stopped{false};
    std::atomic<int> answered{0}, wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < kReaders; ++t) {
        readers.emplace_back([&] {
            while (!stopped) {
                const HttpAnswer answer = server.post("/api/getPlayer", body);
                if (answer.status == 0) continue; // refused or cut off by the stop
                rapidjson::Document json;
                json.Parse(answer.body.c_str());
                const bool right = answer.status == 200 && !json.HasParseError() &&
                                   playerField(json, 0, "last_name") == lastNameOf("kim");
                ++(right ? answered : wrong);
            }
        });
    }
    while (answered + wrong < 200)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    server.kill(SIGTERM);
    EXPECT_EQ(server.wait(), 0);
    stopped = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
}

TEST(ConcurrentReads, AReadTheDatabaseRefusesFailsEveryLookupWithAnError) {
    TestStore store;
    ServerProcess server(store, {"--rate-limit", "0", "--quiet", "--threads", "8"});
    std::vector<Lookup> found, failed;
    for (int i = 0; i < 8; ++i) {
        const std::string name = "p" + std::to_string(i);
        createPlayer(server, name);
        found.push_back({"username=" + name, name, ""});
        failed.push_back({"username=" + name, "", "Internal server error"});
    }
    // A missing player is an error of the lookup too, never "Player not found".
    failed.push_back({"username=ghost", "", "Internal server error"});
    ASSERT_EQ(wrongAnswers(server, found), 0); // the read is prepared on the server's connections
    renamePlayersColumn(store, "last_name", "last_name_away");
    EXPECT_EQ(wrongAnswers(server, failed), 0);
    renamePlayersColumn(store, "last_name_away", "last_name");
    EXPECT_EQ(wrongAnswers(server, found), 0);
}

} // namespace
} // namespace lumora::test
