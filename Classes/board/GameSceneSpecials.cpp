// The one road by which the rules clear a cell (hitCell), the near hits of a cleared jewel, and
// the four special powers. The board changes at once; sprites, sounds and the stones count wait
// for each hit's delay, so an effect travels visibly over a board whose state is already final.
#include <algorithm>
#include <cstdlib>

#include "board/GameScene.h"
#include "common/GameGlobals.h"
#include "engine/core/Actions.h"
#include "engine/core/FrameAnimation.h"
#include "engine/core/Sprite.h"

namespace {

// Score for each cell that a power hits, and the most that one near hit on a neighbour can earn.
constexpr int kEffectPoints = 50;
// Seconds per square of travel, shared by the bolt sprites and the hits, so a jewel three squares
// away is hit 0.24 seconds after the bolt starts, just as it arrives.
constexpr float kThunderStep = 0.08f;
constexpr int kEffectZ = 5;

bool isIced(const Cell* cell) {
    return cell->fgType == FG_ICE1 || cell->fgType == FG_ICE2;
}

// Both ends are included: first 2 and last 17 give sixteen names.
std::vector<std::string> numberedFrames(const std::string& prefix, int first, int last) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i)
        names.push_back(prefix + std::to_string(i) + ".png");
    return names;
}

} // namespace

// Null answers false, so the powers can pass on what cellAt returns without checking it. An empty
// square still counts while it has a background or a foreground; a treasure item counts only
// through those layers, not as a jewel.
bool GameScene::isHittable(const Cell* cell) const {
    if (cell == nullptr) return false;
    return cell->bgType != BG_NONE || cell->fgType != FG_NONE ||
           (cell->jewelType != JEWEL_EMPTY && !isTreasureItem(cell->jewelType));
}

// A special is handed over to its power, which does its own scoring and calls cell->hit itself;
// `points` therefore applies only to cells without a firing special. The powers call back into
// this method for every cell they reach, so a bomb caught by a bolt goes off within the same call
// chain, with the delay at which the bolt reached it.
void GameScene::hitCell(Cell* cell, float delay, int points, bool near) {
    // The neighbours go first because the scene's hitNear returns at once for an empty cell, and
    // the hit below may empty this one.
    if (near) hitNear(cell, delay);
    switch (cell->specialType) {
    case SPECIAL_BOMB:
        hitBomb(cell, delay);
        return;
    case SPECIAL_THUNDER_HORIZONTAL:
        hitThunderHorizontal(cell, delay);
        return;
    case SPECIAL_THUNDER_VERTICAL:
        hitThunderVertical(cell, delay);
        return;
    case SPECIAL_COLORS:
        hitColors(cell, delay);
        return;
    default:
        break;
    }
    int bonusTime = cell->bonusTime;
    bool heldJewel = cell->jewelType != JEWEL_EMPTY;
    score += points;
    // The test has to run before cell->hit, which may change the very layers it reads; only the
    // counting waits for the delay.
    if (isCountBG(cell)) afterDelay(delay, [this] { increaseHitStones(); });
    // Tells onTurnSettled to leave out checkTransformGlue for this turn.
    if (cell->jewelType == JEWEL_GLUE) glueHitThisTurn = true;
    cell->hit(delay, points);
    if (bonusTime >= 1) {
        // The hit wipes a clock's seconds; keep them for the delayed hand-over. They come once,
        // when the clock's jewel is cleared: not when only its ice breaks, and not again when its
        // emptied square is hit later in the chain.
        cell->bonusTime = bonusTime;
        if (heldJewel && cell->jewelType == JEWEL_EMPTY)
            cell->afterDelay(delay, [this, cell] { onReadyUpdateTime(cell); });
    }
}

// Only an uncovered ordinary jewel passes its clearing on: empty cells, blockers and iced cells
// stop here. Of the four side neighbours only blockers and iced cells take the near hit; plain
// jewels next to the cell stay as they are.
void GameScene::hitNear(Cell* cell, float delay) {
    if (cell->jewelType == JEWEL_EMPTY || isBlocker(cell->jewelType) || isIced(cell)) return;
    auto [firstRow, lastRow] = getStartEndRow(cell->col);
    auto [firstCol, lastCol] = getStartEndColumn(cell->row);
    Cell* neighbours[4] = {
        cell->row < lastRow ? cellAt(cell->row + 1, cell->col) : nullptr,
        cell->row > firstRow ? cellAt(cell->row - 1, cell->col) : nullptr,
        cell->col > firstCol ? cellAt(cell->row, cell->col - 1) : nullptr,
        cell->col < lastCol ? cellAt(cell->row, cell->col + 1) : nullptr,
    };
    for (Cell* neighbour : neighbours) {
        if (neighbour == nullptr || !(isBlocker(neighbour->jewelType) || isIced(neighbour))) continue;
        if (neighbour->jewelType == JEWEL_GLUE) glueHitThisTurn = true;
        // The first of two hits on a stone or on thick ice scores nothing.
        int points =
            (neighbour->jewelType == JEWEL_STONE_LVL1 || neighbour->fgType == FG_ICE2) ? 0 : kEffectPoints;
        score += points;
        neighbour->hitNear(delay, points);
    }
}

