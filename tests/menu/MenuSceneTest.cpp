// The main menu: name shortening, the settings popup's switches, Play while a popup is open, the
// menu tune and the back key.
#include "MenuFixture.h"

#include "common/GameGlobals.h"
#include "common/Progress.h"
#include "engine/core/SpriteFrame.h"
#include "engine/io/MessageBox.h"
#include "menu/MenuScene.h"

namespace {

// Gives nullptr when no scene runs or its first child isn't the menu, which is how the tests
// notice that Play has led away. A running scene must have at least one child.
MenuScene* menuLayer() {
    eng::Scene* scene = eng::Director::instance().runningScene();
    return scene ? dynamic_cast<MenuScene*>(scene->children().front().get()) : nullptr;
}

// Counts exact matches of the file name, as an int so that it compares with plain int literals.
int count(const std::vector<std::string>& files, const std::string& file) {
    return static_cast<int>(std::count(files.begin(), files.end(), file));
}

} // namespace

// Up to 18 characters stay as they are; from 19 on, the first 15 are kept and "..." is added,
// which makes 18 again. Characters are counted, not bytes: 19 two-byte letters take 38 bytes and
// are cut after 30. A plain TEST is enough, as the call needs no scene.
TEST(MenuSceneNames, ShortensNamesOfNineteenCharactersOrMore) {
    struct Case {
        std::string name, shown;
    } cases[] = {
        {"", ""},
        {"Ada Lovelace", "Ada Lovelace"},
        {"Eighteen chars abc", "Eighteen chars abc"},
        {"Nineteen chars abcd", "Nineteen chars ..."},
        {"Zoë Ångström-Berga", "Zoë Ångström-Berga"},  // 18 characters in 21 bytes
        {"ÅÅÅÅÅÅÅÅÅÅÅÅÅÅÅÅÅÅÅ", "ÅÅÅÅÅÅÅÅÅÅÅÅÅÅÅ..."}, // the cut falls between characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuScene::shortenName(c.name), c.shown) << c.name;
}

class MenuSceneTest : public MenuFixture {};

// The switches share one click sound, and it depends on the state after the tap: switching sound
// off is silent, switching it on clicks.
TEST_F(MenuSceneTest, SettingsSwitchesStoreAndClickOnlyWhenSwitchingSoundOn) {
    run(MenuScene::scene());
    MenuScene* menu = menuLayer();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(audio_->currentMusic(), "menu_music.mp3");

    tap(575, 55); // Settings
    ticks(15);
    ASSERT_TRUE(menu->settingsLayer);
    EXPECT_TRUE(menu->popupShown);
    // The popup is laid out around the visible centre, so its switches are tapped relative to it.
    const float y = visibleCenterY();

    // Drops what was recorded while the popup opened, so the counts below start at zero.
    audio_->clearCalls();
    tap(240, y + 120); // sound on → off
    ticks(15);
    EXPECT_FALSE(soundOn);
    EXPECT_TRUE(menu->soundOffMenu->isVisible());
    EXPECT_FALSE(menu->soundOnMenu->isVisible());
    EXPECT_EQ(count(audio_->effectsPlayed(), "click.mp3"), 0);

    // Reads the settings again, so the check doesn't rest on the value held in memory. The default
    // is true, so false can only come from a stored value.
    eng::Settings::instance().reload();
    EXPECT_FALSE(eng::Settings::instance().getBool("LUMORA_SOUND_SETTING_KEY", true));

    tap(240, y + 120); // sound off → on: clicks although sound was off
    ticks(15);
    EXPECT_TRUE(soundOn);
    // The calls weren't cleared in between, so this one click is the total of both taps.
    EXPECT_EQ(count(audio_->effectsPlayed(), "click.mp3"), 1);

    tap(400, y + 120); // music on → off
    ticks(15);
    EXPECT_FALSE(musicOn);
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    tap(400, y + 120); // music off → on restarts the menu tune
    ticks(15);
    EXPECT_TRUE(musicOn);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    EXPECT_EQ(audio_->currentMusic(), "menu_music.mp3");
}

// The same point is tapped twice: with the popup open nothing happens, and after the back key it
// leads away. The second tap proves that the first did lie on Play and was ignored because of the
// popup.
TEST_F(MenuSceneTest, PlayIsIgnoredWhileSettingsAreOpenAndBackKeyClosesThem) {
    run(MenuScene::scene());
    MenuScene* menu = menuLayer();
    tap(575, 55);
    ticks(15);
    ASSERT_TRUE(menu->popupShown);

    tap(170, 310); // Play under the popup
    ticks(30);
    EXPECT_EQ(menuLayer(), menu) << "Play must not leave the menu while a popup is open";

    eng::Director::instance().handleBackKey();
    EXPECT_FALSE(menu->popupShown);
    EXPECT_FALSE(menu->settingsLayer);

    tap(170, 310);
    ticks(30);
    EXPECT_EQ(menuLayer(), nullptr) << "Play leads to the map";
}

// Counts recorded calls, since the current tune's name would be the same after one start or two.
TEST_F(MenuSceneTest, MenuTuneRestartsAtEveryMenu) {
    run(MenuScene::scene());
    run(MenuScene::scene());
    int starts = 0;
    for (const auto& call : audio_->calls())
        if (call.operation == "playBackgroundMusic" && call.file == "menu_music.mp3") ++starts;
    EXPECT_EQ(starts, 2);
    EXPECT_FLOAT_EQ(eng::Audio::instance().backgroundMusicVolume(), 0.8f);
}

// A message box isn't a popup of the menu, so popupShown stays false and the back key isn't taken
// up by it.
TEST_F(MenuSceneTest, ConnectWithoutNetworkExplainsWhy) {
    std::vector<std::pair<std::string, std::string>> boxes;
    eng::setMessageBoxHandler(
        [&](const std::string& text, const std::string& title) { boxes.emplace_back(text, title); });
    run(MenuScene::scene());
    tap(175, 200);
    ticks(15);
    // The handler refers to the local list and must be removed before the test returns. It comes
    // before the ASSERT, which would leave the function early on a failure.
    eng::setMessageBoxHandler(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "Cannot connect internet. Please try again later.");
    EXPECT_EQ(boxes[0].second, "Connection Error!");
    EXPECT_FALSE(menuLayer()->popupShown);
}

// Two overlapping events are tried: a second tap on About during its press, and scores arriving
// while the page covers the settings. One back key must then uncover the settings with their
// log-out button already shown.
TEST_F(MenuSceneTest, AboutPageOpensOnceAndScoresFetchedMeanwhileShowLogOutBackInTheSettings) {
    for (const char* atlas : kSpriteSheets)
        eng::SpriteFrameCache::instance().loadAtlas(atlas);
    run(MenuScene::scene());
    MenuScene* menu = menuLayer();
    tap(575, 55); // Settings
    ticks(15);
    ASSERT_TRUE(menu->logoutMenu);
    EXPECT_FALSE(menu->logoutMenu->isVisible()) << "no scores fetched yet";
    // About, on its left part, which lies over Play on this 2:3 screen; again during its press.
    tap(230, visibleCenterY() - 160);
    ticks(3);
    tap(230, visibleCenterY() - 160);
    ticks(15);
    ASSERT_TRUE(menu->aboutLayer);

    // Called directly in place of a finished fetch, while the About page is still open.
    menu->readyForFBLogout();
    eng::Director::instance().handleBackKey(); // closes the About page
    ASSERT_TRUE(menu->settingsLayer && menu->settingsLayer->isVisible());
    // The About page sits at z-order 4; after the back key, a child still there would be a second
    // page.
    for (const auto& child : menu->children())
        EXPECT_NE(child->zOrder(), 4) << "an About page is left above the settings with no Close that works";
    EXPECT_TRUE(menu->logoutMenu->isVisible());
    EXPECT_FALSE(menu->connectIndicator->isVisible());
}

// Two presses overlap here: Close is tapped three frames after About. About must win, and the
// settings must survive underneath, since closing the page returns to them.
TEST_F(MenuSceneTest, CloseTappedDuringAboutsPressLeavesTheAboutPageInCharge) {
    run(MenuScene::scene());
    MenuScene* menu = menuLayer();
    tap(575, 55); // Settings
    ticks(15);
    tap(320, visibleCenterY() - 160); // About
    ticks(3);
    tap(540, visibleCenterY() + 200); // Close, before About's press has ended
    ticks(30);
    ASSERT_TRUE(menu->aboutLayer);
    EXPECT_TRUE(menu->popupShown) << "the back key must close the About page, not ask to quit";
    // One press closes the About page alone; the settings below stay open.
    eng::Director::instance().handleBackKey();
    EXPECT_FALSE(menu->aboutLayer);
    EXPECT_TRUE(menu->settingsLayer && menu->settingsLayer->isVisible());
}
