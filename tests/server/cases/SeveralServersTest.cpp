// Several servers started at the same moment on one fresh database (the set-up behind a load
// balancer): all come up, the schema and the built-in game are made once, and a write through
// any one is read through every other.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "ServerHarness.h"

namespace lumora::test {
namespace {

TEST(SeveralServers, ShareOneDatabase) {
    TestStore store;
    constexpr int kServers = 4;
    std::vector<std::unique_ptr<ServerProcess>> servers(kServers);
    std::vector<std::thread> starting;
    for (int i = 0; i < kServers; ++i) {
        starting.emplace_back([&, i] { servers[i] = std::make_unique<ServerProcess>(store); });
    }
    for (auto& thread : starting)
        thread.join();
    for (int i = 0; i < kServers; ++i) {
        ASSERT_NE(servers[i]->port(), 0) << i;
        const std::string name = "player" + std::to_string(i);
        EXPECT_TRUE(isSuccess(servers[i]->call("createPlayer", "username=" + name))) << servers[i]->log();
    }
    for (int i = 0; i < kServers; ++i) {
        EXPECT_EQ(countOf(servers[i]->call("countPlayers"), "players"), kServers) << i;
        const std::string other = "player" + std::to_string((i + 1) % kServers);
        EXPECT_EQ(playerField(servers[i]->call("getPlayer", "username=" + other), 0, "username"), other);
        EXPECT_EQ(servers[i]->call("getGame")[0]["Game"]["players_count"].GetInt(), kServers);
    }
}

} // namespace
} // namespace lumora::test
