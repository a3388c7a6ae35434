// Developer shortcuts of the desktop host: the level jump goes to the game's developer entry
// unless something else is installed (tests).
#pragma once

#include <functional>

namespace desktop {

/// Opens the level scene for a zero-based level index; false when it could not.
using LevelOpener = std::function<bool(int levelIndex)>;

/// Replaces the level jump (tests); an empty function leaves the option unavailable.
void setLevelOpener(LevelOpener opener);

/// Opens level `levelNumber` (1-based) through the level jump; false + log line when there is
/// none or it failed.
bool openLevel(int levelNumber);

} // namespace desktop
