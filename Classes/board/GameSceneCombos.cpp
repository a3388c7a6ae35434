// Two swapped specials fire one combined effect instead of ordinary matching: the table that
// picks the combination, and the seven combinations. Each scores and hits the swapped pair
// directly (so their own powers do not go off), then sweeps the board through hitCell with
// delays that carry the effect outwards; only sprites, sounds and chained specials wait.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "board/GameScene.h"
#include "common/GameGlobals.h"
#include "engine/core/Actions.h"
#include "engine/core/FrameAnimation.h"
#include "engine/core/Sprite.h"

namespace {

constexpr int kComboPoints = 50;
constexpr float kLineStep = 0.08f;
constexpr float kBoltSecondsPerCell = 0.1f;
constexpr int kEffectZ = 5;

bool isThunder(JEWEL_SPECIAL_TYPE special) {
    return special == SPECIAL_THUNDER_HORIZONTAL || special == SPECIAL_THUNDER_VERTICAL;
}

// An ice bomb has no power when swapped: it combines like a plain jewel.
bool isPlain(JEWEL_SPECIAL_TYPE special) {
    return special == SPECIAL_NONE || special == SPECIAL_ICE_BOMB;
}

// What a swapped cell brings to the table.
enum class Kind { Plain, Bomb, Thunder, Colors, Other };

Kind kindOf(const Cell* cell) {
    if (isPlain(cell->specialType)) return Kind::Plain;
    if (cell->specialType == SPECIAL_BOMB) return Kind::Bomb;
    if (isThunder(cell->specialType)) return Kind::Thunder;
    if (cell->specialType == SPECIAL_COLORS) return Kind::Colors;
    return Kind::Other;
}

// A bolt that leaves `from` at once and travels `cells` squares along `unit`.
void launchComboBolt(eng::Layer* layer, const char* frame, eng::Vec2 from, eng::Vec2 unit, int cells) {
    if (layer == nullptr || cells <= 0) return;
    eng::Ptr<eng::Sprite> bolt = eng::Sprite::createFromFrame(frame);
    bolt->setPosition(from);
    layer->addChild(bolt, kEffectZ);
    bolt->runAction(eng::Sequence::create({
        eng::MoveBy::create(cells * kBoltSecondsPerCell, unit * (cells * kSquareSize)),
        eng::RemoveSelf::create(),
    }));
}

const eng::Vec2 kLeft{-1, 0};
const eng::Vec2 kRight{1, 0};
const eng::Vec2 kUp{0, 1};
const eng::Vec2 kDown{0, -1};
constexpr const char* kBoltLeft = "anim_jewel_thunder_action_h_1.png";
constexpr const char* kBoltRight = "anim_jewel_thunder_action_h_2.png";
constexpr const char* kBoltUp = "anim_jewel_thunder_action_v_1.png";
constexpr const char* kBoltDown = "anim_jewel_thunder_action_v_2.png";

std::vector<std::string> numberedFrames(const std::string& prefix, int first, int last) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i)
        names.push_back(prefix + std::to_string(i) + ".png");
    return names;
}

// The pair hit: the swapped cell is scored and struck directly, never through hitCell, so its
// own power does not go off; the combination replaces it.
void hitSwappedCell(GameScene& scene, Cell* cell, bool near) {
    int bonusTime = cell->bonusTime;
    scene.score += kComboPoints;
    if (scene.isCountBG(cell)) scene.increaseHitStones();
    if (near) scene.hitNear(cell, 0);
    cell->hit(0, kComboPoints);
    // A clock used in a combination still gives its time back, as any cleared clock does.
    if (bonusTime >= 1) {
        cell->bonusTime = bonusTime;
        GameScene* owner = &scene;
        cell->afterDelay(0, [owner, cell] { owner->onReadyUpdateTime(cell); });
    }
}

// One square of a thunder line, `distance` squares from the swapped pair.
void hitLineCell(GameScene& scene, int row, int col, int distance) {
    Cell* cell = scene.cellAt(row, col);
    if (scene.isHittable(cell)) scene.hitCell(cell, distance * kLineStep, kComboPoints, false);
}

void refreshScoreDisplay(GameScene& scene) {
    scene.updateScoreText();
    scene.updateStarProgress();
}

