// A scroll view that takes every touch inside its window before any menu, scrolls on drags and
// passes short taps on to the menu it carries, which then shows its pressed button for 0.1 s.
#pragma once

#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"

class MenuScrollView : public eng::ScrollView {
  public:
    /// A view of `viewSize` over `container`, or null when set-up fails.
    static eng::Ptr<MenuScrollView> create(eng::Size viewSize, eng::Ptr<eng::Node> container);
    /// The menu that taps are passed to (not owned).
    void setMenuContent(eng::Menu* menu) { menuContent_ = menu; }
    /// The delayed second half of a passed-on tap.
    void menuTouchEnded(eng::Node* node);

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;

    /// Asked before every menu of the scene, and swallows what it claims.
    static constexpr int kTouchPriority = -99999999;
    /// A touch that moved less than this many units is a tap.
    static constexpr float kTapDistance = 10;

  protected:
    void registerTouchHandler() override;

  private:
    MenuScrollView() = default;

    eng::Vec2 touchStart_;
    eng::Menu* menuContent_ = nullptr;
    // A copy of the tapped touch: the engine's own touch object is gone when the delay ends.
    eng::Ptr<eng::Touch> passedTouch_;
};
