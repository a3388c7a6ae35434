// Mouse and finger events to director touches.
#include "desktop/InputMapper.h"

#include <SDL.h>

#include <algorithm>

namespace desktop {
namespace {

// Finger keys have their sign bit masked off in handle, so they are never negative and cannot
// collide with this key in active_.
constexpr int64_t kMouseKey = -1;
// Finger ids are counted up from 1, which keeps 0 for the mouse.
constexpr int kMouseTouchId = 0;

} // namespace

bool InputMapper::windowToFrame(const ScreenLayout& layout, float x, float y, eng::Vec2& out) {
    // The window and view sizes are divisors below. If one is zero or negative, the function
    // returns before writing `out`.
    if (layout.windowWidth <= 0 || layout.windowHeight <= 0 || layout.viewWidth <= 0 ||
        layout.viewHeight <= 0) {
        return false;
    }
    // Example for x: window 400 points, output 800 pixels, viewX 50, viewWidth 700, frame 350
    // wide. x = 100 gives px 200, vx 150 and out.x 75.
    const float px = x * static_cast<float>(layout.outputWidth) / static_cast<float>(layout.windowWidth);
    const float py = y * static_cast<float>(layout.outputHeight) / static_cast<float>(layout.windowHeight);
    const float vx = px - static_cast<float>(layout.viewX);
    const float vy = py - static_cast<float>(layout.viewY);
    const float w = static_cast<float>(layout.viewWidth);
    const float h = static_cast<float>(layout.viewHeight);
    // The far edges count as outside: vx == w fails here, though the clamp below still maps it to
    // the frame's full width.
    const bool inside = vx >= 0 && vy >= 0 && vx < w && vy < h;
    out = {std::clamp(vx, 0.0f, w) * layout.frame.width / w,
           std::clamp(vy, 0.0f, h) * layout.frame.height / h};
    return inside;
}

void InputMapper::pointer(eng::TouchPhase phase, int64_t key, float x, float y, const ScreenLayout& layout) {
    eng::Vec2 point;
    const bool inside = windowToFrame(layout, x, y, point);
    auto it = active_.find(key);
    if (phase == eng::TouchPhase::Began) {
        // A press outside the area, or a second one for a key already down, leaves no new entry.
        // Later moves and the release of an ignored press then find nothing in active_ and are
        // dropped too.
        if (!inside || it != active_.end()) return;
        const int id = key == kMouseKey ? kMouseTouchId : nextFingerId_++;
        active_[key] = {id, point};
        sink_(phase, id, point);
        return;
    }
    if (it == active_.end()) return;
    // Copied out because the erase below invalidates the iterator, while the sink still needs the
    // id.
    const int id = it->second.id;
    if (phase == eng::TouchPhase::Moved) {
        it->second.last = point;
    } else {
        active_.erase(it);
    }
    sink_(phase, id, point);
}

bool InputMapper::handle(const SDL_Event& event, const ScreenLayout& layout) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL can synthesise mouse events from touches. They are swallowed here since the finger
        // events already report the same touch.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return true;
        pointer(event.type == SDL_MOUSEBUTTONDOWN ? eng::TouchPhase::Began : eng::TouchPhase::Ended,
                kMouseKey, static_cast<float>(event.button.x), static_cast<float>(event.button.y), layout);
        return true;
    case SDL_MOUSEMOTION:
        // Motion with no button held needs no check here: pointer finds no active mouse entry and
        // drops it.
        if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
        pointer(eng::TouchPhase::Moved, kMouseKey, static_cast<float>(event.motion.x),
                static_cast<float>(event.motion.y), layout);
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        // The reverse case: finger events that SDL makes out of mouse input would double the
        // mouse's touch.
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
        const eng::TouchPhase phase = event.type == SDL_FINGERDOWN ? eng::TouchPhase::Began
                                      : event.type == SDL_FINGERUP ? eng::TouchPhase::Ended
                                                                   : eng::TouchPhase::Moved;
        // Finger positions are 0..1 over the window.
        pointer(phase, static_cast<int64_t>(event.tfinger.fingerId) & 0x7fffffffffffffffLL,
                event.tfinger.x * static_cast<float>(layout.windowWidth),
                event.tfinger.y * static_cast<float>(layout.windowHeight), layout);
        return true;
    }
    default:
        return false;
    }
}

void InputMapper::cancelAll() {
    // The map is emptied before the sink is called, so a sink that calls back into the mapper sees
    // no touch in progress. The clear is needed because a moved-from map has no guaranteed
    // content.
    const auto active = std::move(active_);
    active_.clear();
    for (const auto& [key, touch] : active)
        sink_(eng::TouchPhase::Cancelled, touch.id, touch.last);
}

} // namespace desktop
