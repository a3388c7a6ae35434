// Zero-length actions: callbacks, show, hide, remove-self. They act on the step that reaches
// them, never inside runAction.
#include "engine/core/Actions.h"

#include "engine/core/Node.h"

namespace eng {

Ptr<Callback> Callback::create(std::function<void()> fn) {
    return Ptr<Callback>(new Callback(std::move(fn)));
}

void Callback::apply(float) {
    if (fn_) fn_();
}

Ptr<CallbackWithNode> CallbackWithNode::create(std::function<void(Node*)> fn) {
    return Ptr<CallbackWithNode>(new CallbackWithNode(std::move(fn)));
}

void CallbackWithNode::apply(float) {
    if (fn_) fn_(target());
}

Ptr<Show> Show::create() {
    return Ptr<Show>(new Show());
}

void Show::apply(float) {
    target()->setVisible(true);
}

Ptr<Hide> Hide::create() {
    return Ptr<Hide>(new Hide());
}

void Hide::apply(float) {
    target()->setVisible(false);
}

Ptr<RemoveSelf> RemoveSelf::create() {
    return Ptr<RemoveSelf>(new RemoveSelf());
}

void RemoveSelf::apply(float) {
    target()->removeFromParentAndCleanup(true);
}

} // namespace eng
