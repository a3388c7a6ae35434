// The pictures of one cell: background, occupant with its looping overlay, foreground, the
// entrance of refilled jewels and the floating score of a cleared cell.
#include <cstdio>
#include <vector>

#include "board/Cell.h"
#include "board/JewelSprite.h"
#include "engine/core/Actions.h"
#include "engine/core/FrameAnimation.h"

namespace {

// Turns the logical contents of a cell's square into sprites. show() stores the square and
// rebuilds three layers from it: background at z 0, jewel at z 1 and foreground at z 2. The
// jewel's picture comes from jewelFrameName, and its looping overlays are children of the jewel
// sprite, so they move and disappear with it. The updaters read `square`, so it has to be set
// before they are called. These words are indexed by JEWEL_TYPE, which is valid only for types
// that pass isColorJewel.
const char* const kColorWords[] = {"red", "green", "blue", "yellow", "violet", "aqua"};

// Lets resumeJewelAnimation take the frost off an ice bomb without touching the sprite's other
// children.
constexpr int kFrostTag = 1000;

// The pattern must hold exactly one %s. A result longer than 63 characters would be cut, which
// would name a different frame.
std::string format(const char* pattern, const char* word) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, word);
    return text;
}

std::string numberedFrame(const char* prefix, int number) {
    return std::string(prefix) + std::to_string(number) + ".png";
}

// A looping frame animation of `prefix` + number + ".png" over `numbers`, forever.
eng::Ptr<eng::Action> loopFrames(const char* prefix, const std::vector<int>& numbers, float delay) {
    std::vector<std::string> names;
    for (int n : numbers)
        names.push_back(numberedFrame(prefix, n));
    return eng::RepeatForever::create(
        eng::PlayFrames::create(eng::FrameAnimation::fromFrameNames(names, delay, 1)));
}

// Describes one looping overlay. The sprite is created showing frame 1, so the loops start at
// frame 2; those that list 1 put it last to close the circle.
struct Overlay {
    const char* prefix;    // frame name prefix; the first frame is prefix + "1.png"
    std::vector<int> loop; // loop frame numbers, in order
    float delay;           // seconds per frame
    enum Place { TopRight, Centre, ClockSpot } place;
    float scale;
    int z;
    int tag;
};

