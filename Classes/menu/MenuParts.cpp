// Builders shared by the menu and the map.
#include "menu/MenuParts.h"

#include "engine/core/Actions.h"
#include "engine/core/FrameAnimation.h"
#include "scenes/ScreenCover.h"

// Assembles small pieces of interface that the menu and the map both use: one-button menus, the
// looping connect indicator and the connecting overlay. Each builder returns a node that has no
// parent yet, so the caller adds it and chooses its z-order.
eng::Ptr<eng::Menu> buttonMenu(const std::string& picture, eng::Vec2 pos, ButtonHandler handler,
                               float scale) {
    return buttonMenu(picture, picture, pos, std::move(handler), scale);
}

eng::Ptr<eng::Menu> buttonMenu(const std::string& normal, const std::string& pressed, eng::Vec2 pos,
                               ButtonHandler handler, float scale) {
    auto item = eng::MenuItem::withImages(normal, pressed, normal, std::move(handler));
    item->setPosition(pos);
    item->setScale(scale);
    auto menu = eng::Menu::create({item});
    menu->setPosition(0, 0);
    return menu;
}

eng::MenuItem* onlyItem(eng::Menu* menu) {
    // Gives null for a null or empty menu, and the cast also gives null when the first child is
    // not a menu item.
    if (!menu || menu->children().empty()) return nullptr;
    return dynamic_cast<eng::MenuItem*>(menu->children().front().get());
}

eng::Ptr<eng::Sprite> makeConnectIndicator() {
    auto indicator = eng::Sprite::createFromFrame("connect_indicator_1.png");
    indicator->setPosition(60, 55);
    indicator->setScale(0.8f);
    std::vector<std::string> frames;
    // The sprite already shows picture 1, so the list runs from 2 to 8 and ends with 1, which
    // closes the loop.
    for (int i = 2; i <= 8; ++i)
        frames.push_back("connect_indicator_" + std::to_string(i) + ".png");
    frames.push_back("connect_indicator_1.png");
    indicator->runAction(eng::RepeatForever::create(
        eng::PlayFrames::create(eng::FrameAnimation::fromFrameNames(frames, 0.2f))));
    return indicator;
}

eng::Ptr<eng::Layer> makeConnectingOverlay(float y) {
    auto layer = eng::Layer::create();
    layer->addChild(makeDimmingSheet());
    auto panel = eng::Sprite::createFromFrame("menu_popup_fb_connecting.png");
    panel->setPosition(320, y);
    layer->addChild(panel);
    return layer;
}
