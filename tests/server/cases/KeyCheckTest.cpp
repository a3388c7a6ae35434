// Keys: the built-in game works on a fresh server, add-game makes working keys, every other
// key or id is refused with the service's own text, games do not see each other's players, and
// no key reaches the log.
#include <gtest/gtest.h>

#include "ServerHarness.h"

namespace lumora::test {
namespace {

TEST(KeyChecks, WrongKeysAreRefusedAndGamesAreSeparate) {
    TestStore store;
    const auto [key, gameId] = addGame(store, "Family Cup");
    ASSERT_EQ(key.size(), 40u);
    ASSERT_EQ(gameId.size(), 10u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(gameId.find_first_not_of("0123456789abcdef"), std::string::npos);

    ServerProcess server(store);
    const std::string other = prefixFor(key, gameId);
    EXPECT_TRUE(isSuccess(server.call("createPlayer", "username=shared", other)));
    EXPECT_EQ(errorOf(server.call("getPlayer", "username=shared")),
              "Player not found"); // the built-in game's
    EXPECT_EQ(playerField(server.call("getPlayer", "username=shared", other), 0, "username"), "shared");

    const std::string refused[] = {
        "response=json",                                                      // no key, no id
        "api_key=" + key + "&response=json",                                  // no id
        prefixFor(std::string(kBuiltinKey).replace(0, 1, "f"), kBuiltinGame), // one digit off
        prefixFor(key, kBuiltinGame),                                         // another game's key
        prefixFor(kBuiltinKey, gameId),
        prefixFor(kBuiltinKey, "0000000000"),
    };
    for (const auto& prefix : refused) {
        for (const char* call : {"getPlayer", "createPlayer", "countPlayers", "noSuchCall"}) {
            EXPECT_EQ(errorOf(server.call(call, "username=shared", prefix)), kBadKeyText)
                << call << " " << prefix;
        }
    }
    const std::string log = server.log();
    EXPECT_EQ(log.find(key), std::string::npos);
    EXPECT_EQ(log.find(kBuiltinKey), std::string::npos);
}

TEST(KeyChecks, TheBuiltInGameCanBeTurnedOff) {
    TestStore store;
    ServerProcess server(store, {"--no-builtin-game"});
    EXPECT_EQ(errorOf(server.call("countPlayers")), kBadKeyText);
}

} // namespace
} // namespace lumora::test
