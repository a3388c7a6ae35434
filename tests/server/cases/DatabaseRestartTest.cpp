// A PostgreSQL restart under a running server: the requests after it are served on new
// connections, none spent on finding the old ones closed (the pool checks an idle connection
// before handing it out). (PostgreSQL runs only: the SQLite file has no server to restart.)
#include <gtest/gtest.h>

#include <cstdlib>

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

} // namespace
} // namespace lumora::test
