// A blow to one cell as shown: the layer that broke (cover, then occupant, then background, as
// the rules' before and after squares tell), its break animation, flying pieces, score label
// and sound. The event player calls it at the blow's delay.
#include <cstdlib>

#include "board/Cell.h"
#include "board/GameScene.h"
#include "board/JewelSprite.h"
#include "board/SceneRandom.h"
#include "common/GameGlobals.h"
#include "engine/core/Actions.h"
#include "engine/core/FrameAnimation.h"

namespace {

// For Ice1 the sprite is created with frame 5, then frames 6 to 13 play: eight frames of 0.08 s,
// 0.64 s in all.
struct BreakAnimation {
    const char* prefix; // frames are prefix + number + ".png"
    int firstFrame;     // shown from the start
    int lastFrame;      // animated frames run firstFrame + 1 .. lastFrame
    float secondsPerFrame;
    float finalScale;
};

// Indexed by Cell::BreakKind; the colour break's prefix carries a "%s" for the colour word.
constexpr BreakAnimation kBreaks[] = {
    {"anim_jewel_ice_1_broken_", 5, 13, 0.08f, 1.0f},  {"anim_jewel_ice_2_broken_", 1, 5, 0.1f, 0.25f},
    {"anim_jewel_stone_2_broken_", 1, 6, 0.1f, 0.25f}, {"anim_jewel_stone_1_broken_", 1, 13, 0.08f, 0.9f},
    {"anim_jewel_glue_broken_", 1, 14, 0.06f, 0.35f},  {"anim_special_jewels_broken_", 1, 5, 0.07f, 1.1f},
    {"anim_jewel_colors_", 1, 6, 0.1f, 0.9f},          {"anim_jewel_%s_broken_", 1, 9, 0.07f, 1.0f},
};

// The colour's enum value is the index, so the words must stay in the order of the colour values.
// Other types get "red", which keeps the frame name complete.
const char* colourWord(JEWEL_TYPE type) {
    static constexpr const char* kWords[] = {"red", "green", "blue", "yellow", "violet", "aqua"};
    return isColorJewel(type) ? kWords[type] : "red";
}

std::string breakPrefix(const BreakAnimation& anim, JEWEL_TYPE colour) {
    std::string prefix = anim.prefix;
    // Only the colour break has the slot: value 2 gives "anim_jewel_blue_broken_". The other
    // prefixes pass through unchanged, whatever `colour` is.
    size_t slot = prefix.find("%s");
    if (slot != std::string::npos) prefix.replace(slot, 2, colourWord(colour));
    return prefix;
}

eng::Ptr<eng::Action> playFrames(const std::string& prefix, int first, int last, float secondsPerFrame) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i)
        names.push_back(prefix + std::to_string(i) + ".png");
    return eng::PlayFrames::create(eng::FrameAnimation::fromFrameNames(names, secondsPerFrame));
}

// Removes the node that runs it (the end of every break animation, flying piece and label).
eng::Ptr<eng::Action> finish(Cell* cell) {
    // The callback holds its own Ptr to the cell, so the cell still exists when the action ends,
    // even if the board has let go of it.
    return eng::CallbackWithNode::create(
        [keep = eng::Ptr<Cell>(cell)](eng::Node* node) { keep->onActionCompleted(node); });
}

const char* treasurePicture(JEWEL_TYPE item) {
    switch (item) {
    case JEWEL_CROWN:
        return "jewel_crown.png";
    case JEWEL_CUP:
        return "jewel_cup.png";
    default:
        return "jewel_ring.png";
    }
}

} // namespace

// Every step up is checked, so a cell that is off its layer gives null, and the effect methods
// then show nothing.
eng::Node* Cell::sceneLayer(int tag) const {
    eng::Node* jewels = parent();
    eng::Node* board = jewels != nullptr ? jewels->parent() : nullptr;
    eng::Node* scene = board != nullptr ? board->parent() : nullptr;
    return scene != nullptr ? scene->childByTag(tag) : nullptr;
}

