// Swap input (tap a jewel then a neighbour, or drag a jewel 50 units towards one), the animated
// exchange of two occupants, the decision after it, and the two silent exchanges that gravity
// and shuffling use.
#include <cmath>
#include <cstdlib>

#include "board/GameScene.h"
#include "board/JewelSprite.h"
#include "engine/core/Actions.h"
#include "engine/core/Touch.h"

namespace {

constexpr float kSwapSeconds = 0.25f;
constexpr float kSwapBackRelease = 0.26f;
constexpr int kDragThreshold = 50;
constexpr int kTreasurePoints = 100;

// Exchanges the occupant units of two cells. Each moving sprite joins its new cell at the same
// spot on screen, so the exchange itself shows nothing.
void exchangeOccupants(Cell* a, Cell* b, bool keepOnScreen) {
    std::swap(a->jewelType, b->jewelType);
    std::swap(a->specialType, b->specialType);
    std::swap(a->jewelSprite, b->jewelSprite);
    std::swap(a->iceBombCounter, b->iceBombCounter);
    std::swap(a->iceBombLabel, b->iceBombLabel);
    std::swap(a->bonusTime, b->bonusTime);
    auto rehome = [keepOnScreen](Cell* to, Cell* from) {
        // An emptied cell's sprite reference means nothing; only a real occupant moves.
        if (to->jewelType == JEWEL_EMPTY || !to->jewelSprite) return;
        eng::Ptr<JewelSprite> sprite = to->jewelSprite;
        eng::Vec2 pos = sprite->position();
        if (keepOnScreen) pos = pos + from->position() - to->position();
        sprite->removeFromParentAndCleanup(false);
        sprite->setPosition(pos);
        to->addChild(sprite, 1);
    };
    rehome(a, b);
    rehome(b, a);
}

} // namespace

bool GameScene::isNeighbour(const Cell* a, const Cell* b) const {
    if (a == nullptr || b == nullptr) return false;
    return (a->row == b->row && std::abs(a->col - b->col) == 1) ||
           (a->col == b->col && std::abs(a->row - b->row) == 1);
}

namespace {

void startSwap(GameScene& scene, Cell* first, Cell* second) {
    scene.processing = true;
    scene.selectionMarker->setVisible(false);
    scene.swapTarget = second;
    scene.swapJewels(first, second, kSwapSeconds);
    scene.afterDelay(kSwapSeconds, [&scene] { scene.onJewelsSwapCompleted(nullptr); });
}

} // namespace

void GameScene::onTouchesBegan(const std::vector<eng::Touch*>& touches) {
    if (touches.empty()) return;
    eng::Touch* touch = touches.front();
    if (gameState == GameState::Starting && popupShown && !tutorialShown) {
        dismissTargetPopup();
        return;
    }
    if (speedUpEnding()) return;
    if (processing || gameState != GameState::Playing) return;
    touchStartPoint = touch->location();

    Cell* touched = nullptr;
    for (int row = 0; row < kBoardRows && touched == nullptr; ++row)
        for (int col = 0; col < kBoardCols && touched == nullptr; ++col)
            if (Cell* cell = cellAt(row, col); cell != nullptr && cell->touchInCell(touch)) touched = cell;
    if (touched == nullptr) return;

    if (hintShown) resetRecommendCells();
    if (selectedCell && isNeighbour(selectedCell.get(), touched)) {
        startSwap(*this, selectedCell.get(), touched);
        return;
    }
    selectedCell = touched;
    selectionMarker->setPosition(touched->position());
    selectionMarker->stopAllActions();
    selectionMarker->setScale(1);
    selectionMarker->setVisible(true);
    selectionMarker->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::ScaleTo::create(0.2f, 0.9f), eng::ScaleTo::create(0.2f, 1.0f)})));
}

void GameScene::onTouchesMoved(const std::vector<eng::Touch*>& touches) {
    if (touches.empty() || !selectedCell || processing || gameState != GameState::Playing) return;
    eng::Vec2 at = touches.front()->location();
    int dx = std::abs(static_cast<int>(at.x - touchStartPoint.x));
    int dy = std::abs(static_cast<int>(at.y - touchStartPoint.y));
    int row = selectedCell->row;
    int col = selectedCell->col;
    if (dx > dy) {
        if (dx < kDragThreshold) return;
        col += at.x > touchStartPoint.x ? 1 : -1;
    } else {
        // A tie counts as a vertical drag.
        if (dy < kDragThreshold) return;
        row += at.y > touchStartPoint.y ? 1 : -1;
    }
    Cell* target = cellAt(row, col);
    if (target == nullptr) return;
    if (!target->canSwap()) {
        selectedCell = nullptr;
        return;
    }
    startSwap(*this, selectedCell.get(), target);
}