// The partner, then every jewel of its colour that carries `power` already or is plain (given
// `power` now: a bomb, or a thunder of a random direction); other specials stay out.
std::vector<Cell*> recruitColourPartners(GameScene& scene, Cell* partner, JEWEL_SPECIAL_TYPE power) {
    std::vector<Cell*> listed{partner};
    const JEWEL_TYPE colour = partner->jewelType;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Cell* cell = scene.cellAt(row, col);
            if (cell == nullptr || cell->jewelType != colour || !isColorJewel(cell->jewelType)) continue;
            const bool alreadyPowered =
                power == SPECIAL_BOMB ? cell->specialType == SPECIAL_BOMB : isThunder(cell->specialType);
            if (alreadyPowered) {
                listed.push_back(cell); // the partner itself comes round a second time here
                continue;
            }
            if (!isPlain(cell->specialType)) continue; // other powers keep theirs and stay out
            if (power == SPECIAL_BOMB)
                cell->specialType = SPECIAL_BOMB;
            else
                cell->specialType =
                    lrand48() % 2 == 1 ? SPECIAL_THUNDER_VERTICAL : SPECIAL_THUNDER_HORIZONTAL;
            cell->updateJewels();
            listed.push_back(cell);
        }
    }
    return listed;
}

} // namespace

bool GameScene::checkSpecialMatches(Cell* first, Cell* second) {
    const Kind a = kindOf(first);
    const Kind b = kindOf(second);
    // The colours cell always goes first in the colour combinations.
    if (a == Kind::Colors && b == Kind::Colors) {
        combineDoulbeColors(first, second);
    } else if (a == Kind::Colors || b == Kind::Colors) {
        Cell* colours = a == Kind::Colors ? first : second;
        Cell* partner = a == Kind::Colors ? second : first;
        switch (kindOf(partner)) {
        case Kind::Plain:
            combineJewelColors(colours, partner);
            break;
        case Kind::Bomb:
            combineBombColors(colours, partner);
            break;
        case Kind::Thunder:
            combineThunderColors(colours, partner);
            break;
        default:
            return false;
        }
    } else if (a == Kind::Bomb && b == Kind::Bomb) {
        combineDoubleBomb(first, second);
    } else if ((a == Kind::Bomb && b == Kind::Thunder) || (a == Kind::Thunder && b == Kind::Bomb)) {
        combineThunderBomb(first, second);
    } else if (a == Kind::Thunder && b == Kind::Thunder) {
        combineDoubleThunder(first, second);
    } else {
        return false;
    }
    return true;
}

void GameScene::combineDoubleThunder(Cell* a, Cell* b) {
    const int r = b->row;
    const int c = b->col;
    auto [c0, c1] = getStartEndColumn(r);
    auto [r0, r1] = getStartEndRow(c);
    maxHitDelay = std::max(maxHitDelay, kLineStep * std::max({r - r0, r1 - r, c - c0, c1 - c}));

    eng::Layer* layer = animationLayer.get();
    launchComboBolt(layer, kBoltLeft, b->position(), kLeft, c - c0);
    launchComboBolt(layer, kBoltRight, b->position(), kRight, c1 - c);
    launchComboBolt(layer, kBoltUp, b->position(), kUp, r1 - r);
    launchComboBolt(layer, kBoltDown, b->position(), kDown, r - r0);

    hitSwappedCell(*this, a, false);
    hitSwappedCell(*this, b, false);
    // Cell a lies on one of the lines: it is struck again only if a layer is left to take it.
    for (int col = c - 1; col >= c0; --col)
        hitLineCell(*this, r, col, c - col);
    for (int col = c + 1; col <= c1; ++col)
        hitLineCell(*this, r, col, col - c);
    for (int row = r - 1; row >= r0; --row)
        hitLineCell(*this, row, c, r - row);
    for (int row = r + 1; row <= r1; ++row)
        hitLineCell(*this, row, c, row - r);

    onThunder2Sound();
    refreshScoreDisplay(*this);
}

