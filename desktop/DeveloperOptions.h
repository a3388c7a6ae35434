// Developer shortcuts of the desktop host. The game side provides the level jump; until it does,
// the option is accepted and reported as not available.
#pragma once

#include <functional>

namespace desktop {

/// Opens the level scene for a zero-based level index; false when it could not.
using LevelOpener = std::function<bool(int levelIndex)>;

/// Replaces the level jump (tests, or a game build that provides its own).
void setLevelOpener(LevelOpener opener);

/// Opens level `levelNumber` (1-based) through the level jump; false + log line when there is
/// none or it failed.
bool openLevel(int levelNumber);

} // namespace desktop
