// Score and game calls against a running server: list shapes with Player and Score, best scores
// per player, counts and averages, the game record and its statistics, empty lookups.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ServerHarness.h"

namespace lumora::test {
namespace {

// Drives a freshly started server over HTTP and checks what the score, game and notification calls
// answer. The fixture gives each of its tests a new store and server, then SetUp writes a few
// players and scores through the API itself. The numbers expected in those tests follow from that
// data, so changing a seed value means reworking them. Answers arrive as parsed JSON and are
// mostly read through the harness helpers, whose fallback values turn a malformed answer into a
// failed comparison. The notification test stands apart: it fills its store from the command line
// before its server starts.
class ScoreAndGameCalls : public ::testing::Test {
  protected:
    void SetUp() override {
        // ann: 50, 300 (hard); bob: 200; cid has no score.
        for (const char* fields :
             {"username=ann&score=50&platform=desktop", "username=bob&score=200&platform=android",
              "username=ann&score=300&platform=desktop&difficulty=2"}) {
            // A fatal failure in SetUp keeps googletest from running the test body, so a refused
            // seed is reported here and not as a wrong list later.
            ASSERT_TRUE(isSuccess(server.call("createScore", fields))) << fields;
        }
        // A player without a score keeps the two counts apart: 3 players exist, but only 2 have a
        // best score.
        ASSERT_TRUE(isSuccess(server.call("createPlayer", "username=cid&gold=7")));
        ASSERT_TRUE(isSuccess(server.call("editPlayer", "username=bob&gold=13")));
    }

    // The index must be below the list's size, so callers assert Size() first.
    static int64_t scoreAt(const rapidjson::Value& list, size_t index) {
        return list[static_cast<rapidjson::SizeType>(index)]["Score"]["score"].GetInt64();
    }

