// The effects the event player draws on the board: blasts, thunder bolts and beams of specials
// and combinations, the ice bomb's blast, the "+5" of a clock, the shuffle, the hint's wobble,
// the ice drawn above falling jewels and the announcement banners.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "board/GameScene.h"
#include "board/JewelSprite.h"
#include "common/GameGlobals.h"
#include "engine/core/Actions.h"
#include "engine/core/FrameAnimation.h"
#include "engine/core/Sprite.h"

namespace {

// Turns the events of a turn into short-lived sprites and sounds. playSpecialFired and
// playCombination look up the cells concerned, measure on shownBoard how far each bolt may travel
// and pass that to the launch helpers, whose sprites run a sequence that ends by removing them.
// Other methods work in pairs: showShuffleStart shrinks the jewels that showShuffled grows back,
// and the ice overlay hides the cells' own ice until its removal shows it again. Bolts, blasts and
// the overlay go on animationLayer, which may be null, while banners go on boardLayer.
constexpr float kThunderStep = 0.08f;
// Slower than a single thunder's bolt: four squares take 0.4 s here and 0.32 s at kThunderStep.
constexpr float kComboBoltSecondsPerCell = 0.1f;
constexpr int kEffectZ = 5;
// Below kEffectZ, so that blasts and bolts on the same layer are drawn over the ice.
constexpr int kIceOverlayZ = 1;

const eng::Vec2 kLeft{-1, 0};
const eng::Vec2 kRight{1, 0};
// Up is the direction of growing rows: the callers give an upward bolt the last row minus its own
// as its distance.
const eng::Vec2 kUp{0, 1};
const eng::Vec2 kDown{0, -1};
constexpr const char* kBoltLeft = "anim_jewel_thunder_action_h_1.png";
constexpr const char* kBoltRight = "anim_jewel_thunder_action_h_2.png";
constexpr const char* kBoltUp = "anim_jewel_thunder_action_v_1.png";
constexpr const char* kBoltDown = "anim_jewel_thunder_action_v_2.png";

// Both ends are included, so 2 to 17 gives 16 names.
std::vector<std::string> numberedFrames(const std::string& prefix, int first, int last) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i)
        names.push_back(prefix + std::to_string(i) + ".png");
    return names;
}

// A bolt that leaves `from` and travels `cells` squares along `unit`, `secondsPerCell` a square.
void launchBolt(eng::Layer* layer, const char* frame, eng::Vec2 from, eng::Vec2 unit, int cells,
                float secondsPerCell) {
    // A jewel at the edge of its span has zero squares to cross on that side, and no bolt is made
    // for it.
    if (layer == nullptr || cells <= 0) return;
    eng::Ptr<eng::Sprite> bolt = eng::Sprite::createFromFrame(frame);
    bolt->setPosition(from);
    layer->addChild(bolt, kEffectZ);
    // Time and distance both grow with `cells`, so the speed is the same for short and long bolts.
    // Three squares at 0.08 s take 0.24 s and cover three times kSquareSize.
    bolt->runAction(eng::Sequence::create({
        eng::MoveBy::create(static_cast<float>(cells) * secondsPerCell,
                            unit * (static_cast<float>(cells) * kSquareSize)),
        eng::RemoveSelf::create(),
    }));
}

void launchComboBolt(eng::Layer* layer, const char* frame, eng::Vec2 from, eng::Vec2 unit, int cells) {
    launchBolt(layer, frame, from, unit, cells, kComboBoltSecondsPerCell);
}

// The bomb's blast: frames 2 to 17 of its animation at `scale`, then gone.
void showBlast(eng::Layer* layer, eng::Vec2 at, float scale) {
    if (layer == nullptr) return;
    // The sprite is created with frame 1, which is why the animation below starts at frame 2.
    eng::Ptr<eng::Sprite> blast = eng::Sprite::createFromFrame("anim_jewel_bomb_action_1.png");
    blast->setAnchorPoint({0.5f, 0.5f});
    blast->setPosition(at);
    blast->setScale(scale);
    layer->addChild(blast, kEffectZ);
    // Sixteen frames at 0.05 s make the blast last 0.8 s before it removes itself.
    blast->runAction(eng::Sequence::create({
        eng::PlayFrames::create(
            eng::FrameAnimation::fromFrameNames(numberedFrames("anim_jewel_bomb_action_", 2, 17), 0.05f)),
        eng::RemoveSelf::create(),
    }));
}

} // namespace

