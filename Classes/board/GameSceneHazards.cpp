// The board's hazards and collectables: ice bombs counting down and freezing their square, glue
// spreading at the end of a turn, the treasure items, clocks and ice bombs that refills place by
// their schedules, the time a cleared clock gives back, and the ice drawn above falling jewels.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/GameScene.h"
#include "board/JewelSprite.h"
#include "common/GameGlobals.h"
#include "engine/core/Actions.h"
#include "engine/core/FrameAnimation.h"
#include "engine/ui/Label.h"

namespace {

constexpr int kEffectZ = 5;
constexpr int kIceOverlayZ = 1;

bool isIced(const Cell* cell) {
    return cell->fgType == FG_ICE1 || cell->fgType == FG_ICE2;
}

void addOnce(std::vector<Cell*>& list, Cell* cell) {
    if (std::find(list.begin(), list.end(), cell) == list.end()) list.push_back(cell);
}

bool contains(const std::vector<Cell*>& list, const Cell* cell) {
    return std::find(list.begin(), list.end(), cell) != list.end();
}

std::vector<std::string> numberedFrames(const std::string& prefix, int first, int last) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i)
        names.push_back(prefix + std::to_string(i) + ".png");
    return names;
}

// Takes a random cell out of a refill's new cells.
Cell* takeRandomCell(std::vector<Cell*>& newCells) {
    auto index = static_cast<size_t>(lrand48()) % newCells.size();
    Cell* cell = newCells[index];
    newCells.erase(newCells.begin() + static_cast<std::ptrdiff_t>(index));
    return cell;
}

} // namespace

void GameScene::checkExplodeIceBombs() {
    std::vector<Cell*> toFreeze;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Cell* bomb = cellAt(row, col);
            if (bomb == nullptr || bomb->specialType != SPECIAL_ICE_BOMB) continue;
            bomb->updateIceBomb();
            if (bomb->iceBombCounter != 0) continue;

            if (animationLayer) {
                eng::Ptr<eng::Sprite> blast = eng::Sprite::createFromFrame("anim_jewel_ice_bomb_blast_1.png");
                blast->setAnchorPoint({0.5f, 0.5f});
                blast->setPosition(bomb->position());
                blast->setScale(1.2f);
                animationLayer->addChild(blast, kEffectZ);
                blast->runAction(eng::Sequence::create({
                    eng::PlayFrames::create(eng::FrameAnimation::fromFrameNames(
                        numberedFrames("anim_jewel_ice_bomb_blast_", 2, 14), 0.1f)),
                    eng::CallbackWithNode::create([this](eng::Node* node) { onClearSprite(node); }),
                }));
            }
            playEffect("bomb_ice.mp3");

            addOnce(toFreeze, bomb);
            // Below first, then the bomb's own row, then above; covered squares and glue are spared.
            const int around[8][2] = {{-1, 0}, {-1, -1}, {-1, 1}, {0, -1}, {0, 1}, {1, 0}, {1, -1}, {1, 1}};
            for (const auto& offset : around) {
                Cell* neighbour = cellAt(row + offset[0], col + offset[1]);
                if (neighbour != nullptr && neighbour->fgType == FG_NONE &&
                    neighbour->jewelType != JEWEL_GLUE)
                    addOnce(toFreeze, neighbour);
            }
        }
    }
    for (Cell* cell : toFreeze)
        cell->freeze();
}

void GameScene::checkTransformGlue() {
    std::vector<Cell*> plainCandidates;
    std::vector<Cell*> specialCandidates;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Cell* glue = cellAt(row, col);
            if (glue == nullptr || glue->jewelType != JEWEL_GLUE) continue;
            for (Cell* neighbour :
                 {cellAt(row - 1, col), cellAt(row, col - 1), cellAt(row, col + 1), cellAt(row + 1, col)}) {
                if (neighbour == nullptr || contains(plainCandidates, neighbour) ||
                    contains(specialCandidates, neighbour) || !neighbour->canTransfromGlue())
                    continue;
                (neighbour->specialType != SPECIAL_NONE ? specialCandidates : plainCandidates)
                    .push_back(neighbour);
            }
        }
    }
    // Specials are spared while a plain jewel can take the glue; the first found is taken.
    Cell* chosen = !plainCandidates.empty()     ? plainCandidates.front()
                   : !specialCandidates.empty() ? specialCandidates.front()
                                                : nullptr;
    if (chosen == nullptr) return;
    chosen->glueTransform();
    if (chosen->jewelSprite) {
        chosen->jewelSprite->setScale(0.2f);
        chosen->jewelSprite->runAction(eng::ScaleTo::create(0.5f, 1.0f));
    }
}

void GameScene::onReadyUpdateTime(eng::Node* node) {
    auto* cell = dynamic_cast<Cell*>(node);
    if (cell == nullptr || gameState != GameState::Playing) return;
    timeLeft += cell->bonusTime;
    cell->bonusTime = 0;
    updateTimeText();
    if (!animationLayer) return;
    eng::Ptr<eng::BitmapLabel> label = eng::BitmapLabel::create("+5", "game_text.fnt");
    label->setPosition(cell->position());
    label->setScale(0);
    animationLayer->addChild(label, kEffectZ);
    label->runAction(eng::Sequence::create({
        eng::ScaleTo::create(0.2f, 1.4f),
        eng::ScaleTo::create(0.2f, 1.2f),
        eng::MoveTo::create(0.2f + 0.1f * static_cast<float>(cell->row), eng::Vec2(220, 100)),
        eng::FadeOut::create(0.1f),
        eng::CallbackWithNode::create([this](eng::Node* done) { onClearSprite(done); }),
    }));
}

