// The level-completed and level-failed popups: result, stars, best score, goal recap, and the
// counters of the interstitial advertisement.
#include <cstdio>

#include "board/GameScene.h"
#include "common/GameGlobals.h"
#include "common/NativeUtils.h"
#include "common/Progress.h"
#include "engine/audio/Audio.h"
#include "engine/core/Actions.h"
#include "game/PopupParts.h"
#include "social/SocialCallbackManager.h"

namespace {

// Where the earned stars and the badge wait above the screen before flying in.
const eng::Vec2 kStarStart(320, 1160);
const eng::Vec2 kBadgeStart(1200, 1236);

// Index 0 to 2 gives x 190, 320 and 450, centred on 320. The grey stars and the earned stars'
// flights both use this, so an earned star lands exactly on its grey one.
eng::Vec2 greyStarPosition(int index, float popupY) {
    return eng::Vec2(320 + static_cast<float>(index - 1) * 130, popupY + 180);
}

void addGreyStars(eng::Layer* layer, float popupY) {
    for (int i = 0; i < 3; ++i) {
        const eng::Vec2 at = greyStarPosition(i, popupY);
        layer->addChild(popup_parts::frameAt("map_level_star_off.png", at.x, at.y), 2);
    }
}

// Returns the node it was given, so a picture can be created, scaled and added in one expression.
eng::Ptr<eng::Node> scaled(eng::Ptr<eng::Node> node, float scale) {
    node->setScale(scale);
    return node;
}

eng::Ptr<eng::Node> centredText(const std::string& text, float size, float x, float y) {
    auto label = eng::TextLabel::create(text, popup_parts::kPopupFont, size);
    label->setPosition(x, y);
    return label;
}

// Tells the social services about a saved result, or shows the player's own row when offline.
void reportLevelResult(GameScene& g, const LevelResult& result) {
    auto* social = SocialCallbackManager::sharedObject();
    g.popupScores.connecting = false; // a login started from an earlier popup no longer blocks Connect
    // The user is asked for only when the network is ready and a session is active; otherwise the
    // pointer is null and the player's own row is shown.
    const SocialUser* user =
        SocialCallbackManager::isNetworkReady() && SocialCallbackManager::isFacebookSessionActive()
            ? social->getUserDetails()
            : nullptr;
    if (!user) {
        g.showHighscoresOfMe();
        return;
    }
    // Needs the values from before this play, which saveLevelResult returns; after saving they can
    // no longer be read from the store.
    social->levelCompleted(selectedLevel, g.shown.score, result.earlierUnlocked, result.newBest);
    // If the scores have not been fetched yet, nothing is drawn from here.
    if (social->getSIDHighscoresStatus() == FETCH_HIGHSCORES_DONE) g.showHighscoresInLevelPopup();
}

// Counts a level-end popup; every third one asks for an interstitial advertisement.
void countLevelEndForAds(GameScene& g) {
    // Completed and failed popups share this counter. It goes 1, 2, then 3 is reset to 0 and the
    // advertisement is requested.
    ++adsPlayCounter;
    if (adsPlayCounter > 2) {
        adsPlayCounter = 0;
        g.showInterstitialAds();
    }
}

// The failed popup's goal rows, each with a tick or a cross, under a background at height p.
void addGoalRecap(GameScene& g, float p) {
    eng::Layer* layer = g.popupLayer.get();
    auto row = [&](bool ok, float tickX, float y, const char* caption) {
        const char* tick = ok ? "stick_ok.png" : "stick_not_ok.png";
        layer->addChild(popup_parts::leftAt(eng::Sprite::createFromFrame(tick), tickX, y), 2);
        layer->addChild(popup_parts::leftAt(eng::Sprite::createFromFrame(caption), 190, y), 2);
    };
    // The first star's score is checked for every kind of goal, so a level can fail on score even
    // with its stones or treasures complete.
    const bool scoreReached = g.shown.score >= g.shown.star1Score;
    // The score row sits lower when it stands alone and higher when stone or treasure rows follow
    // beneath it.
    const float scoreY = g.shown.goalKind == GoalKind::Score    ? p + 50
                         : g.shown.goalKind == GoalKind::Stones ? p + 70
                                                                : p + 80;
    row(scoreReached, g.shown.goalKind == GoalKind::Treasure ? 125 : 130, scoreY,
        "game_popup_text_score_2.png");
    layer->addChild(popup_parts::leftAt(popup_parts::pointsLabel(g.shown.star1Score), 300, scoreY + 3), 2);

    if (g.shown.goalKind == GoalKind::Stones) {
        row(g.shown.stonesBroken >= g.shown.stonesTotal, 130, p + 10, "game_popup_text_breaking_stones.png");
        layer->addChild(
            popup_parts::leftAt(eng::Sprite::createFromFrame(popup_parts::stoneGoalIcon(g)), 250, p - 50), 2);
        layer->addChild(
            popup_parts::leftAt(
                eng::BitmapLabel::create(popup_parts::countText(g.shown.stonesBroken, g.shown.stonesTotal),
                                         "akashi.fnt"),
                320, p - 55),
            2);
    } else if (g.shown.goalKind == GoalKind::Treasure) {
        // Both arrays run rings, crowns, cups. The `kind` of a treasure column indexes them and
        // the icon table, so the order must stay the same in all three.
        const int required[3] = {g.shown.ringsRequired, g.shown.crownsRequired, g.shown.cupsRequired};
        const int collected[3] = {g.shown.ringsCollected, g.shown.crownsCollected, g.shown.cupsCollected};
        bool all = true;
        for (int kind = 0; kind < 3; ++kind)
            all = all && collected[kind] >= required[kind];
        row(all, 125, p + 20, "game_popup_text_collect_treasures.png");
        for (const auto& column : popup_parts::treasureColumns(required)) {
            layer->addChild(popup_parts::frameAt(popup_parts::kTreasureIcons[column.kind], column.x, p - 40),
                            2);
            auto label = eng::BitmapLabel::create(
                popup_parts::countText(collected[column.kind], required[column.kind]), "akashi.fnt");
            label->setPosition(column.x, p - 80);
            layer->addChild(label, 2);
        }
    }
}

} // namespace

