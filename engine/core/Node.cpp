// Node: transform, tree maintenance, lifecycle propagation, and the forwarding of actions and
// schedules to the director's managers.
#include "engine/core/Node.h"

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/io/Log.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {
namespace {

// Maintains the scene tree and ties each node's actions and schedules to its place in it. Children
// stay sorted by z order, with later arrivals after earlier ones of equal z. Entering and leaving
// the running scene spreads from parent to children and resumes or pauses schedules, while cleanup
// stops actions and drops schedules for the whole subtree. Transforms are computed on demand:
// setters mark them dirty, and world conversions multiply them up the parent chain. The director's
// managers do the timing; a node mostly forwards to them with itself as the target.
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

Scheduler& scheduler() {
    return Director::instance().scheduler();
}
ActionManager& actionManager() {
    return Director::instance().actionManager();
}

// A copy of the child list, so a lifecycle call may add or remove siblings safely.
std::vector<Ptr<Node>> snapshot(const std::vector<Ptr<Node>>& children) {
    return children;
}

} // namespace

Node::Node() = default;

Ptr<Node> Node::create() {
    Ptr<Node> node(new Node());
    return node->init() ? node : nullptr;
}

Node::~Node() {
    // The managers know this node by its address, so it must leave their lists before the memory
    // goes.
    if (inActionList_) actionManager().forget(this);
    for (Ptr<Action>& action : actions_)
        action->stop();
    if (hasSchedules_) scheduler().unscheduleAll(this);
    // A child may outlive this node through another Ptr, and its raw parent_ would then dangle.
    for (Ptr<Node>& child : children_)
        child->parent_ = nullptr;
}

void Node::setPosition(Vec2 pos) {
    position_ = pos;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
    markTransformDirty();
}

void Node::setContentSize(Size size) {
    contentSize_ = size;
    markTransformDirty();
}

void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
    markTransformDirty();
}

void Node::setScaleX(float sx) {
    scaleX_ = sx;
    markTransformDirty();
}

void Node::setScaleY(float sy) {
    scaleY_ = sy;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

// --- tree -----------------------------------------------------------------------------------

void Node::addChild(Ptr<Node> child, int z, int tag) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    if (child->parent_ || child.get() == this) {
        log("Node::addChild: node already has a parent; ignored");
        return;
    }
    child->zOrder_ = z;
    // A tag of -1 means none was given, so the child keeps the one it had.
    if (tag != -1) child->tag_ = tag;
    child->arrival_ = nextArrival();
    child->parent_ = this;
    Node* added = child.get();
    insertChild(std::move(child));
    // onEnter comes last, when the child is already linked and listed, so its code can use its
    // parent and siblings.
    if (running_) added->onEnter();
}

void Node::insertChild(Ptr<Node> child) {
    const int z = child->zOrder_;
    // upper_bound places the child after those of equal z: adding z 1 to 0, 1, 1, 2 inserts at
    // index 3.
    auto at = std::upper_bound(children_.begin(), children_.end(), z,
                               [](int value, const Ptr<Node>& n) { return value < n->zOrder_; });
    children_.insert(at, std::move(child));
}

void Node::detachChild(size_t index, bool cleanup) {
    // This reference keeps the child alive through onExit and cleanup once the list has let go of
    // it.
    Ptr<Node> child = children_[index];
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    child->parent_ = nullptr;
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    std::vector<Ptr<Node>> old;
    // The list is emptied before callbacks run, so a child added from an onExit lands in the new
    // list and is not removed by this loop.
    old.swap(children_);
    for (Ptr<Node>& child : old) {
        child->parent_ = nullptr;
        if (child->running_) child->onExit();
        if (cleanup) child->cleanup();
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = childByTag(tag)) removeChild(child, cleanup);
}

Node* Node::childByTag(int tag) const {
    for (const Ptr<Node>& child : children_)
        if (child->tag_ == tag) return child.get();
    return nullptr;
}

Node* Node::childByName(const std::string& name) const {
    for (const Ptr<Node>& child : children_)
        if (child->name_ == name) return child.get();
    return nullptr;
}

void Node::setZOrder(int z) {
    if (!parent_) {
        zOrder_ = z;
        return;
    }
    // Holds the node while it is out of the sibling list, which may own the last reference. The
    // move triggers no onExit or onEnter, and even an unchanged z puts the node behind its equals.
    Ptr<Node> self(this);
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), self));
    zOrder_ = z;
    arrival_ = nextArrival();
    parent_->insertChild(self);
}

