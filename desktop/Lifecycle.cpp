// Background and foreground transitions of the desktop host.
#include "desktop/Lifecycle.h"

namespace desktop {

void Lifecycle::windowChanged(WindowChange change, bool minimised) {
    const bool leaving = change == WindowChange::Minimised || change == WindowChange::FocusLost;
    if (leaving) {
        if (background_) return;
        background_ = true;
        if (toBackground_) toBackground_();
        return;
    }
    // A window that gets focus while still minimised (some window managers do that) stays away.
    if (!background_ || minimised) return;
    background_ = false;
    if (toForeground_) toForeground_();
}

} // namespace desktop
