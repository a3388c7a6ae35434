// The scene-graph node: transform, tree, actions and schedules. Main thread only.
// Children are kept sorted by z-order, ties in insertion order. A node detached during a
// callback, a touch or an action stays alive until that dispatch returns, because every
// dispatcher holds a Ptr to the node it is calling.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Action;
class Renderer;
class Value;

class Node : public Ref {
  public:
    /// A plain node (a group); null only if init() fails.
    static Ptr<Node> create();
    ~Node() override;

    /// Set-up run by the factories; a false return makes the factory give null.
    virtual bool init() { return true; }

    // --- transform --------------------------------------------------------------------------
    /// Where the anchor point sits in the parent's coordinates.
    void setPosition(Vec2 pos);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 position() const { return position_; }
    /// Anchor in 0..1 of the content size; the point that sits at position() and that scale
    /// and rotation turn about.
    void setAnchorPoint(Vec2 anchor);
    Vec2 anchorPoint() const { return anchor_; }
    /// The untransformed size of what the node shows (its local rectangle from the origin).
    void setContentSize(Size size);
    Size contentSize() const { return contentSize_; }
    /// Sets both scale factors.
    void setScale(float s);
    /// Sets one scale factor (a negative one mirrors).
    void setScaleX(float sx);
    void setScaleY(float sy);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    /// The uniform scale (scaleX; meaningful when both are equal).
    float scale() const { return scaleX_; }
    /// Degrees, clockwise positive.
    void setRotation(float degrees);
    float rotation() const { return rotation_; }

    // --- appearance -------------------------------------------------------------------------
    /// An invisible node is neither drawn nor given touches, and neither are its children.
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    /// Rectangles in this node's space: when any are set, the node and its subtree are drawn
    /// once inside each of them, so they show only within their union (a board's shape);
    /// none (the default) draws them unclipped.
    void setClipPieces(std::vector<Rect> pieces) { clipPieces_ = std::move(pieces); }
    const std::vector<Rect>& clipPieces() const { return clipPieces_; }
    /// 0 (transparent) to 255 (opaque).
    void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t opacity() const { return opacity_; }
    /// Tint multiplied into what the node draws (white = unchanged).
    void setColor(Color3 color) { color_ = color; }
    Color3 color() const { return color_; }
    /// When on, children are drawn with their opacity multiplied by this node's drawn opacity.
    void setCascadeOpacity(bool cascade) { cascadeOpacity_ = cascade; }
    bool isCascadeOpacity() const { return cascadeOpacity_; }

