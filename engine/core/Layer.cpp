// Layer input registration: handlers exist only while the layer is in the running scene.
#include "engine/core/Layer.h"

#include "engine/core/Director.h"

namespace eng {

// Keeps a layer's touch registration in step with its running state. The setters store the wanted
// mode, onEnter and onExit add and remove the handler, and registered_ records whether the
// dispatcher holds it, so neither path registers twice.
Ptr<Layer> Layer::create() {
    Ptr<Layer> layer(new Layer());
    return layer->init() ? layer : nullptr;
}

Layer::~Layer() {
    TouchDispatcher& touches = Director::instance().touchDispatcher();
    touches.removeTargetedHandler(this);
    touches.removeStandardHandler(this);
}

bool Layer::init() {
    setContentSize(Director::instance().winSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    // Outside the running scene just the wish is stored; onEnter registers later.
    if (!isRunning()) return;
    if (enabled && !registered_) {
        registerTouchHandler();
        registered_ = true;
    } else if (!enabled && registered_) {
        unregisterTouchHandler();
        registered_ = false;
    }
}

void Layer::setSingleTouch(int priority, bool swallow) {
    // The old registration goes first, since the dispatcher was given the previous mode, priority
    // and swallowing.
    if (registered_) {
        unregisterTouchHandler();
        registered_ = false;
    }
    singleTouch_ = true;
    priority_ = priority;
    swallow_ = swallow;
    touchEnabled_ = true;
    if (isRunning()) {
        registerTouchHandler();
        registered_ = true;
    }
}

void Layer::registerTouchHandler() {
    TouchDispatcher& touches = Director::instance().touchDispatcher();
    if (singleTouch_)
        touches.addTargetedHandler(this, priority_, swallow_);
    else
        touches.addStandardHandler(this);
}

void Layer::unregisterTouchHandler() {
    // Both kinds are removed, so the current value of singleTouch_ does not matter.
    TouchDispatcher& touches = Director::instance().touchDispatcher();
    touches.removeTargetedHandler(this);
    touches.removeStandardHandler(this);
}

void Layer::onEnter() {
    // Children enter inside this call, so their handlers are registered before this layer's.
    Node::onEnter();
    if (touchEnabled_ && !registered_) {
        registerTouchHandler();
        registered_ = true;
    }
}

void Layer::onExit() {
    if (registered_) {
        unregisterTouchHandler();
        registered_ = false;
    }
    Node::onExit();
}

} // namespace eng
