// The desktop host from start to exit: services, window or headless set-up, the game's
// application object, the frame loop (real clock in a window, fixed virtual steps headless) and
// the scripted driver on top of either.
#pragma once

#include "desktop/Options.h"

namespace desktop {

/// Runs the game; returns the process exit status (0 fine, 1 failure, 2 bad script).
int runLumora(const Options& options);

} // namespace desktop
