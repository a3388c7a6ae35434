// Steps every running action once per tick, node by node in the order the nodes got their first
// action, each node's actions in the order they were run. Only nodes attached to the running
// scene and not paused are stepped. An action run during a tick is first stepped by the next
// tick. A node (or action) stopped or detached during a step stays alive until the step ends.
#pragma once

#include "engine/core/Ref.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
  public:
    /// Starts `action` on `target`; nullptr when it is null or already running somewhere.
    Action* run(Node* target, Ptr<Action> action);
    void stop(Node* target, Action* action);
    void stopAll(Node* target);
    void stopByTag(Node* target, int tag);
    Action* byTag(const Node* target, int tag) const;
    size_t count(const Node* target) const;

    /// Marks the start of a tick: actions run from now on wait for the next one.
    void beginTick() { ++tickSerial_; }
    /// Steps every action due in this tick.
    void update(double dt);
    /// Stops everything (tests, reset).
    void removeAll();
    /// Number of nodes that have running actions.
    size_t nodeCount() const;
    /// Called by ~Node.
    void forget(Node* target);

  private:
    void track(Node* target);
    void sweep(Node* target);

    std::vector<Node*> nodes_;
    std::vector<Ptr<Node>> stepping_;
    uint64_t tickSerial_ = 1;
    bool updating_ = false;
    Node* steppingNode_ = nullptr;
    bool listDirty_ = false;
};

} // namespace eng
