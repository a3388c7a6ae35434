// The prompt that asks the player to rate the game, shown above the level-completed popup.
#include "board/GameScene.h"
#include "common/GameGlobals.h"
#include "common/NativeUtils.h"
#include "common/Progress.h"
#include "game/PopupParts.h"

namespace {

// Takes the rate prompt away and shows the completed popup again.
void closeRatePopup(GameScene& g) {
    // Clearing the flag also opens the level's exits again: nextGame(), replay() and
    // onBackSelected() do nothing while it is set.
    g.ratePopupShown = false;
    if (g.popupLayer) g.popupLayer->setVisible(true);
    if (g.ratePopupLayer) g.ratePopupLayer->removeFromParentAndCleanup(true);
    g.ratePopupLayer.reset();
}

} // namespace

// The completed popup is only hidden, not removed, so closeRatePopup() can bring it back as it
// was. popupLayer and popupName keep describing it while the prompt is up.
void GameScene::showRatePopup() {
    if (ratePopupShown) return;
    ratePopupShown = true;
    if (popupLayer) popupLayer->setVisible(false);
    const float centreY = visibleCenterY();

    ratePopupLayer = eng::Layer::create();
    ratePopupLayer->addChild(popup_parts::fileAt("game_popup_rating.png", 320, centreY + 70), 1);
    auto menu = eng::Menu::create({
        popup_parts::button("popup_button_rate_it_on.png", "popup_button_rate_it_off.png", 210, centreY,
                            [this](eng::MenuItem*) { rateIt(); }),
        popup_parts::button("popup_button_not_now_on.png", "popup_button_not_now_off.png", 430, centreY,
                            [this](eng::MenuItem*) { notNow(); }),
    });
    menu->setPosition(0, 0);
    ratePopupLayer->addChild(menu, 2);
    addChild(ratePopupLayer, 55);
}

void GameScene::rateIt() {
    // The first answer clears the flag, so a second tap on either button ends here.
    if (!ratePopupShown) return;
    closeRatePopup(*this);
    // The answer is saved before the rating page opens, because that page may take the player out
    // of the game.
    saveAlreadyRated();
    NativeUtils::openRatePage();
}

// Nothing is saved on this path, so putting the prompt off does not count as having rated.
void GameScene::notNow() {
    if (!ratePopupShown) return;
    closeRatePopup(*this);
}