const Overlay kFuse{"anim_jewel_bomb_action_top_", {2, 3, 4, 5, 1}, 0.3f, Overlay::TopRight, 0.5f, 1, -1};
const Overlay kHorizontalGlow{"anim_jewel_h_", {2, 3, 4, 1}, 0.15f, Overlay::Centre, 0.95f, -1, -1};
const Overlay kVerticalGlow{"anim_jewel_v_", {2, 3, 4, 1}, 0.15f, Overlay::Centre, 0.95f, -1, -1};
const Overlay kSparkle{"anim_jewel_colors_", {2, 3, 4, 5, 6, 1}, 0.15f, Overlay::Centre, 0.4f, 1, -1};
// Frame 1 is just the starting picture here: the loop runs 2 to 14 and does not return to it. It
// is the one overlay with its own tag, because it must be removable alone.
const Overlay kFrost{"anim_jewel_ice_bomb_",
                     {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
                     0.2f,
                     Overlay::Centre,
                     1.0f,
                     1,
                     kFrostTag};
const Overlay kClock{"jewel_clock_", {2, 3, 4, 5, 6, 7, 8}, 0.1f, Overlay::ClockSpot, 1.0f, 1, -1};

// Places the overlay relative to the jewel's content size, in the jewel's own coordinates. For a
// jewel 70 wide and 70 high, TopRight gives (60, 60), Centre (35, 35) and ClockSpot (33, 35).
void addOverlay(JewelSprite* jewel, const Overlay& overlay) {
    auto sprite = eng::Sprite::createFromFrame(numberedFrame(overlay.prefix, 1));
    const eng::Size size = jewel->contentSize();
    switch (overlay.place) {
    case Overlay::TopRight:
        sprite->setPosition(size.width - 10, size.height - 10);
        break;
    case Overlay::Centre:
        sprite->setPosition(size.width / 2, size.height / 2);
        break;
    case Overlay::ClockSpot:
        sprite->setPosition(size.width / 2 - 2, size.height / 2);
        break;
    }
    sprite->setScale(overlay.scale);
    sprite->runAction(loopFrames(overlay.prefix, overlay.loop, overlay.delay));
    jewel->addChild(sprite, overlay.z, overlay.tag);
}

// The looping overlay that marks a special; the glue blocker loops on the sprite itself.
void addSpecialOverlay(JewelSprite* jewel, JEWEL_TYPE type, JEWEL_SPECIAL_TYPE special) {
    switch (special) {
    case SPECIAL_BOMB:
        addOverlay(jewel, kFuse);
        break;
    case SPECIAL_THUNDER_HORIZONTAL:
        addOverlay(jewel, kHorizontalGlow);
        break;
    case SPECIAL_THUNDER_VERTICAL:
        addOverlay(jewel, kVerticalGlow);
        break;
    case SPECIAL_COLORS:
        addOverlay(jewel, kSparkle);
        break;
    case SPECIAL_ICE_BOMB:
        addOverlay(jewel, kFrost);
        break;
    case SPECIAL_NONE:
        if (type == JEWEL_GLUE) {
            // Up through the frames and back down, so the loop has no jump.
            jewel->runAction(
                loopFrames("jewel_glue_", {2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 0.15f));
        }
        break;
    }
}

// Swaps a layer picture for the one of `frame` (none when null) at z-order `z`.
void replacePicture(Cell& cell, eng::Ptr<eng::Sprite>& slot, const char* frame, int z) {
    // The old picture leaves the cell before the slot is reused, so calling this repeatedly does
    // not pile up sprites.
    if (slot) {
        slot->removeFromParentAndCleanup(true);
        slot.reset();
    }
    // With no frame the slot stays empty, which is how a cleared background or foreground
    // disappears.
    if (!frame) return;
    slot = eng::Sprite::createFromFrame(frame);
    cell.addChild(slot, z);
}

// Builds the occupant's picture with its overlay into the cell; false when it has none.
bool showNewJewel(Cell& cell) {
    const std::string frame = Cell::jewelFrameName(cell.square.jewel, cell.square.special);
    // An empty name means there is nothing to draw, either because the square is empty or because
    // the combination of type and special has no picture. jewelSprite is then left as it was, so
    // the caller clears it first.
    if (frame.empty()) return false;
    cell.jewelSprite = JewelSprite::create(frame);
    addSpecialOverlay(cell.jewelSprite.get(), cell.square.jewel, cell.square.special);
    // The sprite must already be stored in jewelSprite here: addClockOverlay works on that member
    // and does nothing while it is null.
    if (cell.square.special == SPECIAL_ICE_BOMB) cell.initIceBomb();
    if (cell.square.bonusTime > 0) cell.addClockOverlay();
    cell.addChild(cell.jewelSprite, 1);
    return true;
}

} // namespace

// Maps a type and special to a frame name, or to an empty string when there is no picture. A bomb,
// thunder or ice bomb needs a colour jewel, while SPECIAL_COLORS uses one picture for every type
// except JEWEL_EMPTY. A bomb on the first colour gives "jewel_bomb_red.png".
std::string Cell::jewelFrameName(JEWEL_TYPE type, JEWEL_SPECIAL_TYPE special) {
    const bool colour = isColorJewel(type);
    const char* word = colour ? kColorWords[type] : "";
    switch (special) {
    case SPECIAL_NONE:
        if (colour) return format("jewel_%s.png", word);
        switch (type) {
        case JEWEL_GLUE:
            return "jewel_glue_1.png";
        case JEWEL_STONE_LVL2:
            return "jewel_stone_lvl2.png";
        case JEWEL_STONE_LVL1:
            return "jewel_stone_lvl1.png";
        case JEWEL_RING:
            return "jewel_ring.png";
        case JEWEL_CROWN:
            return "jewel_crown.png";
        case JEWEL_CUP:
            return "jewel_cup.png";
        default:
            return "";
        }
    case SPECIAL_BOMB:
        return colour ? format("jewel_bomb_%s.png", word) : "";
    case SPECIAL_THUNDER_HORIZONTAL:
        return colour ? format("jewel_%s_h.png", word) : "";
    case SPECIAL_THUNDER_VERTICAL:
        return colour ? format("jewel_%s_v.png", word) : "";
    case SPECIAL_COLORS:
        return type != JEWEL_EMPTY ? "jewel_colors.png" : "";
    case SPECIAL_ICE_BOMB:
        return colour ? format("jewel_ice_bomb_%s.png", word) : "";
    }
    // Reached when `special` holds a value outside the cases above.
    return "";
}

// Any background other than the two stones passes a null frame, which removes the picture shown
// before.
void Cell::updateBackground() {
    const char* frame = square.bg == BG_STONE1   ? "bg_stone1.png"
                        : square.bg == BG_STONE2 ? "bg_stone2.jpg"
                                                 : nullptr;
    replacePicture(*this, bgSprite, frame, 0);
}

void Cell::updateForegournd() {
    const char* frame = nullptr;
    switch (square.fg) {
    case FG_ICE1:
        frame = "fg_ice1.png";
        break;
    case FG_ICE2:
        frame = "fg_ice2.png";
        break;
    case FG_LOCK1:
        frame = "fg_lock1.png";
        break;
    case FG_LOCK2:
        frame = "fg_lock2.png";
        break;
    case FG_NONE:
        break;
    }
    replacePicture(*this, fgSprite, frame, 2);
}

// Rebuilds the occupant from `square`, dropping the old sprite and its overlays even if the new
// square turns out to be empty.
void Cell::updateJewels() {
    if (jewelSprite) {
        // Wherever it is now: in this cell, or under the neighbour it is swapping with.
        jewelSprite->removeFromParentAndCleanup(true);
        jewelSprite.reset();
        // The counter label belongs to the old jewel, so its handle is dropped too; initIceBomb
        // runs again if the new occupant is an ice bomb.
        iceBombLabel.reset();
    }
    showNewJewel(*this);
}

// Entrance of a refilled jewel: it swells to 1.5 times its size and settles back at 1.0, taking
// 0.8 seconds. An empty square has no sprite to animate.
void Cell::updateJewelsWithAnimation() {
    updateJewels();
    if (!jewelSprite) return;
    jewelSprite->runAction(
        eng::Sequence::create({eng::ScaleTo::create(0.4f, 1.5f), eng::ScaleTo::create(0.4f, 1.0f)}));
}

void Cell::show(const rules::Square& shown) {
    square = shown;
    updateJewels();
    updateBackground();
    updateForegournd();
}

// Rebuilds the overlay loops on the existing sprite instead of replacing it, so the sprite keeps
// its place and parent.
void Cell::resumeJewelAnimation() {
    if (!jewelSprite) return;
    if (square.special == SPECIAL_ICE_BOMB) {
        // The counter label stays: only the frost loop is rebuilt.
        jewelSprite->removeChildByTag(kFrostTag, true);
    } else {
        jewelSprite->removeAllChildren(true);
    }
    // SPECIAL_NONE is skipped because for a glue blocker addSpecialOverlay would start another
    // loop on the sprite itself, which removing children does not stop.
    if (square.special != SPECIAL_NONE) addSpecialOverlay(jewelSprite.get(), square.jewel, square.special);
    if (square.bonusTime > 0) addClockOverlay();
}

void Cell::addClockOverlay() {
    if (jewelSprite) addOverlay(jewelSprite.get(), kClock);
}

// Builds the floating score but does not add it anywhere; that is up to the caller. It is placed
// at the cell's own position, so it belongs in the same coordinate space as the cell.
eng::Ptr<eng::BitmapLabel> Cell::createScoreLabel(int score, JEWEL_TYPE type, float delay) {
    const std::string font =
        isColorJewel(type) ? format("game_score_%s.fnt", kColorWords[type]) : "game_num.fnt";
    auto label = eng::BitmapLabel::create(std::to_string(score), font);
    label->setPosition(position());
    // Scale 0 hides the label until the delay has passed; the zero-length ScaleTo then makes it
    // appear at full size before it rises 50 units and fades over 1.5 seconds.
    label->setScale(0);
    // The callback holds this reference, so the cell is still there when the label finishes, even
    // if it has left the board.
    eng::Ptr<Cell> self(this);
    label->runAction(eng::Sequence::create({
        eng::Delay::create(delay),
        eng::ScaleTo::create(0, 1.0f),
        eng::Spawn::create({eng::MoveBy::create(1.5f, eng::Vec2(0, 50)), eng::FadeOut::create(1.5f)}),
        eng::CallbackWithNode::create([self](eng::Node* node) { self->onActionCompleted(node); }),
    }));
    return label;
}
