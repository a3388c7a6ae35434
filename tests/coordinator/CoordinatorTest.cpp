// The social coordinator: the login chain and its two orders, the merges against the device's
// store, the reset, the failure rules and which scene hears of what.
#include "coordinator/CoordinatorFixture.h"

#include <functional>

#include "common/GameGlobals.h"
#include "common/Progress.h"

namespace {

/// A scene that writes down every call-back it receives.
class RecordingScene : public SocialScene {
  public:
    // Kept in order of arrival. Tests compare the whole list, so an extra, missing or misplaced
    // call-back fails them.
    std::vector<std::string> heard;
    void loginedFacebook(bool ok, const std::string& message) override {
        // Folds the flag and the message into one string, so a successful "opened" is heard as
        // "logined ok opened".
        heard.push_back(std::string("logined ") + (ok ? "ok " : "failed ") + message);
    }
    void logoutedFacebook(bool, const std::string&) override { heard.push_back("logouted"); }
    void updateScene() override { heard.push_back("updateScene"); }
    void updateLevelsOnMap() override { heard.push_back("updateLevelsOnMap"); }
    void showHighscoresOfMe() override { heard.push_back("showHighscoresOfMe"); }
    void showHighscoresInLevelPopup() override { heard.push_back("showHighscoresInLevelPopup"); }
    void readyForFBLogout() override { heard.push_back("readyForFBLogout"); }
};

std::vector<FriendEntry> threeFriendsAndMe(int myScore) {
    // The order matters: the picture and record chains walk the entries as listed, so the requests
    // go me, f1, f2, f3.
    return {entry("me", "Mira", myScore), entry("f1", "Ana", 3), entry("f2", "Bo", 5), entry("f3", "Cy", 9)};
}

} // namespace

using Coordinator = CoordinatorFixture;

// Walks the whole login: session, user details, then the score list and the leaderboard login in
// either order. The record chain needs both, so whichever answer comes second has to start it, and
// only once.
TEST_F(Coordinator, LoginChainReachesEveryFriendsRecordWhicheverAnswerComesFirst) {
    for (const bool listFirst : {true, false}) {
        SCOPED_TRACE(listFirst ? "score list before leaderboard login"
                               : "leaderboard login before score list");
        // Both passes share one coordinator and one recorder. Without these two resets the second
        // pass would count the requests of the first.
        social()->forgetEverything();
        services_->calls.clear();
        // Device and answers agree on purpose: unlocked level 2 against score 2, bests 10 and 20
        // on both sides. Neither merge has a difference to settle, so the chain is seen on its
        // own.
        storeProgress(2, {10, 20});
        RecordingScene map;
        social()->setActiveScene(&map, SCENE_MAP);

        social()->fbSessionAnswered(8, "opened");
        EXPECT_EQ(map.heard, (std::vector<std::string>{"logined ok opened"}));
        // Null means "not known yet". The first call sends the request, the second finds it
        // outstanding and sends nothing.
        EXPECT_EQ(social()->getUserDetails(), nullptr);
        EXPECT_EQ(social()->getUserDetails(), nullptr);
        EXPECT_EQ(services_->callsOf("userDetails").size(), 1u) << "one request while one is outstanding";

        const SocialUser me = player("me");
        // This one answer sets off three requests without further calls: leaderboard login, score
        // list and avatar. Login status 1 means asked but not answered; it becomes 2 on success.
        social()->fbUserDetailAnswered(12, "", &me);
        EXPECT_EQ(social()->getSIDLoginStatus(), 1);
        EXPECT_EQ(social()->getFBHighscoresStatus(), FETCH_HIGHSCORES_FETCHING);
        EXPECT_EQ(services_->callsOf("leaderboardLogin"), (std::vector<std::string>{"leaderboardLogin me"}));
        EXPECT_EQ(services_->callsOf("avatar"), (std::vector<std::string>{"avatar me 58x58"}));

        const auto list = threeFriendsAndMe(2);
        LeaderboardRecord mine = record("me", {"10", "20"});
        if (listFirst) {
            social()->fbHighScoresAnswered(1, "", &list);
            EXPECT_TRUE(services_->callsOf("getPlayer").empty()) << "no record chain before the login";
            social()->leaderboardLoginAnswered(1, true, "success", mine);
        } else {
            social()->leaderboardLoginAnswered(1, true, "success", mine);
            EXPECT_TRUE(services_->callsOf("getPlayer").empty()) << "no record chain before the list";
            social()->fbHighScoresAnswered(1, "", &list);
        }
        EXPECT_EQ(social()->getSIDLoginStatus(), 2);
        // A single picture request, because the chain waits for each picture before asking for the
        // next and this test never answers the first.
        EXPECT_EQ(services_->callsOf("picture"), (std::vector<std::string>{"picture me 48x48"}));
        EXPECT_EQ(social()->getSIDHighscoresStatus(), FETCH_HIGHSCORES_FETCHING);

        // Records are fetched one at a time: each answer triggers the request for the next entry.
        // Checking the last call before answering proves that order, and the answer for f3 ends
        // the chain.
        for (const char* id : {"me", "f1", "f2", "f3"}) {
            ASSERT_EQ(services_->calls.back(), std::string("getPlayer ") + id);
            social()->leaderboardPlayerAnswered("getPlayer", 1, true, "success", record(id, {"1"}));
        }
        EXPECT_EQ(social()->getSIDHighscoresStatus(), FETCH_HIGHSCORES_DONE);
        ASSERT_EQ(social()->getSIDHighscores()->size(), 4u);
        // Rows keep the order of the score list, so index 3 belongs to f3.
        EXPECT_EQ((*social()->getSIDHighscores())[3].userName, "f3");
        EXPECT_EQ(map.heard.back(), "showHighscoresInLevelPopup");
        EXPECT_EQ(services_->callsOf("getPlayer").size(), 4u) << "exactly one chain";
        // The scene lives only for this pass of the loop, so it is detached before it is
        // destroyed.
        social()->setActiveScene(nullptr, SCENE_NONE);
    }
}

