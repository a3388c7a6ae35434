// MenuScrollView: scrolling plus the delayed hand-over of short taps to the carried menu.
#include "menu/MenuScrollView.h"

#include "engine/core/Actions.h"
#include "engine/core/Director.h"

// Returns null when initWithViewSize fails, and the half-built view is then released with its last
// pointer.
eng::Ptr<MenuScrollView> MenuScrollView::create(eng::Size viewSize, eng::Ptr<eng::Node> container) {
    eng::Ptr<MenuScrollView> view(new MenuScrollView());
    if (!view->initWithViewSize(viewSize, std::move(container))) return nullptr;
    return view;
}

// Priority and swallowing are set before the base class registers, so the registration goes in
// with them.
void MenuScrollView::registerTouchHandler() {
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    eng::ScrollView::registerTouchHandler();
}

bool MenuScrollView::onTouchBegan(eng::Touch* touch) {
    touchStart_ = touch->screenLocation();
    return eng::ScrollView::onTouchBegan(touch);
}

void MenuScrollView::onTouchEnded(eng::Touch* touch) {
    const float distance = touch->screenLocation().distance(touchStart_);
    // Start and end are compared, not the path between: a drag that returns to within 10 units of
    // its start still counts as a tap.
    if (distance < kTapDistance && menuContent_) {
        auto copy = eng::make<eng::Touch>(touch->id(), touch->location(), touch->screenLocation());
        // The menu hears of the touch only once the finger has lifted; if it declines, no delayed
        // end is scheduled.
        if (menuContent_->onTouchBegan(copy.get())) {
            passedTouch_ = copy;
            menuContent_->runAction(eng::Sequence::create(
                {eng::Delay::create(0.1f),
                 eng::CallbackWithNode::create([this](eng::Node* node) { menuTouchEnded(node); })}));
        }
    }
    eng::ScrollView::onTouchEnded(touch);
}

void MenuScrollView::menuTouchEnded(eng::Node* node) {
    (void)node;
    if (!menuContent_ || !passedTouch_) return;
    // Moving the copy out empties passedTouch_, so one copy is ended at most once.
    eng::Ptr<eng::Touch> touch = std::move(passedTouch_);
    menuContent_->onTouchEnded(touch.get());
}