// `e.value` is the kind of special that fired and `e.pos` its square. Without a cell there,
// neither picture nor sound is played; without an animation layer the helpers draw nothing, but
// the sound still plays.
void GameScene::playSpecialFired(const rules::Event& e) {
    Cell* cell = cellAt(e.pos.row, e.pos.col);
    if (cell == nullptr) return;
    eng::Layer* layer = animationLayer.get();
    switch (e.value) {
    case SPECIAL_BOMB:
        showBlast(layer, cell->position(), 1.4f);
        playEffect("bomb.mp3");
        break;
    case SPECIAL_THUNDER_HORIZONTAL: {
        // The span holds the first and last column of this row. With a span of 1 to 7 and the
        // jewel in column 3, the left bolt crosses 2 squares and the right one 4, so the left one
        // is gone sooner.
        auto [c0, c1] = shownBoard.columnSpan(cell->row);
        launchBolt(layer, kBoltLeft, cell->position(), kLeft, cell->col - c0, kThunderStep);
        launchBolt(layer, kBoltRight, cell->position(), kRight, c1 - cell->col, kThunderStep);
        playEffect("thunder1.mp3");
        break;
    }
    case SPECIAL_THUNDER_VERTICAL: {
        auto [r0, r1] = shownBoard.rowSpan(cell->col);
        launchBolt(layer, kBoltUp, cell->position(), kUp, r1 - cell->row, kThunderStep);
        launchBolt(layer, kBoltDown, cell->position(), kDown, cell->row - r0, kThunderStep);
        playEffect("thunder1.mp3");
        break;
    }
    // A colours jewel firing by itself has a sound only; the beams belong to the ColorsJewel
    // combination.
    case SPECIAL_COLORS:
        playEffect("colors.mp3");
        break;
    default:
        break;
    }
}

