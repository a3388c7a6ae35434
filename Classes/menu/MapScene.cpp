// The level map's creation, level buttons, scrolling with the fling, back button and back key.
#include "menu/MapScene.h"

#include <algorithm>
#include <cmath>

#include "common/GameGlobals.h"
#include "common/NativeUtils.h"
#include "common/Progress.h"
#include "common/SettingsKeys.h"
#include "engine/io/Log.h"
#include "engine/io/Plist.h"
#include "engine/io/Settings.h"
#include "engine/io/Value.h"
#include "engine/ui/Label.h"
#include "menu/ButtonPress.h"
#include "menu/MenuParts.h"
#include "scenes/SceneFlow.h"
#include "scenes/ScreenCover.h"
#include "social/SocialCallbackManager.h"

using eng::Ptr;
using eng::Vec2;

namespace {

// Builds the level map and runs its scrolling and its exits. init() reads the button centres,
// stands the map layer where the unlocked level shows, then fills that layer with pedestals,
// buttons, marker, tiles and the friends' layer. Drags and flings both pass through moveMapTo(),
// which holds the layer's y between lowestMapY() and 0, and a scheduled call lets the tiles follow
// that y. The popupShown flag blocks dragging and the back button and turns the back key into a
// way to close the popup. Both ways out release the tiles before the next scene is asked for.
constexpr float kFlingStopSpeed = 100;

// Button centres from "levels.plist": an array of {"x": "<number>", "y": "<number>"}.
std::vector<Vec2> readLevelPositions() {
    std::vector<Vec2> positions;
    std::optional<eng::Value> file = eng::readPlistFile("levels.plist");
    if (!file || !file->isArray()) {
        eng::log("levels.plist: missing or not an array; the map shows no levels");
        return positions;
    }
    for (const eng::Value& entry : file->asArray()) {
        // A coordinate may be a plist number or text. A missing key, or text that strtof cannot
        // read, gives 0, so a bad entry still yields a position and the levels after it keep their
        // index.
        auto number = [&](const char* key) {
            const eng::Value* v = entry.find(key);
            if (!v) return 0.0f;
            if (v->isNumber()) return static_cast<float>(v->asReal());
            return std::strtof(v->asString().c_str(), nullptr);
        };
        positions.emplace_back(number("x"), number("y"));
    }
    return positions;
}

} // namespace

eng::Ptr<eng::Scene> makeMapScene() {
    return MapScene::scene();
}

eng::Ptr<eng::Scene> MapScene::scene() {
    return sceneWithLayer(create());
}

Ptr<MapScene> MapScene::create() {
    Ptr<MapScene> layer(new MapScene());
    if (!layer->init()) return nullptr;
    return layer;
}

// init() hands this object to the shared manager as the active scene, so the registration has to
// be withdrawn before the object is gone.
MapScene::~MapScene() {
    SocialCallbackManager::sharedObject()->clearActiveScene(this);
}

// Higher levels come into view as the layer moves down, so the limit is negative: -20603 with
// visibleOrgin.y at 0, and -20691 with it at -88.
float MapScene::lowestMapY() {
    return -(20603 - visibleOrgin.y);
}

float MapScene::startingMapY(const std::vector<Vec2>& levelPositions, int unlocked) {
    // The unlocked level's button about the middle of the screen, within the map's ends.
    if (unlocked < 0 || unlocked >= static_cast<int>(levelPositions.size())) return 0;
    const float lowest = lowestMapY();
    // With visibleOrgin.y at 0, a button at y 3000 gives -2520, which shows it at height 480. A
    // button at y 200 would give 280, above the upper limit, so the map starts at 0 instead.
    const float wanted = 480 - levelPositions[static_cast<size_t>(unlocked)].y + visibleOrgin.y / 2;
    if (wanted > lowest && wanted < 0) return wanted;
    return wanted < lowest ? lowest : 0;
}

std::vector<std::string> MapScene::tilesShownFirst() {
    // Uses the same starting position as init(), so the list matches the tiles that the first
    // place() call loads at once. The leading :: picks the global function; the bare name would
    // mean the member, which a static method cannot read.
    return MapTiles::filesOnScreen(startingMapY(readLevelPositions(), ::unlockedLevel()));
}

