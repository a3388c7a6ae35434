// ScrollView: offset limits, dragging with a tap/drag threshold, bounce back, clipping.
#include "engine/ui/ScrollView.h"

#include "engine/core/Actions.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace eng {

namespace {

// Tag of the offset animation on the container, so a new move replaces the old one.
constexpr int kOffsetActionTag = 0x5C011;

// Scrolls a container node behind a fixed window by changing the container's position. A touch is
// claimed in onTouchBegan(), stays a possible tap until it passes the threshold, then moves the
// container, and finishTouch() brings the content back within its limits. When the drag starts,
// this recursive walk makes the menus at any depth below the container drop their press, so
// lifting the finger does not also fire a button. Animated moves run as one tagged action on the
// container, which a new touch or a new offset stops first.
void cancelMenusIn(Node& node) {
    for (const Ptr<Node>& child : node.children()) {
        if (auto* menu = dynamic_cast<Menu*>(child.get())) {
            menu->cancelTracking();
        }
        cancelMenusIn(*child);
    }
}

} // namespace

Ptr<ScrollView> ScrollView::create(Size viewSize, Ptr<Node> container) {
    Ptr<ScrollView> view(new ScrollView());
    if (!view->init() || !view->initWithViewSize(viewSize, std::move(container))) {
        return nullptr;
    }
    return view;
}

// The container must be set before anything asks for the content size or offset, because those
// calls read container_ without a null check.
bool ScrollView::initWithViewSize(Size viewSize, Ptr<Node> container) {
    setViewSize(viewSize);
    setContainer(container ? std::move(container) : Node::create());
    setSingleTouch(priority_, swallow_);
    return true;
}

void ScrollView::setViewSize(Size size) {
    viewSize_ = size;
    // The call is qualified because this class's own setContentSize() resizes the container, which
    // does not exist yet when init gets here.
    Node::setContentSize(size); // the layer's own box is its window
}

void ScrollView::setContainer(Ptr<Node> container) {
    // Setting the same container again keeps its current offset and does not detach it.
    if (!container || container == container_) {
        return;
    }
    if (container_) {
        removeChild(container_.get());
    }
    container_ = std::move(container);
    // A bottom-left anchor makes the container's position equal to the scroll offset, which the
    // limit calculations depend on.
    container_->setAnchorPoint(Vec2(0, 0));
    container_->setPosition(0, 0);
    addChild(container_);
}

void ScrollView::setContentSize(Size size) {
    container_->setContentSize(size);
}

Size ScrollView::contentSize() const {
    return container_->contentSize();
}

// The scaled content size counts: a window 200 wide over content 300 wide at scale 2 gives 200 -
// 600 = -400. Content smaller than the window gives 0, so it cannot scroll, and the lower limit
// never exceeds the upper one, as std::clamp requires.
Vec2 ScrollView::minContainerOffset() const {
    const Size content = container_->contentSize();
    return Vec2(std::min(0.0f, viewSize_.width - content.width * container_->scaleX()),
                std::min(0.0f, viewSize_.height - content.height * container_->scaleY()));
}

Vec2 ScrollView::maxContainerOffset() const {
    return Vec2(0, 0);
}

Vec2 ScrollView::clamp(Vec2 offset) const {
    const Vec2 low = minContainerOffset();
    const Vec2 high = maxContainerOffset();
    return Vec2(std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y));
}

Vec2 ScrollView::contentOffset() const {
    return container_->position();
}

void ScrollView::moveContainer(Vec2 offset) {
    container_->setPosition(offset);
    onScrolled();
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationSeconds);
        return;
    }
    // A running animation would otherwise overwrite the new position on its next step.
    container_->stopActionByTag(kOffsetActionTag);
    moveContainer(clamp(offset));
}

// The target is limited even when bouncing is on. onScrolled() is called by this sequence once,
// after the move has finished, not for each step on the way.
void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
    container_->stopActionByTag(kOffsetActionTag);
    const Vec2 target = clamp(offset);
    // Reached through the container's parent, so a container that outlives its view is harmless.
    auto notify = CallbackWithNode::create([](Node* moved) {
        if (auto* view = dynamic_cast<ScrollView*>(moved->parent())) {
            view->onScrolled();
        }
    });
    auto move = Sequence::create({MoveTo::create(seconds, target), notify});
    move->setTag(kOffsetActionTag);
    container_->runAction(move);
}