// Both cells must exist, or the whole combination is passed over, sound included. `b`, the cell at
// `e.other`, is the centre or the measuring point for the thunder patterns.
void GameScene::playCombination(const rules::Event& e) {
    Cell* a = cellAt(e.pos.row, e.pos.col);
    Cell* b = cellAt(e.other.row, e.other.col);
    if (a == nullptr || b == nullptr) return;
    eng::Layer* layer = animationLayer.get();
    switch (static_cast<rules::Combination>(e.value)) {
    case rules::Combination::DoubleThunder: {
        // All four bolts start at `b`, so the cross is centred on one of the two squares and not
        // between them.
        auto [c0, c1] = shownBoard.columnSpan(b->row);
        auto [r0, r1] = shownBoard.rowSpan(b->col);
        launchComboBolt(layer, kBoltLeft, b->position(), kLeft, b->col - c0);
        launchComboBolt(layer, kBoltRight, b->position(), kRight, c1 - b->col);
        launchComboBolt(layer, kBoltUp, b->position(), kUp, r1 - b->row);
        launchComboBolt(layer, kBoltDown, b->position(), kDown, b->row - r0);
        playEffect("thunder2.mp3");
        break;
    }
    case rules::Combination::ThunderBomb: {
        const eng::Vec2 oneDown{0, -kSquareSize};
        const eng::Vec2 oneLeft{-kSquareSize, 0};
        // The direction of the pair decides the shape: a cross two squares thick, made of two rows
        // and two columns.
        if (a->row == b->row) {
            // Side by side: the row and the row below it, and both columns.
            const int row = b->row;
            // The columns are sorted because either piece may be `a`. The next line relies on the
            // pair being neighbours: for columns 5 and 4, cMin is 4 and cMax is 5.
            const int cMin = std::min(a->col, b->col);
            const int cMax = cMin + 1;
            auto [c0, c1] = shownBoard.columnSpan(row);
            auto [r0, r1] = shownBoard.rowSpan(b->col);
            const eng::Vec2 left = cellAt(row, cMin)->position();
            const eng::Vec2 right = cellAt(row, cMax)->position();
            launchComboBolt(layer, kBoltLeft, left, kLeft, cMin - c0);
            launchComboBolt(layer, kBoltRight, right, kRight, c1 - cMax);
            // On the lowest row of the column there is no row below, so the second pair of
            // horizontal bolts is left out.
            if (r0 < row) {
                launchComboBolt(layer, kBoltLeft, left + oneDown, kLeft, cMin - c0);
                launchComboBolt(layer, kBoltRight, right + oneDown, kRight, c1 - cMax);
            }
            // Each of the two columns gets a bolt up and a bolt down, starting from the pair's own
            // row.
            for (eng::Vec2 from : {left, right}) {
                launchComboBolt(layer, kBoltUp, from, kUp, r1 - row);
                launchComboBolt(layer, kBoltDown, from, kDown, row - r0);
            }
        } else {
            // One above the other: the column and the column to its left, and both rows.
            const int col = b->col;
            // Rows grow upwards, so rMin is the lower piece and rMax, one more, the upper. `lower`
            // below is therefore the centre of the rMin square.
            const int rMin = std::min(a->row, b->row);
            const int rMax = rMin + 1;
            auto [c0, c1] = shownBoard.columnSpan(b->row);
            auto [r0, r1] = shownBoard.rowSpan(col);
            const eng::Vec2 upper = cellAt(rMax, col)->position();
            const eng::Vec2 lower = upper + oneDown;
            for (eng::Vec2 from : {upper, lower}) {
                launchComboBolt(layer, kBoltLeft, from, kLeft, col - c0);
                launchComboBolt(layer, kBoltRight, from, kRight, c1 - col);
            }
            // Upward bolts start at the upper piece and downward ones at the lower, so neither
            // crosses the pair itself. With pieces in rows 3 and 4 of a column spanning 0 to 8,
            // the upper bolt travels 4 squares and the lower one 3.
            launchComboBolt(layer, kBoltUp, upper, kUp, r1 - rMax);
            launchComboBolt(layer, kBoltDown, lower, kDown, rMin - r0);
            // In the first column of the row there is no column to the left, and the second pair
            // of vertical bolts is left out.
            if (c0 < col) {
                launchComboBolt(layer, kBoltUp, upper + oneLeft, kUp, r1 - rMax);
                launchComboBolt(layer, kBoltDown, lower + oneLeft, kDown, rMin - r0);
            }
        }
        playEffect("thunder2.mp3");
        break;
    }
    case rules::Combination::DoubleBomb:
        // One blast centred midway between the two bombs, drawn at scale 2 where a single bomb
        // uses 1.4.
        showBlast(layer, (a->position() + b->position()) / 2, 2.0f);
        playEffect("bomb2.mp3");
        break;
    case rules::Combination::DoubleColors:
        playEffect("colors.mp3");
        break;
    case rules::Combination::ColorsThunder:
    case rules::Combination::ColorsBomb:
        playEffect("special_jewel_appear.mp3");
        break;
    case rules::Combination::ColorsJewel: {
        // A beam from the colours jewel to each jewel it strikes.
        const Cell* colours = a->square.special == SPECIAL_COLORS ? a : b;
        // Every beam starts here. The colours jewel may be either of the pair, so it is picked by
        // the special its cell still holds.
        const eng::Vec2 origin = colours->position();
        for (const rules::PathPoint& p : e.path) {
            const Cell* target = cellAt(p.row, p.col);
            if (target == nullptr || layer == nullptr) continue;
            const eng::Vec2 to = target->position();
            const float dx = to.x - origin.x;
            const float dy = to.y - origin.y;
            // The angle is counted from pointing right. A target straight above or below is
            // handled apart, as dx is the divisor.
            float angle = dx == 0 ? (dy > 0 ? 90.0f : -90.0f)
                                  : static_cast<float>(std::atan(dy / dx) * 180.0 / std::numbers::pi);
            // atan yields only -90 to 90 degrees, the right-hand half. For a target at dx -100, dy
            // 100 it gives -45, and adding 180 makes the true 135.
            if (dx < 0) angle += 180;
            eng::Ptr<eng::Sprite> beam = eng::Sprite::createFromFrame(kBoltRight);
            beam->setPosition(origin);
            // The same turn counted in the opposite sense: 135 becomes 225.
            beam->setRotation(360 - angle);
            // Hidden at first; the zero-length ScaleTo that opens the sequence brings the beam to
            // 0.7 at once, before it moves.
            beam->setScale(0);
            layer->addChild(beam, kEffectZ);
            beam->runAction(eng::Sequence::create({
                eng::ScaleTo::create(0, 0.7f),
                eng::MoveTo::create(0.3f, to),
                eng::RemoveSelf::create(),
            }));
        }
        playEffect("colors.mp3");
        break;
    }
    case rules::Combination::None:
        break;
    }
}

