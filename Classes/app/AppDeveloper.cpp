// The level jump: what the loading scene would have prepared, then the level itself.
#include "app/AppDeveloper.h"

#include "common/GameGlobals.h"
#include "common/Progress.h"
#include "engine/core/Scene.h"
#include "engine/core/SpriteFrame.h"
#include "engine/io/Log.h"
#include "scenes/SceneFlow.h"

bool AppDeveloper::openLevel(int levelIndex) {
    const int levels = numberOfLevels();
    if (levelIndex < 0 || levelIndex >= levels) {
        eng::log("level jump: level %d is not on the map (1 to %d)", levelIndex + 1, levels);
        return false;
    }
    auto& frames = eng::SpriteFrameCache::instance();
    for (const char* atlas : kSpriteSheets)
        frames.loadAtlas(atlas);
    selectedLevel = levelIndex; // before the preload, which loads the tutorial only for a level that shows it
    preloadPlayResources();
    readAudioSwitches();
    return changeScene(makeGameScene());
}