// Unchanged values return early: subclasses may call these from registerTouchHandler(), which
// setSingleTouch() calls again.
void ScrollView::setTouchPriority(int priority) {
    if (priority == priority_ && isSingleTouch()) {
        return;
    }
    // The value is stored before registering, so a nested call with the same priority compares
    // equal.
    priority_ = priority;
    setSingleTouch(priority_, swallow_);
}

void ScrollView::setSwallowsTouches(bool swallow) {
    if (swallow == swallow_ && isSingleTouch()) {
        return;
    }
    swallow_ = swallow;
    setSingleTouch(priority_, swallow_);
}

Rect ScrollView::viewRectInWorld() const {
    return nodeToWorldTransform().apply(Rect(0, 0, viewSize_.width, viewSize_.height));
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // One finger scrolls at a time; a second one is refused until the first ends.
    if (trackedTouch_ != -1 || !isVisibleInTree()) {
        return false;
    }
    const Vec2 local = convertToNodeSpace(touch->location());
    if (!Rect(0, 0, viewSize_.width, viewSize_.height).contains(local)) {
        return false;
    }
    trackedTouch_ = touch->id();
    dragging_ = false;
    touchMoved_ = false;
    // Catches content that is still gliding, so it stops under the finger.
    container_->stopActionByTag(kOffsetActionTag);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (touch->id() != trackedTouch_) {
        return;
    }
    touchMoved_ = true;
    Vec2 from = touch->previousLocation();
    if (!dragging_) {
        // The distance is measured from where the touch began, so a slow drag made of small steps
        // still passes the threshold.
        if (touch->location().distance(touch->startLocation()) <= kDragThreshold) {
            return;
        }
        dragging_ = true;
        onDragStarted();
        // If the touch began at x 100 and is now at 112, the first step moves the full 12 units,
        // not just the part since the last event.
        from = touch->startLocation(); // catch up, so the content stays under the finger
    }
    // Both points are converted before subtracting, so the delta is in the view's own units even
    // when the view is scaled.
    Vec2 delta = convertToNodeSpace(touch->location()) - convertToNodeSpace(from);
    if (direction_ == Direction::Horizontal) {
        delta.y = 0;
    } else if (direction_ == Direction::Vertical) {
        delta.x = 0;
    }
    Vec2 next = contentOffset() + delta;
    if (!bounceable_) {
        next = clamp(next);
    } else {
        // Past an end the content follows at half speed, which reads as resistance.
        const Vec2 limited = clamp(next);
        // Each axis is checked alone. With a lower limit of -300, an offset of -298 and a delta of
        // -8, the plain result -306 is out of range, so the content moves only 4, to -302.
        if (limited.x != next.x) {
            next.x = contentOffset().x + delta.x / 2;
        }
        if (limited.y != next.y) {
            next.y = contentOffset().y + delta.y / 2;
        }
    }
    moveContainer(next);
}

// Runs for taps as well as drags: a touch may have stopped a bounce halfway, and the content must
// still return to its limits.
void ScrollView::finishTouch() {
    trackedTouch_ = -1;
    dragging_ = false;
    const Vec2 inside = clamp(contentOffset());
    if (inside != contentOffset()) {
        setContentOffsetInDuration(inside, kAnimationSeconds);
    }
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (touch->id() == trackedTouch_) {
        finishTouch();
    }
}

void ScrollView::onTouchCancelled(Touch* touch) {
    if (touch->id() == trackedTouch_) {
        finishTouch();
    }
}

// Drops the touch without starting a bounce, so the view can claim a new touch when it is shown
// again.
void ScrollView::onExit() {
    trackedTouch_ = -1;
    dragging_ = false;
    Layer::onExit();
}

void ScrollView::onDragStarted() {
    cancelMenusIn(*container_);
}

void ScrollView::beforeChildren(Renderer& renderer, const AffineTransform& world) {
    // Children are drawn between this push and the pop in afterChildren(), so an override of
    // either must keep the two paired.
    renderer.pushClip(world.apply(Rect(0, 0, viewSize_.width, viewSize_.height)));
}

void ScrollView::afterChildren(Renderer& renderer, const AffineTransform& world) {
    (void)world;
    renderer.popClip();
}

} // namespace eng
