// Swap input (tap a jewel then a neighbour, or drag a jewel 50 units towards one), which the
// core takes as a move, and the swap as shown: the two jewels exchange their cells on screen.
#include <cmath>
#include <cstdlib>

#include "board/GameScene.h"
#include "board/JewelSprite.h"
#include "engine/core/Actions.h"
#include "engine/core/Touch.h"

namespace {

constexpr float kSwapSeconds = 0.25f;
constexpr int kDragThreshold = 50;

// Exchanges what two cells show of their occupants, and their pictures. Each moving sprite
// joins its new cell at the same spot on screen, so the exchange itself shows nothing.
void exchangeOccupants(Cell* a, Cell* b) {
    std::swap(a->square.jewel, b->square.jewel);
    std::swap(a->square.special, b->square.special);
    std::swap(a->square.iceBombCounter, b->square.iceBombCounter);
    std::swap(a->square.bonusTime, b->square.bonusTime);
    std::swap(a->jewelSprite, b->jewelSprite);
    std::swap(a->iceBombLabel, b->iceBombLabel);
    auto rehome = [](Cell* to, Cell* from) {
        if (!to->jewelSprite) return;
        eng::Ptr<JewelSprite> sprite = to->jewelSprite;
        const eng::Vec2 pos = sprite->position() + from->position() - to->position();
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

void GameScene::playMove(Cell* a, Cell* b) {
    if (!acceptsMove()) return;
    selectionMarker->setVisible(false);
    selectedCell = nullptr;
    const double start = game->now();
    playEvents(game->play({{a->row, a->col}, {b->row, b->col}}), start);
}

void GameScene::onTouchesBegan(const std::vector<eng::Touch*>& touches) {
    if (touches.empty()) return;
    eng::Touch* touch = touches.front();
    if (shown.state == GameState::Starting && popupShown && !tutorialShown) {
        dismissTargetPopup();
        return;
    }
    if (speedUpEnding()) return;
    if (!acceptsMove()) return;
    touchStartPoint = touch->location();

    Cell* touched = nullptr;
    for (int row = 0; row < kBoardRows && touched == nullptr; ++row)
        for (int col = 0; col < kBoardCols && touched == nullptr; ++col)
            if (Cell* cell = cellAt(row, col); cell != nullptr && cell->touchInCell(touch)) touched = cell;
    if (touched == nullptr) return;

    if (recommendCell1) {
        resetRecommendCells();
        game->dismissHint();
    }
    if (selectedCell && isNeighbour(selectedCell.get(), touched)) {
        playMove(selectedCell.get(), touched);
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
    if (touches.empty() || !selectedCell || !acceptsMove()) return;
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
    if (!target->square.canSwap()) {
        selectedCell = nullptr;
        return;
    }
    playMove(selectedCell.get(), target);
}

void GameScene::onTouchesEnded(const std::vector<eng::Touch*>& touches) {
    (void)touches;
}

void GameScene::playSwap(const rules::Event& event) {
    Cell* a = cellAt(event.pos.row, event.pos.col);
    Cell* b = cellAt(event.other.row, event.other.col);
    if (a == nullptr || b == nullptr) return;
    exchangeOccupants(a, b);
    // Lower rows are drawn above higher ones, and in a row the right cell above the left; the
    // sprite bound for the hidden cell travels under the upper one so it never slips beneath.
    const bool aOnTop = a->row < b->row || (a->row == b->row && a->col > b->col);
    Cell* upper = aOnTop ? a : b;
    Cell* lower = aOnTop ? b : a;
    const float travel = kSwapSeconds - 0.02f;
    if (upper->jewelSprite) {
        upper->jewelSprite->runAction(eng::MoveTo::create(travel, {0, 0}));
        upper->resumeJewelAnimation();
    }
    if (lower->jewelSprite) {
        eng::Ptr<JewelSprite> sprite = lower->jewelSprite;
        sprite->removeFromParentAndCleanup(false);
        sprite->setPosition(0, 0);
        upper->addChild(sprite, 1);
        eng::Ptr<Cell> home = lower;
        sprite->runAction(eng::Sequence::create({
            eng::MoveBy::create(travel, lower->position() - upper->position()),
            eng::CallbackWithNode::create([home](eng::Node* node) {
                // The sprite goes back under its own cell, if the cell still shows it.
                if (home->jewelSprite.get() != node) return;
                eng::Ptr<JewelSprite> keep = home->jewelSprite;
                keep->removeFromParentAndCleanup(false);
                keep->setPosition(0, 0);
                home->addChild(keep, 1);
                home->resumeJewelAnimation();
            }),
        }));
    }
}