// --- spaces ---------------------------------------------------------------------------------

const AffineTransform& Node::nodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    float cosine = 1, sine = 0;
    if (rotation_ != 0) {
        const double radians = rotation_ * std::numbers::pi / 180.0;
        cosine = static_cast<float>(std::cos(radians));
        sine = static_cast<float>(std::sin(radians));
    }
    AffineTransform t;
    t.a = cosine * scaleX_;
    t.b = -sine * scaleX_;
    t.c = sine * scaleY_;
    t.d = cosine * scaleY_;
    const float ax = anchor_.x * contentSize_.width;
    const float ay = anchor_.y * contentSize_.height;
    // Chosen so the anchor point lands on position_: size 100×50, anchor (0.5, 0.5), scale 2 and
    // position (200, 100) give tx = 200 - 2 × 50 = 100 and ty = 100 - 2 × 25 = 50.
    t.tx = position_.x - t.a * ax - t.c * ay;
    t.ty = position_.y - t.b * ax - t.d * ay;
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->nodeToParentTransform() * t;
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return worldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect(Vec2(), contentSize_));
}

Rect Node::worldBoundingBox() const {
    return nodeToWorldTransform().apply(Rect(Vec2(), contentSize_));
}

// --- actions --------------------------------------------------------------------------------

Action* Node::runAction(Ptr<Action> action) {
    return actionManager().run(this, std::move(action));
}

void Node::stopAction(Action* action) {
    actionManager().stop(this, action);
}

void Node::stopAllActions() {
    if (!actions_.empty()) actionManager().stopAll(this);
}

void Node::stopActionByTag(int tag) {
    actionManager().stopByTag(this, tag);
}

Action* Node::actionByTag(int tag) const {
    return actionManager().byTag(this, tag);
}

size_t Node::numberOfRunningActions() const {
    return actionManager().count(this);
}

// --- scheduling -----------------------------------------------------------------------------

void Node::scheduleUpdate(int priority) {
    // Gates the later scheduler calls, sparing nodes that never scheduled anything; unscheduling
    // leaves it set.
    hasSchedules_ = true;
    scheduler().scheduleUpdate(
        this, priority, [this](float dt) { update(dt); }, schedulerPausedState());
}

void Node::unscheduleUpdate() {
    if (hasSchedules_) scheduler().unscheduleUpdate(this);
}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    // The interval doubles as the initial delay, so the first call does not come at once.
    schedule(std::move(fn), interval, Scheduler::kForever, interval, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, unsigned repeats, float delay,
                    const std::string& key) {
    hasSchedules_ = true;
    scheduler().schedule(this, key, std::move(fn), interval, repeats, delay, schedulerPausedState());
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    schedule(std::move(fn), 0, 1, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (hasSchedules_) scheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return hasSchedules_ && scheduler().isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    if (hasSchedules_) scheduler().unscheduleAll(this);
}

void Node::pauseSchedulerAndActions() {
    userPaused_ = true;
    if (hasSchedules_) scheduler().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    userPaused_ = false;
    // A node outside the running scene stays paused; clearing userPaused_ lets onEnter resume it.
    if (hasSchedules_ && running_) scheduler().resumeTarget(this);
}

// --- lifecycle ------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are visited, so a child added during the loop enters through
    // addChild.
    running_ = true;
    if (hasSchedules_ && !userPaused_) scheduler().resumeTarget(this);
    for (Ptr<Node>& child : snapshot(children_))
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onExit() {
    // Cleared first, so a child added while leaving is not entered.
    running_ = false;
    if (hasSchedules_) scheduler().pauseTarget(this);
    for (Ptr<Node>& child : snapshot(children_))
        if (child->running_) child->onExit();
}

void Node::cleanup() {
    // Children are cleaned too but stay attached; a node reused afterwards must schedule its work
    // again.
    stopAllActions();
    unscheduleAllCallbacks();
    for (Ptr<Node>& child : snapshot(children_))
        child->cleanup();
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// A plain node draws nothing; FilledRect, for one, overrides this and emits its quad from the
// given transform and opacity.
void Node::draw(Renderer&, const AffineTransform&, float) {}

void Node::beforeChildren(Renderer&, const AffineTransform&) {}

void Node::afterChildren(Renderer&, const AffineTransform&) {}

void Node::describeState(Value&) const {}

} // namespace eng
