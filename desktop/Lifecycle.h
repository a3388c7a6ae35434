// Window state to the application's background and foreground calls: minimising or losing focus
// sends the game to the background once, and coming back (restored and focused) brings it
// forward once, however the window manager orders its events.
#pragma once

#include <functional>

namespace desktop {

class Lifecycle {
  public:
    enum class WindowChange { Minimised, FocusLost, Restored, FocusGained, Shown };

    Lifecycle(std::function<void()> toBackground, std::function<void()> toForeground)
        : toBackground_(std::move(toBackground)), toForeground_(std::move(toForeground)) {}

    /// Feeds one window event; `minimised` is the window's state after it.
    void windowChanged(WindowChange change, bool minimised);
    bool inBackground() const { return background_; }

  private:
    std::function<void()> toBackground_;
    std::function<void()> toForeground_;
    bool background_ = false;
};

} // namespace desktop