namespace {

// The end popups stand alone: the board goes, and with it what was still flying off it (break
// pieces, shards, detached jewels), which would otherwise play on over the scenery; a quickened
// ending is over, so the game's time runs at its pace again.
void hideBoardAndEffects(GameScene& g) {
    // Put here because both end popups pass through this helper, so neither can leave the game's
    // time running fast.
    g.endSpeedUp();
    for (eng::Layer* layer : {g.boardLayer.get(), g.animationLayer.get(), g.detachedJewelLayer.get()})
        if (layer) layer->setVisible(false);
    parkPictures({kBoardSheets[0]}); // the stars come from the second sheet
}

} // namespace

// Shows the result of a won level and saves it. The pictures are built first from the old stored
// values, then the result is saved, reported to the social services and used to decide on the
// badge. Rating and advertisement counters come last.
void GameScene::showLevelCompletedPopup() {
    popupShown = true;
    NativeUtils::showAd();
    // Read before saveLevelResult below, which may overwrite it with this play's score.
    const int storedBest = levelHighscore(selectedLevel);

    hideBoardAndEffects(*this);
    // The rating popup may follow in a few seconds, the next level may have another background.
    preparePictures({kRatePanel, levelBackground(selectedLevel + 1)});
    preparePictures(kMapImages);
    popupLayer = eng::Layer::create();
    popupName = "completed";
    const float centreY = visibleCenterY();
    const float p = centreY + 70;
    popupLayer->addChild(popup_parts::fileAt("game_popup.png", 320, p), 1);
    popupLayer->addChild(
        scaled(popup_parts::frameAt("game_popup_title_completed.png", 320, centreY + 345), 1.2f), 2);

    const int stars = starsForScore(shown.score, shown.star1Score, shown.star2Score, shown.star3Score);
    addGreyStars(popupLayer.get(), p);
    // Star j sets off after 0.52 + 0.5j seconds and flies for 0.4, so three stars land at 0.92,
    // 1.42 and 1.92 seconds, one after another.
    for (int j = 0; j < stars; ++j) {
        auto star = popup_parts::frameAt("map_level_star_on.png", kStarStart.x, kStarStart.y);
        star->runAction(eng::Sequence::create({
            eng::Delay::create(0.52f + 0.5f * static_cast<float>(j)),
            eng::MoveTo::create(0.4f, greyStarPosition(j, p)),
            eng::CallbackWithNode::create([this](eng::Node* node) { onStarActionCompleted(node); }),
        }));
        popupLayer->addChild(star, 2);
    }

    popupLayer->addChild(scaled(popup_parts::frameAt("game_popup_text_score_1.png", 320, p + 80), 1.2f), 2);
    popupLayer->addChild(centredText(std::to_string(shown.score), 40, 320, p + 40), 2);
    popupLayer->addChild(scaled(popup_parts::frameAt("game_popup_text_bestscore.png", 320, p - 20), 1.2f), 2);
    // Shows the higher of the two, so a new best appears although it has not been saved yet: 1200
    // against a stored 900 shows 1200.
    popupLayer->addChild(
        centredText(std::to_string(shown.score > storedBest ? shown.score : storedBest), 40, 320, p - 60), 2);

    auto menu = eng::Menu::create({
        popup_parts::button("game_popup_button_next_on.png", "game_popup_button_next_off.png", 240, p - 170,
                            [this](eng::MenuItem*) { nextGame(); }),
        popup_parts::button("game_popup_button_replay_on.png", "game_popup_button_replay_off.png", 370,
                            p - 170, [this](eng::MenuItem*) { replay(); }),
        popup_parts::button("game_popup_button_menu_on.png", "game_popup_button_menu_off.png", 500, p - 170,
                            [this](eng::MenuItem*) { onBackSelected(); }),
    });
    menu->setPosition(0, 0);
    popupLayer->addChild(menu, 2);
    popupLayer->addChild(popup_parts::fileAt("game_popup_highscores.png", 320, centreY - 290), 3);

    // The one place in this popup that writes progress. The result carries the old unlocked level
    // and whether the score was a new best, and the steps below depend on it.
    const LevelResult result =
        saveLevelResult(selectedLevel, shown.score, shown.star1Score, shown.star2Score, shown.star3Score);
    reportLevelResult(*this, result);

    if (result.newBest) {
        auto badge = popup_parts::frameAt("new_highscores_icon.png", kBadgeStart.x, kBadgeStart.y);
        // The badge waits for the stars: with three of them it starts at 2.0 seconds, just after
        // the last landed at 1.92, and arrives at 2.2.
        badge->runAction(eng::Sequence::create({
            eng::Delay::create(static_cast<float>(stars) * 0.5f + 0.5f),
            eng::MoveTo::create(0.2f, eng::Vec2(540, centreY + 120)),
            eng::Callback::create([this] { onNewHighScoresActionCompleted(); }),
        }));
        popupLayer->addChild(badge, 5);
        auto share = popup_parts::button("button_share.png", "button_share.png", 570, centreY + 20,
                                         [this](eng::MenuItem* item) { shareNewHighscores(item); });
        share->setScale(1.2f);
        share->setRotation(-20);
        shareMenu = eng::Menu::create({share});
        shareMenu->setPosition(0, 0);
        // Stays hidden until the badge has landed; onNewHighScoresActionCompleted then shows it if
        // a social session is active.
        shareMenu->setVisible(false);
        popupLayer->addChild(shareMenu, 5);
    }

    // The popup's z of 50 puts it above the display layer, which was added at 2.
    addChild(popupLayer, 50);
    popup_parts::slideInFromLeft(popupLayer.get());

    eng::Audio::instance().stopBackgroundMusic();
    playEffect("win.mp3");

    // Each time the count is reached, the next target is 3 higher and counting starts again from
    // 0, so prompts grow rarer: a target of 3 is followed by 6, then 9. This happens even for a
    // player who has already rated.
    if (ratingPlayCounter >= nextRatingCounter) {
        nextRatingCounter += 3;
        ratingPlayCounter = 0;
        // With three stars the prompt comes after 2.4 seconds, once the stars and the badge have
        // arrived.
        if (!isAlreadyRated())
            afterDelay(static_cast<float>(stars) * 0.5f + 0.9f, [this] { showRatePopup(); });
    }
    countLevelEndForAds(*this);
}

