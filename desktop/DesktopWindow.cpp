// Window, renderer and dialogs of the desktop host.
#include "desktop/DesktopWindow.h"

#include "engine/io/Log.h"
#include "engine/render/sdl/SdlRenderer.h"

#include <SDL.h>

#include <cmath>

namespace desktop {

// Opens the host's window with its SDL renderer, reports its geometry for input mapping and shows
// native dialogs over it. A failed open logs or gives up with nullptr, so an object handed out
// holds both a window and a renderer, and the other methods use them unchecked. The requested size
// must be positive, since the screen fit divides by it.
std::unique_ptr<DesktopWindow> DesktopWindow::open(int width, int height, bool vsync) {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Leave room for window decorations; keep the portrait shape.
        const double fit = std::min(usable.w * 0.95 / width, usable.h * 0.9 / height);
        // Shrinks but never enlarges. A 450 × 800 request on a usable area of 1280 × 720 gives
        // min(2.70, 0.81) = 0.81, so about 364 × 648.
        if (fit < 1.0) {
            width = std::max(1, static_cast<int>(width * fit));
            height = std::max(1, static_cast<int>(height * fit));
        }
    }
    SDL_Window* window = SDL_CreateWindow("Lumora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        eng::log("window: cannot open a window: %s", SDL_GetError());
        return nullptr;
    }
    auto renderer = eng::SdlRenderer::forWindow(window, vsync);
    if (!renderer) {
        // No DesktopWindow owns the window yet, so it must be destroyed by hand here.
        SDL_DestroyWindow(window);
        return nullptr;
    }
    // A window smaller than the design cannot show every texel of the pictures: the driver keeps
    // them at the size the window shows them.
    renderer->setUploadsAtDisplayScale(true);
    // The constructor is private, out of reach of std::make_unique.
    std::unique_ptr<DesktopWindow> result(new DesktopWindow());
    result->window_ = window;
    result->renderer_ = std::move(renderer);
    return result;
}

DesktopWindow::~DesktopWindow() {
    // The renderer draws into the window and must go first; left to member destruction, it would
    // outlive the window.
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
}

void DesktopWindow::outputSize(int& width, int& height) const {
    renderer_->outputSize(width, height);
}

// Window size is in screen units and output size in pixels; they differ on HiDPI displays, so the
// mapper gets both.
ScreenLayout DesktopWindow::layout(eng::Size frame) const {
    ScreenLayout layout;
    SDL_GetWindowSize(window_, &layout.windowWidth, &layout.windowHeight);
    renderer_->outputSize(layout.outputWidth, layout.outputHeight);
    renderer_->viewport(layout.viewX, layout.viewY, layout.viewWidth, layout.viewHeight);
    layout.frame = frame;
    return layout;
}

void DesktopWindow::showMessage(const std::string& text, const std::string& title) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), window_) != 0) {
        // Without a dialog the text still reaches the log.
        eng::log("message box: %s: %s", title.c_str(), text.c_str());
    }
}

bool DesktopWindow::askToQuit(const std::string& title) {
    enum { kQuit = 1, kCancel = 2 };
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kCancel, "Cancel"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kQuit, "Quit"},
    };
    const std::string heading = title.empty() ? std::string("Lumora") : title;
    const SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION, window_, heading.c_str(), "Quit Lumora?",
                                  SDL_arraysize(buttons),     buttons, nullptr};
    // Only kQuit means quitting: Escape picks Cancel, and a dialog closed without a button stays
    // too.
    int chosen = kCancel;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
        eng::log("confirmExit: cannot show the dialog (%s); staying", SDL_GetError());
        return false;
    }
    return chosen == kQuit;
}

} // namespace desktop