// `cell` must not be null, which playEvent checks before calling. The sound does not depend on the
// animation layer.
void GameScene::showIceBombBlast(const Cell* cell) {
    if (animationLayer) {
        eng::Ptr<eng::Sprite> blast = eng::Sprite::createFromFrame("anim_jewel_ice_bomb_blast_1.png");
        blast->setAnchorPoint({0.5f, 0.5f});
        blast->setPosition(cell->position());
        blast->setScale(1.2f);
        animationLayer->addChild(blast, kEffectZ);
        // Thirteen frames at 0.1 s, so the blast runs for 1.3 s. The last step captures the scene
        // itself, which therefore has to outlive the action.
        blast->runAction(eng::Sequence::create({
            eng::PlayFrames::create(eng::FrameAnimation::fromFrameNames(
                numberedFrames("anim_jewel_ice_bomb_blast_", 2, 14), 0.1f)),
            eng::CallbackWithNode::create([this](eng::Node* node) { onClearSprite(node); }),
        }));
    }
    playEffect("bomb_ice.mp3");
}

// The label pops up over the clock, overshooting to 1.4 and settling at 1.2, then flies to a fixed
// point and fades. The flight takes 0.1 s more for each row: 0.2 s from row 0 and 0.8 s from row
// 6.
void GameScene::showTimeAdded(const Cell* cell, int seconds) {
    (void)seconds; // a clock always gives five seconds, and its picture says so
    if (!animationLayer || cell == nullptr) return;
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

// Calls `fn` for each jewel on show, row by row. Squares without a cell and cells without a jewel
// are skipped, so `fn` never gets null.
void GameScene::forEachJewelSprite(const std::function<void(JewelSprite*)>& fn) {
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (Cell* cell = cellAt(row, col); cell && cell->jewelSprite) fn(cell->jewelSprite.get());
}

void GameScene::showShuffleStart() {
    playEffect("no_more_match.mp3");
    auto banner = eng::Sprite::createFromFrame("no_more_match_txt.png");
    // `visibleOrgin.y` is the whole spare height and 480 half of the design height, so the sum
    // without the 10 is the middle of the screen. With 176 spare the banner starts at y 558.
    banner->setPosition(320, visibleOrgin.y / 2 + 480 - 10);
    banner->runAction(eng::Sequence::create(
        {eng::Delay::create(0.15f), eng::ScaleTo::create(0.15f, 1.2f),
         eng::MoveBy::create(0.6f, eng::Vec2(0, 20)), eng::FadeOut::create(0.3f),
         eng::CallbackWithNode::create([this](eng::Node* node) { onClearSprite(node); })}));
    boardLayer->addChild(banner, 3);
    // The jewels are left at scale 0, the scale from which showShuffled grows them back.
    forEachJewelSprite([](JewelSprite* sprite) { sprite->runAction(eng::ScaleTo::create(0.5f, 0)); });
}

// Reads the new squares from shownBoard, which playMoment has brought up to date from the moment's
// snapshots before it plays any event.
void GameScene::showShuffled(uint64_t sequence) {
    playEffect("shuffle_board.mp3");
    // The pieces were exchanged at random: every cell shows its square anew, growing back.
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Cell* cell = cellAt(row, col);
            const rules::Square* square = shownBoard.at(row, col);
            if (cell == nullptr || square == nullptr) continue;
            cell->square = *square;
            // Taking the larger value keeps a cell's sequence from going back.
            cell->shownSequence = std::max(cell->shownSequence, sequence);
            cell->updateJewels();
            // Set after updateJewels, so that it acts on the sprite the cell has for its new
            // square.
            if (cell->jewelSprite) cell->jewelSprite->setScale(0);
        }
    }
    forEachJewelSprite([](JewelSprite* sprite) { sprite->runAction(eng::ScaleTo::create(0.5f, 1)); });
}

