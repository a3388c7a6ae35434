// The level's heads-up display: score, star bar, moves or time, level number and goal counters.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "board/GameScene.h"
#include "common/GameGlobals.h"
#include "engine/core/Actions.h"
#include "game/PopupParts.h"

namespace {

// Builds the in-level display and keeps it in step with the game's status. showLevelInfo creates
// the layer, bars, stars and labels from `shown`, and showGoalInfo fills in the part that depends
// on the goal. After that refreshHud compares `shown` with the status before a change and updates
// the labels that differ. The printed score is separate: updateScore counts displayedScore up to
// the real score, while the star bar and stars follow the real score directly.
constexpr const char* kHudFont = "akashi.fnt";
// The star bar's length in design units; star k sits where the bar ends at its threshold.
constexpr float kStarBarLength = 190;
constexpr float kStarBarX = 210;
// Added to a mark's width to get the smallest distance asked for between two star marks.
constexpr float kStarMarkGap = 4;

std::string formatNumber(int value) {
    return std::to_string(value);
}

eng::Ptr<eng::BitmapLabel> labelAt(const std::string& text, float x, float y, float scale = 1) {
    auto label = eng::BitmapLabel::create(text, kHudFont);
    label->setPosition(x, y);
    label->setScale(scale);
    return label;
}

using popup_parts::countText;
using popup_parts::frameAt;

} // namespace