TEST_F(Coordinator, FriendWithoutRecordIsShownFromTheirEntry) {
    const SocialUser me = player("me");
    social()->setFBUser(&me, FETCH_USER_DONE);
    const LeaderboardRecord mine = record("me", {});
    // Login status 2 counts as logged in, so the score list below can start the record chain at
    // once.
    social()->setSIDUser(&mine, 2);
    auto list = threeFriendsAndMe(0);
    list[1].photoPath = "/pics/f1.jpg";
    social()->fbHighScoresAnswered(1, "", &list);
    social()->leaderboardPlayerAnswered("getPlayer", 1, true, "success", record("me", {"5"}));
    // Status 0 is a failed lookup. The chain does not stop there: it logs the message and fills
    // the row from the friend's score list entry.
    social()->leaderboardPlayerAnswered("getPlayer", 0, true, "no player", LeaderboardRecord{});
    EXPECT_TRUE(log_.contains("Error : no player"));
    const LeaderboardRecord& standIn = (*social()->getSIDHighscores())[1];
    // The entry's id becomes the user name and its display name the last name; the picture path is
    // carried over.
    EXPECT_EQ(standIn.userName, "f1");
    EXPECT_EQ(standIn.lastName, "Ana");
    EXPECT_EQ(standIn.photoPath, "/pics/f1.jpg");
    // The bests stay unset, which is different from a record whose list of bests is empty.
    EXPECT_FALSE(standIn.levelBests.has_value());
}

TEST_F(Coordinator, SocialScoreAgainstUnlockedLevel) {
    struct Case {
        int social, unlocked;
        int storedAfter;
        std::vector<std::string> posted;
    };
    // The higher side wins. Social 7 against device 5 raises the device to 7 and posts nothing; 3
    // against 5 keeps the device and posts 5; equal values cause no traffic.
    for (const Case& c : {Case{7, 5, 7, {}}, Case{3, 5, 5, {"postScore 5"}}, Case{5, 5, 5, {}}}) {
        SCOPED_TRACE("social " + std::to_string(c.social) + ", unlocked " + std::to_string(c.unlocked));
        social()->forgetEverything();
        services_->calls.clear();
        storeProgress(c.unlocked, {});
        const SocialUser me = player("me");
        social()->setFBUser(&me, FETCH_USER_DONE);
        // The player stands second, so the merge has to find the row by id and not by position.
        const std::vector<FriendEntry> list = {entry("f1", "Ana", 1), entry("me", "Mira", c.social)};
        social()->fbHighScoresAnswered(1, "", &list);
        EXPECT_EQ(unlockedLevel(), c.storedAfter);
        EXPECT_EQ(services_->callsOf("postScore"), c.posted);
        // The merged value must also reach both copies in memory, the user and the player's row in
        // the list; otherwise the screens would show the old score.
        EXPECT_EQ(social()->getFBUser()->score, c.storedAfter);
        EXPECT_EQ((*social()->getFBHighscores())[1].score, c.storedAfter);
    }
}

