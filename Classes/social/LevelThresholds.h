// The three star thresholds of a level, read from its definition file.
#pragma once

#include "social/ProgressMerge.h"

/// "star1" to "star3" under "setting" of "level_<index + 1>.plist"; a missing file or key counts
/// as 0 (a number or its decimal text, as the level scene reads them).
progress_merge::Thresholds readLevelThresholds(int levelIndex);
