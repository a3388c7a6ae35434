// A menu that refuses touches outside a rectangle, so buttons scrolled out of a window cannot be
// pressed. A zero-width or zero-height rectangle means no restriction.
#pragma once

#include "engine/ui/Menu.h"

class ClippedMenu : public eng::Menu {
  public:
    /// An empty clipped menu (fill it with addItem), or null when set-up fails.
    static eng::Ptr<ClippedMenu> create();
    /// The rectangle, in world coordinates, inside which touches may press buttons.
    void setValidTouchRectInWorldSpace(eng::Rect rect) { validTouchRect_ = rect; }
    eng::Rect validTouchRect() const { return validTouchRect_; }

    bool onTouchBegan(eng::Touch* touch) override;

  private:
    ClippedMenu() = default;
    eng::Rect validTouchRect_;
};
