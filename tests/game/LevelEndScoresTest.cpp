// The social part of the level-completed popup: the level reached and the new best posted, the
// friends' ranked rows, Share once the badge has landed, and the own row without a login.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "engine/io/Log.h"
#include "engine/io/Settings.h"
#include "social/SocialCallbackManager.h"
#include "support/RecordingSocialServices.h"

namespace displaytest {
namespace {

// The social services are replaced by a recorder that keeps each request as a line of text, so
// nothing leaves the process. A test gives the social manager its users and scores, or takes the
// session away, then opens the completed popup and compares the requests sent with the rows the
// scene describes. The manager is a single shared object, so it is emptied before and after each
// test.
const Setting kLevel = {{"moves", 20}, {"numOfColors", 5}, {"star1", 500}, {"star2", 900}, {"star3", 1500}};

class LevelEndScoresTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        auto services = std::make_unique<RecordingSocialServices>();
        // The plain pointer is taken before ownership moves to the manager. It is valid only until
        // TearDown() replaces the services.
        services_ = services.get();
        social()->setServices(std::move(services));
        social()->forgetEverything();
    }
    void TearDown() override {
        // The manager was handed a pointer to the scene, so it is cleared while that scene still
        // exists; the base class destroys the scene last.
        social()->forgetEverything();
        social()->setServices(nullptr);
        DisplayTest::TearDown();
    }
    static SocialCallbackManager* social() { return SocialCallbackManager::sharedObject(); }

    GameScene& wonWith(int score) {
        GameScene& g = build(kLevel);
        g.showLevelInfo();
        g.shown.score = score;
        g.shown.state = GameState::Won;
        social()->setActiveScene(&g, SCENE_GAME); // the fixture builds the scene without its init
        return g;
    }
    eng::Value state() {
        eng::Value out;
        game().describeState(out);
        return out;
    }

    RecordingSocialServices* services_ = nullptr;
    eng::LogCapture log_;
};

TEST_F(LevelEndScoresTest, LoggedInWinPostsProgressShowsRankedRowsAndShares) {
    // The login, the own record and both lists have to be in place before the popup opens, since
    // it posts and ranks at once with what the manager holds.
    const SocialUser me = player("me", 0);
    social()->setFBUser(&me, FETCH_USER_DONE);
    const LeaderboardRecord mine = record("me", {"100"});
    social()->setSIDUser(&mine, 2);
    const std::vector<FriendEntry> list = {entry("me", "Mira", 0), entry("f1", "Ana", 3)};
    social()->setFBHighscores(&list, FETCH_HIGHSCORES_DONE);
    std::vector<LeaderboardRecord> records = {record("me", {"100"}), record("f1", {"1200"})};
    records[1].lastName = "Ana";
    social()->setSIDHighscores(&records, FETCH_HIGHSCORES_DONE);

    // 1600 beats the own record of 100 and the friend's 1200, so the own row moves to the top.
    // Ranked by the old record it would have come second.
    GameScene& g = wonWith(1600);
    g.showLevelCompletedPopup();
    // The level has index 0; the posted progress is 1, the level just unlocked, while the edited
    // player entry keeps index 0 and carries the new best.
    EXPECT_EQ(services_->callsOf("postScore"), (std::vector<std::string>{"postScore 1"}));
    EXPECT_EQ(services_->callsOf("editPlayer"),
              (std::vector<std::string>{"editPlayer me current_level=0&unlocked_items=1600"}));
    eng::Value s = state();
    EXPECT_TRUE(s["loggedIn"].asBool());
    ASSERT_EQ(s["scoreRows"].size(), 2u);
    eng::Value first = s["scoreRows"].asArray()[0];
    EXPECT_EQ(first["name"].asString(), "me");
    EXPECT_EQ(first["score"].asString(), "1600") << "the player's own row follows the new best";
    EXPECT_TRUE(first["own"].asBool());
    ASSERT_NE(g.popupScores.highscoresView, nullptr);
    // The ranked view takes the same tag, 10, and the same order, 4, as the single row shown
    // without a login.
    EXPECT_EQ(g.popupLayer->childByTag(10), g.popupScores.highscoresView.get());
    EXPECT_EQ(g.popupScores.highscoresView->zOrder(), 4);

    // The badge lands 2.2 s after the popup opens, so 2.3 s is just late enough for Share to be
    // visible.
    runUntil(eng::Director::instance().clock() + 2.3);
    ASSERT_TRUE(g.shareMenu);
    EXPECT_TRUE(g.shareMenu->isVisible()) << "logged in: Share shows once the badge lands";
    g.shareNewHighscores(nullptr);
    ASSERT_EQ(services_->callsOf("wall").size(), 1u);
    EXPECT_NE(services_->callsOf("wall")[0].find("I just scored 1600 points on level 1"), std::string::npos);
}

TEST_F(LevelEndScoresTest, WithoutLoginTheOwnRowOffersConnect) {
    // Has to be set before the popup opens, which then skips posting and shows one row with the
    // score just reached.
    services_->session = false;
    GameScene& g = wonWith(700);
    g.showLevelCompletedPopup();
    EXPECT_TRUE(services_->callsOf("postScore").empty());
    eng::Value s = state();
    ASSERT_EQ(s["scoreRows"].size(), 1u);
    eng::Value me = s["scoreRows"].asArray()[0];
    EXPECT_EQ(me["name"].asString(), "Me");
    EXPECT_EQ(me["score"].asString(), "700");
    g.onFBConnectPressed(nullptr);
    EXPECT_EQ(services_->callsOf("login").size(), 1u);
    EXPECT_TRUE(state()["connecting"].asBool());
    // The session is made valid before the answer is delivered, as it would be after a real login.
    // The answer ends the connecting state, and the rows go into loading until the scores arrive.
    services_->session = true;
    social()->fbSessionAnswered(8, "opened");
    EXPECT_FALSE(state()["connecting"].asBool());
    EXPECT_TRUE(state()["scoreRowsLoading"].asBool());
    EXPECT_TRUE(log_.contains("----------GAME LOGINED FB -----------04"));
}

} // namespace
} // namespace displaytest
