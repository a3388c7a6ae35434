// The end of a turn and of a level: hazards, the goal and limit checks, the final try that fires
// the specials left on a won board, the bonus specials, the praise picture and the stones count.
#include "board/GameScene.h"
#include "common/GameGlobals.h"
#include "engine/core/Actions.h"

namespace {

// Used both to announce the final try and to pick what it fires, so the banner appears only when
// there is something to fire.
bool firesWhenHit(const Cell* cell) {
    return cell->jewelType != JEWEL_EMPTY && isFiringSpecial(cell->specialType);
}

// A cell may take a bonus special: a plain colour jewel, or an ice bomb (which the bonus replaces).
bool takesBonusSpecial(const Cell* cell) {
    // Accepts null, so cellAt results can be passed straight in.
    return cell && isColorJewel(cell->jewelType) &&
           (cell->specialType == SPECIAL_NONE || cell->specialType == SPECIAL_ICE_BOMB);
}

// Tested from the highest limit down: 1300 gives awesome_txt.png. The lower bound of 500 is kept
// by praiseFor.
const char* praisePicture(int gained) {
    if (gained >= 1500) return "perfect_txt.png";
    if (gained >= 1200) return "awesome_txt.png";
    if (gained >= 1000) return "amazing_txt.png";
    if (gained >= 700) return "excellent_txt.png";
    return "good_txt.png";
}

} // namespace

void GameScene::showBanner(const std::string& frame, float y, const BannerMotion& motion) {
    auto banner = eng::Sprite::createFromFrame(frame);
    banner->setPosition(320, y);
    banner->runAction(eng::Sequence::create(
        {eng::Delay::create(motion.wait), eng::ScaleTo::create(motion.growSeconds, motion.grownScale),
         eng::ScaleTo::create(motion.settleSeconds, motion.settledScale),
         eng::MoveBy::create(motion.riseSeconds, eng::Vec2(0, motion.rise)),
         eng::FadeOut::create(motion.fadeSeconds),
         eng::CallbackWithNode::create([this](eng::Node* node) { onClearSprite(node); })}));
    boardLayer->addChild(banner, 3);
}

// Null means the gain earns no picture.
const char* GameScene::praiseFor(int gained) {
    return gained >= 500 ? praisePicture(gained) : nullptr;
}

// The order matters: hazards first, as they may change the board, then the win and limit checks,
// then the end phases, and only in ordinary play the shuffle, the praise and the release through
// onProcessingCompleted.
void GameScene::onTurnSettled() {
    // The flag keeps the hazards to one run a turn, even if the board settles several times within
    // it.
    if (!hazardsDoneThisTurn) {
        checkExplodeIceBombs();
        if (!glueHitThisTurn) checkTransformGlue();
        hazardsDoneThisTurn = true;
    }

    if (gameState == GameState::Playing) {
        if (checkLevelCompleted()) {
            // A score goal does not end the level when it is reached: play goes on until both
            // moves and time are below 1. Other goals win at once.
            if (goalKind != GoalKind::Score || (movesLeft < 1 && timeLeft < 1)) {
                gameState = GameState::Won;
                levelCompleted();
                return;
            }
        } else if ((limitedByMoves && movesLeft == 0) || (!limitedByMoves && timeLeft == 0)) {
            gameState = GameState::Lost;
            levelFailed();
            return;
        }
    }

    if (gameState == GameState::FinalTry) {
        finalTry();
        return;
    }
    if (gameState == GameState::Bonus) {
        if (!findAndHitSpecialJewel()) afterDelay(1.0f, [this] { onBonusJewelsActionCompleted(); });
        return;
    }

    // A false answer is the one that leads to a shuffle. The return skips the praise and
    // onProcessingCompleted.
    if (!checkNoMoreMatch()) {
        shuffleCount = 0;
        shuffleJewelBoard();
        return;
    }

    // The gain covers everything scored since scoreAtSwap was taken, cascades included.
    if (const char* picture = praiseFor(score - scoreAtSwap)) {
        showBanner(picture, visibleOrgin.y / 2 + 410,
                   BannerMotion{0.05f, 0.15f, 1.5f, 0.15f, 1.2f, 0.8f, 70, 0.4f});
        playEffect("combo.mp3");
    }
    onProcessingCompleted();
}

// Unlike onTurnSettled, this judges at once: a score goal that has been reached wins even with
// moves left.
void GameScene::endLevelByGoals() {
    if (checkLevelCompleted()) {
        gameState = GameState::Won;
        levelCompleted();
    } else {
        gameState = GameState::Lost;
        levelFailed();
    }
}

bool GameScene::checkLevelCompleted() {
    if (goalKind == GoalKind::Score) return score >= star1Score;
    if (goalKind == GoalKind::Treasure)
        return ringsCollected == ringsRequired && cupsCollected == cupsRequired &&
               crownsCollected == crownsRequired;
    // The remaining goals need every background gone; one cell with any background left is enough
    // to say no.
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (Cell* cell = cellAt(row, col); cell && cell->bgType != BG_NONE) return false;
    return true;
}

