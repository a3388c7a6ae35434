// The menu's settings popup (sound, music, log out, more games, about, close) and About page.
#include "common/GameGlobals.h"
#include "common/NativeUtils.h"
#include "common/Progress.h"
#include "engine/audio/Audio.h"
#include "menu/ButtonPress.h"
#include "menu/MenuParts.h"
#include "menu/MenuScene.h"
#include "scenes/ScreenCover.h"
#include "social/SocialCallbackManager.h"

using eng::Vec2;

// Builds the whole popup afresh from the current switches and login state and adds it to the
// scene. The sound buttons form a pair at one spot, and so do the music buttons; one button of
// each pair is visible, and the press handlers swap that visibility instead of rebuilding
// anything.
void MenuScene::buildSettingsPopup() {
    const float y = visibleCenterY();
    settingsLayer = eng::Layer::create();

    settingsLayer->addChild(makeDimmingSheet());
    auto panel = eng::Sprite::createFromFile("menu_popup_settings.png");
    panel->setScale(1.4f);
    panel->setPosition(320, y);
    settingsLayer->addChild(panel);

    soundOnMenu = buttonMenu("menu_settings_sound_on.png", Vec2(240, y + 120),
                             [this](eng::MenuItem* item) { onSoundOnMenuPressed(item); });
    soundOffMenu = buttonMenu("menu_settings_sound_off.png", Vec2(240, y + 120),
                              [this](eng::MenuItem* item) { onSoundOffMenuPressed(item); });
    // The visible button shows the present state, and pressing it switches to the other one.
    soundOnMenu->setVisible(soundOn);
    soundOffMenu->setVisible(!soundOn);
    musicOnMenu = buttonMenu("menu_settings_music_on.png", Vec2(400, y + 120),
                             [this](eng::MenuItem* item) { onMusicOnMenuPressed(item); });
    musicOffMenu = buttonMenu("menu_settings_music_off.png", Vec2(400, y + 120),
                              [this](eng::MenuItem* item) { onMusicOffMenuPressed(item); });
    musicOnMenu->setVisible(musicOn);
    musicOffMenu->setVisible(!musicOn);
    logoutMenu = buttonMenu("menu_settings_logout.png", Vec2(320, y + 10),
                            [this](eng::MenuItem* item) { onFBLogOutMenuPressed(item); });
    // Log out needs both an active session and a finished highscore fetch. The test is made here
    // as the popup is built, so a session whose scores are still loading starts without the
    // button.
    logoutMenu->setVisible(SocialCallbackManager::isFacebookSessionActive() &&
                           SocialCallbackManager::sharedObject()->getSIDHighscoresStatus() ==
                               FETCH_HIGHSCORES_DONE);
    moreGamesMenu = buttonMenu("menu_settings_more_games.png", Vec2(320, y - 70),
                               [this](eng::MenuItem* item) { onMoregamesMenuPressed(item); });
    aboutMenu = buttonMenu("menu_settings_about_us.png", Vec2(320, y - 160),
                           [this](eng::MenuItem* item) { onAboutUsMenuPressed(item); });
    closeMenu = buttonMenu("menu_settings_close.png", Vec2(540, y + 200),
                           [this](eng::MenuItem* item) { onClosePopupMenuPressed(item); });
    // On screens of 2:3 and wider, About lies over the Play button.
    for (auto* menu : {soundOnMenu.get(), soundOffMenu.get(), musicOnMenu.get(), musicOffMenu.get(),
                       logoutMenu.get(), moreGamesMenu.get(), aboutMenu.get(), closeMenu.get()}) {
        menu->setHandlerPriority(kPopupMenuPriority);
        // Depth 1 draws the buttons over the dimming sheet and the panel, which go in at the
        // default depth.
        settingsLayer->addChild(eng::Ptr<eng::Node>(menu), 1);
    }
    // Depth 3 leaves room for the About page, which goes in at 4.
    addChild(settingsLayer, 3);
}

// The visible sound-on button switches sound off; it plays no click of its own.
void MenuScene::onSoundOnMenuPressed(eng::MenuItem* item) {
    // The swap waits for the end of the press animation, because it hides the very button being
    // animated.
    runPressAnimation(item, 1.2f, 1.0f, [this] {
        soundOn = false;
        soundOffMenu->setVisible(true);
        soundOnMenu->setVisible(false);
        saveSoundSetting(false);
    });
}

// Switching sound on clicks whatever the switch said before, so the player hears it worked.
void MenuScene::onSoundOffMenuPressed(eng::MenuItem* item) {
    runPressAnimation(item, 1.2f, 1.0f, [this] {
        eng::Audio::instance().playEffect("click.mp3");
        soundOn = true;
        soundOnMenu->setVisible(true);
        soundOffMenu->setVisible(false);
        saveSoundSetting(true);
    });
}

