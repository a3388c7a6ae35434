// The popup that states a level's goals and limit before play, and the board's slide-in after it.
#include <cstdio>

#include "board/GameScene.h"
#include "common/GameGlobals.h"
#include "common/NativeUtils.h"
#include "common/Progress.h"
#include "engine/core/Actions.h"
#include "game/PopupParts.h"

// Builds the popup from the goal and limit in `shown` and slides it in. popupShown is deliberately
// not set here: onTargetPopupActionCompleted() sets it when the slide ends, and until then
// dismissTargetPopup() ignores taps. The layer and name members are the same ones the pause popup
// uses.
void GameScene::showTargetPopup() {
    const float centreY = visibleCenterY();
    popupLayer = eng::Layer::create();
    popupName = "target";

    auto background = eng::Sprite::createFromFile("game_popup.png");
    background->setPosition(320, centreY);
    popupLayer->addChild(background, 1);
    const float p = centreY;
    popupLayer->addChild(popup_parts::frameAt("game_popup_title_target.png", 320, p + 190), 2);

    // The score row sits lower when it is the only goal.
    const float scoreRowY = shown.goalKind == GoalKind::Score ? p + 90 : p + 110;
    const float starX = shown.goalKind == GoalKind::Stones || shown.goalKind == GoalKind::Score ? 125 : 130;
    // The score row is built for every kind of goal and states the score of the first star; the
    // stones or treasure rows come in addition below it.
    popupLayer->addChild(
        popup_parts::leftAt(eng::Sprite::createFromFrame("jewel_icon_star.png"), starX, scoreRowY), 2);
    popupLayer->addChild(
        popup_parts::leftAt(eng::Sprite::createFromFrame("game_popup_text_score_2.png"), 190, scoreRowY), 2);
    // The face's digits sit high in their line box: 4 units under the caption's middle, their
    // baseline meets the caption's.
    popupLayer->addChild(popup_parts::leftAt(popup_parts::pointsLabel(shown.star1Score), 300, scoreRowY - 4),
                         2);

    if (shown.goalKind == GoalKind::Stones) {
        popupLayer->addChild(
            popup_parts::leftAt(eng::Sprite::createFromFrame(popup_parts::stoneGoalIcon(*this)), 130, p + 30),
            2);
        popupLayer->addChild(
            popup_parts::leftAt(eng::Sprite::createFromFrame("game_popup_text_breaking_stones.png"), 190,
                                p + 30),
            2);
        // The icon is repeated beside the count, so the lower row reads as stone, "x 12" for
        // twelve stones.
        popupLayer->addChild(
            popup_parts::leftAt(eng::Sprite::createFromFrame(popup_parts::stoneGoalIcon(*this)), 260, p - 30),
            2);
        char text[32];
        std::snprintf(text, sizeof text, "x %d", shown.stonesTotal);
        popupLayer->addChild(popup_parts::leftAt(eng::BitmapLabel::create(text, "akashi.fnt"), 320, p - 40),
                             2);
    } else if (shown.goalKind == GoalKind::Treasure) {
        popupLayer->addChild(
            popup_parts::leftAt(eng::Sprite::createFromFrame("jewel_icon_cup.png"), 130, p + 30), 2);
        popupLayer->addChild(
            popup_parts::leftAt(eng::Sprite::createFromFrame("game_popup_text_collect_treasures.png"), 190,
                                p + 30),
            2);
        // The order ring, crown, cup is binding: a column's kind indexes both this array and
        // kTreasureIcons, so a changed order would put counts beside the wrong pictures.
        const int required[3] = {shown.ringsRequired, shown.crownsRequired, shown.cupsRequired};
        // Kinds that are not required get no column. For 2 rings, 0 crowns and 1 cup, the ring
        // stands at x = 270 with "x2" and the cup at 370 with "x1".
        const auto columns = popup_parts::treasureColumns(required);
        for (const auto& column : columns) {
            popupLayer->addChild(
                popup_parts::frameAt(popup_parts::kTreasureIcons[column.kind], column.x, p - 30), 2);
            char text[32];
            std::snprintf(text, sizeof text, "x%d", required[column.kind]);
            auto label = eng::BitmapLabel::create(text, "akashi.fnt");
            label->setPosition(column.x, p - 70);
            label->setScale(0.8f);
            popupLayer->addChild(label, 2);
        }
    }

    // Kept in a variable because the time branch below moves the caption 10 units to the right to
    // suit its own layout.
    auto completeIn =
        popup_parts::leftAt(eng::Sprite::createFromFrame("game_popup_text_complete_in.png"), 210, p - 170);
    popupLayer->addChild(completeIn, 2);
    // A level shows one limit, moves or time. The number comes from what is left, which is the
    // full limit only while play has not begun.
    if (shown.limitedByMoves) {
        popupLayer->addChild(popup_parts::leftAt(eng::TextLabel::create(std::to_string(shown.movesLeft),
                                                                        popup_parts::kPopupFont, 32),
                                                 400, p - 167),
                             2);
        popupLayer->addChild(
            popup_parts::leftAt(eng::TextLabel::create("moves", popup_parts::kPopupFont, 25), 445, p - 167),
            2);
    } else {
        completeIn->setPosition(220, p - 170);
        popupLayer->addChild(popup_parts::leftAt(eng::TextLabel::create(formatTime(shown.timeLeft),
                                                                        popup_parts::kPopupFont, 32),
                                                 410, p - 167),
                             2);
    }

    auto tapToPlay = eng::BitmapLabel::create("Tap to play!", "akashi.fnt");
    // Placed from the background's real height, 30 units below its lower edge: a picture 600 high
    // puts the text at p - 330.
    tapToPlay->setPosition(320, p - background->contentSize().height / 2 - 30);
    popupLayer->addChild(tapToPlay, 2);

    addChild(popupLayer, 50);
    // All parts were placed for a layer at (0, 0), so moving the layer alone carries the whole
    // popup in from the left.
    popupLayer->setPosition(-620, 0);
    popupLayer->runAction(
        eng::Sequence::create({eng::MoveTo::create(0.6f, eng::Vec2(0, 0)),
                               eng::Callback::create([this] { onTargetPopupActionCompleted(); })}));
}