void GameScene::levelCompleted() {
    // Replaces the Won state its callers have just set, so that onTurnSettled continues with
    // finalTry.
    gameState = GameState::FinalTry;
    bool anySpecial = false;
    for (int row = 0; row < kBoardRows && !anySpecial; ++row)
        for (int col = 0; col < kBoardCols && !anySpecial; ++col)
            if (Cell* cell = cellAt(row, col); cell && firesWhenHit(cell)) anySpecial = true;
    if (anySpecial) {
        playEffect("final_try.mp3");
        showBanner("final_try_txt.png", visibleOrgin.y / 2 + 450, kEndBannerMotion);
    }
    afterDelay(1.0f, [this] { finalTry(); });
}

// Fires one special per call and returns; while the state stays FinalTry, onTurnSettled calls it
// again. Once none is left, the unused limit becomes bonus specials: one per move, or one per five
// seconds, so 23 seconds give 4. A score goal gets none.
void GameScene::finalTry() {
    maxHitDelay = 0;
    if (findAndHitSpecialJewel()) return;

    int bonus = 0;
    if (goalKind != GoalKind::Score) {
        if (movesLeft > 0)
            bonus = movesLeft;
        else if (timeLeft > 0)
            bonus = timeLeft / 5;
    }
    if (bonus > 0) {
        playEffect("move_bonus.mp3");
        showBanner(limitedByMoves ? "move_bonus_txt.png" : "time_bonus_txt.png", visibleOrgin.y / 2 + 450,
                   kEndBannerMotion);
    }
    gameState = GameState::Bonus;
    bonusJewels(bonus);
}

// Fires only the first special in row order, because its chain and the refill change the board
// before the next search. The 0 points are no loss, as each power adds its own score.
bool GameScene::findAndHitSpecialJewel() {
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Cell* cell = cellAt(row, col);
            if (!cell || !firesWhenHit(cell)) continue;
            hitCell(cell, 0, 0, true);
            // Waits until the last hit has landed: a chain reaching 0.4 seconds is refilled after
            // 0.6.
            afterDelay(maxHitDelay + 0.2f, [this] { fixJewelBoard(); });
            return true;
        }
    }
    return false;
}

Cell* GameScene::pickBonusCell() {
    bool anySuitable = false;
    for (int row = 0; row < kBoardRows && !anySuitable; ++row)
        for (int col = 0; col < kBoardCols && !anySuitable; ++col)
            anySuitable = takesBonusSpecial(cellAt(row, col));
    // Without this check the draws below would never end on a board that has no plain jewel left.
    if (!anySuitable) return nullptr;
    for (;;) {
        const int row = static_cast<int>(lrand48() % kBoardRows);
        const int col = static_cast<int>(lrand48() % kBoardCols);
        // Unsuitable squares are simply drawn again, which gives every suitable cell the same
        // chance.
        if (Cell* cell = cellAt(row, col); takesBonusSpecial(cell)) return cell;
    }
}

void GameScene::bonusJewels(int n) {
    if (n <= 0) {
        afterDelay(1.0f, [this] { onBonusJewelsActionCompleted(); });
        return;
    }
    static constexpr JEWEL_SPECIAL_TYPE kBonusSpecials[] = {SPECIAL_BOMB, SPECIAL_THUNDER_HORIZONTAL,
                                                            SPECIAL_THUNDER_VERTICAL};
    for (int i = 0; i < n; ++i) {
        Cell* cell = pickBonusCell();
        // Set at once, so that a later draw cannot pick this cell again; the new picture and the
        // payment follow 0.2 seconds apart. With n = 4 they come at 0, 0.2, 0.4 and 0.6 seconds,
        // and the firing starts at 0.8.
        if (cell) cell->specialType = kBonusSpecials[lrand48() % 3];
        // A bonus special that finds no plain jewel still pays its move or its seconds.
        eng::Ptr<Cell> keep(cell);
        afterDelay(i * 0.2f, [this, keep] {
            decreaseMoves();
            if (keep) keep->updateJewelsWithAnimation();
        });
    }
    afterDelay(n * 0.2f, [this] {
        maxHitDelay = 0;
        if (!findAndHitSpecialJewel()) afterDelay(1.0f, [this] { onBonusJewelsActionCompleted(); });
    });
}

void GameScene::decreaseMoves() {
    if (limitedByMoves) {
        --movesLeft;
        updateMoveText();
    } else {
        timeLeft -= 5;
        // Clears the remainder that the division by five in finalTry left over: 23 runs 18, 13, 8,
        // and the fourth step reaches 3 and becomes 0.
        if (timeLeft <= 4) timeLeft = 0;
        updateTimeText();
    }
    score += 500;
    updateScoreText();
}

// The score alone picks the popup here, whatever the goal of the level was.
void GameScene::onBonusJewelsActionCompleted() {
    if (score >= star1Score)
        showLevelCompletedPopup();
    else
        showLevelFailedPopup();
}

void GameScene::levelFailed() {
    afterDelay(0.6f, [this] { showLevelFailedPopup(); });
}

// The background counts only when nothing lies over it: no foreground, glue or stone.
bool GameScene::isCountBG(const Cell* cell) const {
    return cell->fgType == FG_NONE && cell->jewelType != JEWEL_GLUE && !isStone(cell->jewelType) &&
           cell->bgType == BG_STONE1;
}

// For display only: checkLevelCompleted looks at the backgrounds themselves, so these delayed
// counts cannot hold up a win.
void GameScene::increaseHitStones() {
    if (goalKind != GoalKind::Stones) return;
    ++stonesBroken;
    if (goalLabel) goalLabel->setString(std::to_string(stonesBroken) + "/" + std::to_string(stonesTotal));
}