// Only one pair wobbles at a time: the old one is stopped and let go before the new cells are
// stored. The pair is remembered so that resetRecommendCells can find it again.
void GameScene::showHint(const rules::Event& e) {
    resetRecommendCells();
    recommendCell1 = cellAt(e.pos.row, e.pos.col);
    recommendCell2 = cellAt(e.other.row, e.other.col);
    for (Cell* cell : {recommendCell1.get(), recommendCell2.get()})
        if (cell && cell->jewelSprite) cell->jewelSprite->runRecommendAction();
}

// May be called with no hint showing, since empty pointers and cells whose jewel has gone are
// skipped.
void GameScene::resetRecommendCells() {
    for (Cell* cell : {recommendCell1.get(), recommendCell2.get()})
        if (cell && cell->jewelSprite) cell->jewelSprite->stopRecommendAction();
    recommendCell1 = nullptr;
    recommendCell2 = nullptr;
}

// Draws a copy of each iced square's picture on the animation layer and hides the cell's own.
// removeIceForegroundOnAnimationLayer has to follow, or those cells' ice sprites stay hidden.
void GameScene::addIceForegroundOnAnimationLayer() {
    if (!animationLayer) return;
    // A wave that starts before the last one's overlay was taken down replaces it.
    if (eng::Node* old = animationLayer->childByTag(kIceOverlayTag)) old->removeFromParentAndCleanup(true);
    eng::Ptr<eng::Layer> overlay = eng::Layer::create();
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Cell* cell = cellAt(row, col);
            if (cell == nullptr || !cell->square.iced()) continue;
            if (cell->fgSprite) cell->fgSprite->setVisible(false);
            eng::Ptr<eng::Sprite> ice =
                eng::Sprite::createFromFrame(cell->square.fg == FG_ICE1 ? "fg_ice1.png" : "fg_ice2.png");
            ice->setPosition(cell->position());
            overlay->addChild(ice);
        }
    }
    // The tag is how the next wave and the removal find this overlay, as no member holds it.
    animationLayer->addChild(overlay, kIceOverlayZ, kIceOverlayTag);
}

// Does no harm when no overlay is up. Visibility is restored from the squares as they are now, not
// from a list kept when the overlay was made.
void GameScene::removeIceForegroundOnAnimationLayer() {
    if (animationLayer) {
        if (eng::Node* overlay = animationLayer->childByTag(kIceOverlayTag))
            overlay->removeFromParentAndCleanup(true);
    }
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Cell* cell = cellAt(row, col);
            if (cell != nullptr && cell->square.iced() && cell->fgSprite) cell->fgSprite->setVisible(true);
        }
    }
}

// `y` is the banner's starting height; x is the middle of the 640 wide design. The steps run one
// after another, so the time on screen is the sum of the wait, grow, settle, rise and fade
// seconds.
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
