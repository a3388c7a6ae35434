// The director: one per process. Owns the running scene, the virtual clock, the scheduler, the
// action manager, touch dispatch and notifications, and the design resolution. The host calls
// tick(dt) once per frame; nothing here reads a clock.
//
// tick(dt): apply a scene change asked for between ticks → advance the clock → deliver work
// posted from other threads → scheduler (updates, then timers) → actions → apply a scene change
// asked for during this tick → draw (when a renderer is attached). A scene change is never
// applied inside its caller; the old scene gets onExit and clean-up there and is released.
#pragma once

#include "engine/core/ActionManager.h"
#include "engine/core/Geometry.h"
#include "engine/core/Notifications.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Touch.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace eng {

class Renderer;
class Scene;
class TextureCache;

enum class ResolutionPolicy {
    /// Design width fixed; scale = frame width / design width; design height follows the frame.
    /// A frame wider than the design shape pillar-boxes instead: the whole design area fits the
    /// frame's height, centred, and the sides show more of the scene (negative visible x).
    FixedWidth,
};

class Director {
  public:
    static Director& instance();

    // --- scenes -----------------------------------------------------------------------------
    /// Shows the first scene (at once when nothing runs and no tick is in progress, otherwise
    /// the same as replaceScene).
    void runScene(Ptr<Scene> scene);
    /// Replaces the running scene at the next application point (see the file comment).
    void replaceScene(Ptr<Scene> scene);
    Scene* runningScene() const { return running_.get(); }
    /// The scene waiting to replace the running one, or nullptr.
    Scene* pendingScene() const { return pending_.get(); }

    // --- time -------------------------------------------------------------------------------
    /// One frame of `dt` seconds.
    void tick(double dt);
    /// Virtual seconds since start (sum of unpaused tick lengths).
    double clock() const { return clock_; }
    /// Holds scheduled work and actions (the clock stops too); drawing and delivery go on.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    /// The frame-loop flag the host reads.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds);
    /// Game seconds per host second for the clock, the scheduler and the actions (1 until set;
    /// a scene change sets it back to 1). Positive and finite, else ignored.
    void setTimeScale(float scale);
    float timeScale() const { return timeScale_; }
    double animationInterval() const { return animationInterval_; }
    /// Queues `fn` to run on the main thread inside the next tick (any thread may call this).
    void postToMainThread(std::function<void()> fn);

    // --- screen -----------------------------------------------------------------------------
    /// The drawable size in pixels.
    void setFrameSize(Size pixels);
    Size frameSize() const { return frameSize_; }
    /// Sets the design resolution (see ResolutionPolicy) from the current frame size.
    void setDesignResolution(float width, float height, ResolutionPolicy policy);
    /// Design area in design units.
    Size winSize() const { return designSize_; }
    /// The part of the design area the frame shows, and where it starts.
    Size visibleSize() const { return visibleSize_; }
    Vec2 visibleOrigin() const { return visibleOrigin_; }
    /// What a frame draws, in design units: the design area, widened to both visible sides
    /// when the frame pillar-boxes.
    Rect drawnArea() const;
    /// Pixels per design unit.
    float designScale() const { return scale_; }
    void setContentScaleFactor(float factor) { contentScale_ = factor; }
    float contentScaleFactor() const { return contentScale_; }
    /// Colour the frame is cleared to.
    void setClearColor(Color4 color) { clearColor_ = color; }
    /// The colour setClearColor set (opaque black until then); offscreen frames clear to it too.
    Color4 clearColor() const { return clearColor_; }

    // --- services ---------------------------------------------------------------------------
    /// The renderer drawn through at the end of each tick (not owned; null = headless).
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* renderer() const { return renderer_; }
    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actions_; }
    TouchDispatcher& touchDispatcher() { return touches_; }
    NotificationCenter& notifications() { return notifications_; }
    /// The texture cache (defined with it, in Texture.cpp).
    TextureCache& textureCache();

    // --- input ------------------------------------------------------------------------------
    /// Host touches in pixels, y down.
    void handleTouches(TouchPhase phase, const std::vector<int>& ids, const std::vector<Vec2>& pixels);
    /// The back key: every back-key-enabled layer of the running scene, in tree order.
    void handleBackKey();

    // --- tests ------------------------------------------------------------------------------
    /// Registers work for reset() (caches of other modules clear themselves here).
    void addResetHook(std::function<void()> hook);
    /// Back to a fresh state: drops the scenes (with onExit and clean-up), schedules, actions,
    /// handlers, observers, posted work, the clock and the screen settings; runs reset hooks.
    void reset();
    /// True while tick() runs.
    bool isInTick() const { return inTick_; }

  private:
    Director();
    void applyPendingScene();
    void deliverPosted();
    void updateViewport();

    Ptr<Scene> running_;
    Ptr<Scene> pending_;
    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    NotificationCenter notifications_;
    Renderer* renderer_ = nullptr;

    double clock_ = 0;
    double animationInterval_ = 1.0 / 60;
    float timeScale_ = 1;
    bool paused_ = false;
    bool animating_ = true;
    bool inTick_ = false;

    Size frameSize_{640, 960};
    Size requestedDesign_{640, 960};
    Size designSize_{640, 960};
    Size visibleSize_{640, 960};
    Vec2 visibleOrigin_;
    float scale_ = 1;
    float contentScale_ = 1;
    Color4 clearColor_{0, 0, 0, 255};

    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> resetHooks_;
};

} // namespace eng
