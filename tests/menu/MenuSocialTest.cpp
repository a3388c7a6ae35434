// The menu of a logged-in player: name and picture, Invite in place of Connect, the fetching
// indicator, Log out once the friends' scores are in, Like, and the logout that undoes it all.
#include "MenuFixture.h"

#include "common/GameGlobals.h"
#include "engine/core/SpriteFrame.h"
#include "engine/ui/Label.h"
#include "menu/MenuScene.h"
#include "social/SocialCallbackManager.h"
#include "support/RecordingSocialServices.h"

namespace {

// Looked up afresh on each call, so it follows whatever scene is running. It gives null when no
// scene runs or when the scene's first child is not the menu; the callers below use the result
// unchecked, so they need run() first.
MenuScene* menuLayer() {
    eng::Scene* scene = eng::Director::instance().runningScene();
    return scene ? dynamic_cast<MenuScene*>(scene->children().front().get()) : nullptr;
}

class MenuSocialTest : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        for (const char* atlas : kSpriteSheets)
            eng::SpriteFrameCache::instance().loadAtlas(atlas);
        auto services = std::make_unique<RecordingSocialServices>();
        // The manager takes ownership two lines down, so the plain pointer is kept here for the
        // tests to read the recorded calls. It must not be used once TearDown has handed the
        // manager null services.
        services_ = services.get();
        SocialCallbackManager::sharedObject()->setServices(std::move(services));
        // The manager is one shared object that outlives each test; a user or scores left by an
        // earlier test would otherwise decide what this menu shows.
        SocialCallbackManager::sharedObject()->forgetEverything();
    }
    void TearDown() override {
        eng::Director::instance().reset();
        SocialCallbackManager::sharedObject()->forgetEverything();
        SocialCallbackManager::sharedObject()->setServices(nullptr);
        MenuFixture::TearDown();
    }
    // A snapshot of the menu at the moment of the call. Tests that change something have to call
    // it again, as an earlier value does not follow the menu.
    eng::Value state() {
        eng::Value out;
        menuLayer()->describeState(out);
        return out;
    }
    RecordingSocialServices* services_ = nullptr;
};

} // namespace

TEST_F(MenuSocialTest, LoggedInPlayerSeesNameAndPictureAndLogsOutOnceScoresAreIn) {
    SocialCallbackManager* social = SocialCallbackManager::sharedObject();
    SocialUser me = player("me");
    me.fullName = "Mira Velmark-Oostenbrook";
    me.photoPath = std::string(LUMORA_SOURCE_DIR) + "/resources/about.png";
    // Set before the scene is built, so the menu starts out logged in rather than switching over
    // later.
    social->setFBUser(&me, FETCH_USER_DONE);
    run(MenuScene::scene());
    tick(0.1);
    eng::Value s = state();
    EXPECT_TRUE(s["loggedIn"].asBool());
    // The 24-character name is cut to its first 15 characters, and three dots follow.
    EXPECT_EQ(s["playerName"].asString(), "Mira Velmark-Oo...");
    EXPECT_TRUE(s["playerPicture"].asBool());
    EXPECT_TRUE(s["inviteVisible"].asBool());
    EXPECT_TRUE(s["connectIndicatorVisible"].asBool()) << "the friends' scores are still on their way";

    MenuScene* menu = menuLayer();
    tap(175, 200); // Invite
    EXPECT_EQ(services_->callsOf("request"), (std::vector<std::string>{"request 2 Let play with me!!!"}));

    tap(575, 55); // Settings
    ticks(20);
    EXPECT_EQ(state()["popup"].asString(), "settings");
    EXPECT_FALSE(state()["logoutVisible"].asBool());
    social->setActiveScene(menu, SCENE_MENU);
    const std::vector<FriendEntry> list = {entry("me", "Mira", 0)};
    social->setFBHighscores(&list, FETCH_HIGHSCORES_DONE);
    // The second set of scores is marked as on its way and then completed by the answer for the
    // single listed player. Only after both sets are in does the test expect Log out to show and
    // the indicator to go.
    social->setSIDHighscores(nullptr, FETCH_HIGHSCORES_FETCHING);
    social->leaderboardPlayerAnswered("getPlayer", 1, true, "", record("me", {}));
    s = state();
    EXPECT_TRUE(s["logoutVisible"].asBool());
    EXPECT_FALSE(s["connectIndicatorVisible"].asBool());

    tap(320, visibleCenterY() + 10); // Log out
    ticks(20);
    // The tap leaves just a recorded request. The test plays the answer itself, clearing the
    // session flag before reporting the closed session so that both tell the same story.
    EXPECT_EQ(services_->callsOf("logout").size(), 1u);
    services_->session = false;
    social->fbSessionAnswered(10, "closed");
    s = state();
    EXPECT_FALSE(s["loggedIn"].asBool());
    EXPECT_EQ(s["playerName"].asString(), "Guest User");
    EXPECT_FALSE(s["playerPicture"].asBool());
    EXPECT_FALSE(s["inviteVisible"].asBool());
    EXPECT_FALSE(s["logoutVisible"].asBool());
    EXPECT_EQ(social->getFBUser(), nullptr);
}

TEST_F(MenuSocialTest, ConnectLogsInBehindTheOverlayAndLikeOpensThePage) {
    services_->session = false;
    run(MenuScene::scene());
    tap(175, 200); // Connect
    EXPECT_EQ(state()["popup"].asString(), "connecting");
    EXPECT_EQ(services_->callsOf("login").size(), 1u);
    services_->session = true;
    SocialCallbackManager::sharedObject()->fbSessionAnswered(8, "opened");
    // Invite replaces Connect as soon as the session opens, before any user details have been
    // answered.
    EXPECT_EQ(state()["popup"].asString(), "none");
    EXPECT_TRUE(state()["inviteVisible"].asBool());
    EXPECT_EQ(services_->callsOf("userDetails").size(), 1u) << "the details are asked for at once";

    // The press says so on screen while the page opens elsewhere, then the notice goes.
    auto notices = [] {
        // Counts the layer's direct children whose text matches exactly. One after 20 ticks and
        // none after 150 more brackets the notice's life without fixing its length.
        int n = 0;
        for (const auto& child : menuLayer()->children())
            if (auto* label = dynamic_cast<const eng::TextLabel*>(child.get()))
                n += label->string() == "Opening our page..." ? 1 : 0;
        return n;
    };
    tap(475, 55); // Like
    ticks(20);
    EXPECT_EQ(services_->callsOf("page"),
              (std::vector<std::string>{"page " + SocialCallbackManager::pageID()}));
    EXPECT_EQ(notices(), 1);
    ticks(150);
    EXPECT_EQ(notices(), 0);
}
