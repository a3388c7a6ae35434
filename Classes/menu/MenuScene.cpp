// The title screen's creation, buttons, settings popup, About page and social call-backs.
#include "menu/MenuScene.h"

#include "common/GameGlobals.h"
#include "common/NativeUtils.h"
#include "common/Progress.h"
#include "engine/audio/Audio.h"
#include "engine/core/Actions.h"
#include "engine/core/FrameAnimation.h"
#include "engine/io/Log.h"
#include "engine/io/MessageBox.h"
#include "engine/io/Value.h"
#include "menu/ButtonPress.h"
#include "menu/FriendsLayout.h"
#include "menu/MenuParts.h"
#include "scenes/SceneFlow.h"
#include "scenes/ScreenCover.h"
#include "social/SocialCallbackManager.h"

using eng::Ptr;
using eng::Vec2;

// Builds the title screen and answers its buttons, the back key and the social call-backs. The
// popupShown flag is the shared gate: opening the settings or starting a login sets it, and the
// button handlers here return at once while it is set. A login runs from onMenuConnectPressed(),
// which puts up an overlay, to loginedFacebook(), which takes it down. From there updateScene()
// copies the player's name and picture path, and updateUserProfile() draws them a moment later.
// Connect and Invite share one place on screen, and showConnectButton() decides which of them
// shows.
eng::Ptr<eng::Scene> makeMenuScene() {
    return MenuScene::scene();
}

eng::Ptr<eng::Scene> MenuScene::scene() {
    return sceneWithLayer(create());
}

Ptr<MenuScene> MenuScene::create() {
    Ptr<MenuScene> layer(new MenuScene());
    if (!layer->init()) return nullptr;
    return layer;
}

// Withdraws the registration made in init(), so the shared manager is not left with a scene that
// is being destroyed.
MenuScene::~MenuScene() {
    SocialCallbackManager::sharedObject()->clearActiveScene(this);
}

bool MenuScene::init() {
    if (!eng::Layer::init()) return false;
    setBackKeyEnabled(true);

    auto background = eng::Sprite::createFromFile("menu_bg.png");
    background->setAnchorPoint(Vec2(0.5f, 0));
    background->setPosition(320, 0);
    coverVisibleArea(*background);
    addChild(background, 0);

    auto title = eng::Sprite::createFromFrame("menu_title.png");
    title->setAnchorPoint(Vec2(0.5f, 1));
    title->setPosition(320, visibleOrgin.y + 860);
    addChild(title);

    addChild(buttonMenu("menu_button_play.png", Vec2(170, 310),
                        [this](eng::MenuItem* item) { onMenuPlayPressed(item); }),
             2);
    auto connect = buttonMenu("menu_button_connect.png", Vec2(175, 200),
                              [this](eng::MenuItem* item) { onMenuConnectPressed(item); });
    // Connect and Invite are both created hidden at the same position; onEnter() shows one of them
    // once the session state has been checked.
    connect->setVisible(false);
    addChild(connect, 2, kConnectMenuTag);
    auto invite = buttonMenu("menu_button_invite_on.png", "menu_button_invite_off.png", Vec2(175, 200),
                             [this](eng::MenuItem* item) { onInvitePressed(item); });
    invite->setVisible(false);
    addChild(invite, 2, kInviteMenuTag);
    auto settings = buttonMenu(
        "menu_button_settings.png", Vec2(575, 55),
        [this](eng::MenuItem* item) { onMenuSettingPressed(item); }, 0.8f);
    addChild(settings, 2);
    auto like = buttonMenu(
        "menu_button_like.png", Vec2(475, 55), [this](eng::MenuItem* item) { onLikePagePressed(item); },
        0.79f);
    addChild(like, 2);

    connectIndicator = makeConnectIndicator();
    connectIndicator->setVisible(
        SocialCallbackManager::isNetworkReady() && SocialCallbackManager::isFacebookSessionActive() &&
        SocialCallbackManager::sharedObject()->getSIDHighscoresStatus() != FETCH_HIGHSCORES_DONE);
    addChild(connectIndicator, 2);

    // This text stands until updateUserProfile() has a name to show, and logoutedFacebook() puts
    // it back.
    nameLabel = eng::TextLabel::create("Guest User", "Helvetica", 24);
    nameLabel->setColor(eng::Color3{255, 255, 255});
    nameLabel->setPosition(352, visibleOrgin.y + 600);
    addChild(nameLabel, 2);

    // Registered after nameLabel and connectIndicator exist, because loginedFacebook() and
    // logoutedFacebook() use them without a null check.
    SocialCallbackManager::sharedObject()->setActiveScene(this, SCENE_MENU);
    popupShown = false;
    startMusic(kMenuMusic);
    eng::Audio::instance().setBackgroundMusicVolume(0.8f);
    // Null means that no login overlay is up; loginedFacebook() and describeState() both rely on
    // that.
    connectingLayer = nullptr;
    NativeUtils::showAd();
    NativeUtils::showVazuzazoAd();
    preloadMapPicturesAsync(); // the map's level popup, decoded while the menu shows
    parkPictures(kBoardSheets);
    preparePictures({kMenuImages[1], kMenuImages[2]}); // its popups' panels, parked by a level
    return true;
}