namespace {

// An effect sprite on the animation layer: hidden at scale 0 until its delay has passed.
eng::Ptr<eng::Sprite> effectSprite(eng::Layer* layer, const std::string& frame, eng::Vec2 pos) {
    eng::Ptr<eng::Sprite> sprite = eng::Sprite::createFromFrame(frame);
    sprite->setPosition(pos);
    sprite->setScale(0);
    // With no layer the sprite is never attached, yet callers can still position it and give it
    // actions.
    if (layer != nullptr) layer->addChild(sprite, kEffectZ);
    return sprite;
}

} // namespace

// Clears the 3 by 3 block around the cell, all at the same delay. With eight plain jewels around
// it this scores 50 + 8 * 50 = 450, plus whatever the near hits of those jewels add.
void GameScene::hitBomb(Cell* cell, float delay) {
    // maxHitDelay holds the longest delay of the chain; findAndHitSpecialJewel waits for it before
    // the board is refilled.
    maxHitDelay = std::max(maxHitDelay, delay);
    eng::Ptr<eng::Sprite> blast =
        effectSprite(animationLayer.get(), "anim_jewel_bomb_action_1.png", cell->position());
    blast->setAnchorPoint({0.5f, 0.5f});
    // The scaling takes no time and only reveals the sprite; the sixteen frames at 0.05 seconds
    // then last 0.8 seconds.
    blast->runAction(eng::Sequence::create({
        eng::Delay::create(delay),
        eng::ScaleTo::create(0, 1.4f),
        eng::PlayFrames::create(
            eng::FrameAnimation::fromFrameNames(numberedFrames("anim_jewel_bomb_action_", 2, 17), 0.05f)),
        eng::RemoveSelf::create(),
    }));
    afterDelay(delay, [this] { onBombSound(); });
    score += kEffectPoints;
    if (isCountBG(cell)) afterDelay(delay, [this] { increaseHitStones(); });
    // The bomb's own cell is hit before the loop, since a special among the neighbours can reach
    // back to this cell while the loop is still running.
    cell->hit(delay, kEffectPoints);
    for (int row = cell->row - 1; row <= cell->row + 1; ++row) {
        for (int col = cell->col - 1; col <= cell->col + 1; ++col) {
            if (row == cell->row && col == cell->col) continue;
            Cell* neighbour = cellAt(row, col);
            if (isHittable(neighbour)) hitCell(neighbour, delay, kEffectPoints, true);
        }
    }
    afterDelay(delay, [this] {
        updateScoreText();
        updateStarProgress();
    });
}

namespace {

// A thunder bolt leaving the cell: appears after `delay`, travels `cells` squares along `unit`.
void launchBolt(eng::Layer* layer, const std::string& frame, eng::Vec2 from, eng::Vec2 unit, int cells,
                float delay) {
    // A cell at the end of its line has nowhere to send a bolt on that side.
    if (cells <= 0) return;
    eng::Ptr<eng::Sprite> bolt = effectSprite(layer, frame, from);
    bolt->runAction(eng::Sequence::create({
        eng::Delay::create(delay),
        eng::ScaleTo::create(0, 1),
        eng::MoveBy::create(cells * kThunderStep, unit * (cells * kSquareSize)),
        eng::RemoveSelf::create(),
    }));
}

} // namespace

