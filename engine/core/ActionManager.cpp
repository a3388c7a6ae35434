// Stepping of running actions. The list of nodes with actions is copied into retained pointers
// for each tick, so whatever a callback detaches or stops stays alive until the tick is over;
// a node's own action list is only compacted when it is not being stepped.
#include "engine/core/ActionManager.h"

#include "engine/core/Action.h"
#include "engine/core/Node.h"
#include "engine/io/Log.h"

#include <algorithm>

namespace eng {

Action* ActionManager::run(Node* target, Ptr<Action> action) {
    if (!target || !action) {
        log("runAction: null %s ignored", target ? "action" : "node");
        return nullptr;
    }
    if (action->target() && !action->isStopped() && !action->isDone()) {
        log("runAction: action already running on a node; ignored");
        return nullptr;
    }
    action->runSerial_ = tickSerial_;
    action->start(target);
    target->actions_.push_back(action);
    track(target);
    return action.get();
}

void ActionManager::track(Node* target) {
    if (target->inActionList_) return;
    target->inActionList_ = true;
    nodes_.push_back(target);
}

void ActionManager::sweep(Node* target) {
    if (target == steppingNode_) return;
    std::erase_if(target->actions_, [](const Ptr<Action>& a) { return a->isStopped(); });
}

void ActionManager::stop(Node* target, Action* action) {
    if (!target || !action) return;
    for (const Ptr<Action>& a : target->actions_) {
        if (a.get() == action) {
            if (!a->isStopped()) a->stop();
            break;
        }
    }
    sweep(target);
}

void ActionManager::stopAll(Node* target) {
    if (!target) return;
    // A stopped composite may release children that hold the last reference to something the
    // list still points at; hold the actions until the sweep.
    std::vector<Ptr<Action>> held = target->actions_;
    for (const Ptr<Action>& a : held)
        if (!a->isStopped()) a->stop();
    sweep(target);
}

void ActionManager::stopByTag(Node* target, int tag) {
    if (Action* a = byTag(target, tag)) stop(target, a);
}

Action* ActionManager::byTag(const Node* target, int tag) const {
    if (!target) return nullptr;
    for (const Ptr<Action>& a : target->actions_)
        if (!a->isStopped() && a->tag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::count(const Node* target) const {
    if (!target) return 0;
    return static_cast<size_t>(std::count_if(target->actions_.begin(), target->actions_.end(),
                                             [](const Ptr<Action>& a) { return !a->isStopped(); }));
}

void ActionManager::update(double dt) {
    updating_ = true;
    stepping_.assign(nodes_.begin(), nodes_.end());
    for (const Ptr<Node>& node : stepping_) {
        if (!node->running_ || node->userPaused_ || node->actions_.empty()) continue;
        steppingNode_ = node.get();
        // By index: callbacks may append actions (they wait for the next tick).
        for (size_t i = 0; i < node->actions_.size(); ++i) {
            Ptr<Action> action = node->actions_[i];
            if (action->isStopped() || action->runSerial_ == tickSerial_) continue;
            action->step(dt);
            if (action->isDone() && !action->isStopped()) action->stop();
        }
        steppingNode_ = nullptr;
        sweep(node.get());
    }
    // Dropping the retained copies may destroy nodes; their destructors call forget().
    stepping_.clear();
    std::erase_if(nodes_, [](Node* n) {
        if (!n->actions_.empty()) return false;
        n->inActionList_ = false;
        return true;
    });
    updating_ = false;
}

void ActionManager::removeAll() {
    std::vector<Ptr<Node>> nodes(nodes_.begin(), nodes_.end());
    for (const Ptr<Node>& node : nodes)
        stopAll(node.get());
    for (const Ptr<Node>& node : nodes) {
        if (node.get() != steppingNode_) {
            node->actions_.clear();
            node->inActionList_ = false;
        }
    }
    std::erase_if(nodes_, [](Node* n) { return !n->inActionList_; });
}

size_t ActionManager::nodeCount() const {
    return nodes_.size();
}

void ActionManager::forget(Node* target) {
    auto it = std::find(nodes_.begin(), nodes_.end(), target);
    if (it != nodes_.end()) nodes_.erase(it);
    target->inActionList_ = false;
}

} // namespace eng
