// Turns the window's mouse and finger events into the director's touches: window points →
// drawable pixels (HiDPI) → the letterboxed design area → the simulated frame's pixels (y down).
// Touches that start outside the design area are ignored; moves outside it are clamped.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Touch.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

union SDL_Event;

namespace desktop {

/// Where things are on screen right now.
struct ScreenLayout {
    /// Window size in points (mouse coordinates).
    int windowWidth = 0, windowHeight = 0;
    /// Drawable size in pixels (renderer output).
    int outputWidth = 0, outputHeight = 0;
    /// The letterboxed design area inside the output, in pixels.
    int viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
    /// The simulated frame the director works in.
    eng::Size frame;
};

class InputMapper {
  public:
    using TouchSink = std::function<void(eng::TouchPhase, int id, eng::Vec2 framePixels)>;
    explicit InputMapper(TouchSink sink) : sink_(std::move(sink)) {}

    /// A point in window points as frame pixels; false when it lies outside the design area
    /// (the point is then clamped onto it).
    static bool windowToFrame(const ScreenLayout& layout, float x, float y, eng::Vec2& out);

    /// Handles a mouse or finger event; true when it was one.
    bool handle(const SDL_Event& event, const ScreenLayout& layout);
    /// Ends every touch in progress as cancelled (focus lost, minimised).
    void cancelAll();

  private:
    void pointer(eng::TouchPhase phase, int64_t key, float x, float y, const ScreenLayout& layout);

    TouchSink sink_;
    // Pointer key (mouse or finger) → touch id and last frame point.
    struct Active {
        int id;
        eng::Vec2 last;
    };
    std::map<int64_t, Active> active_;
    int nextFingerId_ = 1;
};

} // namespace desktop