    // --- tree -------------------------------------------------------------------------------
    /// Adds a child (ignored with a log line when null or already parented); enters it when
    /// this node is running.
    void addChild(Ptr<Node> child, int z = 0, int tag = -1);
    /// Detaches a direct child; `cleanup` also stops its actions and schedules (recursively).
    void removeChild(Node* child, bool cleanup = true);
    /// Detaches this node from its parent (no-op without one).
    void removeFromParentAndCleanup(bool cleanup = true);
    /// Same with clean-up.
    void removeFromParent() { removeFromParentAndCleanup(true); }
    /// Detaches every child.
    void removeAllChildren(bool cleanup = true);
    /// Removes the first child with the tag; no-op when none.
    void removeChildByTag(int tag, bool cleanup = true);
    /// First child with the tag, or nullptr.
    Node* childByTag(int tag) const;
    /// First child with the name, or nullptr.
    Node* childByName(const std::string& name) const;
    /// Sorted by z-order, then insertion order.
    const std::vector<Ptr<Node>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    /// The node this one is a child of, or nullptr.
    Node* parent() const { return parent_; }
    /// Moves the node among its siblings (last among equal z).
    void setZOrder(int z);
    int zOrder() const { return zOrder_; }
    /// A number the game finds children by (-1 = none).
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    /// A label for tools and lookups.
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }

    // --- spaces -----------------------------------------------------------------------------
    /// Local content coordinates → parent coordinates.
    const AffineTransform& nodeToParentTransform() const;
    /// Local content coordinates → world (scene) coordinates, and back.
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    /// Maps a world point into this node's content coordinates.
    Vec2 convertToNodeSpace(Vec2 world) const;
    /// Maps a point of this node's content coordinates into the world.
    Vec2 convertToWorldSpace(Vec2 local) const;
    /// The content rectangle in the parent's coordinates.
    Rect boundingBox() const;
    /// The content rectangle in world (scene) coordinates.
    Rect worldBoundingBox() const;

    // --- actions ----------------------------------------------------------------------------
    /// Starts an action on this node; it is first stepped by the next tick. Returns the action
    /// (nullptr when `action` is null or already running on some node).
    Action* runAction(Ptr<Action> action);
    /// Stops one action (safe from inside any callback, including its own).
    void stopAction(Action* action);
    void stopAllActions();
    /// Stops the first running action with the tag.
    void stopActionByTag(int tag);
    /// First running action with the tag, or nullptr.
    Action* actionByTag(int tag) const;
    /// Actions started and not yet finished or stopped.
    size_t numberOfRunningActions() const;

    // --- scheduling (on the director's scheduler, owned by this node) -------------------------
    /// Calls update(dt) every tick.
    void scheduleUpdate(int priority = 0);
    /// Stops the per-frame update.
    void unscheduleUpdate();
    /// Calls `fn` every `interval` seconds (0 = every tick) under `key`; a key already in use is
    /// replaced.
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    /// Full form: `repeats` calls in all (0 = forever), the first after `delay` seconds.
    void schedule(std::function<void(float)> fn, float interval, unsigned repeats, float delay,
                  const std::string& key);
    /// Calls `fn` once, `delay` seconds from now.
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    /// Drops the timer with the key (safe from inside its own call).
    void unschedule(const std::string& key);
    /// True while a timer with the key is waiting to fire.
    bool isScheduled(const std::string& key) const;
    /// Drops every timer and the per-frame update of this node.
    void unscheduleAllCallbacks();
    /// Holds this node's timers, update and actions until resumed (children unaffected).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();
    /// True between pauseSchedulerAndActions() and resumeSchedulerAndActions().
    bool isPausedByUser() const { return userPaused_; }

    // --- lifecycle --------------------------------------------------------------------------
    /// Called when the node joins the running scene (overrides must call the base first).
    virtual void onEnter();
    /// Called when the node leaves the running scene (overrides must call the base).
    virtual void onExit();
    /// Stops actions and schedules of this node and its subtree.
    virtual void cleanup();
    /// Per-frame work after scheduleUpdate().
    virtual void update(float dt) { (void)dt; }
    /// True while attached to the running scene.
    bool isRunning() const { return running_; }
    /// True when this node and every ancestor are visible.
    bool isVisibleInTree() const;

    // --- drawing and tools --------------------------------------------------------------------
    /// Draws this node's own content (children are drawn by the walk). `world` maps content
    /// coordinates to design space; `opacity` is the final alpha in 0..1.
    virtual void draw(Renderer& renderer, const AffineTransform& world, float opacity);
    /// Called by the walk before this node's subtree is drawn (clipping nodes push a clip).
    virtual void beforeChildren(Renderer& renderer, const AffineTransform& world);
    /// Called after the subtree (pairs with beforeChildren).
    virtual void afterChildren(Renderer& renderer, const AffineTransform& world);
    /// Adds this node's state for the scripted driver's JSON dump (default: nothing).
    virtual void describeState(Value& out) const;

  protected:
    Node();

  private:
    friend class ActionManager;

    void insertChild(Ptr<Node> child);
    void detachChild(size_t index, bool cleanup);
    void markTransformDirty() { transformDirty_ = true; }
    bool schedulerPausedState() const { return !running_ || userPaused_; }

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    uint8_t opacity_ = 255;
    Color3 color_;
    bool visible_ = true;
    std::vector<Rect> clipPieces_;
    bool cascadeOpacity_ = false;
    bool running_ = false;
    bool userPaused_ = false;
    mutable bool transformDirty_ = true;
    bool hasSchedules_ = false;
    mutable AffineTransform transform_;

    Node* parent_ = nullptr;
    std::vector<Ptr<Node>> children_;
    int zOrder_ = 0;
    uint64_t arrival_ = 0;
    int tag_ = -1;
    std::string name_;

    // Owned by ActionManager: this node's running actions and its slot in the manager's list.
    std::vector<Ptr<Action>> actions_;
    bool inActionList_ = false;
};

} // namespace eng