bool MapScene::init() {
    if (!eng::Layer::init()) return false;
    setTouchEnabled(true);
    setBackKeyEnabled(true);

    popupShown = false;
    preloadMapResources();
    mapLayer = eng::Layer::create();
    unlockedLevel = ::unlockedLevel();

    // Needs mapLayer to exist already, because the constructor adds its sprites to that layer.
    tiles = std::make_unique<MapTiles>(*mapLayer);

    auto back = buttonMenu(
        "map_button_back.png", Vec2(575, 55), [this](eng::MenuItem* item) { onBackSelected(item); }, 0.8f);
    // The back button is a child of the scene layer and not of mapLayer, so it stays put while the
    // map scrolls under it.
    addChild(back, 10);

    levelPositions_ = readLevelPositions();
    // Pedestals stand at z-order 1, below the button menu at 2, and are made only here:
    // updateLevelsOnMap() replaces the buttons and leaves these alone.
    for (const Vec2 pos : levelPositions_) {
        auto pedestal = eng::Sprite::createFromFrame("level_bottom.png");
        pedestal->setPosition(pos.x + 3, pos.y - 45);
        pedestal->setScale(0.8f);
        mapLayer->addChild(pedestal, 1);
    }
    // Has to come before the first place() call, which decides from this y which tiles to load.
    mapLayer->setPosition(0, startingMapY(levelPositions_, unlockedLevel));

    levelButtons = generateLevelsOnMap();
    addLevelMenu();

    const int buttons = static_cast<int>(levelButtons.size());
    // The stored progress can point past the last button, and the value indexes levelButtons just
    // below. With 30 buttons a stored 30 becomes 29; with no buttons it becomes -1, which hides
    // the marker.
    if (unlockedLevel >= buttons) unlockedLevel = buttons - 1;
    meMarker = eng::Sprite::createFromFrame("user_photo_bg_me.png");
    if (unlockedLevel >= 0) {
        const Vec2 at = levelButtons[unlockedLevel]->position();
        meMarker->setPosition(at.x - 90, at.y);
    } else {
        meMarker->setVisible(false);
    }
    mapLayer->addChild(meMarker, 3);

    // The tiles on screen now are in the first frame; the others load as the map comes near them.
    tiles->place(mapLayer->position().y, true);
    // Polls the layer's position, so whatever moves the map, a drag or a fling, needs no call to
    // the tiles of its own.
    schedule([this](float) { tiles->place(mapLayer->position().y, false); }, 0, "mapTiles");
    preloadPlayPicturesAsync(); // decoded while the player picks a level
    parkPictures(kBoardSheets);
    // The back button leads to the menu: its background waits as pixels (a palette picture is
    // smaller so than the window's copy of it); its popups' panels wait on disk until the menu.
    parkPictures(kMenuImages);
    preparePictures({kMenuImages[0]});

    friendsLayer = eng::Layer::create();
    mapLayer->addChild(friendsLayer, 3);
    addChild(mapLayer, 0);
    // Registered after the layers and buttons are built, because call-backs such as
    // updateLevelsOnMap() work on them.
    SocialCallbackManager::sharedObject()->setActiveScene(this, SCENE_MAP);
    if (SocialCallbackManager::isNetworkReady() && SocialCallbackManager::isFacebookSessionActive())
        updateScene();

    connectIndicator = makeConnectIndicator();
    connectIndicator->setVisible(
        SocialCallbackManager::isNetworkReady() && SocialCallbackManager::isFacebookSessionActive() &&
        SocialCallbackManager::sharedObject()->getSIDHighscoresStatus() != FETCH_HIGHSCORES_DONE);
    addChild(connectIndicator, 2);

    startMusic(kMenuMusic);
    flinging = false;
    NativeUtils::showAd();
    NativeUtils::showVazuzazoAd();
    return true;
}

std::vector<Ptr<eng::MenuItem>> MapScene::generateLevelsOnMap() {
    std::vector<Ptr<eng::MenuItem>> buttons;
    for (size_t i = 0; i < levelPositions_.size(); ++i) {
        const int index = static_cast<int>(i);
        auto item = eng::MenuItem::withImages("level_unlock.png", "level_unlock.png", "level_lock.png",
                                              [this](eng::MenuItem* pressed) { onLevelSelected(pressed); });
        item->setPosition(levelPositions_[i]);
        // Tags count from 1, so whoever reads one back subtracts 1 to get the level index, as
        // describeState() does.
        item->setTag(index + 1);
        item->setScale(0.8f);
        const eng::Size size = item->contentSize();
        int stars = 0;
        // The unlocked level itself is playable: with unlockedLevel at 2, indexes 0, 1 and 2 are
        // enabled. Later ones get the lock picture, no number and three unlit stars.
        if (index > unlockedLevel) {
            item->setEnabled(false);
        } else {
            auto number = eng::BitmapLabel::create(std::to_string(index + 1), "game_level.fnt");
            number->setPosition(size.width / 2, size.height / 2);
            item->addChild(number, 1);
            item->setEnabled(true);
            stars = levelStars(index);
        }
        for (int j = 0; j < 3; ++j) {
            auto star = eng::Sprite::createFromFrame(j < stars ? "level_star_on.png" : "level_star_off.png");
            // Sets the stars in a shallow arch: x offsets of -40, 0 and 40 from the button's
            // middle, with the middle star 10 higher than its neighbours.
            star->setPosition(size.width / 2 + 40.0f * (j - 1), size.height + 10 - 10.0f * std::abs(j - 1));
            item->addChild(star, 2);
        }
        buttons.push_back(item);
    }
    return buttons;
}

void MapScene::addLevelMenu() {
    std::vector<Ptr<eng::MenuItem>> items(levelButtons.begin(), levelButtons.end());
    auto menu = eng::Menu::create(items);
    menu->setPosition(0, 0);
    mapLayer->addChild(menu, 2, kLevelMenuTag);
}