    // Members are built in this order and destroyed in reverse: the server needs the store's
    // options to start and must have stopped before the store is removed.
    TestStore store;
    ServerProcess server{store};
};

TEST_F(ScoreAndGameCalls, ScoreListsCarryPlayerAndScore) {
    const auto all = server.call("getScores");
    ASSERT_TRUE(all.IsArray());
    ASSERT_EQ(all.Size(), 3u);
    EXPECT_EQ(scoreAt(all, 0), 300);
    EXPECT_EQ(playerField(all, 0, "username"), "ann");
    for (const char* field : {"score", "created", "difficulty", "platform", "data"}) {
        EXPECT_TRUE(all[0]["Score"].HasMember(field)) << field;
    }
    EXPECT_EQ(all[0]["Score"]["difficulty"].GetInt(), 2);

    // The limit is an offset and a count: ascending order gives 50, 200, 300, and "1,2" skips one
    // and takes two, leaving 200 and 300.
    const auto ascending = server.call("getScores", "order_by=score&order=asc&limit=1,2");
    ASSERT_EQ(ascending.Size(), 2u);
    EXPECT_EQ(scoreAt(ascending, 0), 200);
    EXPECT_EQ(scoreAt(ascending, 1), 300);

    const auto best = server.call("getBestScores");
    ASSERT_EQ(best.Size(), 2u);
    EXPECT_EQ(playerField(best, 0, "username"), "ann");
    EXPECT_EQ(scoreAt(best, 0), 300);
    EXPECT_EQ(playerField(best, 1, "username"), "bob");
    // A filter applies to the best score too: ann's best on the default difficulty is 50.
    const auto easy = server.call("getBestScores", "difficulty=0&platform=desktop");
    // Bob drops out because his only score came from android.
    ASSERT_EQ(easy.Size(), 1u);
    EXPECT_EQ(scoreAt(easy, 0), 50);

    const auto mine = server.call("getPlayerScores", "username=ann");
    ASSERT_EQ(mine.Size(), 2u);
    EXPECT_TRUE(mine[0].HasMember("Score"));
    EXPECT_EQ(errorOf(server.call("getPlayerScores", "username=cid")), "No scores found");
    EXPECT_EQ(errorOf(server.call("getScores", "platform=web")), "No scores found");
    // The best score is kept on the player record, and a score for a new name makes the player.
    EXPECT_EQ(playerField(server.call("getPlayer", "username=ann"), 0, "best_score"), "300");
    EXPECT_EQ(playerField(server.call("getPlayer", "username=bob"), 0, "best_score"), "200");
}

TEST_F(ScoreAndGameCalls, CountsAndAverages) {
    EXPECT_EQ(countOf(server.call("countScores"), "scores"), 3);
    EXPECT_EQ(countOf(server.call("countScores", "platform=desktop"), "scores"), 2);
    EXPECT_EQ(countOf(server.call("countBestScores"), "best_scores"), 2);
    // Only ann's two scores are from desktop: (50 + 300) / 2 = 175.
    EXPECT_EQ(countOf(server.call("getAverageScore", "platform=desktop"), "average_score"), 175);
    EXPECT_EQ(errorOf(server.call("createScore", "username=ann&score=lots")),
              "The score must be a whole number");
    EXPECT_EQ(errorOf(server.call("countScores", "difficulty=hard")),
              "The difficulty must be a whole number");
}

TEST_F(ScoreAndGameCalls, GameRecordAndStatistics) {
    const auto game = server.call("getGame");
    ASSERT_TRUE(game.IsArray());
    ASSERT_EQ(game.Size(), 1u);
    EXPECT_STREQ(game[0]["Game"]["name"].GetString(), "Lumora");
    // Two of the three players were made by createScore, so this also checks that such players are
    // counted.
    EXPECT_EQ(game[0]["Game"]["players_count"].GetInt(), 3);
    EXPECT_EQ(game[0]["Game"]["scores_count"].GetInt(), 3);
    EXPECT_STREQ(server.call("getGameField", "field=name")["name"].GetString(), "Lumora");
    EXPECT_EQ(countOf(server.call("getGameField", "field=players_count"), "players_count"), 3);
    EXPECT_EQ(errorOf(server.call("getGameField", "field=api_key")), "Unknown game field: api_key");

    struct Case {
        const char* call;
        int64_t number;
    };
    // gold: cid 7, bob 13, ann has none.
    for (const Case& c : {Case{"getGameTop", 13}, Case{"getGameLowest", 7}, Case{"getGameAverage", 10},
                          Case{"getGameTotal", 20}}) {
        // The average is (13 + 7) / 2 = 10: ann is left out, not counted as zero, which would give
        // 20 / 3.
        EXPECT_EQ(countOf(server.call(c.call, "field=gold"), "number"), c.number) << c.call;
    }
    // Bob's android score does not bring his 13 gold into this sum, and a sum over nothing answers
    // 0, not an error.
    EXPECT_EQ(countOf(server.call("getGameTotal", "field=gold&platform=android"), "number"), 0);
    EXPECT_EQ(errorOf(server.call("getGameTop", "field=password")), "Unknown player field: password");
    EXPECT_EQ(errorOf(server.call("getNotification")), "No notifications found");
}

TEST(Notifications, AddedByTheAdministratorAreAnswered) {
    TestStore store;
    // The command must exit non-zero for a game id other than the built-in one. The store's option
    // value is quoted because a PostgreSQL connection string contains spaces.
    EXPECT_NE(std::system((std::string(LUMORA_SERVER_BIN) + " add-notification 0000000000 T C " +
                           store.serverOptions()[0] + " '" + store.serverOptions()[1] + "' 2>/dev/null")
                              .c_str()),
              0);
    ASSERT_EQ(std::system((std::string(LUMORA_SERVER_BIN) + " add-notification " + kBuiltinGame +
                           " 'New levels' 'Levels 126 to 150 are open' " + store.serverOptions()[0] + " '" +
                           store.serverOptions()[1] + "' 2>/dev/null")
                              .c_str()),
              0);
    ServerProcess server(store);
    const auto notes = server.call("getNotification");
    ASSERT_TRUE(notes.IsArray());
    // Exactly one entry: the refused command above left nothing in this game's list.
    ASSERT_EQ(notes.Size(), 1u);
    EXPECT_STREQ(notes[0]["GameNotification"]["title"].GetString(), "New levels");
    EXPECT_STREQ(notes[0]["GameNotification"]["content"].GetString(), "Levels 126 to 150 are open");
    EXPECT_TRUE(notes[0]["GameNotification"].HasMember("start_date"));
}

} // namespace
} // namespace lumora::test