// Mirrors the sound switch, but also acts on the running track: the flag, the buttons and the
// stored setting change first, then the music stops.
void MenuScene::onMusicOnMenuPressed(eng::MenuItem* item) {
    runPressAnimation(item, 1.2f, 1.0f, [this] {
        playEffect("click.mp3");
        musicOn = false;
        musicOffMenu->setVisible(true);
        musicOnMenu->setVisible(false);
        saveMusicSetting(false);
        // The track is stopped, not paused, so switching music on again starts kMenuMusic anew.
        eng::Audio::instance().stopBackgroundMusic();
    });
}

// The flag is set and saved before the menu track starts. The click goes through playEffect in
// both music handlers, since the music switch leaves effects alone.
void MenuScene::onMusicOffMenuPressed(eng::MenuItem* item) {
    runPressAnimation(item, 1.2f, 1.0f, [this] {
        playEffect("click.mp3");
        musicOn = true;
        musicOnMenu->setVisible(true);
        musicOffMenu->setVisible(false);
        saveMusicSetting(true);
        eng::Audio::instance().playBackgroundMusic(kMenuMusic, true);
    });
}

// Network and session are tested after the press animation, not at the tap, so a change in between
// is seen. With a network but no session the press does nothing more. The popup stays open here;
// the outcome arrives through the scene's logoutedFacebook call-back.
void MenuScene::onFBLogOutMenuPressed(eng::MenuItem* item) {
    playEffect("click.mp3");
    runPressAnimation(item, 1.2f, 1.0f, [] {
        if (!SocialCallbackManager::isNetworkReady()) {
            SocialCallbackManager::showNoNetworkMessage();
        } else if (SocialCallbackManager::isFacebookSessionActive()) {
            SocialCallbackManager::sharedObject()->logoutFacebook();
        }
    });
}

// Unlike the other buttons, this one does not wait for its animation: the native page is opened in
// the same call that starts the press.
void MenuScene::onMoregamesMenuPressed(eng::MenuItem* item) {
    playEffect("click.mp3");
    runPressAnimation(item, 1.2f, 1.0f);
    NativeUtils::openMoreGames();
}

void MenuScene::onAboutUsMenuPressed(eng::MenuItem* item) {
    playEffect("click.mp3");
    runPressAnimation(item, 1.2f, 1.0f, [this] {
        // A second tap during the press animation ends here too; a second page would stay
        // behind the first one's Close.
        if (aboutLayer) return;
        const float y = visibleCenterY();
        // The popup is hidden, not removed, so closing About brings the same layer back with its
        // buttons and switch states intact.
        settingsLayer->setVisible(false);
        aboutLayer = eng::Layer::create();
        aboutLayer->addChild(makeDimmingSheet());
        auto page = eng::Sprite::createFromFile("about.png");
        page->setPosition(320, y);
        page->setScale(1.4f);
        aboutLayer->addChild(page);
        aboutCloseMenu = buttonMenu("menu_settings_close.png", Vec2(530, y + 200),
                                    [this](eng::MenuItem*) { closeAboutPopup(); });
        aboutCloseMenu->setHandlerPriority(kPopupMenuPriority);
        aboutLayer->addChild(aboutCloseMenu, 1);
        // The page is a child of the scene, not of the settings layer; as a child it would be
        // hidden along with the popup.
        addChild(aboutLayer, 4);
    });
}

// Takes the page down and shows the settings popup again if it still exists. Both layers are
// checked for null, so a call with no page open does no harm beyond the click.
void MenuScene::closeAboutPopup() {
    playEffect("click.mp3");
    if (aboutLayer) aboutLayer->removeFromParentAndCleanup(true);
    // onAboutUsMenuPressed refuses to open a page while this pointer is set, so it must be cleared
    // for About to open again.
    aboutLayer = nullptr;
    aboutCloseMenu = nullptr;
    if (settingsLayer) settingsLayer->setVisible(true);
}

// The popup is removed only after the press animation, as the pressed button belongs to the layer
// that goes away.
void MenuScene::onClosePopupMenuPressed(eng::MenuItem* item) {
    playEffect("click.mp3");
    runPressAnimation(item, 1.2f, 1.0f, [this] {
        // About may have opened over the popup during this press: the popup stays under it.
        if (!isAboutOpen()) closeSettingPopup();
    });
}

// Removes the popup and drops the scene's own pointers to its eight menus, which would otherwise
// keep them alive after the layer has gone. A second call finds a null layer and changes nothing.
void MenuScene::closeSettingPopup() {
    if (settingsLayer) settingsLayer->removeFromParentAndCleanup(true);
    settingsLayer = nullptr;
    soundOnMenu = soundOffMenu = musicOnMenu = musicOffMenu = nullptr;
    logoutMenu = moreGamesMenu = aboutMenu = closeMenu = nullptr;
    popupShown = false;
}