void MapScene::updateLevelsOnMap() {
    // The old menu goes first, so that the tag names a single menu, and unlockedLevel is read
    // again before the buttons that depend on it are made.
    mapLayer->removeChildByTag(kLevelMenuTag, true);
    unlockedLevel = ::unlockedLevel();
    levelButtons = generateLevelsOnMap();
    addLevelMenu();
}

void MapScene::updateScene() {
    // Scheduled to repeat, unlike the menu's scheduleOnce, so later runs can fill in pictures that
    // arrived after the first.
    schedule([this](float) { updateUserPhotos(); }, 0.01f, "updateUserPhotos");
}

// --- scrolling -------------------------------------------------------------------------------

bool MapScene::moveMapTo(float y) {
    // A step that would pass an end stops at that end: dropping it would leave the map short of
    // its first or last level after a quick swipe.
    const float lowest = lowestMapY();
    // The two ends differ: y = 0 still counts as within, while y equal to the lower limit already
    // returns false, which ends a fling there.
    const bool within = y <= 0 && y > lowest;
    mapLayer->setPosition(0, std::clamp(y, lowest, 0.0f));
    return within;
}

void MapScene::startUpdate() {
    // onTouchesEnded() calls this while the touch timer is normally still running; the flag keeps
    // update() from being scheduled twice.
    if (updating) return;
    updating = true;
    scheduleUpdate();
}

void MapScene::stopUpdate() {
    updating = false;
    flinging = false;
    unscheduleUpdate();
}

void MapScene::onTouchesBegan(const std::vector<eng::Touch*>& touches) {
    if (touches.empty()) return;
    touchStart = touchEnd = touches.front()->screenLocation();
    touchTime = 0;
    flingSpeed = 0;
    // During a slide update() is already scheduled, so clearing flinging is enough: the slide
    // stops under the finger and update() goes back to timing the touch.
    if (!flinging) startUpdate();
    flinging = false;
}

void MapScene::onTouchesMoved(const std::vector<eng::Touch*>& touches) {
    if (popupShown || touches.empty()) return;
    const eng::Touch* touch = touches.front();
    moveMapTo(mapLayer->position().y + (touch->location().y - touch->previousLocation().y));
}

void MapScene::onTouchesEnded(const std::vector<eng::Touch*>& touches) {
    if (touches.empty()) return;
    touchEnd = touches.front()->screenLocation();
    // A touch that began and ended within one frame has no duration: no slide follows.
    flingSpeed = touchTime > 0 ? (touchEnd.y - touchStart.y) / touchTime : 0;
    flinging = true;
    startUpdate();
}

// Serves two modes: while a finger is down it only adds up touchTime, and after release it moves
// the map. A swipe of 300 in 0.2 s gives a speed of 1500, which makes 14 steps, at 1500 down to
// 200, and stops at 100.
void MapScene::update(float dt) {
    if (!flinging) {
        touchTime += dt;
        return;
    }
    // The limit equals the amount taken off per frame, so the speed cannot change sign and send
    // the map back: 150 drops to 50 and the next frame stops.
    if (std::fabs(flingSpeed) <= kFlingStopSpeed) {
        stopUpdate();
        return;
    }
    // The speed comes from screenLocation() and is subtracted, whereas a drag adds its location()
    // difference; keep the two signs apart when changing either.
    if (!moveMapTo(mapLayer->position().y - flingSpeed * dt)) {
        stopUpdate();
        return;
    }
    // The slow-down is per frame, not per second.
    flingSpeed += flingSpeed < 0 ? kFlingStopSpeed : -kFlingStopSpeed;
}

// --- back button and back key ----------------------------------------------------------------

void MapScene::onBackSelected(eng::MenuItem* item) {
    if (popupShown) return;
    playEffect("click.mp3");
    // The scene change waits for the end of the press animation; the back key calls
    // backToMenuScene() directly.
    runPressAnimation(item, 1.3f, 1.0f, [this] { backToMenuScene(); });
}

void MapScene::backToMenuScene() {
    tiles->releaseAll(); // before the next scene's pictures come in
    goToMenuScene();
}

void MapScene::toGameScene() {
    tiles->releaseAll();
    goToGameScene();
}

void MapScene::onBackKey() {
    if (popupShown) {
        onPopupLevelCloseAnimatedCompleted();
        return;
    }
    backToMenuScene();
}

void MapScene::describeState(eng::Value& out) const {
    out["scene"] = "map";
    out["popupShown"] = popupShown;
    out["popup"] = popupShown ? "level" : "none";
    out["selectedLevel"] = selectedLevel;
    out["mapLayerY"] = static_cast<double>(mapLayer ? mapLayer->position().y : 0.0f);
    out["unlockedLevel"] = unlockedLevel;
    eng::Value levels = eng::Value::array();
    for (const auto& button : levelButtons) {
        eng::Value level;
        level["enabled"] = button->isEnabled();
        const int index = button->tag() - 1;
        // A locked level reports 0 stars without its stored result being looked up.
        level["stars"] = button->isEnabled() ? levelStars(index) : 0;
        levels.push(std::move(level));
    }
    out["levels"] = std::move(levels);
    describeFriends(out);
    popupScores.describe(out);
}
