// Many clients writing at once, so that their writes share transactions: a write that fails (a
// name already taken, an unknown player) is refused alone and its neighbours' writes all land.
// On SQLite the committed pages also reach the database file while the server runs.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <sqlite3.h>
#include <thread>

#include "ServerHarness.h"

namespace lumora::test {
namespace {

constexpr int kWriters = 8;
constexpr int kRounds = 25;

std::string nameOf(int writer, int round) {
    return "c" + std::to_string(writer) + "_" + std::to_string(round);
}

// Every writer, round after round: a new player, the same name again (refused), an edit, an edit
// of a player that does not exist (refused) and a score (a transaction of several statements).
void writeConcurrently(const ServerProcess& server, std::atomic<int>& wrongAnswers) {
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int r = 0; r < kRounds; ++r) {
                const std::string name = nameOf(w, r);
                struct Step {
                    std::string call, fields, expectedError; // "" = success expected
                };
                const Step steps[] = {
                    {"createPlayer", "username=" + name + "&email=" + name, ""},
                    {"createPlayer", "username=" + name, "A player with this username already exists"},
                    {"editPlayer", "username=" + name + "&fields=current_level=" + std::to_string(r), ""},
                    {"editPlayer", "username=nobody_" + name + "&gold=1", "Player not found"},
                    {"createScore", "username=" + name + "&score=" + std::to_string(100 + r), ""},
                };
                for (const Step& step : steps) {
                    const auto answer = server.call(step.call, step.fields);
                    const bool right = step.expectedError.empty() ? isSuccess(answer)
                                                                  : errorOf(answer) == step.expectedError;
                    if (!right) ++wrongAnswers;
                }
            }
        });
    }
    for (auto& writer : writers)
        writer.join();
}

TEST(ConcurrentWrites, RefusedWritesDoNotTakeTheirNeighboursWithThem) {
    TestStore store;
    ServerProcess server(store, {"--rate-limit", "0", "--quiet", "--threads", "8"});
    std::atomic<int> wrongAnswers{0};
    writeConcurrently(server, wrongAnswers);
    EXPECT_EQ(wrongAnswers, 0);

    EXPECT_EQ(countOf(server.call("countPlayers"), "players"), kWriters * kRounds);
    EXPECT_EQ(countOf(server.call("countScores"), "scores"), kWriters * kRounds);
    for (int w = 0; w < kWriters; ++w) {
        for (int r = 0; r < kRounds; r += 6) {
            SCOPED_TRACE(nameOf(w, r));
            const auto found = server.call("getPlayer", "username=" + nameOf(w, r));
            EXPECT_EQ(playerField(found, 0, "email"), nameOf(w, r));
            EXPECT_EQ(playerField(found, 0, "current_level"), std::to_string(r));
            EXPECT_EQ(playerField(found, 0, "best_score"), std::to_string(100 + r));
        }
    }
}

// The players in the database file itself, read from a copy of it without its WAL.
int64_t playersInDatabaseFile(const TestStore& store) {
    const std::string copy = store.directory() + "/file-only.sqlite";
    std::filesystem::copy_file(store.sqlitePath(), copy, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(copy + "-wal");
    sqlite3* db = nullptr;
    int64_t count = -1;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open(copy.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM players", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        count = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

TEST(ConcurrentWrites, CommittedPagesReachTheDatabaseFileWhileTheServerRuns) {
    TestStore store;
    if (store.postgres()) GTEST_SKIP() << "SQLite's WAL only";
    ServerProcess server(store, {"--rate-limit", "0", "--quiet"});
    std::atomic<int> wrongAnswers{0};
    writeConcurrently(server, wrongAnswers);
    ASSERT_EQ(wrongAnswers, 0);
    int64_t inFile = -1;
    for (int waited = 0; waited < 100 && inFile != kWriters * kRounds; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        inFile = playersInDatabaseFile(store);
    }
    EXPECT_EQ(inFile, kWriters * kRounds);
}

} // namespace
} // namespace lumora::test