void MenuScene::onEnter() {
    eng::Layer::onEnter();
    // The engine changes scenes without transitions, so the scene has "finished entering" here.
    if (SocialCallbackManager::isNetworkReady() && SocialCallbackManager::isFacebookSessionActive()) {
        updateScene();
        showConnectButton(false);
    } else {
        showConnectButton(true);
    }
}

void MenuScene::showConnectButton(bool showConnect) {
    // The two menus are found by tag and always get opposite visibility, so they never overlap.
    if (Node* connect = childByTag(kConnectMenuTag)) connect->setVisible(showConnect);
    if (Node* invite = childByTag(kInviteMenuTag)) invite->setVisible(!showConnect);
}

bool MenuScene::isSettingsOpen() const {
    // Holding the pointer is not enough: the popup counts as open only while its layer is attached
    // and visible. Hidden behind the About page, it does not count.
    return settingsLayer && settingsLayer->parent() && settingsLayer->isVisible();
}

bool MenuScene::isAboutOpen() const {
    return aboutLayer && aboutLayer->parent();
}

// --- main buttons ----------------------------------------------------------------------------

void MenuScene::onMenuPlayPressed(eng::MenuItem* item) {
    if (popupShown) return;
    playEffect("click.mp3");
    runPressAnimation(item, 1.2f, 1.0f, [this] { onPlayAnimateCompleted(); });
}

void MenuScene::onPlayAnimateCompleted() {
    // Drops what is still pending on this layer, such as the delayed updateUserProfile(), before
    // the scene is left.
    unscheduleAllCallbacks();
    goToMapScene();
}

void MenuScene::onMenuConnectPressed(eng::MenuItem* item) {
    if (popupShown) return;
    playEffect("click.mp3");
    // No completion handler here: the network and session checks follow at once while the button
    // is still animating.
    runPressAnimation(item, 1.2f, 1.0f);
    SocialCallbackManager* social = SocialCallbackManager::sharedObject();
    if (!SocialCallbackManager::isNetworkReady()) {
        SocialCallbackManager::showNoNetworkMessage();
        showConnectButton(true);
    } else if (SocialCallbackManager::isFacebookSessionActive()) {
        // A session that is already active needs no login and no overlay, only the swap to Invite
        // and a fresh profile.
        showConnectButton(false);
        updateScene();
    } else {
        // Flag and overlay are both in place before loginFacebook() is called, so even an answer
        // given during that call finds an overlay to remove and a flag to clear. Until
        // loginedFacebook() runs, the main buttons stay blocked.
        popupShown = true;
        connectingLayer = makeConnectingOverlay(visibleCenterY());
        addChild(connectingLayer, 10);
        social->loginFacebook();
    }
}

void MenuScene::onInvitePressed(eng::MenuItem* item) {
    (void)item;
    if (popupShown) return;
    playEffect("click.mp3");
    SocialCallbackManager::sharedObject()->inviteFBFriends();
}

namespace {

// What a Like press says on screen while the page opens elsewhere (a browser, the network's app).
constexpr const char* kLikeNotice = "Opening our page...";

void showLikeNotice(eng::Node& parent) {
    auto notice = eng::TextLabel::create(kLikeNotice, "Helvetica-Bold", 26);
    notice->setColor(eng::Color3{255, 255, 255});
    notice->setPosition(475, 125);
    // Starts fully transparent so that the fade-in has something to raise. The notice lasts 0.2 +
    // 1.6 + 0.4 = 2.2 seconds and then removes itself, so nobody has to keep a pointer to it.
    notice->setOpacity(0);
    notice->runAction(eng::Sequence::create({eng::FadeIn::create(0.2f), eng::Delay::create(1.6f),
                                             eng::FadeOut::create(0.4f), eng::RemoveSelf::create()}));
    parent.addChild(notice, 3);
}

} // namespace

void MenuScene::onLikePagePressed(eng::MenuItem* item) {
    if (popupShown) return;
    playEffect("click.mp3");
    runPressAnimation(item, 1.1f, 0.8f, [this] {
        SocialCallbackManager::sharedObject()->openFBPage();
        showLikeNotice(*this);
    });
}

void MenuScene::onMenuSettingPressed(eng::MenuItem* item) {
    if (popupShown) return;
    playEffect("click.mp3");
    // Set before the animation and not when the popup appears, so a second press in between cannot
    // build another popup. The back key does nothing in that gap either.
    popupShown = true;
    runPressAnimation(item, 1.1f, 0.8f, [this] { buildSettingsPopup(); });
}

// --- social call-backs -----------------------------------------------------------------------

