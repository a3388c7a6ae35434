// The loading scene's steps, its load counting and the timed hand-over to the menu.
#include "app/SplashScene.h"

#include <algorithm>
#include <span>

#include "common/GameGlobals.h"
#include "common/Progress.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Texture.h"
#include "engine/io/Log.h"
#include "menu/MapScene.h"
#include "scenes/SceneFlow.h"
#include "scenes/ScreenCover.h"

namespace {

bool isMapTile(const std::string& picture) {
    for (int index = 0; index < MapTiles::kWorlds * MapTiles::kTilesPerWorld; ++index)
        if (picture == MapTiles::fileName(index)) return true;
    return false;
}

} // namespace

eng::Ptr<eng::Scene> makeSplashScene() {
    return SplashScene::scene();
}

eng::Ptr<eng::Scene> SplashScene::scene() {
    eng::Ptr<eng::Scene> scene = sceneWithLayer(create());
    if (scene) scene->setName("SplashScene");
    return scene;
}

eng::Ptr<SplashScene> SplashScene::create() {
    auto layer = eng::make<SplashScene>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool SplashScene::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::instance().winSize();
    eng::log("WIN SIZE: %f-%f", win.width, win.height);

    splashSprite_ = eng::Sprite::createFromFile("splash.png");
    splashSprite_->setPosition(320, visibleCenterY());
    coverVisibleArea(*splashSprite_);
    addChild(splashSprite_, 0);

    loadedCount_ = 0;
    imagesToLoad_ = static_cast<int>(pImageResources.size());
    loadResource();

    readAudioSwitches();
    increaseHelpCounter();
    resetPerRunValues();
    return true;
}

void SplashScene::loadResource() {
    // The sheets go to the image worker first, so that the splash shows before they are decoded
    // and they are in before the last of the 40 images (one worker, first come first served). The
    // map's and play's other pictures load later, with the scenes before them (menu, map): held
    // from here, they would only add to the memory the splash's pictures take.
    // In a window, what no scene before a level draws (the board's sheets, play's panels and
    // backgrounds, map tiles the map's first frame will not show) is cached parked: only its size
    // is read, and whoever shows it prepares it. The gui sheets go to the renderer as they
    // arrive, while little else is decoded (the menu's first frame would hold each one's pixels
    // and the driver's fresh copy on top of everything).
    auto& frames = eng::SpriteFrameCache::instance();
    for (const char* sheet : std::span(kSpriteSheets).first(kBoardSheets.size()))
        frames.loadAtlasParkedAsync(sheet, {});
    for (const char* sheet : std::span(kSpriteSheets).subspan(kBoardSheets.size()))
        frames.loadAtlasAsync(sheet, [](bool) {
            for (const char* gui : {"lumora_gui.png", "lumora_gui_play.png"})
                uploadPicture(eng::TextureCache::instance().find(gui));
        });
    auto& textures = eng::Director::instance().textureCache();
    for (const char* image : pImageResources) {
        // The completion holds the layer, so a load finishing after the scene is gone is harmless.
        eng::Ptr<SplashScene> self(this);
        auto arrived = [self](eng::Texture* texture) { self->timerCallback(texture); };
        if (splashPictureParkedUntilPlay(image) || isTileShownLater(image)) {
            textures.loadParkedAsync(image, std::move(arrived));
        } else {
            textures.loadAsync(image, std::move(arrived));
        }
    }
}

void SplashScene::timerCallback(eng::Texture* /*texture*/) {
    loadedCount_ += 1;
    if (loadedCount_ != imagesToLoad_) return;
    loadSoundResources();
    // Completions arrive at the start of a frame, whose length passed before the last image
    // came; counting from the clock leaves that time out.
    handOverStart_ = eng::Director::instance().clock();
    elapsed_ = 0;
    scheduleUpdate();
}

bool SplashScene::isTileShownLater(const std::string& picture) {
    if (!eng::TextureCache::instance().isParking() || !isMapTile(picture)) return false;
    if (!tilesShownFirstKnown_) {
        tilesShownFirst_ = MapScene::tilesShownFirst();
        tilesShownFirstKnown_ = true;
    }
    return std::ranges::find(tilesShownFirst_, picture) == tilesShownFirst_.end();
}

void SplashScene::loadSoundResources() {
    auto& audio = eng::Audio::instance();
    for (const char* tune : kPreloadedMusic)
        audio.preloadBackgroundMusic(tune);
    for (const char* effect : pSoundResources)
        audio.preloadEffect(effect);
}

void SplashScene::update(float dt) {
    (void)dt;
    elapsed_ = static_cast<float>(eng::Director::instance().clock() - handOverStart_);
    if (elapsed_ > kHandOverDelay) {
        unscheduleUpdate();
        // The picture is never shown again: the cache lets it go with this scene. The dimming
        // picture was loaded for the count only; popups draw a rectangle of its colour.
        eng::TextureCache::instance().remove("splash.png");
        eng::TextureCache::instance().remove("semi_trans_bg.png");
        goToMenuScene();
    }
}