void GameScene::combineThunderBomb(Cell* a, Cell* b) {
    eng::Layer* layer = animationLayer.get();
    const eng::Vec2 oneDown{0, -kSquareSize};
    const eng::Vec2 oneLeft{-kSquareSize, 0};
    if (a->row == b->row) {
        // Side by side: the row and the row below it, and both columns.
        const int R = b->row;
        const int cMin = std::min(a->col, b->col);
        const int cMax = cMin + 1;
        auto [c0, c1] = getStartEndColumn(R);
        auto [r0, r1] = getStartEndRow(b->col);
        maxHitDelay = std::max(maxHitDelay, kLineStep * std::max({R - r0, r1 - R, cMin - c0, c1 - cMax}));

        const eng::Vec2 left = cellAt(R, cMin)->position();
        const eng::Vec2 right = cellAt(R, cMax)->position();
        launchComboBolt(layer, kBoltLeft, left, kLeft, cMin - c0);
        launchComboBolt(layer, kBoltRight, right, kRight, c1 - cMax);
        if (r0 < R) {
            launchComboBolt(layer, kBoltLeft, left + oneDown, kLeft, cMin - c0);
            launchComboBolt(layer, kBoltRight, right + oneDown, kRight, c1 - cMax);
        }
        for (eng::Vec2 from : {left, right}) {
            launchComboBolt(layer, kBoltUp, from, kUp, r1 - R);
            launchComboBolt(layer, kBoltDown, from, kDown, R - r0);
        }

        hitSwappedCell(*this, a, false);
        hitSwappedCell(*this, b, false);
        for (int col = cMin - 1; col >= c0; --col) {
            hitLineCell(*this, R, col, cMin - col);
            if (R > 0) hitLineCell(*this, R - 1, col, cMin - col);
        }
        for (int col = cMax + 1; col <= c1; ++col) {
            hitLineCell(*this, R, col, col - cMax);
            if (R > 0) hitLineCell(*this, R - 1, col, col - cMax);
        }
        for (int row = R - 1; row >= r0; --row) {
            hitLineCell(*this, row, a->col, R - row);
            hitLineCell(*this, row, b->col, R - row);
        }
        for (int row = R + 1; row <= r1; ++row) {
            hitLineCell(*this, row, a->col, row - R);
            hitLineCell(*this, row, b->col, row - R);
        }
    } else {
        // One above the other: the column and the column to its left, and both rows.
        const int C = b->col;
        const int rMin = std::min(a->row, b->row);
        const int rMax = rMin + 1;
        auto [c0, c1] = getStartEndColumn(b->row);
        auto [r0, r1] = getStartEndRow(C);
        maxHitDelay = std::max(maxHitDelay, kLineStep * std::max({r1 - rMax, rMin - r0, c1 - C, C - c0}));

        const eng::Vec2 upper = cellAt(rMax, C)->position();
        const eng::Vec2 lower = upper + oneDown;
        for (eng::Vec2 from : {upper, lower}) {
            launchComboBolt(layer, kBoltLeft, from, kLeft, C - c0);
            launchComboBolt(layer, kBoltRight, from, kRight, c1 - C);
        }
        launchComboBolt(layer, kBoltUp, upper, kUp, r1 - rMax);
        launchComboBolt(layer, kBoltDown, lower, kDown, rMin - r0);
        if (c0 < C) {
            launchComboBolt(layer, kBoltUp, upper + oneLeft, kUp, r1 - rMax);
            launchComboBolt(layer, kBoltDown, lower + oneLeft, kDown, rMin - r0);
        }

        hitSwappedCell(*this, a, false);
        hitSwappedCell(*this, b, false);
        for (int col = C - 1; col >= c0; --col) {
            hitLineCell(*this, a->row, col, C - col);
            hitLineCell(*this, b->row, col, C - col);
        }
        for (int col = C + 1; col <= c1; ++col) {
            hitLineCell(*this, a->row, col, col - C);
            hitLineCell(*this, b->row, col, col - C);
        }
        for (int row = rMin - 1; row >= r0; --row) {
            hitLineCell(*this, row, C, rMin - row);
            if (C > 0) hitLineCell(*this, row, C - 1, rMin - row);
        }
        for (int row = rMax + 1; row <= r1; ++row) {
            hitLineCell(*this, row, C, row - rMax);
            if (C > 0) hitLineCell(*this, row, C - 1, row - rMax);
        }
    }
    onThunder3Sound();
    refreshScoreDisplay(*this);
}

