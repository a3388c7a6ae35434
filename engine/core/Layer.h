// A node that can take input: multi-touch (standard) handling, or single-touch (targeted)
// handling with a priority and swallowing, and the back key. Handlers are registered while the
// layer is running, so a detached layer never receives input. Its content size is the design
// area; the anchor stays (0, 0).
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Touch.h"

namespace eng {

class Layer : public Node, public TouchTarget, public MultiTouchTarget {
  public:
    static Ptr<Layer> create();
    ~Layer() override;
    bool init() override;

    /// Switches touch input on or off (multi-touch unless setSingleTouch chose single touches).
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    /// Takes touches one by one as a targeted handler, and switches touch input on.
    void setSingleTouch(int priority, bool swallow);
    bool isSingleTouch() const { return singleTouch_; }
    int touchPriority() const { return priority_; }
    bool swallowsTouches() const { return swallow_; }
    /// Delivers the back key to onBackKey() while the layer is in the running scene.
    void setBackKeyEnabled(bool enabled) { backKeyEnabled_ = enabled; }
    bool isBackKeyEnabled() const { return backKeyEnabled_; }

    /// The back key was pressed.
    virtual void onBackKey() {}

    void onEnter() override;
    void onExit() override;
    Node* touchNode() override { return this; }

  protected:
    Layer() = default;
    /// Registers with the dispatcher in the current mode (override to change how).
    virtual void registerTouchHandler();
    virtual void unregisterTouchHandler();

  private:
    bool touchEnabled_ = false;
    bool singleTouch_ = false;
    bool swallow_ = false;
    bool registered_ = false;
    bool backKeyEnabled_ = false;
    int priority_ = 0;
};

} // namespace eng
