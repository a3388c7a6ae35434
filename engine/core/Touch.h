// Touch input: the touch record, the two handler interfaces and the dispatcher that converts
// screen pixels (y down) to design units once and routes touches. Targeted (single-touch)
// handlers are asked first, by priority (lower first, ties in registration order); a handler
// claims a touch by returning true from onTouchBegan and then gets its moves and end; a
// swallowing claimant hides the touch from everyone after it. Standard (multi-touch) handlers
// then get every touch nobody swallowed. Only handlers whose node is running and visible up the
// chain are asked. Handlers added or removed during a dispatch take effect after it (a removed
// one is not called again).
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

namespace eng {

class Node;

/// One finger. Held by the dispatcher from began to ended; keep a Ptr to use it later.
class Touch : public Ref {
  public:
    Touch(int id, Vec2 design, Vec2 screen)
        : id_(id), location_(design), previous_(design), start_(design), screen_(screen),
          previousScreen_(screen), startScreen_(screen) {}

    int id() const { return id_; }
    /// Where the finger is, in design units (origin bottom left).
    Vec2 location() const { return location_; }
    Vec2 previousLocation() const { return previous_; }
    Vec2 startLocation() const { return start_; }
    /// Same points in design units measured from the top left, y down (screen orientation).
    Vec2 screenLocation() const { return screen_; }
    Vec2 previousScreenLocation() const { return previousScreen_; }
    Vec2 startScreenLocation() const { return startScreen_; }
    /// Moves the touch (dispatcher; tests may build touches by hand).
    void moveTo(Vec2 design, Vec2 screen);

  private:
    int id_;
    Vec2 location_, previous_, start_;
    Vec2 screen_, previousScreen_, startScreen_;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

/// A single-touch (targeted) handler.
class TouchTarget {
  public:
    virtual ~TouchTarget() = default;
    /// Return true to claim the touch (then moves and the end come here).
    virtual bool onTouchBegan(Touch* touch) {
        (void)touch;
        return false;
    }
    virtual void onTouchMoved(Touch* touch) { (void)touch; }
    virtual void onTouchEnded(Touch* touch) { (void)touch; }
    virtual void onTouchCancelled(Touch* touch) { (void)touch; }
    /// The node whose running state and visibility gate delivery (null: always deliver).
    virtual Node* touchNode() { return nullptr; }
};

/// A multi-touch (standard) handler.
class MultiTouchTarget {
  public:
    virtual ~MultiTouchTarget() = default;
    virtual void onTouchesBegan(const std::vector<Touch*>& touches) { (void)touches; }
    virtual void onTouchesMoved(const std::vector<Touch*>& touches) { (void)touches; }
    virtual void onTouchesEnded(const std::vector<Touch*>& touches) { (void)touches; }
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches) { (void)touches; }
    /// The node whose running state and visibility gate delivery (null: always deliver).
    virtual Node* touchNode() { return nullptr; }
};

class TouchDispatcher {
  public:
    /// Registers a single-touch handler (re-registering updates priority and swallowing).
    void addTargetedHandler(TouchTarget* handler, int priority, bool swallow);
    void removeTargetedHandler(TouchTarget* handler);
    /// Registers a multi-touch handler (no-op when already registered).
    void addStandardHandler(MultiTouchTarget* handler);
    void removeStandardHandler(MultiTouchTarget* handler);
    bool hasHandler(const void* handler) const;

    /// Screen-to-design conversion: design = pixels / scale, y flipped over the frame height.
    void setViewport(Size framePixels, float scale, Vec2 visibleOrigin = Vec2());
    /// Feeds one event of the host: parallel lists of touch ids and pixel points (y down).
    void handleTouches(TouchPhase phase, const std::vector<int>& ids, const std::vector<Vec2>& pixels);
    /// Turns off all delivery (touches in flight are dropped silently).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// Touches currently down.
    size_t activeTouchCount() const { return active_.size(); }
    /// Drops every handler and touch (tests, reset).
    void reset();

  private:
    struct Targeted {
        TouchTarget* handler;
        int priority;
        uint64_t order;
        bool swallow;
        bool removed;
        std::vector<int> claimed; // touch ids this handler claimed
    };
    struct Standard {
        MultiTouchTarget* handler;
        bool removed;
    };
    struct Pending {
        bool targeted;
        bool add;
        void* handler;
        int priority;
        bool swallow;
    };

    Touch* touchFor(TouchPhase phase, int id, Vec2 pixels);
    void dispatch(TouchPhase phase, const std::vector<Ptr<Touch>>& touches);
    void applyPending();
    void insertTargeted(TouchTarget* handler, int priority, bool swallow);

    std::vector<Targeted> targeted_;
    std::vector<Standard> standard_;
    std::vector<Pending> pending_;
    std::vector<Ptr<Touch>> active_;
    Size frame_{640, 960};
    float scale_ = 1;
    Vec2 origin_;
    uint64_t nextOrder_ = 0;
    int dispatching_ = 0;
    bool enabled_ = true;
};

/// True when `node` is null or is running and visible together with all its ancestors.
bool acceptsInput(Node* node);

} // namespace eng