// A social score above the number of levels on the map cannot be real progress. Instead of being
// merged it wipes the device, the social score and the leaderboard record together.
TEST_F(Coordinator, SocialScoreBeyondTheLevelsResetsAllProgress) {
    storeProgress(6, {100, 200, 300});
    const SocialUser me = player("me");
    social()->setFBUser(&me, FETCH_USER_DONE);
    // Logged in with bests of their own, so the reset has a leaderboard record to empty as well.
    const LeaderboardRecord mine = record("me", {"100", "200", "300"});
    social()->setSIDUser(&mine, 2);
    // 41 against the fixture's map of 40 levels.
    const std::vector<FriendEntry> list = {entry("me", "Mira", 41), entry("f1", "Ana", 4)};
    social()->fbHighScoresAnswered(1, "", &list);
    // Zero is posted outright; the usual rule of keeping the higher value does not apply in a
    // reset.
    EXPECT_EQ(services_->callsOf("postScore"), (std::vector<std::string>{"postScore 0"}));
    EXPECT_EQ(services_->callsOf("editPlayer"),
              (std::vector<std::string>{"editPlayer me current_level=0&unlocked_items="}));
    EXPECT_EQ(unlockedLevel(), 0);
    for (int level = 0; level < 3; ++level) {
        EXPECT_EQ(levelHighscore(level), 0);
        EXPECT_EQ(levelStars(level), 0);
    }
    EXPECT_EQ(social()->getFBUser()->score, 0);
    EXPECT_EQ((*social()->getFBHighscores())[0].score, 0);
}

// The merge takes the higher best level by level: 100 over the device's 50, the device's 80 over
// 0, and the device's 10 where the record has no entry. The result 100,80,10 is stored and sent
// back.
TEST_F(Coordinator, LeaderboardBestsMergeWithTheDevice) {
    storeProgress(3, {50, 80, 10});
    // Only the first level takes its best from the leaderboard, so only its stars have to be
    // worked out again from thresholds.
    writeThresholds(0, 40, 90, 100);
    const SocialUser me = player("me");
    social()->setFBUser(&me, FETCH_USER_DONE);
    social()->leaderboardLoginAnswered(1, true, "success", record("me", {"100", "0"}));
    EXPECT_EQ(levelHighscore(0), 100);
    EXPECT_EQ(levelStars(0), 3) << "100 reaches star3 of level 1's file";
    EXPECT_EQ(levelHighscore(1), 80);
    // The merged list is sent because it differs from what the leaderboard holds.
    EXPECT_EQ(services_->callsOf("editPlayer"),
              (std::vector<std::string>{"editPlayer me current_level=0&unlocked_items=100,80,10"}));
    eng::Settings::instance().reload();
    EXPECT_EQ(levelHighscore(0), 100) << "the store was flushed";
}

