// The level jump, wired to the game's developer entry when the game provides one.
#include "desktop/DeveloperOptions.h"

#include "engine/io/Log.h"

#include <type_traits>

#if __has_include("app/AppDeveloper.h")
#include "app/AppDeveloper.h"
#define LUMORA_HAS_APP_DEVELOPER 1
#endif

namespace desktop {
namespace {

LevelOpener& opener() {
#ifdef LUMORA_HAS_APP_DEVELOPER
    static LevelOpener current = [](int levelIndex) {
        if constexpr (std::is_void_v<decltype(AppDeveloper::openLevel(levelIndex))>) {
            AppDeveloper::openLevel(levelIndex);
            return true;
        } else {
            return static_cast<bool>(AppDeveloper::openLevel(levelIndex));
        }
    };
#else
    static LevelOpener current;
#endif
    return current;
}

} // namespace

void setLevelOpener(LevelOpener levelOpener) { opener() = std::move(levelOpener); }

bool openLevel(int levelNumber) {
    if (!opener()) {
        eng::log("--level %d: not available yet", levelNumber);
        return false;
    }
    if (!opener()(levelNumber - 1)) {
        eng::log("--level %d: the level could not be opened", levelNumber);
        return false;
    }
    return true;
}

} // namespace desktop