// Formats minutes and seconds with two digits each: 125 gives "02:05", and a negative time shows
// "00:00". From 100 minutes on the minutes simply take more digits, so 6000 gives "100:00".
std::string GameScene::formatTime(int seconds) {
    seconds = std::max(seconds, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

void GameScene::showLevelInfo() {
    // Items in the top bar are placed from the visible origin, so they shift with the visible
    // area; the bottom bar and its labels use fixed heights from 0.
    const float top = visibleOrgin.y + 960;
    hudLayer = eng::Layer::create();

    auto bottomBar = eng::Sprite::createFromFrame("game_bottom.png");
    bottomBar->setAnchorPoint(eng::Vec2(0.5f, 0));
    bottomBar->setPosition(320, 0);
    hudLayer->addChild(bottomBar, 0);
    auto topBar = eng::Sprite::createFromFrame("top.png");
    topBar->setAnchorPoint(eng::Vec2(0.5f, 1));
    topBar->setPosition(320, top);
    hudLayer->addChild(topBar, 0);

    starsLit = 0;
    // The bar's full length stands for a tenth more than the third threshold, so the third star
    // sits before its end. With star3Score 3000 the maximum is 3300.
    starBarMax = shown.star3Score + shown.star3Score * 10 / 100;

    starProgress = eng::ProgressBar::create(eng::Sprite::createFromFrame("game_star_progress.png"));
    // The midpoint at x 0 and a change rate of (1, 0) make the bar grow along x from its left end.
    starProgress->setMidpoint(eng::Vec2(0, 0));
    starProgress->setBarChangeRate(eng::Vec2(1, 0));
    starProgress->setAnchorPoint(eng::Vec2(0, 0));
    starProgress->setPosition(kStarBarX, visibleOrgin.y + 909);
    starProgress->setPercentage(0);
    hudLayer->addChild(starProgress, 1);

    const int thresholds[3] = {shown.star1Score, shown.star2Score, shown.star3Score};
    std::array<float, 3> wanted{};
    // With thresholds 1000, 2000 and 3000 and a maximum of 3300, the stars want x 267.6, 325.2 and
    // 382.7 on a bar that runs from 210 to 400.
    for (int k = 0; k < 3; ++k) {
        // A level without thresholds would divide by zero; its stars sit at the bar's start.
        wanted[k] = starBarMax > 0 ? kStarBarX + static_cast<float>(thresholds[k]) * kStarBarLength /
                                                     static_cast<float>(starBarMax)
                                   : kStarBarX;
    }
    // Close thresholds would stack their marks; they stand a mark's width and a little apart.
    const float markWidth = eng::Sprite::createFromFrame("game_gray_star.png")->contentSize().width;
    // Spreading may move a mark away from its true place on the bar. Stars are still lit by
    // comparing scores, so this changes the picture only.
    const std::array<float, 3> markX = popup_parts::spreadStarMarks(wanted, markWidth + kStarMarkGap);
    for (int k = 0; k < 3; ++k) {
        // Both versions of a star share one spot, and lightStar swaps which of them is visible.
        grayStars[k] = frameAt("game_gray_star.png", markX[k], visibleOrgin.y + 915);
        yellowStars[k] = frameAt("game_yellow_star.png", markX[k], visibleOrgin.y + 915);
        yellowStars[k]->setVisible(false);
        hudLayer->addChild(grayStars[k], 2);
        hudLayer->addChild(yellowStars[k], 2);
    }

    scoreLabel = labelAt("0", 95, visibleOrgin.y + 915);
    hudLayer->addChild(scoreLabel, 2);
    displayedScore = 0;

    // A level is limited either by moves or by time. Both cases use limitLabel, so the update
    // methods need not know which one was built.
    if (shown.limitedByMoves) {
        limitLabel = labelAt(formatNumber(shown.movesLeft), 250, 30, 0.9f);
        hudLayer->addChild(frameAt("hand.png", 195, 38), 2);
    } else {
        limitLabel = labelAt(formatTime(shown.timeLeft), 255, 30, 0.9f);
        auto clock = frameAt("clock.png", 188, 37);
        clock->setScale(1.2f);
        hudLayer->addChild(clock, 2);
    }
    hudLayer->addChild(limitLabel, 2);

    char levelText[32];
    // selectedLevel is zero-based, so index 0 is shown as "LEVEL 1".
    std::snprintf(levelText, sizeof levelText, "LEVEL %d", selectedLevel + 1);
    levelLabel = labelAt(levelText, 500, 30, 0.8f);
    hudLayer->addChild(levelLabel, 2);

    // Must come after hudLayer is created, because the goal items are added to it.
    showGoalInfo();

    addChild(hudLayer, 2);
}

void GameScene::showGoalInfo() {
    const float originY = visibleOrgin.y;
    if (shown.goalKind == GoalKind::Score) {
        hudLayer->addChild(frameAt("jewel_icon_star.png", 445, originY + 918), 2);
        // For a score goal the target is the first star's threshold. It is fixed for the level, so
        // refreshHud leaves this label alone.
        goalLabel = labelAt(formatNumber(shown.star1Score), 525, originY + 913);
        hudLayer->addChild(goalLabel, 2);
    } else if (shown.goalKind == GoalKind::Stones) {
        auto icon = eng::Sprite::createFromFrame(popup_parts::stoneGoalIcon(*this));
        icon->setAnchorPoint(eng::Vec2(0, 0.5f));
        goalLabel = eng::BitmapLabel::create(countText(shown.stonesBroken, shown.stonesTotal), kHudFont);
        goalLabel->setAnchorPoint(eng::Vec2(1, 0.5f));
        // Centred as a pair; the label's right edge stays put while its text grows.
        const float width = icon->contentSize().width + 20 + goalLabel->contentSize().width;
        // With an icon 40 wide and a label 60 wide, the width is 120: the icon spans 440 to 480
        // and the label 505 to 565. The label is anchored at its right edge, so longer text grows
        // towards the icon.
        icon->setPosition(500 - width / 2, originY + 920);
        goalLabel->setPosition(505 + width / 2, originY + 913);
        hudLayer->addChild(icon, 2);
        hudLayer->addChild(goalLabel, 2);
    } else if (shown.goalKind == GoalKind::Treasure) {
        auto group = eng::Layer::create();
        // One row per treasure. The pointers let the loop below reset the matching counter and
        // store the new label in the matching member.
        struct Kind {
            int required;
            int* collected;
            eng::Ptr<eng::BitmapLabel>* label;
            const char* icon;
        };
        const Kind kinds[3] = {
            {shown.ringsRequired, &shown.ringsCollected, &ringLabel, "jewel_icon_ring.png"},
            {shown.crownsRequired, &shown.crownsCollected, &crownLabel, "jewel_icon_crown.png"},
            {shown.cupsRequired, &shown.cupsCollected, &cupLabel, "jewel_icon_cup.png"}};
        float x = 0;
        float iconWidths = 0;
        // From here to the end of this block the name means this counter and hides the member
        // `shown`, so the game's status must be read before this line, as `kinds` does.
        int shown = 0;
        for (const Kind& kind : kinds) {
            // A treasure the level does not ask for gets no icon or label and takes up no space in
            // the row.
            if (kind.required <= 0) continue;
            *kind.collected = 0;
            auto icon = frameAt(kind.icon, x, 15);
            group->addChild(icon, 0);
            *kind.label = labelAt(countText(0, kind.required), x, -5, 0.7f);
            group->addChild(*kind.label, 1);
            iconWidths += icon->contentSize().width;
            x += 70;
            ++shown;
        }
        // Three icons 40 wide give 120 + 140 = 260, which puts the group at x 460. The test for
        // zero keeps the width from becoming negative when nothing was added.
        const float groupWidth = shown > 0 ? iconWidths + 70.0f * static_cast<float>(shown - 1) : 0;
        group->setPosition(525 - groupWidth / 4, visibleOrgin.y + 910);
        hudLayer->addChild(group, 2);
        showItemExitArrows();
    }
}

void GameScene::showItemExitArrows() {
    if (!borderLayer) return;
    for (int col = 0; col < kBoardCols; ++col) {
        // Rows count up from the bottom, so the first cell found is the column's lowest square,
        // and the break leaves one arrow per column. A column without cells gets none.
        for (int row = 0; row < kBoardRows; ++row) {
            Cell* cell = cells[row][col].get();
            if (!cell) continue;
            auto arrow = frameAt("down_arrow.png", cell->position().x, cell->position().y - 45);
            // The two moves cancel out, so the arrow bobs by 4 units without drifting away.
            arrow->runAction(eng::RepeatForever::create(eng::Sequence::create(
                {eng::MoveBy::create(0.2f, eng::Vec2(0, -4)), eng::MoveBy::create(0.2f, eng::Vec2(0, 4))})));
            borderLayer->addChild(arrow, 2);
            break;
        }
    }
}

// Expects `shown` to hold the new status already and `before` the previous one.
void GameScene::refreshHud(const rules::GameStatus& before) {
    if (shown.limitedByMoves && shown.movesLeft != before.movesLeft && shown.movesLeft >= 0) updateMoveText();
    if (!shown.limitedByMoves && shown.timeLeft != before.timeLeft) updateTimeText();
    // The text still prints displayedScore, which catches up in updateScore; the star bar jumps to
    // the new score at once.
    if (shown.score != before.score) {
        updateScoreText();
        updateStarProgress();
    }
    if (shown.goalKind == GoalKind::Stones && shown.stonesBroken != before.stonesBroken && goalLabel)
        goalLabel->setString(countText(shown.stonesBroken, shown.stonesTotal));
    const struct {
        int now, was, required;
        eng::BitmapLabel* label;
    } items[3] = {{shown.ringsCollected, before.ringsCollected, shown.ringsRequired, ringLabel.get()},
                  {shown.crownsCollected, before.crownsCollected, shown.crownsRequired, crownLabel.get()},
                  {shown.cupsCollected, before.cupsCollected, shown.cupsRequired, cupLabel.get()}};
    // The label is null for a treasure that was not set up for this level, hence the check.
    for (const auto& item : items)
        if (item.now != item.was && item.label) item.label->setString(countText(item.now, item.required));
}

void GameScene::updateScore(float dt) {
    (void)dt;
    if (displayedScore < shown.score) {
        // The step is per call and does not depend on dt. A gain of 100 takes 12 calls while
        // playing and 2 calls in other states; the min stops the count exactly at the score.
        const int step = shown.state == GameState::Playing ? 9 : 51;
        displayedScore = std::min(displayedScore + step, shown.score);
    }
    updateScoreText();
}

void GameScene::updateScoreText() {
    if (scoreLabel) scoreLabel->setString(formatNumber(displayedScore));
}

void GameScene::updateMoveText() {
    if (!limitLabel) return;
    limitLabel->setString(formatNumber(shown.movesLeft));
    // Stops a pulse still running from the previous move, so two scalings never compete; the new
    // one ends at 1.0 from whatever size the label had.
    limitLabel->stopAllActions();
    limitLabel->runAction(
        eng::Sequence::create({eng::ScaleTo::create(0.15f, 1.6f), eng::ScaleTo::create(0.15f, 1.0f)}));
}

void GameScene::updateTimeText() {
    if (limitLabel) limitLabel->setString(formatTime(shown.timeLeft));
}

void GameScene::updateStarProgress() {
    if (starProgress && starBarMax > 0) {
        // Computed in double, so multiplying a large score by 100 cannot overflow an int. Scores
        // beyond the maximum keep the bar at 100.
        const double percentage = static_cast<double>(shown.score) * 100.0 / static_cast<double>(starBarMax);
        starProgress->setPercentage(static_cast<float>(std::min(percentage, 100.0)));
    }
    const int thresholds[3] = {shown.star1Score, shown.star2Score, shown.star3Score};
    // A loop, because one gain can pass several thresholds: with 1000, 2000 and 3000, a jump from
    // 500 to 2500 lights two stars. starsLit only grows here, so each star bursts once.
    while (starsLit < 3 && shown.score >= thresholds[starsLit]) {
        lightStar(starsLit);
        ++starsLit;
    }
}

void GameScene::lightStar(int index) {
    if (!grayStars[index] || !yellowStars[index]) return;
    grayStars[index]->setVisible(false);
    yellowStars[index]->setVisible(true);
    // The burst lives inside this scene's tree, so the scene outlives its action.
    auto burst = popup_parts::starBurst(yellowStars[index]->position(), 2.0f, 0.15f,
                                        [this](eng::Node* node) { onClearSprite(node); });
    hudLayer->addChild(burst, 2);
}

void GameScene::onClearSprite(eng::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

void GameScene::describeDisplayState(eng::Value& out) const {
    out["displayedScore"] = eng::Value(displayedScore);
    out["starsLit"] = eng::Value(starsLit);
    out["popupShown"] = eng::Value(popupShown);
    // An empty name is reported as "none", so the field always holds readable text.
    out["popup"] = eng::Value(popupName.empty() ? std::string("none") : popupName);
    out["ratePopupShown"] = eng::Value(ratePopupShown);
}