// The record knows two bests while the new one belongs at index 4. The gap at indexes 2 and 3 is
// filled from the device with 30 and 40, then 900 is appended.
TEST_F(Coordinator, NewBestGoesToTheRecordAndIsSentOnlyWhenLoggedIn) {
    storeProgress(5, {1, 2, 30, 40});
    // Status 2 is logged in, 1 still waiting for the login answer. The copies in memory are
    // updated in both cases; only the sending depends on the status.
    for (const int loginStatus : {2, 1}) {
        SCOPED_TRACE("leaderboard login status " + std::to_string(loginStatus));
        services_->calls.clear();
        const LeaderboardRecord mine = record("me", {"1", "2"});
        social()->setSIDUser(&mine, loginStatus);
        // A friend's row comes first, to show that the player's row is found by user name and that
        // the friend's bests stay untouched.
        const std::vector<LeaderboardRecord> records = {record("f1", {"9"}), record("me", {"1", "2"})};
        social()->setSIDHighscores(&records, FETCH_HIGHSCORES_DONE);
        social()->updateHighscoresAtLevel(4, 900);
        const std::vector<std::string> expected = {"1", "2", "30", "40", "900"};
        EXPECT_EQ(*social()->getSIDUser()->levelBests, expected);
        EXPECT_EQ(*(*social()->getSIDHighscores())[1].levelBests, expected) << "the player's row follows";
        EXPECT_EQ(*(*social()->getSIDHighscores())[0].levelBests, std::vector<std::string>{"9"});
        if (loginStatus == 2)
            EXPECT_EQ(
                services_->callsOf("editPlayer"),
                (std::vector<std::string>{"editPlayer me current_level=4&unlocked_items=1,2,30,40,900"}));
        else {
            EXPECT_TRUE(services_->callsOf("editPlayer").empty());
            EXPECT_TRUE(log_.contains("-------Scoreoid is not ready----------"));
        }
    }
}

TEST_F(Coordinator, LevelCompletedPostsTheLevelReachedAndTheNewBest) {
    storeProgress(3, {5, 5, 5});
    const SocialUser me = player("me", 3);
    social()->setFBUser(&me, FETCH_USER_DONE);
    const LeaderboardRecord mine = record("me", {"5", "5", "5"});
    social()->setSIDUser(&mine, 2);
    // Completing index 3 reaches level 4, so 4 is posted as the score. The new best 777 becomes
    // the fourth entry of the record, behind the three fives already there.
    social()->levelCompleted(3, 777, 3, true);
    EXPECT_EQ(services_->callsOf("postScore"), (std::vector<std::string>{"postScore 4"}));
    EXPECT_EQ(social()->getFBUser()->score, 4);
    EXPECT_EQ(services_->callsOf("editPlayer"),
              (std::vector<std::string>{"editPlayer me current_level=3&unlocked_items=5,5,5,777"}));

    services_->calls.clear();
    // Index 0 lies below the level already reached, so there is no score to post, and without a
    // new best there is no record to edit.
    social()->levelCompleted(0, 3, 4, false);
    EXPECT_TRUE(services_->calls.empty()) << "an earlier level without a new best sends nothing";

    // The arguments have the same shape as the first call, which sent two requests, so the missing
    // session alone explains the silence.
    services_->session = false;
    social()->levelCompleted(4, 999, 4, true);
    EXPECT_TRUE(services_->calls.empty()) << "no session, nothing sent";
}

TEST_F(Coordinator, LogoutClearsThePlayerOnlyOnTheMenu) {
    const SocialUser me = player("me");
    const auto list = threeFriendsAndMe(2);
    const LeaderboardRecord mine = record("me", {"1"});
    // Sets all four pieces of player state. One call serves both halves of the test, because the
    // closed session on the map must leave everything in place.
    auto fill = [&] {
        social()->setFBUser(&me, FETCH_USER_DONE);
        social()->setFBHighscores(&list, FETCH_HIGHSCORES_DONE);
        social()->setSIDUser(&mine, 2);
        const std::vector<LeaderboardRecord> records = {mine};
        social()->setSIDHighscores(&records, FETCH_HIGHSCORES_DONE);
    };
    fill();
    RecordingScene map;
    social()->setActiveScene(&map, SCENE_MAP);
    // The same answer as below, but on the map: no call-back, and nothing is cleared.
    social()->fbSessionAnswered(10, "closed");
    EXPECT_TRUE(map.heard.empty());
    EXPECT_NE(social()->getFBUser(), nullptr);
    EXPECT_NE(social()->getFBHighscores(), nullptr);
    EXPECT_NE(social()->getSIDUser(), nullptr);
    EXPECT_EQ(social()->getSIDLoginStatus(), 2);

    RecordingScene menu;
    social()->setActiveScene(&menu, SCENE_MENU);
    // On the menu the session end counts as a logout: the scene hears it, and user, friends,
    // record and rows are all dropped.
    social()->fbSessionAnswered(10, "closed");
    EXPECT_EQ(menu.heard, (std::vector<std::string>{"logouted"}));
    EXPECT_EQ(social()->getFBUser(), nullptr);
    EXPECT_EQ(social()->getFBHighscores(), nullptr);
    EXPECT_EQ(social()->getSIDUser(), nullptr);
    EXPECT_EQ(social()->getSIDHighscores(), nullptr);
    EXPECT_EQ(social()->getFBUserStatus(), FETCH_USER_NONE);
    EXPECT_EQ(social()->getSIDLoginStatus(), 0);
    // The status outlives the rows. After a logout FETCH_HIGHSCORES_DONE does not promise that
    // getSIDHighscores() returns a list, so callers must still check for null.
    EXPECT_EQ(social()->getSIDHighscoresStatus(), FETCH_HIGHSCORES_DONE) << "kept as it was";
}