void GameScene::combineDoubleBomb(Cell* a, Cell* b) {
    if (animationLayer) {
        eng::Ptr<eng::Sprite> blast = eng::Sprite::createFromFrame("anim_jewel_bomb_action_1.png");
        blast->setAnchorPoint({0.5f, 0.5f});
        blast->setScale(2.0f);
        blast->setPosition((a->position() + b->position()) / 2);
        animationLayer->addChild(blast, kEffectZ);
        blast->runAction(eng::Sequence::create({
            eng::PlayFrames::create(
                eng::FrameAnimation::fromFrameNames(numberedFrames("anim_jewel_bomb_action_", 2, 17), 0.05f)),
            eng::RemoveSelf::create(),
        }));
    }
    hitSwappedCell(*this, a, false);
    hitSwappedCell(*this, b, false);
    // Five rows by six columns side by side, six rows by five columns one above the other.
    const bool sideBySide = a->row == b->row;
    const int rowFirst = sideBySide ? a->row - 2 : std::min(a->row, b->row) - 2;
    const int rowLast = sideBySide ? a->row + 2 : std::min(a->row, b->row) + 3;
    const int colFirst = sideBySide ? std::min(a->col, b->col) - 2 : a->col - 2;
    const int colLast = sideBySide ? std::min(a->col, b->col) + 3 : a->col + 2;
    for (int row = rowFirst; row <= rowLast; ++row) {
        for (int col = colFirst; col <= colLast; ++col) {
            Cell* cell = cellAt(row, col);
            if (cell == a || cell == b || !isHittable(cell)) continue;
            hitCell(cell, 0, kComboPoints, true);
        }
    }
    refreshScoreDisplay(*this);
    playEffect("bomb2.mp3");
}

void GameScene::combineDoulbeColors(Cell* a, Cell* b) {
    hitSwappedCell(*this, a, true);
    hitSwappedCell(*this, b, true);
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Cell* cell = cellAt(row, col);
            if (isHittable(cell)) hitCell(cell, 0, kComboPoints, true);
        }
    }
    onColorsSound();
    refreshScoreDisplay(*this);
}

void GameScene::combineThunderColors(Cell* x, Cell* t) {
    std::vector<Cell*> thunders = recruitColourPartners(*this, t, SPECIAL_THUNDER_HORIZONTAL);
    hitSwappedCell(*this, x, false);
    playEffect("special_jewel_appear.mp3");
    // One thunder every 0.2 s; those a previous line already cleared give up their turn.
    float delay = 0;
    for (Cell* cell : thunders) {
        if (cell->jewelType == JEWEL_EMPTY) continue;
        hitCell(cell, delay, kComboPoints, true);
        delay += 0.2f;
    }
    refreshScoreDisplay(*this);
}

void GameScene::combineBombColors(Cell* x, Cell* b) {
    std::vector<Cell*> bombs = recruitColourPartners(*this, b, SPECIAL_BOMB);
    hitSwappedCell(*this, x, false);
    playEffect("special_jewel_appear.mp3");
    for (Cell* cell : bombs)
        if (cell->jewelType != JEWEL_EMPTY) hitCell(cell, 0.5f, kComboPoints, true);
    refreshScoreDisplay(*this);
}

void GameScene::combineJewelColors(Cell* x, Cell* p) {
    const JEWEL_TYPE target = p->jewelType;
    const eng::Vec2 origin = x->position();
    hitSwappedCell(*this, p, true);
    hitSwappedCell(*this, x, true);
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Cell* cell = cellAt(row, col);
            if (cell == nullptr || cell->jewelType != target || !isColorJewel(target) ||
                cell->specialType == SPECIAL_COLORS)
                continue;
            hitCell(cell, 0.3f, kComboPoints, true);
            if (!animationLayer) continue;
            // A beam from the colours jewel to each struck jewel.
            const eng::Vec2 to = cell->position();
            const float dx = to.x - origin.x;
            const float dy = to.y - origin.y;
            float angle = dx == 0 ? (dy > 0 ? 90.0f : -90.0f)
                                  : static_cast<float>(std::atan(dy / dx) * 180.0 / std::numbers::pi);
            if (dx < 0) angle += 180;
            eng::Ptr<eng::Sprite> beam = eng::Sprite::createFromFrame(kBoltRight);
            beam->setPosition(origin);
            beam->setRotation(360 - angle);
            beam->setScale(0);
            animationLayer->addChild(beam, kEffectZ);
            beam->runAction(eng::Sequence::create({
                eng::ScaleTo::create(0, 0.7f),
                eng::MoveTo::create(0.3f, to),
                eng::RemoveSelf::create(),
            }));
        }
    }
    maxHitDelay += 0.4f;
    onColorsSound();
    refreshScoreDisplay(*this);
}