// From here on a tap can dismiss the popup, and onPauseSelected() refuses to open the pause popup
// over it.
void GameScene::onTargetPopupActionCompleted() {
    popupShown = true;
}

// Closes the goals popup and passes on either to the tutorial or to the board's slide-in. The name
// test matters because popupShown is also true for other popups, such as the paused one.
void GameScene::dismissTargetPopup() {
    // Taps count only once the popup has come to rest, and only for this popup.
    if (!popupShown || popupName != "target" || tutorialShown) return;
    playEffect("start_game.mp3");
    NativeUtils::hideAd();
    // Cleared first, so that another tap fails the test at the top and cannot start the board's
    // slide a second time.
    popupShown = false;
    if (popupLayer) popupLayer->removeFromParentAndCleanup(true);
    popupLayer.reset();
    popupName.clear();

    // The board slides in from here only when no tutorial opens; otherwise the tutorial popup
    // comes next and the board is left where it stands.
    if (!tutorialMayOpen()) {
        slideBoardIn();
        return;
    }
    showHelp = true;
    showTutorialPopup();
}

// Moves the board from wherever it stands to (0, 0) in 0.6 s, then calls
// gameBoardAnimateCompleted(). The score pictures are requested before the move starts, so that
// the slide's time can be used for them.
void GameScene::slideBoardIn() {
    preparePictures(kScoreFontPages); // a match's points: none before the board comes to rest
    // Without a layer there is no action to carry the callback, so the completion step is called
    // directly; otherwise it would not run at all.
    if (!boardLayer) {
        gameBoardAnimateCompleted();
        return;
    }
    boardLayer->runAction(
        eng::Sequence::create({eng::MoveTo::create(0.6f, eng::Vec2(0, 0)),
                               eng::Callback::create([this] { gameBoardAnimateCompleted(); })}));
}