void Cell::showHit(const rules::Square& before, const rules::Square& after, int points) {
    // Stored before anything is drawn, because the update methods read `square`. From here on,
    // only `before` tells what was broken.
    square = after;
    // Turns false when a lock breaks: a blow to a locked jewel over stone takes the lock and the
    // jewel, but leaves the stone's picture alone.
    bool reachesBackground = true;

    // Ice takes the whole blow, so both ice cases return before the occupant is looked at. A lock
    // lets the blow go on to the jewel.
    switch (before.fg) {
    case FG_ICE1:
        updateForegournd();
        playBreakAnimation(BreakKind::Ice1, points, true, JEWEL_EMPTY);
        playEffect("ice_break.mp3");
        return;
    case FG_ICE2:
        updateForegournd();
        playBreakAnimation(BreakKind::Ice2, points, false, JEWEL_EMPTY);
        playEffect("ice_break.mp3");
        return;
    case FG_LOCK1:
    case FG_LOCK2:
        launchFlyingPiece("fg_lock1.png", 1.0f);
        updateForegournd();
        reachesBackground = false;
        playEffect("lock.mp3");
        // Freeing an item from its lock does not collect it. Without this return, an item with no
        // stone under it would fly off in the switch below.
        if (isTreasureItem(before.jewel)) return;
        break;
    default:
        break;
    }

    switch (before.jewel) {
    case JEWEL_STONE_LVL1:
        updateJewels();
        // The kind's digit does not follow the stone's level: level 1 plays Stone2 without a
        // label, level 2 plays Stone1 with one.
        playBreakAnimation(BreakKind::Stone2, points, false, JEWEL_EMPTY);
        playEffect("stone_break.mp3");
        return;
    case JEWEL_STONE_LVL2:
    case JEWEL_GLUE: {
        const bool glue = before.jewel == JEWEL_GLUE;
        updateJewels();
        playBreakAnimation(glue ? BreakKind::Glue : BreakKind::Stone1, points, true,
                           glue ? JEWEL_GLUE : JEWEL_STONE_LVL2);
        playEffect(glue ? "glue.mp3" : "stone_break.mp3");
        return;
    }
    case JEWEL_RING:
    case JEWEL_CROWN:
    case JEWEL_CUP:
        if (before.bg != BG_NONE) break; // the item stays; the blow goes to the stone under it
        // Reached only when the item had neither a cover nor a stone under it. The flight takes
        // its picture from `before`, as `square` already holds the state after the blow.
        launchTreasureFlight(before.jewel, points);
        updateJewels();
        playEffect("treasure_item.mp3");
        return;
    case JEWEL_EMPTY:
        // Reached again in the same turn for its lock or background: there is no jewel left
        // to break, so no break and no label for it.
        if (!reachesBackground) return;
        break;
    default:
        // A special's burst is played in addition to the colour break below, not instead of it.
        if (before.special == SPECIAL_THUNDER_HORIZONTAL || before.special == SPECIAL_THUNDER_VERTICAL)
            playBreakAnimation(BreakKind::SpecialBurst, points, true, before.jewel);
        else if (before.special == SPECIAL_COLORS)
            playBreakAnimation(BreakKind::ColorsBurst, points, true, before.jewel);
        playBreakAnimation(BreakKind::ColourBreak, points, true, before.jewel);
        updateJewels();
        if (!reachesBackground) return;
        break;
    }

    // The old background chooses the piece that flies off, while updateBackground draws what
    // `after` left. With no stone there is no sound either.
    switch (before.bg) {
    case BG_STONE2:
        launchFlyingPiece("bg_stone2.jpg", 1.2f);
        break;
    case BG_STONE1:
        launchFlyingPiece("bg_stone1.png", 1.2f);
        break;
    default:
        return;
    }
    updateBackground();
    playEffect("stone_bg.mp3");
}

