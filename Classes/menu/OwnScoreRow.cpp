// The own score row shared by the map's level popup and the level-completed popup.
#include "menu/OwnScoreRow.h"

#include <string>

#include "menu/FriendsScoreList.h"

ScoreRowText ownScoreRowText(int best) {
    ScoreRowText text;
    text.rank = "?";
    text.name = "Me";
    text.score = std::to_string(best);
    text.own = true;
    return text;
}

eng::Ptr<eng::Layer> makeOwnScoreRow(int best, eng::Vec2 rowPos, eng::Vec2 connectPos,
                                     ButtonHandler onConnect) {
    if (best <= 0) return nullptr;
    auto row = eng::Layer::create();
    auto item = makeScoreRow(ownScoreRowText(best), -1);
    item->setPosition(rowPos);
    row->addChild(item);
    auto connect = buttonMenu("menu_button_connect.png", connectPos, std::move(onConnect));
    // The popup's buttons are asked before whatever lies under the popup.
    connect->setHandlerPriority(kPopupMenuPriority);
    row->addChild(connect);
    return row;
}
