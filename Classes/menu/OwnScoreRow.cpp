// The own score row shared by the map's level popup and the level-completed popup.
#include "menu/OwnScoreRow.h"

#include <string>

#include "engine/ui/Label.h"

namespace {

eng::Ptr<eng::TextLabel> whiteText(const std::string& text, float size, eng::Vec2 pos) {
    auto label = eng::TextLabel::create(text, "Helvetica", size);
    label->setColor(eng::Color3{255, 255, 255});
    label->setPosition(pos);
    return label;
}

} // namespace

eng::Ptr<eng::Layer> makeOwnScoreRow(int best, eng::Vec2 rowPos, eng::Vec2 connectPos,
                                     ButtonHandler onConnect) {
    if (best <= 0) return nullptr;
    auto row = eng::Layer::create();
    auto item =
        eng::MenuItem::withImages("map_user_score.png", "map_user_score.png", "map_user_score.png", nullptr);
    item->addChild(whiteText("Me", 28, eng::Vec2(85, 90)));
    item->addChild(whiteText("?", 26, eng::Vec2(133, 150)));
    item->addChild(whiteText(std::to_string(best), 28, eng::Vec2(85, 40)));
    item->setPosition(rowPos);
    row->addChild(item);
    auto connect = buttonMenu("menu_button_connect.png", connectPos, std::move(onConnect));
    // The popup's buttons are asked before whatever lies under the popup.
    connect->setHandlerPriority(kPopupMenuPriority);
    row->addChild(connect);
    return row;
}
