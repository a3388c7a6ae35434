// The game's window: portrait, resizable, HiDPI aware, scaled down to fit the screen, with its
// SDL renderer; plus the native dialogs (message box, exit confirmation) shown over it.
#pragma once

#include "desktop/InputMapper.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace eng {
class SdlRenderer;
}

namespace desktop {

class DesktopWindow {
  public:
    /// Opens a window of about width × height points (smaller when the screen is); nullptr + log
    /// line when there is no display.
    static std::unique_ptr<DesktopWindow> open(int width, int height, bool vsync);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    SDL_Window* window() const { return window_; }
    eng::SdlRenderer& renderer() { return *renderer_; }
    /// Drawable size in pixels.
    void outputSize(int& width, int& height) const;
    /// The current geometry for input mapping; `frame` is the director's frame size.
    ScreenLayout layout(eng::Size frame) const;

    /// Shows a modal information dialog.
    void showMessage(const std::string& text, const std::string& title);
    /// Asks whether to quit (Quit / Cancel); true for Quit.
    bool askToQuit(const std::string& title);

  private:
    DesktopWindow() = default;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<eng::SdlRenderer> renderer_;
};

} // namespace desktop
