// A PostgreSQL restart under a running server: the requests after it are served on new
// connections, none spent on finding the old ones closed (the pool checks an idle connection
// before handing it out). (PostgreSQL runs only: the SQLite file has no server to restart.)
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "ServerHarness.h"

namespace lumora::test {
namespace {

TEST(DatabaseRestart, ServersReconnectToPostgres) {
    const char* restart = std::getenv("LUMORA_TEST_POSTGRES_RESTART");
    TestStore store;
    if (!store.postgres() || restart == nullptr) GTEST_SKIP() << "PostgreSQL runs only";
    ServerProcess server(store, {"--threads", "1"});
    ASSERT_TRUE(isSuccess(server.call("createPlayer", "username=before")));
    ASSERT_EQ(std::system((std::string(restart) + " >/dev/null").c_str()), 0);
    int served = 0;
    for (int i = 0; i < 3; ++i) {
        if (countOf(server.call("countPlayers"), "players") == 1) ++served;
    }
    EXPECT_EQ(served, 3);
    EXPECT_TRUE(isSuccess(server.call("createPlayer", "username=after")));
    EXPECT_EQ(countOf(server.call("countPlayers"), "players"), 2);
}

// Lookups under way when the database restarts each get their player or an error answer, none
// is left waiting for an answer that will never come, and the lookups after it are served.
TEST(DatabaseRestart, LookupsUnderWayGetAnAnswerOrAnError) {
    const char* restart = std::getenv("LUMORA_TEST_POSTGRES_RESTART");
    TestStore store;
    if (!store.postgres() || restart == nullptr) GTEST_SKIP() << "PostgreSQL runs only";
    ServerProcess server(store, {"--rate-limit", "0", "--quiet", "--threads", "3"});
    ASSERT_TRUE(isSuccess(server.call("createPlayer", "username=kim&last_name=Lee")));
    const std::string body = builtinPrefix() + "&username=kim";
    std::atomic<bool> stop{false};
    std::atomic<int> found{0}, failed{0}, wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t) {
        readers.emplace_back([&] {
            while (!stop) {
                const HttpAnswer answer = server.post("/api/getPlayer", body);
                rapidjson::Document json;
                json.Parse(answer.body.c_str());
                if (answer.status == 200 && !json.HasParseError() &&
                    playerField(json, 0, "last_name") == "Lee") {
                    ++found;
                } else if (answer.status == 200 && !json.HasParseError() &&
                           errorOf(json) == "Internal server error") {
                    ++failed;
                } else {
                    ++wrong; // a hang ends in the client's time-out, with no answer
                }
            }
        });
    }
    const auto foundAtLeast = [&](int count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (found < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return found >= count;
    };
    EXPECT_TRUE(foundAtLeast(100));
    EXPECT_EQ(std::system((std::string(restart) + " >/dev/null").c_str()), 0);
    const int beforeRestartEnded = found;
    EXPECT_TRUE(foundAtLeast(beforeRestartEnded + 100)) << "lookups after the restart";
    stop = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0) << found << " found, " << failed << " failed";
}

} // namespace
} // namespace lumora::test
