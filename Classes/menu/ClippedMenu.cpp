// ClippedMenu: an ordinary menu behind a rectangle test.
#include "menu/ClippedMenu.h"

// Creates an empty menu, or null when initWithItems fails, and passes a touch to eng::Menu only if
// the rectangle test lets it through.
eng::Ptr<ClippedMenu> ClippedMenu::create() {
    eng::Ptr<ClippedMenu> menu(new ClippedMenu());
    if (!menu->initWithItems({})) return nullptr;
    return menu;
}

bool ClippedMenu::onTouchBegan(eng::Touch* touch) {
    const eng::Rect& r = validTouchRect_;
    if (r.size.width != 0 && r.size.height != 0 && !r.contains(touch->location())) return false;
    return eng::Menu::onTouchBegan(touch);
}
