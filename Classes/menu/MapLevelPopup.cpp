// The map's level popup: title, stars earned, the next score to aim for, Play, Close and the
// player's own score row.

#include "common/GameGlobals.h"
#include "common/Progress.h"
#include "engine/ui/Label.h"
#include "menu/ButtonPress.h"
#include "menu/MapScene.h"
#include "menu/MenuParts.h"
#include "menu/OwnScoreRow.h"
#include "scenes/ScreenCover.h"
#include "social/LevelThresholds.h"
#include "social/SocialCallbackManager.h"

using eng::Ptr;
using eng::Vec2;

// Opens, fills and closes the level popup. A tap on a level button runs its press animation, then
// onLevelAnimatedCompleted stores selectedLevel and showLevelPopup builds the layer from the best
// score and the star thresholds. popupScores fills in the rows, and Close and Play act once their
// own animations end. popupShown and levelPopupLayer are the shared state that the handlers check.
// popupTargetFor expects rising thresholds: with 100, 200 and 300, a best of 250 gives two stars
// and the target 300, and a best of 350 gives three stars and itself as target.
MapScene::PopupTarget MapScene::popupTargetFor(int best, int star1, int star2, int star3) {
    if (best >= star3) return {3, best};
    if (best >= star2) return {2, star3};
    if (best >= star1) return {1, star2};
    return {0, star1};
}

void MapScene::onLevelSelected(eng::MenuItem* item) {
    if (popupShown) return;
    playEffect("click.mp3");
    // Button tags count levels from 1, while selectedLevel and the level functions count from 0.
    preparePictures({levelBackground(item->tag() - 1)}); // decoded while its popup shows
    // The button keeps the second factor, 0.8, as its size after the press.
    runPressAnimation(item, 1.1f, 0.8f, [this, item] { onLevelAnimatedCompleted(item); });
}

void MapScene::onLevelAnimatedCompleted(eng::MenuItem* item) {
    // A second tap during the first press animation ends here too: one popup is enough, and a
    // second one would hide the first where no Close reaches it.
    if (popupShown) return;
    // Must be set before showLevelPopup, which reads it for the title, the thresholds and the best
    // score.
    selectedLevel = item->tag() - 1;
    showLevelPopup();
}

void MapScene::showLevelPopup() {
    const float y = visibleCenterY();
    levelPopupLayer = eng::Layer::create();
    levelPopupLayer->addChild(makeDimmingSheet(), 0);
    auto panel = eng::Sprite::createFromFile("map_popup_level_bg.png");
    panel->setPosition(320, y);
    levelPopupLayer->addChild(panel, 1);
    // The stars, texts and buttons are placed from the panel's centre and size, so they move with
    // it.
    const float bx = panel->position().x, by = panel->position().y;
    const float bw = panel->contentSize().width, bh = panel->contentSize().height;

    auto title = eng::BitmapLabel::create("Level " + std::to_string(selectedLevel + 1), "level_title.fnt");
    title->setPosition(320, by + 330);
    levelPopupLayer->addChild(title, 2);

    const progress_merge::Thresholds t = readLevelThresholds(selectedLevel);
    const PopupTarget shown = popupTargetFor(levelHighscore(selectedLevel), t.star1, t.star2, t.star3);
    for (int j = 0; j < 3; ++j) {
        auto star = eng::Sprite::createFromFrame(j < shown.stars ? "map_level_star_on.png"
                                                                 : "map_level_star_off.png");
        // The stars stand at 150 left of the centre, on it and 150 right of it, the middle one 20
        // higher.
        star->setPosition(bx + 150.0f * (j - 1), j == 1 ? by + 230 : by + 210);
        levelPopupLayer->addChild(star, 2);
    }
    auto target = eng::BitmapLabel::create(std::to_string(shown.target), "target_score.fnt");
    target->setPosition(350, by + 93);
    levelPopupLayer->addChild(target, 2);

    auto close =
        eng::MenuItem::withImages("map_button_close.png", "map_button_close.png", "map_button_close.png",
                                  [this](eng::MenuItem* item) { onPopupLevelClose(item); });
    close->setPosition(bx + bw / 2 - 50, by + bh / 2 - 30);
    auto play = eng::MenuItem::withImages("map_button_play.png", "map_button_play.png", "map_button_play.png",
                                          [this](eng::MenuItem* item) { onPopupLevelPlay(item); });
    play->setPosition(bx, by + 7);
    play->setScale(0.9f);
    auto menu = eng::Menu::create({close, play});
    menu->setPosition(0, 0);
    menu->setHandlerPriority(kPopupMenuPriority); // the map centres a level button under Play
    levelPopupLayer->addChild(menu, 2);

    addChild(levelPopupLayer, 100);
    // Set before the rows are requested: both functions called below return at once while
    // popupShown is false.
    popupShown = true;
    // The friends' rows need a network and an active session; otherwise the player's own row is
    // shown, with a handler for connecting.
    if (SocialCallbackManager::isNetworkReady() && SocialCallbackManager::isFacebookSessionActive())
        showHighscoresInLevelPopup();
    else
        showHighscoresOfMe();
}

void MapScene::showHighscoresOfMe() {
    // Without an open popup there is no layer to put the row on.
    if (!popupShown || !levelPopupLayer) return;
    popupScores.showOwnRow(levelPopupLayer.get(),
                           [this](eng::MenuItem* pressed) { onFBConnectPressed(pressed); });
}

void MapScene::showHighscoresInLevelPopup() {
    // Hidden before the popup check, so the indicator goes away even when the popup has been
    // closed meanwhile.
    if (connectIndicator) connectIndicator->setVisible(false);
    if (!popupShown || !levelPopupLayer) return;
    popupScores.showFriends(levelPopupLayer.get());
}

void MapScene::onFBConnectPressed(eng::MenuItem* item) {
    popupScores.connectPressed(item, [this] { onFBConnectAnimateCompleted(); });
}

void MapScene::onFBConnectAnimateCompleted() {
    popupScores.connect(levelPopupLayer.get());
}

void MapScene::loginedFacebook(bool success, const std::string& message) {
    // The layer is passed only while the popup is shown; a login that ends after closing hands
    // over null instead.
    popupScores.logined(success, message, popupShown ? levelPopupLayer.get() : nullptr);
}

void MapScene::onPopupLevelClose(eng::MenuItem* item) {
    playEffect("click.mp3");
    runPressAnimation(item, 1.3f, 1.0f, [this] { onPopupLevelCloseAnimatedCompleted(); });
}

void MapScene::onPopupLevelCloseAnimatedCompleted() {
    if (levelPopupLayer) levelPopupLayer->removeFromParentAndCleanup(true);
    levelPopupLayer = nullptr;
    // Lets level buttons and friends' pictures react again, as their handlers ignore taps while
    // this is true.
    popupShown = false;
    popupScores.popupClosed();
}

void MapScene::onPopupLevelPlay(eng::MenuItem* item) {
    playEffect("click.mp3");
    // Ends at 0.9, the scale showLevelPopup gives the Play button, so the button returns to its
    // normal size.
    runPressAnimation(item, 1.2f, 0.9f, [this] { onPopupLevelPlayAnimatedCompleted(); });
}

void MapScene::onPopupLevelPlayAnimatedCompleted() {
    // This step leaves popupShown set, so it does not itself reopen the map to taps on levels or
    // pictures.
    toGameScene();
}
