// The level jump, wired to the game's developer entry unless a test replaces it.
#include "desktop/DeveloperOptions.h"

#include "app/AppDeveloper.h"
#include "engine/io/Log.h"

namespace desktop {
namespace {

LevelOpener& opener() {
    static LevelOpener current = [](int levelIndex) { return AppDeveloper::openLevel(levelIndex); };
    return current;
}

} // namespace

void setLevelOpener(LevelOpener levelOpener) {
    opener() = std::move(levelOpener);
}

bool openLevel(int levelNumber) {
    if (!opener()) {
        eng::log("--level %d: not available", levelNumber);
        return false;
    }
    if (!opener()(levelNumber - 1)) {
        eng::log("--level %d: the level could not be opened", levelNumber);
        return false;
    }
    return true;
}

} // namespace desktop