// Hits the row outwards from the cell, each target later by its distance. Targets get no near
// hits, so blockers beside the row are untouched unless another special in the row reaches them.
void GameScene::hitThunderHorizontal(Cell* cell, float delay) {
    auto [c0, c1] = getStartEndColumn(cell->row);
    // The longer side decides when the last hit lands: from column 3 in a row spanning 0 to 8,
    // max(3, 5) * 0.08 gives 0.4 seconds on top of the delay.
    float reach = std::max(cell->col - c0, c1 - cell->col) * kThunderStep + delay;
    if (maxHitDelay < reach) maxHitDelay = reach;
    launchBolt(animationLayer.get(), "anim_jewel_thunder_action_h_1.png", cell->position(), {-1, 0},
               cell->col - c0, delay);
    launchBolt(animationLayer.get(), "anim_jewel_thunder_action_h_2.png", cell->position(), {1, 0},
               c1 - cell->col, delay);
    afterDelay(delay, [this] { onThunder1Sound(); });
    score += kEffectPoints;
    if (isCountBG(cell)) afterDelay(delay, [this] { increaseHitStones(); });
    cell->hit(delay, kEffectPoints);
    for (int col = cell->col - 1; col >= c0; --col) {
        Cell* target = cellAt(cell->row, col);
        if (isHittable(target))
            hitCell(target, delay + (cell->col - col) * kThunderStep, kEffectPoints, false);
    }
    for (int col = cell->col + 1; col <= c1; ++col) {
        Cell* target = cellAt(cell->row, col);
        if (isHittable(target))
            hitCell(target, delay + (col - cell->col) * kThunderStep, kEffectPoints, false);
    }
    afterDelay(delay, [this] {
        updateScoreText();
        updateStarProgress();
    });
}

// The same sweep as hitThunderHorizontal, along the column. Row numbers grow upwards on screen, so
// the bolt with unit (0, 1) covers the r1 - row squares above the cell.
void GameScene::hitThunderVertical(Cell* cell, float delay) {
    auto [r0, r1] = getStartEndRow(cell->col);
    float reach = std::max(cell->row - r0, r1 - cell->row) * kThunderStep + delay;
    if (maxHitDelay < reach) maxHitDelay = reach;
    launchBolt(animationLayer.get(), "anim_jewel_thunder_action_v_1.png", cell->position(), {0, 1},
               r1 - cell->row, delay);
    launchBolt(animationLayer.get(), "anim_jewel_thunder_action_v_2.png", cell->position(), {0, -1},
               cell->row - r0, delay);
    afterDelay(delay, [this] { onThunder1Sound(); });
    score += kEffectPoints;
    if (isCountBG(cell)) afterDelay(delay, [this] { increaseHitStones(); });
    cell->hit(delay, kEffectPoints);
    for (int row = cell->row - 1; row >= r0; --row) {
        Cell* target = cellAt(row, cell->col);
        if (isHittable(target))
            hitCell(target, delay + (cell->row - row) * kThunderStep, kEffectPoints, false);
    }
    for (int row = cell->row + 1; row <= r1; ++row) {
        Cell* target = cellAt(row, cell->col);
        if (isHittable(target))
            hitCell(target, delay + (row - cell->row) * kThunderStep, kEffectPoints, false);
    }
    afterDelay(delay, [this] {
        updateScoreText();
        updateStarProgress();
    });
}

void GameScene::hitColors(Cell* cell, float delay) {
    // Drawn from all six colours, so it may pick one the level never deals.
    JEWEL_TYPE colour = static_cast<JEWEL_TYPE>(colorList[lrand48() % colorList.size()]);
    score += kEffectPoints;
    if (isCountBG(cell)) afterDelay(delay, [this] { increaseHitStones(); });
    hitNear(cell, delay);
    // Hit before the sweep, as the specials it sets off may reach this cell again.
    cell->hit(delay, kEffectPoints);
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Cell* target = cellAt(row, col);
            // No isHittable test is needed because a matching colour already means a jewel is
            // there. Bombs and thunders of that colour fire through hitCell, while other colours
            // specials are passed over, so this sweep does not set one off directly.
            if (target != nullptr && target->jewelType == colour && target->specialType != SPECIAL_COLORS)
                hitCell(target, delay, kEffectPoints, true);
        }
    }
    afterDelay(delay, [this] { onColorsSound(); });
    afterDelay(delay, [this] {
        updateScoreText();
        updateStarProgress();
    });
}

void GameScene::onBombSound() {
    playEffect("bomb.mp3");
}
void GameScene::onThunder1Sound() {
    playEffect("thunder1.mp3");
}
void GameScene::onThunder2Sound() {
    playEffect("thunder2.mp3");
}
void GameScene::onThunder3Sound() {
    playEffect("thunder2.mp3");
}
void GameScene::onColorsSound() {
    playEffect("colors.mp3");
}
