// A window onto a larger container node that the finger drags around. It claims only touches
// inside its window, asked just before menus and without swallowing, so buttons inside still
// get taps; a touch that moves more than kDragThreshold becomes a drag and cancels any press
// of a menu inside the container. Children are clipped to the window when drawn.
#pragma once

#include "engine/core/Layer.h"
#include "engine/ui/Menu.h"

namespace eng {

class ScrollView : public Layer {
  public:
    enum class Direction { Horizontal, Vertical, Both };

    /// Asked just before menus (Menu::kHandlerPriority - 1).
    static constexpr int kHandlerPriority = Menu::kHandlerPriority - 1;
    /// Movement in units after which a touch is a drag, not a tap.
    static constexpr float kDragThreshold = 10;
    /// Length of animated offset changes and of the bounce back, in seconds.
    static constexpr float kAnimationSeconds = 0.15f;

    /// A view of `viewSize` units over `container` (a plain node when null) at offset (0, 0).
    static Ptr<ScrollView> create(Size viewSize, Ptr<Node> container = nullptr);

    void setViewSize(Size size);
    Size viewSize() const { return viewSize_; }
    Node* container() const { return container_.get(); }
    /// Swaps the scrolled node (offset back to (0, 0)).
    void setContainer(Ptr<Node> container);
    void setDirection(Direction direction) { direction_ = direction; }
    Direction direction() const { return direction_; }
    /// The container's position inside the window; clamped to the limits unless bounceable and
    /// dragging. Animated moves take kAnimationSeconds.
    void setContentOffset(Vec2 offset, bool animated = false);
    /// Moves the content offset over `seconds`.
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    Vec2 contentOffset() const;
    /// The scrolled content's size (the container's content size).
    void setContentSize(Size size);
    Size contentSize() const;
    /// Offsets the container may take (min is how far it can scroll; max is (0, 0)).
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    /// True while a touch drags the content.
    bool isDragging() const { return dragging_; }
    /// When on, a drag may pull past the ends and the content springs back on release.
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isBounceable() const { return bounceable_; }
    /// Touch priority and swallowing (applied at once when registered).
    void setTouchPriority(int priority);
    void setSwallowsTouches(bool swallow);
    /// The window in world coordinates.
    Rect viewRectInWorld() const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

    void beforeChildren(Renderer& renderer, const AffineTransform& world) override;
    void afterChildren(Renderer& renderer, const AffineTransform& world) override;

  protected:
    ScrollView() = default;
    bool initWithViewSize(Size viewSize, Ptr<Node> container);
    /// Called whenever the content offset changes (subclasses react to scrolling).
    virtual void onScrolled() {}
    /// Called when a touch turns into a drag; the default cancels presses of menus inside.
    virtual void onDragStarted();

  private:
    Vec2 clamp(Vec2 offset) const;
    void moveContainer(Vec2 offset);
    void finishTouch();

    Ptr<Node> container_;
    Size viewSize_;
    Direction direction_ = Direction::Both;
    bool bounceable_ = true;
    bool dragging_ = false;
    bool touchMoved_ = false;
    int trackedTouch_ = -1;
    int priority_ = kHandlerPriority;
    bool swallow_ = false;
};

} // namespace eng