void MenuScene::loginedFacebook(bool success, const std::string& message) {
    eng::log("----------LOGINED FB-----------01");
    // The overlay exists only when the login began with the Connect button and its full path, so
    // the call-back has to cope with there being none.
    if (connectingLayer) {
        connectingLayer->removeFromParentAndCleanup(true);
        connectingLayer = nullptr;
    }
    // Cleared on success and on failure alike; otherwise the buttons would stay blocked after a
    // failed login.
    popupShown = false;
    eng::log("----------LOGINED FB-----------02");
    if (success) {
        // The indicator shows from here until readyForFBLogout() hides it.
        connectIndicator->setVisible(true);
        showConnectButton(false);
        eng::log("----------LOGINED FB-----------03");
        updateScene();
    } else {
        showConnectButton(true);
        eng::log("----------LOGINED FB-----------03");
        eng::messageBox(message, "Connect Facebook error!");
    }
    eng::log("----------LOGINED FB-----------04");
}

void MenuScene::logoutedFacebook(bool success, const std::string& message) {
    (void)message;
    // A failed logout changes nothing on screen: name, picture and the Invite button stay as they
    // were.
    if (!success) return;
    showConnectButton(true);
    nameLabel->setString("Guest User");
    removeChildByTag(kUserPhotoTag, true);
    // Only the Log out button of an open popup can be hidden; a closed popup is rebuilt anyway.
    if (logoutMenu) logoutMenu->setVisible(false);
}

void MenuScene::updateScene() {
    const SocialUser* user = SocialCallbackManager::sharedObject()->getUserDetails();
    // Without user details the screen keeps what it shows, and nothing is scheduled.
    if (!user) return;
    // Name and path are copied into members because the drawing runs 0.05 s later and should not
    // depend on the manager's user object still being there.
    userName = shortenName(user->fullName);
    userPhotoPath = user->photoPath;
    scheduleOnce([this](float) { updateUserProfile(); }, 0.05f, "updateUserProfile");
}

void MenuScene::updateUserProfile() {
    eng::log("MENU - START UPDATE USER PROFILE");
    // An empty name ends the update before the picture is looked at, so a picture never appears
    // beside the guest name through this path.
    if (userName.empty()) return;
    nameLabel->setString(userName);
    if (!userPhotoPath.empty()) {
        eng::log("USER PHOTO COPY UPDATE: %s", userPhotoPath.c_str());
        // The old picture goes before the new one is added, which keeps a single child under the
        // tag. An empty path skips this block and leaves the current picture in place.
        removeChildByTag(kUserPhotoTag, true);
        auto photo = eng::Sprite::createFromFile(userPhotoPath);
        photo->setPosition(206, visibleOrgin.y + 600);
        addChild(photo, 2, kUserPhotoTag);
    }
    eng::log("MENU - END UPDATE USER PROFILE");
}

void MenuScene::readyForFBLogout() {
    connectIndicator->setVisible(false);
    // The settings popup is open also while the About page hides it: its Log out button is
    // there when the player comes back.
    if (settingsLayer && settingsLayer->parent() && logoutMenu) logoutMenu->setVisible(true);
}

std::string MenuScene::shortenName(const std::string& fullName) {
    return friends_layout::shortenByCharacters(fullName, 19, 15);
}

// --- back key and state ----------------------------------------------------------------------

void MenuScene::onBackKey() {
    if (popupShown) {
        // About is asked first because the settings layer lies hidden beneath it; the key closes
        // the page the player sees.
        if (isAboutOpen()) {
            closeAboutPopup();
        } else if (isSettingsOpen()) {
            closeSettingPopup();
        }
        // While only the connecting overlay is up, the login is still running: the key waits.
        return;
    }
    // Reached only with no popup up, so the exit question never comes on top of one.
    NativeUtils::confirmExit();
}

void MenuScene::describeState(eng::Value& out) const {
    out["scene"] = "menu";
    out["popupShown"] = popupShown;
    const char* popup = "none";
    // Tested in the same order as the back key, so the reported popup is the one that key would
    // act on. The overlay comes last, as the case where the key only waits.
    if (isAboutOpen())
        popup = "about";
    else if (isSettingsOpen())
        popup = "settings";
    else if (connectingLayer)
        popup = "connecting";
    out["popup"] = popup;
    out["soundOn"] = soundOn;
    out["musicOn"] = musicOn;
    out["userName"] = nameLabel ? nameLabel->string() : std::string();
    out["loggedIn"] = SocialCallbackManager::isFacebookSessionActive();
    out["playerName"] = nameLabel ? nameLabel->string() : std::string();
    out["playerPicture"] = childByTag(kUserPhotoTag) != nullptr;
    const Node* invite = childByTag(kInviteMenuTag);
    out["inviteVisible"] = invite && invite->isVisible();
    out["connectIndicatorVisible"] = connectIndicator && connectIndicator->isVisible();
    // Asks for the settings popup as well, since the button can be switched on while About hides
    // its layer; it is then reported as not visible.
    out["logoutVisible"] = isSettingsOpen() && logoutMenu && logoutMenu->isVisible();
}