// Runs when an earned star lands. The star is a child of popupLayer, so its position can be used
// unchanged for a burst in the same layer.
void GameScene::onStarActionCompleted(eng::Node* star) {
    if (!star || !popupLayer) return;
    auto burst = popup_parts::starBurst(star->position(), 4.0f, 0.12f,
                                        [this](eng::Node* node) { onClearSprite(node); });
    popupLayer->addChild(burst, 2);
    playEffect("star.mp3");
}

void GameScene::onNewHighScoresActionCompleted() {
    playEffect("new_highscore.mp3");
    // shareMenu is created only for a new best. The session is checked now rather than when the
    // popup was built, so a login made in between counts.
    if (shareMenu && SocialCallbackManager::isFacebookSessionActive()) shareMenu->setVisible(true);
}

// Shows a lost level with its goals ticked or crossed. Unlike the completed popup it saves no
// progress, reports nothing and leaves the rating counters alone, but it does count towards the
// next advertisement.
void GameScene::showLevelFailedPopup() {
    hideBoardAndEffects(*this);
    preparePictures(kMapImages);
    popupLayer = eng::Layer::create();
    popupName = "failed";
    NativeUtils::showAd();
    const float centreY = visibleCenterY();
    const float p = centreY;
    popupLayer->addChild(popup_parts::fileAt("game_popup.png", 320, p), 1);
    popupLayer->addChild(
        scaled(popup_parts::frameAt("game_popup_title_failed.png", 325, centreY + 275), 1.2f), 2);
    // The stars stay grey whatever the score, because a failed level earns none.
    addGreyStars(popupLayer.get(), p);

    auto menu = eng::Menu::create({
        popup_parts::button("game_popup_button_replay_on.png", "game_popup_button_replay_off.png", 300,
                            centreY - 170, [this](eng::MenuItem*) { replay(); }),
        popup_parts::button("game_popup_button_menu_on.png", "game_popup_button_menu_off.png", 440,
                            centreY - 170, [this](eng::MenuItem*) { onBackSelected(); }),
    });
    menu->setPosition(0, 0);
    popupLayer->addChild(menu, 2);
    // Adds its rows to popupLayer, so the layer must already have been created.
    addGoalRecap(*this, p);

    addChild(popupLayer, 50);
    popupShown = true;
    popup_parts::slideInFromLeft(popupLayer.get());

    eng::Audio::instance().stopBackgroundMusic();
    playEffect("fail.mp3");
    countLevelEndForAds(*this);
}

void GameScene::showInterstitialAds() {
    // The request goes out 0.52 seconds after the popup is opened, not in the same step.
    afterDelay(0.52f, [this] { onDelayInterstitialAdsCompleted(); });
}

void GameScene::onDelayInterstitialAdsCompleted() {
    NativeUtils::showInterstitialAd();
}

void GameScene::shareNewHighscores(eng::MenuItem* button) {
    playEffect("click.mp3");
    // The button swells to 1.6 and returns to 1.2, the scale it was given when the popup was
    // built. Without a button the score is still shared.
    if (button)
        button->runAction(
            eng::Sequence::create({eng::ScaleTo::create(0.1f, 1.6f), eng::ScaleTo::create(0.1f, 1.2f)}));
    SocialCallbackManager::sharedObject()->shareFBHighscores(shown.score);
}