void GameScene::addIceForegroundOnAnimationLayer() {
    if (!animationLayer) return;
    // A wave that starts before the last one's overlay was taken down replaces it.
    if (eng::Node* old = animationLayer->childByTag(kIceOverlayTag)) old->removeFromParentAndCleanup(true);
    eng::Ptr<eng::Layer> overlay = eng::Layer::create();
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Cell* cell = cellAt(row, col);
            if (cell == nullptr || !isIced(cell)) continue;
            if (cell->fgSprite) cell->fgSprite->setVisible(false);
            eng::Ptr<eng::Sprite> ice =
                eng::Sprite::createFromFrame(cell->fgType == FG_ICE1 ? "fg_ice1.png" : "fg_ice2.png");
            ice->setPosition(cell->position());
            overlay->addChild(ice);
        }
    }
    animationLayer->addChild(overlay, kIceOverlayZ, kIceOverlayTag);
}

void GameScene::removeIceForegroundOnAnimationLayer() {
    if (animationLayer) {
        if (eng::Node* overlay = animationLayer->childByTag(kIceOverlayTag))
            overlay->removeFromParentAndCleanup(true);
    }
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Cell* cell = cellAt(row, col);
            if (cell != nullptr && isIced(cell) && cell->fgSprite) cell->fgSprite->setVisible(true);
        }
    }
}

void GameScene::restartItemPacing() {
    if (limitedByMoves) {
        movesSinceItem = 0;
        itemIntervalMoves = 7 + static_cast<int>(lrand48() % 5);
    } else {
        itemIntervalSeconds = static_cast<float>(20 + lrand48() % 15);
        itemTimer = 0;
    }
}

namespace {

// The treasure kind to place, starting at a random kind and going ring, crown, cup; a kind
// qualifies while more are due than `alreadyOut` (collected, and on the board when given).
// JEWEL_EMPTY when none qualifies.
JEWEL_TYPE chooseItemKind(const GameScene& g, const int onBoard[3]) {
    const int required[3] = {g.ringsRequired, g.crownsRequired, g.cupsRequired};
    const int collected[3] = {g.ringsCollected, g.crownsCollected, g.cupsCollected};
    const int start = static_cast<int>(lrand48() % 3);
    for (int step = 0; step < 3; ++step) {
        const int kind = (start + step) % 3;
        if (required[kind] - collected[kind] - onBoard[kind] > 0)
            return static_cast<JEWEL_TYPE>(JEWEL_RING + kind);
    }
    return JEWEL_EMPTY;
}

} // namespace

void GameScene::placeHazardsInRefill(std::vector<Cell*>& newCells) {
    // Treasure items: at once when none is on the board, after the pacing while one is, never
    // while two are, and never more than are still due.
    const bool itemsDue =
        ringsRequired > ringsCollected || crownsRequired > crownsCollected || cupsRequired > cupsCollected;
    if (goalKind == GoalKind::Treasure && itemsDue && !newCells.empty()) {
        int onBoard[3] = {0, 0, 0};
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                if (Cell* cell = cellAt(row, col); cell != nullptr && isTreasureItem(cell->jewelType))
                    ++onBoard[cell->jewelType - JEWEL_RING];
        const int total = onBoard[0] + onBoard[1] + onBoard[2];
        if (total == 0) {
            const int none[3] = {0, 0, 0};
            JEWEL_TYPE item = chooseItemKind(*this, none);
            takeRandomCell(newCells)->transformCollectedItem(item);
            restartItemPacing();
        } else if (total == 1) {
            const bool paced =
                limitedByMoves ? movesSinceItem >= itemIntervalMoves : itemTimer >= itemIntervalSeconds;
            if (paced) {
                restartItemPacing();
                JEWEL_TYPE item = chooseItemKind(*this, onBoard);
                if (item != JEWEL_EMPTY) takeRandomCell(newCells)->transformCollectedItem(item);
            }
        }
    }

    // Clocks, in time-limited levels only; the clock's jewel stays among the new cells.
    if (!limitedByMoves && clockTimer >= clockInterval && !newCells.empty()) {
        clockTimer = 0;
        clockInterval = 8 + 7 * static_cast<float>(static_cast<double>(lrand48()) / 2147483648.0);
        newCells[static_cast<size_t>(lrand48()) % newCells.size()]->markBonusTimeJewel(5);
    }

    // Ice bombs, in move-limited levels only; a large refill may take a second one.
    if (limitedByMoves && iceBombsLeft > 0 && movesSinceIceBomb >= iceBombInterval && !newCells.empty()) {
        movesSinceIceBomb = 0;
        takeRandomCell(newCells)->iceBombTransform();
        --iceBombsLeft;
        if (newCells.size() >= 6 && iceBombsLeft >= 1 && lrand48() % 2 == 1) {
            takeRandomCell(newCells)->iceBombTransform();
            --iceBombsLeft;
        }
        if (iceBombsLeft > 0) iceBombInterval = (movesLeft - 5) / iceBombsLeft;
    }
}