TEST_F(Coordinator, CallBacksReachOnlyASceneOfTheMatchingKind) {
    struct Case {
        SCENE_TYPE kind;
        std::vector<std::string> heard;
    };
    // One sequence of answers is played to each kind of scene. Call-backs meant for another kind
    // are dropped silently, which is why the game scene hears just one.
    const Case cases[] = {
        {SCENE_MENU, {"updateScene", "updateScene", "readyForFBLogout"}},
        {SCENE_MAP, {"updateScene", "updateLevelsOnMap", "showHighscoresInLevelPopup"}},
        {SCENE_GAME, {"showHighscoresInLevelPopup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scene kind " + std::to_string(c.kind));
        social()->forgetEverything();
        RecordingScene scene;
        social()->setActiveScene(&scene, c.kind);
        const SocialUser me = player("me");
        social()->fbUserDetailAnswered(12, "", &me);                       // menu and map: updateScene
        social()->fbUserAvatarStored("/pics/me.jpg");                      // menu: updateScene
        social()->leaderboardLoginAnswered(1, true, "", record("me", {})); // map: updateLevelsOnMap
        const std::vector<FriendEntry> list = {entry("me", "Mira", 0)};
        // List and status are set directly to stand in the middle of a record chain with a single
        // entry. The next record answer then completes the chain and brings its call-back.
        social()->setFBHighscores(&list, FETCH_HIGHSCORES_DONE);
        social()->setSIDHighscores(nullptr, FETCH_HIGHSCORES_FETCHING);
        social()->leaderboardPlayerAnswered("getPlayer", 1, true, "", record("me", {}));
        EXPECT_EQ(scene.heard, c.heard);
        social()->setActiveScene(nullptr, SCENE_NONE);
    }
}

TEST_F(Coordinator, SceneGoneBeforeTheAnswerIsNeverCalledBack) {
    auto scene = std::make_unique<RecordingScene>();
    social()->setActiveScene(scene.get(), SCENE_MAP);
    // Has to come before the scene is freed, since the coordinator holds a plain pointer to it.
    social()->clearActiveScene(scene.get());
    scene.reset();
    social()->fbSessionAnswered(8, "opened"); // would reach a freed scene under the sanitizer
    const SocialUser me = player("me");
    social()->fbUserDetailAnswered(12, "", &me);
    EXPECT_EQ(social()->activeSceneType(), SCENE_NONE);

    RecordingScene newer, older;
    social()->setActiveScene(&older, SCENE_MENU);
    social()->setActiveScene(&newer, SCENE_MAP);
    // Clearing works only for the scene that is currently active. Without that comparison a late
    // destructor would detach the scene that has just taken over.
    social()->clearActiveScene(&older); // the older scene's destructor runs after the newer set-up
    EXPECT_EQ(social()->activeScene(), &newer);
}

// A failure puts the status back to NONE, and that is what lets the next call ask again; left at
// FETCHING, the request would count as outstanding for good.
TEST_F(Coordinator, FailedAnswersShowTheirMessageAndAskAgainNextTime) {
    social()->getUserDetails();
    social()->fbUserDetailAnswered(11, "token expired", nullptr);
    EXPECT_EQ(social()->getFBUserStatus(), FETCH_USER_NONE);
    social()->getHighScores();
    social()->fbHighScoresAnswered(22, "no scores", nullptr);
    EXPECT_EQ(social()->getFBHighscoresStatus(), FETCH_HIGHSCORES_NONE);
    ASSERT_EQ(boxes_.messages().size(), 2u);
    EXPECT_EQ(boxes_.messages()[0].title, "User info - Error");
    EXPECT_EQ(boxes_.messages()[0].text, "token expired");
    EXPECT_EQ(boxes_.messages()[1].title, "High Score - Error");

    social()->getUserDetails();
    social()->getHighScores();
    // Two requests each: the one that failed and the new one.
    EXPECT_EQ(services_->callsOf("userDetails").size(), 2u);
    EXPECT_EQ(services_->callsOf("highScores").size(), 2u);

    const std::vector<FriendEntry> empty;
    social()->fbHighScoresAnswered(1, "", &empty);
    // The second request left the status at FETCHING, and an empty list does not settle it either
    // way.
    EXPECT_EQ(social()->getFBHighscoresStatus(), FETCH_HIGHSCORES_FETCHING)
        << "an empty list changes nothing";
}

TEST_F(Coordinator, InvitationResultsShowOneBoxPerSentOrFailedAnswer) {
    social()->inviteFBFriends();
    EXPECT_EQ(services_->calls, (std::vector<std::string>{"request 2 Let play with me!!!"}));
    social()->fbSendRequestAnswered(26, "Invitation");
    social()->fbSendRequestAnswered(25, "Invitation");
    social()->fbSendRequestAnswered(30, "Invite");
    // Three answers but two boxes, the success before the failure: one of the codes passes without
    // a message.
    ASSERT_EQ(boxes_.messages().size(), 2u);
    EXPECT_EQ(boxes_.messages()[0].text, "Your invitation has been sent to friends!!!");
    EXPECT_EQ(boxes_.messages()[0].title, "Invitation");
    EXPECT_EQ(boxes_.messages()[1].text, "Sent invitation to friends fail. Please try again!");
}

// Pictures are fetched one after another. An entry that already has a path is skipped, and an
// answer may arrive while the request for it is still running.
TEST_F(Coordinator, PictureChainSkipsStoredPicturesAndRunsThroughCachedOnes) {
    const SocialUser me = player("me");
    social()->setFBUser(&me, FETCH_USER_DONE);
    auto list = threeFriendsAndMe(0);
    list[2].photoPath = "/pics/f2.jpg";
    // f1 is cached (answers at once); f3 must be downloaded (answers later).
    services_->onPicture = [&](const std::string& id, bool) {
        // Answers from inside the request, so the coordinator is entered again before its own call
        // returns. It must already know by then which entry it is asking for.
        if (id == "me" || id == "f1") social()->fbUserPhotoStored("/cache/" + id + ".jpg");
    };
    social()->fbHighScoresAnswered(1, "", &list);
    // "me" and f1 answer at once and pull the chain along, f2 has its path already, and f3 is
    // asked for and left waiting.
    EXPECT_EQ(services_->callsOf("picture"),
              (std::vector<std::string>{"picture me 48x48", "picture f1 48x48", "picture f3 48x48"}));
    // The answer carries a path but no id; it belongs to the entry the chain is waiting for, here
    // f3.
    social()->fbUserPhotoStored("/cache/f3.jpg");
    const auto& entries = *social()->getFBHighscores();
    EXPECT_EQ(entries[1].photoPath, "/cache/f1.jpg");
    EXPECT_EQ(entries[2].photoPath, "/pics/f2.jpg");
    EXPECT_EQ(entries[3].photoPath, "/cache/f3.jpg");
    social()->fbUserPhotoStored("/cache/late.jpg"); // nothing left to ask for
    EXPECT_EQ(services_->callsOf("picture").size(), 3u);
}

// The leaderboard client takes one player request at a time, so the record chain can be refused
// while an edit is running. It then has to stay pending and start later, from either of two
// events.
TEST_F(Coordinator, RecordChainRefusedDuringAnEditResumesWhenTheClientIsFree) {
    struct Case {
        const char* resumedBy;
        std::function<void(const std::vector<FriendEntry>&)> trigger;
    };
    const Case cases[] = {
        {"the edit's answer",
         [](const auto&) { social()->leaderboardPlayerAnswered("editPlayer", 1, true, "success", {}); }},
        {"a later score list", [](const auto& list) { social()->fbHighScoresAnswered(1, "", &list); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resumedBy);
        social()->forgetEverything();
        services_->calls.clear();
        // The device has a best of 40 and the record below has none, so the login merge sends an
        // edit. Unlocked level 1 equals the score in the list, which keeps score posts out of it.
        storeProgress(1, {40});
        const SocialUser me = player("me");
        social()->setFBUser(&me, FETCH_USER_DONE);
        const auto list = threeFriendsAndMe(1);
        social()->fbHighScoresAnswered(1, "", &list);
        // Set before the login answer, because that answer both sends the edit and tries to start
        // the chain.
        services_->acceptPlayerRequests = false; // the edit of the merge holds the client
        social()->leaderboardLoginAnswered(1, true, "", record("me", {}));
        EXPECT_EQ(services_->callsOf("editPlayer").size(), 1u);
        EXPECT_EQ(services_->callsOf("getPlayer").size(), 1u) << "asked and refused";
        // Still FETCHING although the request was refused; the pending state is what allows the
        // restart.
        EXPECT_EQ(social()->getSIDHighscoresStatus(), FETCH_HIGHSCORES_FETCHING);

        services_->acceptPlayerRequests = true;
        c.trigger(list);
        // The restart begins at the first entry, as no record has been received yet.
        EXPECT_EQ(services_->calls.back(), "getPlayer me");
        for (const char* id : {"me", "f1", "f2", "f3"})
            social()->leaderboardPlayerAnswered("getPlayer", 1, true, "", record(id, {}));
        EXPECT_EQ(social()->getSIDHighscoresStatus(), FETCH_HIGHSCORES_DONE);
        EXPECT_EQ(social()->getSIDHighscores()->size(), 4u);
        social()->leaderboardPlayerAnswered("editPlayer", 1, true, "success", {});
        // One refused request plus the four of the full chain. The late edit answer must not add a
        // sixth.
        EXPECT_EQ(services_->callsOf("getPlayer").size(), 5u) << "a finished chain is not started again";
    }
}

// Each early return has its own log line: no user yet, a request outstanding, already logged in. A
// request goes out only when none of them applies.
TEST_F(Coordinator, LeaderboardLoginAsksOnceAndNeedsThePlayer) {
    EXPECT_EQ(social()->loginScoreoid(), nullptr);
    EXPECT_TRUE(log_.contains("SCOREOID Login - FBUser is NULL"));
    const SocialUser me = player("me");
    social()->setFBUser(&me, FETCH_USER_DONE);
    social()->loginScoreoid();
    social()->loginScoreoid();
    EXPECT_TRUE(log_.contains("SCOREOID Login - Fetching"));
    EXPECT_EQ(services_->callsOf("leaderboardLogin").size(), 1u);
    // Status 0 is a failed login: the login status returns to 0, as if it had never been asked
    // for.
    social()->leaderboardLoginAnswered(0, true, "bad key", LeaderboardRecord{});
    EXPECT_EQ(social()->getSIDLoginStatus(), 0);
    EXPECT_TRUE(log_.contains("Error : bad key"));
    social()->leaderboardLoginAnswered(1, true, "", record("me", {}));
    EXPECT_NE(social()->loginScoreoid(), nullptr);
    EXPECT_TRUE(log_.contains("SCOREOID Login - Siduser is not NULL"));
}

TEST_F(Coordinator, WallPostInviteAndPageUseTheSettings) {
    // The selected level counts from zero while the post counts from one, so 6 reads "level 7".
    selectedLevel = 6;
    social()->shareFBHighscores(1234);
    social()->openFBPage();
    ASSERT_EQ(services_->calls.size(), 2u);
    EXPECT_EQ(services_->calls[0], "wall Lumora|Velmark||I just scored 1234 points on level 7|" +
                                       SocialCallbackManager::iconURL() + "|" +
                                       SocialCallbackManager::storePageURL());
    EXPECT_EQ(services_->calls[1], "page " + SocialCallbackManager::pageID());
    // A global, put back so that later tests in the same process do not inherit it.
    selectedLevel = 0;
}
