// The coordinator as the delegate of the facade and of the leaderboard client: registered with
// both, and their records and answer dictionaries reach it as the same plain copies.
#include "coordinator/CoordinatorFixture.h"

#include "common/Progress.h"

#include "social/Chorus.h"
#include "social/ChorusTextParsers.h"
#include "social/Scoreoid.h"

using Delegates = CoordinatorFixture;

namespace {

// A one-item leaderboard answer as the client builds it.
eng::Value playerAnswer(const std::string& userName, const std::string& levelBests) {
    eng::Value item;
    item["username"] = userName;
    item["last_name"] = "Velm";
    // The bests travel as one comma-separated string, "10,20", which the coordinator splits into a
    // list.
    item["unlocked_items"] = levelBests;
    eng::Value answer;
    answer["api"] = "getPlayer";
    answer["status"] = 1;
    answer["message"] = "success";
    // The result is an array even for a single player; the record is its first item.
    eng::Value result = eng::Value::array();
    result.push(item);
    answer["result"] = result;
    return answer;
}

} // namespace

// Repeats the login chain through the delegate methods, to show that the services' own types turn
// into the plain copies the coordinator works with.
TEST_F(Delegates, RegisteredWithBothServicesAndFedByTheirRecords) {
    EXPECT_EQ(Chorus::sharedObject()->getFacebookDelegate(), social());
    EXPECT_EQ(Scoreoid::GetInstance()->getDelegate(), social());

    // Starts at zero, so the unlocked level 2 checked later can only come from the score list.
    storeProgress(0, {});
    auto user = ChorusFBUser::create();
    user->saveData("user_id", "42");
    user->saveData("first_name", "Mira");
    user->saveData("last_name", "Velm");
    social()->fbUserDetailCallback(12, "", user.get());
    ASSERT_NE(social()->getFBUser(), nullptr);
    EXPECT_EQ(social()->getFBUser()->profileId, "42");
    EXPECT_EQ(social()->getFBUser()->fullName, "Mira Velm");
    EXPECT_EQ(services_->callsOf("leaderboardLogin"), (std::vector<std::string>{"leaderboardLogin 42"}));

    // A flat run of keys and values; each further user_id begins a new entry, so this text gives
    // two friends.
    social()->fbHighScoresCallback(
        1, "", buildFriendsArray("user_id;42;name;Mira;score;2;user_id;7;name;Ana;score;4"));
    ASSERT_NE(social()->getFBHighscores(), nullptr);
    ASSERT_EQ(social()->getFBHighscores()->size(), 2u);
    EXPECT_EQ((*social()->getFBHighscores())[1].name, "Ana");
    EXPECT_EQ(unlockedLevel(), 2) << "the social score was ahead of the device";

    int status = 1;
    const eng::Value mine = playerAnswer("42", "10,20");
    // Both kinds of answer carry the name "getPlayer", so the method called tells them apart:
    // scoreoidAvailable completes the login, playerCallback feeds the record chain.
    social()->scoreoidAvailable(&mine, "getPlayer", status);
    ASSERT_NE(social()->getSIDUser(), nullptr);
    EXPECT_EQ(*social()->getSIDUser()->levelBests, (std::vector<std::string>{"10", "20"}));
    EXPECT_EQ(levelHighscore(1), 20);

    const eng::Value first = playerAnswer("42", "10,20");
    social()->playerCallback(&first, "getPlayer", status);
    int failed = -1;
    // Answers for the second friend. A null answer still moves the chain on, so it finishes with
    // two rows, the last one without bests.
    social()->playerCallback(nullptr, "getPlayer", failed); // no answer at all: an empty record
    EXPECT_EQ(social()->getSIDHighscoresStatus(), FETCH_HIGHSCORES_DONE);
    ASSERT_EQ(social()->getSIDHighscores()->size(), 2u);
    EXPECT_EQ((*social()->getSIDHighscores())[0].lastName, "Velm");
    EXPECT_FALSE((*social()->getSIDHighscores())[1].levelBests.has_value());
}