// `labelType` also supplies the colour word of the frame names, so it matters for a ColourBreak
// even without a label. `score` is used only with one.
void Cell::playBreakAnimation(BreakKind kind, int score, bool withLabel, JEWEL_TYPE labelType) {
    eng::Node* layer = sceneLayer(GameScene::kAnimationLayerTag);
    if (layer == nullptr) return;
    // The enum value is the row number, so a new kind needs its row at the same place in kBreaks.
    const BreakAnimation& anim = kBreaks[static_cast<int>(kind)];
    std::string prefix = breakPrefix(anim, labelType);
    eng::Ptr<eng::Sprite> sprite =
        eng::Sprite::createFromFrame(prefix + std::to_string(anim.firstFrame) + ".png");
    sprite->setPosition(position());
    // Hidden until the action's first step, a ScaleTo of no duration, sets the final scale.
    sprite->setScale(0);
    layer->addChild(sprite);
    if (withLabel) layer->addChild(createScoreLabel(score, labelType, 0));

    eng::Ptr<eng::Action> frames =
        playFrames(prefix, anim.firstFrame + 1, anim.lastFrame, anim.secondsPerFrame);
    if (kind == BreakKind::ColorsBurst) {
        // Two copies of the burst, the second a frame behind, read as one richer sparkle.
        eng::Ptr<eng::Action> echo = eng::Sequence::create(
            {eng::Delay::create(0.1f),
             playFrames(prefix, anim.firstFrame + 1, anim.lastFrame, anim.secondsPerFrame)});
        // The frames take 5 * 0.1 = 0.5 s and the delayed echo ends at 0.6 s. The Spawn lasts as
        // long as the longer one, so the sprite is removed after both.
        frames = eng::Spawn::create({frames, echo});
    }
    sprite->runAction(
        eng::Sequence::create({eng::ScaleTo::create(0, anim.finalScale), frames, finish(this)}));
}

void Cell::launchFlyingPiece(const std::string& picture, float moveSeconds) {
    eng::Node* layer = sceneLayer(GameScene::kAnimationLayerTag);
    if (layer == nullptr) return;
    // Both draws come from the view's stream, not from the game's, which deals and plays the
    // board.
    rules::RandomSource& looks = scene_random::visualStream();
    float side = looks.below(2) == 0 ? 1.0f : -1.0f;
    float lift = static_cast<float>(looks.below(5));
    eng::Ptr<eng::Sprite> piece = eng::Sprite::createFromFrameOrFile(picture);
    piece->setPosition(position());
    piece->setScale(0);
    layer->addChild(piece);
    // These are offsets from the cell: side 1 and lift 4 give a first control point of (200, 180),
    // side -1 and lift 0 give (-200, 100). The last point is the end of the path.
    eng::BezierPath hop{{200 * side, 100 + 20 * lift}, {0, 0}, {480 * side, -(visibleOrgin.y + 960)}};
    // The spin makes two full turns in 1.2 s. A lock's move takes only 1.0 s, so its piece is
    // removed when the spin ends.
    piece->runAction(eng::Sequence::create({
        eng::ScaleTo::create(0, 1.0f),
        eng::Spawn::create({eng::RotateBy::create(1.2f, 720), eng::BezierBy::create(moveSeconds, hop)}),
        finish(this),
    }));
}

void Cell::launchTreasureFlight(JEWEL_TYPE item, int score) {
    eng::Node* layer = sceneLayer(GameScene::kAnimationLayerTag);
    if (layer == nullptr) return;
    eng::Vec2 pos = position();
    eng::Ptr<eng::Sprite> flyer = eng::Sprite::createFromFrameOrFile(treasurePicture(item));
    flyer->setPosition(pos);
    flyer->setScale(0);
    layer->addChild(flyer);
    // The ring's type is passed for the label whichever item flies; only the picture differs by
    // item.
    layer->addChild(createScoreLabel(score, JEWEL_RING, 0));
    // Unlike the hop's offsets, these are positions on the layer. The curve first dips 100 down
    // and 50 towards the middle, x = 320: from (357.5, 292.5) the lead is (307.5, 192.5).
    eng::Vec2 lead = pos.x > 320 ? eng::Vec2(pos.x - 50, pos.y - 100) : eng::Vec2(pos.x + 50, pos.y - 100);
    flyer->runAction(eng::Sequence::create({
        eng::ScaleTo::create(0, 1.0f),
        eng::BezierTo::create(1.0f, {lead, {0, 0}, {480, 960}}),
        finish(this),
    }));
}