void GameScene::onTouchesEnded(const std::vector<eng::Touch*>& touches) {
    (void)touches;
}

void GameScene::swapJewels(Cell* a, Cell* b, float duration) {
    exchangeOccupants(a, b, true);
    // Lower rows are drawn above higher ones, and in a row the right cell above the left; the
    // sprite bound for the hidden cell travels under the upper one so it never slips beneath.
    bool aOnTop = a->row < b->row || (a->row == b->row && a->col > b->col);
    Cell* upper = aOnTop ? a : b;
    Cell* lower = aOnTop ? b : a;
    float travel = duration - 0.02f;
    if (upper->jewelType != JEWEL_EMPTY && upper->jewelSprite) {
        upper->jewelSprite->runAction(eng::MoveTo::create(travel, {0, 0}));
        upper->resumeJewelAnimation();
    }
    if (lower->jewelType != JEWEL_EMPTY && lower->jewelSprite) {
        eng::Ptr<JewelSprite> sprite = lower->jewelSprite;
        sprite->removeFromParentAndCleanup(false);
        sprite->setPosition(0, 0);
        upper->addChild(sprite, 1);
        sprite->runAction(eng::Sequence::create({
            eng::MoveBy::create(travel, lower->position() - upper->position()),
            eng::CallbackWithNode::create([this](eng::Node* node) { reAddJewelAfterSwap(node); }),
        }));
    }
}

void GameScene::reAddJewelAfterSwap(eng::Node* sprite) {
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Cell* cell = cellAt(row, col);
            if (cell == nullptr || cell->jewelSprite.get() != sprite) continue;
            eng::Ptr<JewelSprite> keep = cell->jewelSprite;
            keep->removeFromParentAndCleanup(false);
            keep->setPosition(0, 0);
            cell->addChild(keep, 1);
            cell->resumeJewelAnimation();
            return;
        }
    }
}

void GameScene::onJewelsSwapCompleted(eng::Node* node) {
    (void)node;
    Cell* first = selectedCell.get();
    Cell* second = swapTarget.get();
    maxHitDelay = 0;
    glueHitThisTurn = false;
    hazardsDoneThisTurn = false;
    scoreAtSwap = score;

    if (!checkMatches(first, second)) {
        swapJewels(first, second, kSwapSeconds);
        afterDelay(kSwapBackRelease, [this] { onProcessingCompleted(); });
        selectedCell = nullptr;
        return;
    }
    if (limitedByMoves) {
        --movesLeft;
        if (movesLeft >= 0) updateMoveText();
        if (iceBombsLeft >= 1) ++movesSinceIceBomb;
        if (goalKind == GoalKind::Treasure) ++movesSinceItem;
    }
    Cell* lowerCell = first->row > second->row ? second : first;
    if (isTreasureItem(lowerCell->jewelType) && lowerCell->row == getStartEndRow(lowerCell->col).first)
        collectTreasureItem(lowerCell, 0);
    idleTime = 0;
    afterDelay(maxHitDelay + 0.2f, [this] { fixJewelBoard(); });
    selectedCell = nullptr;
}

void GameScene::onProcessingCompleted() {
    processing = false;
}

void GameScene::swapJewelsWithoutAction(Cell* a, Cell* b) {
    exchangeOccupants(a, b, true);
    if (a->jewelType != JEWEL_EMPTY && a->jewelSprite)
        a->jewelSprite->addSwapPoint({static_cast<float>(a->row), static_cast<float>(a->col)});
    if (b->jewelType != JEWEL_EMPTY && b->jewelSprite)
        b->jewelSprite->addSwapPoint({static_cast<float>(b->row), static_cast<float>(b->col)});
}

void GameScene::swap(Cell* a, Cell* b) {
    exchangeOccupants(a, b, false);
}

bool GameScene::collectTreasureItem(Cell* cell, float delay) {
    // An item leaves only from an uncovered square with no background stone; anywhere else the
    // hit would stop at the cover or the stone and leave it there, to be counted again later.
    if (cell->bgType != BG_NONE || cell->fgType != FG_NONE) return false;
    int* collected = &ringsCollected;
    int required = ringsRequired;
    eng::BitmapLabel* label = ringLabel.get();
    if (cell->jewelType == JEWEL_CROWN) {
        collected = &crownsCollected;
        required = crownsRequired;
        label = crownLabel.get();
    } else if (cell->jewelType == JEWEL_CUP) {
        collected = &cupsCollected;
        required = cupsRequired;
        label = cupLabel.get();
    }
    ++*collected;
    if (label != nullptr) label->setString(std::to_string(*collected) + "/" + std::to_string(required));
    score += kTreasurePoints;
    cell->hit(delay, kTreasurePoints);
    updateScoreText();
    updateStarProgress();
    return true;
}
