// The pictures of a cell: which frame and overlay each occupant shows, overlays restored after a
// swap, the floating score, background and foreground.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "board/JewelSprite.h"
#include "engine/ui/Label.h"

namespace displaytest {
namespace {

// Builds single cells on a running scene and checks the sprites, overlays, labels and actions
// their squares lead to. A test sets fields of the cell's square, calls one of the cell's update
// or resume methods, then reads the children back by frame name. Changing the square alone is not
// enough: the picture follows at the next call. Timed effects are checked by running the scene for
// a given time between expectations.
class CellVisualsTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        root = eng::Scene::create();
        eng::Director::instance().runScene(root);
    }

    /// A cell at (2, 3) on the running scene showing the given occupant.
    Cell* cellWith(JEWEL_TYPE type, JEWEL_SPECIAL_TYPE special) {
        auto cell = Cell::create();
        cell->row = 2;
        cell->col = 3;
        // Column 3 gives x 282.5 and row 2 gives y 292.5. The column drives x and the row drives
        // y.
        cell->setPosition(3 * 75 + 57.5f, 2 * 75 + 142.5f);
        cell->square.jewel = type;
        cell->square.special = special;
        root->addChild(cell);
        cell->updateJewels();
        // The raw pointer stays good after the local handle goes because the scene holds the cell
        // as a child. Tests must not use it once the cell has left the scene.
        return cell.get();
    }
};

// One row of the picture table. A row with an empty frame ends at the check for no sprite, so its
// overlay fields are not read; overlayZ counts only when an overlay is named.
struct PictureCase {
    JEWEL_TYPE type;
    JEWEL_SPECIAL_TYPE special;
    const char* frame;   // empty: no jewel sprite at all
    const char* overlay; // first frame of the looping overlay, empty when none
    int overlayZ;
};

// Builds a new cell for each row and looks only under that cell's own sprite, so cells left on the
// scene by earlier rows do not disturb the counts.
TEST_F(CellVisualsTest, EachOccupantShowsItsFrameAndOverlay) {
    const PictureCase cases[] = {
        {JEWEL_RED, SPECIAL_NONE, "jewel_red.png", "", 0},
        {JEWEL_AQUA, SPECIAL_NONE, "jewel_aqua.png", "", 0},
        {JEWEL_VIOLET, SPECIAL_BOMB, "jewel_bomb_violet.png", "anim_jewel_bomb_action_top_1.png", 1},
        {JEWEL_GREEN, SPECIAL_THUNDER_HORIZONTAL, "jewel_green_h.png", "anim_jewel_h_1.png", -1},
        {JEWEL_YELLOW, SPECIAL_THUNDER_VERTICAL, "jewel_yellow_v.png", "anim_jewel_v_1.png", -1},
        {JEWEL_BLUE, SPECIAL_COLORS, "jewel_colors.png", "anim_jewel_colors_1.png", 1},
        {JEWEL_COLORS, SPECIAL_COLORS, "jewel_colors.png", "anim_jewel_colors_1.png", 1},
        {JEWEL_RED, SPECIAL_ICE_BOMB, "jewel_ice_bomb_red.png", "anim_jewel_ice_bomb_1.png", 1},
        {JEWEL_GLUE, SPECIAL_NONE, "jewel_glue_1.png", "", 0},
        {JEWEL_STONE_LVL2, SPECIAL_NONE, "jewel_stone_lvl2.png", "", 0},
        {JEWEL_STONE_LVL1, SPECIAL_NONE, "jewel_stone_lvl1.png", "", 0},
        {JEWEL_CROWN, SPECIAL_NONE, "jewel_crown.png", "", 0},
        // Nothing to show: an empty cell (even with a leftover colours special), a colours
        // occupant without its special, and a special on something that is not a colour.
        {JEWEL_EMPTY, SPECIAL_COLORS, "", "", 0},
        {JEWEL_EMPTY, SPECIAL_NONE, "", "", 0},
        {JEWEL_COLORS, SPECIAL_NONE, "", "", 0},
        {JEWEL_CUP, SPECIAL_BOMB, "", "", 0},
        {JEWEL_STONE_LVL1, SPECIAL_THUNDER_VERTICAL, "", "", 0},
    };
    // Type and special are tested as a pair because neither settles the picture alone: red shows
    // jewel_red.png when plain but jewel_ice_bomb_red.png with the ice bomb special.
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " special " << c.special);
        Cell* cell = cellWith(c.type, c.special);
        if (*c.frame == '\0') {
            EXPECT_FALSE(cell->jewelSprite);
            continue;
        }
        // Must be an ASSERT: the lines below dereference the sprite, and a null one would crash
        // the run instead of failing this test.
        ASSERT_TRUE(cell->jewelSprite);
        EXPECT_EQ(cell->jewelSprite->parent(), cell);
        EXPECT_EQ(cell->jewelSprite->zOrder(), 1);
        EXPECT_EQ(frameOf(cell->jewelSprite.get()), c.frame);
        const auto overlays = childrenShowing(cell->jewelSprite.get(), c.overlay);
        if (*c.overlay == '\0') {
            // Counts all children, not just those with a known frame, so a stray overlay of
            // another kind fails as well.
            EXPECT_EQ(cell->jewelSprite->childCount(), 0u);
        } else {
            ASSERT_EQ(overlays.size(), 1u);
            EXPECT_EQ(overlays[0]->zOrder(), c.overlayZ);
            EXPECT_EQ(overlays[0]->numberOfRunningActions(), 1u) << "the overlay loops";
        }
    }
}

TEST_F(CellVisualsTest, OverlayPlacement) {
    Cell* bomb = cellWith(JEWEL_RED, SPECIAL_BOMB);
    // The size is set before the overlay is rebuilt, so the expected position of (70, 70) belongs
    // to an 80 by 80 sprite. The single match afterwards also shows that the fuse made by cellWith
    // was replaced, not doubled.
    bomb->jewelSprite->setContentSize({80, 80});
    bomb->resumeJewelAnimation();
    const auto fuse = childrenShowing(bomb->jewelSprite.get(), "anim_jewel_bomb_action_top_1.png");
    ASSERT_EQ(fuse.size(), 1u);
    EXPECT_FLOAT_EQ(fuse[0]->position().x, 70);
    EXPECT_FLOAT_EQ(fuse[0]->position().y, 70);
    EXPECT_FLOAT_EQ(fuse[0]->scale(), 0.5f);

    Cell* iceBomb = cellWith(JEWEL_BLUE, SPECIAL_ICE_BOMB);
    EXPECT_NE(iceBomb->jewelSprite->childByTag(1000), nullptr);

    Cell* glue = cellWith(JEWEL_GLUE, SPECIAL_NONE);
    EXPECT_EQ(glue->jewelSprite->numberOfRunningActions(), 1u) << "glue loops on the sprite itself";
}

TEST_F(CellVisualsTest, OverlaysComeBackAfterASwapAndClocksToo) {
    const JEWEL_SPECIAL_TYPE specials[] = {SPECIAL_BOMB, SPECIAL_THUNDER_HORIZONTAL, SPECIAL_THUNDER_VERTICAL,
                                           SPECIAL_COLORS, SPECIAL_ICE_BOMB};
    for (JEWEL_SPECIAL_TYPE special : specials) {
        SCOPED_TRACE(special);
        Cell* cell = cellWith(JEWEL_GREEN, special);
        // Takes the overlay's name from the sprite before anything is stopped. front() needs a
        // child, so a special added to this list must have an overlay, and it must be the first
        // child.
        const std::string overlay = frameOf(cell->jewelSprite->children().front().get());
        // Re-parenting during a swap stops the loops; the rebuild gives exactly one running loop.
        cell->jewelSprite->children().front()->stopAllActions();
        cell->resumeJewelAnimation();
        const auto found = childrenShowing(cell->jewelSprite.get(), overlay);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->numberOfRunningActions(), 1u);
    }

    Cell* clock = cellWith(JEWEL_RED, SPECIAL_NONE);
    // The bonus time is set after the cell was built, so the clock can only come from the resume
    // call that follows.
    clock->square.bonusTime = 5;
    clock->resumeJewelAnimation();
    const auto clocks = childrenShowing(clock->jewelSprite.get(), "jewel_clock_1.png");
    ASSERT_EQ(clocks.size(), 1u);
    // A second call must leave one clock, not two: resuming rebuilds the clock instead of adding
    // to what is there.
    clock->resumeJewelAnimation();
    EXPECT_EQ(childrenShowing(clock->jewelSprite.get(), "jewel_clock_1.png").size(), 1u);
}

// Follows the number through three paths: direct updates, a resume that keeps the jewel's picture
// going, and a full rebuild. The count lives in the square, which is why it survives the label
// being made again.
TEST_F(CellVisualsTest, AnIceBombsLabelShowsItsCounterThroughSwapsAndRebuilds) {
    Cell* cell = cellWith(JEWEL_RED, SPECIAL_ICE_BOMB);
    ASSERT_TRUE(cell->iceBombLabel);
    EXPECT_EQ(cell->iceBombLabel->string(), "5");
    EXPECT_EQ(cell->iceBombLabel->parent(), cell->jewelSprite.get());
    cell->showIceBombCount(4);
    cell->showIceBombCount(3);
    EXPECT_EQ(cell->iceBombLabel->string(), "3");
    cell->showIceBombCount(0);
    EXPECT_EQ(cell->iceBombLabel->string(), "3") << "at 0 it goes off: the label keeps its last number";
    // Puts the count back to 3 after the 0 above. The test never writes iceBombCounter itself
    // before expecting 3 in it below, so this call must store the number as well as show it.
    cell->showIceBombCount(3);

    cell->resumeJewelAnimation();
    EXPECT_EQ(cell->square.iceBombCounter, 3);
    EXPECT_EQ(cell->iceBombLabel->parent(), cell->jewelSprite.get());
    EXPECT_EQ(cell->iceBombLabel->string(), "3");
    EXPECT_EQ(childrenShowing(cell->jewelSprite.get(), "anim_jewel_ice_bomb_1.png").size(), 1u);

    cell->updateJewels();
    // The label is read from the cell again after the rebuild, since an earlier pointer to it may
    // no longer be the one shown. It must carry on at 3 and not restart at 5.
    ASSERT_TRUE(cell->iceBombLabel);
    EXPECT_EQ(cell->iceBombLabel->string(), "3");
    // A new bomb of a refill counts 6 so that its first turn's end shows 5.
    cell->square.iceBombCounter = 6;
    cell->updateJewels();
    EXPECT_EQ(cell->iceBombLabel->string(), "5");
}

TEST_F(CellVisualsTest, RebuildDropsTheOldPictureWhereverItIs) {
    Cell* cell = cellWith(JEWEL_RED, SPECIAL_NONE);
    // A second owner keeps the old sprite alive after the cell lets go of it, so that its parent
    // can still be checked at the end.
    eng::Ptr<JewelSprite> old = cell->jewelSprite;
    auto detached = eng::Layer::create();
    root->addChild(detached);
    // Moves the sprite under another layer, so removing the cell's own children would miss it. The
    // rebuild has to detach it from whatever parent it has at that moment.
    old->removeFromParentAndCleanup(false);
    detached->addChild(old);
    cell->square.jewel = JEWEL_EMPTY;
    cell->updateJewels();
    EXPECT_EQ(old->parent(), nullptr);
    EXPECT_FALSE(cell->jewelSprite);
}

// The special is given to a plain cell after it was built, then the animated update swaps the
// frame at once and pulses the sprite: scale 1.5 after 0.4, and back to 1 after 0.8.
TEST_F(CellVisualsTest, PulseOfABonusSpecial) {
    Cell* cell = cellWith(JEWEL_RED, SPECIAL_NONE);
    cell->square.special = SPECIAL_THUNDER_VERTICAL;
    cell->updateJewelsWithAnimation();
    EXPECT_EQ(frameOf(cell->jewelSprite.get()), "jewel_red_v.png");
    run(0.4);
    EXPECT_NEAR(cell->jewelSprite->scale(), 1.5f, 1e-4);
    run(0.4);
    EXPECT_FLOAT_EQ(cell->jewelSprite->scale(), 1.0f);
}

// Checks the font chosen for a type, then one label's life from its delay to its removal. The
// first loop's labels are never added to a parent; only their font matters.
TEST_F(CellVisualsTest, FloatingScoreFontAndTimeline) {
    struct FontCase {
        JEWEL_TYPE type;
        const char* font;
    };
    const FontCase fonts[] = {{JEWEL_VIOLET, "game_score_violet.fnt"},
                              {JEWEL_RED, "game_score_red.fnt"},
                              {JEWEL_RING, "game_num.fnt"},
                              {JEWEL_STONE_LVL2, "game_num.fnt"},
                              {JEWEL_EMPTY, "game_num.fnt"}};
    Cell* cell = cellWith(JEWEL_RED, SPECIAL_NONE);
    for (const FontCase& f : fonts) {
        auto label = cell->createScoreLabel(60, f.type, 0);
        // Compares addresses, so it relies on load returning the same font object for the same
        // name.
        EXPECT_EQ(label->font(), eng::BitmapFont::load(f.font).get()) << f.font;
    }

    auto layer = eng::Layer::create();
    root->addChild(layer);
    auto label = cell->createScoreLabel(120, JEWEL_GREEN, 0.3f);
    layer->addChild(label);
    EXPECT_EQ(label->string(), "120");
    EXPECT_EQ(label->position(), cell->position());
    // With a delay of 0.3 the label is still at scale 0 after 0.25 and at full scale after 0.35.
    // By 1.85 it has risen 50 and removed itself from the layer; the local handle keeps it
    // readable after that.
    run(0.25);
    EXPECT_FLOAT_EQ(label->scale(), 0);
    run(0.1);
    EXPECT_FLOAT_EQ(label->scale(), 1);
    run(1.5);
    EXPECT_EQ(label->parent(), nullptr);
    EXPECT_NEAR(label->position().y, cell->position().y + 50, 1e-3);
}

TEST_F(CellVisualsTest, BackgroundAndForegroundPictures) {
    Cell* cell = cellWith(JEWEL_RED, SPECIAL_NONE);
    const std::pair<CELL_BG_TYPE, const char*> backgrounds[] = {{BG_STONE2, "bg_stone2.jpg"},
                                                                {BG_STONE1, "bg_stone1.png"}};
    // Reuses one cell for all the pictures, so each update has to replace the sprite of the one
    // before.
    for (const auto& [bg, frame] : backgrounds) {
        cell->square.bg = bg;
        cell->updateBackground();
        EXPECT_EQ(frameOf(cell->bgSprite.get()), frame);
        EXPECT_EQ(cell->bgSprite->zOrder(), 0);
    }
    const std::pair<CELL_FG_TYPE, const char*> foregrounds[] = {{FG_ICE2, "fg_ice2.png"},
                                                                {FG_ICE1, "fg_ice1.png"},
                                                                {FG_LOCK2, "fg_lock2.png"},
                                                                {FG_LOCK1, "fg_lock1.png"}};
    for (const auto& [fg, frame] : foregrounds) {
        cell->square.fg = fg;
        cell->updateForegournd();
        EXPECT_EQ(frameOf(cell->fgSprite.get()), frame);
        // Children's orders are 0 for the background, 1 for the jewel and 2 here, which keeps the
        // jewel between the two.
        EXPECT_EQ(cell->fgSprite->zOrder(), 2);
    }
    cell->square.bg = BG_NONE;
    cell->square.fg = FG_NONE;
    cell->updateBackground();
    cell->updateForegournd();
    EXPECT_FALSE(cell->bgSprite);
    EXPECT_FALSE(cell->fgSprite);
    // Two backgrounds and four foregrounds were shown in turn, so any sprite left behind by a
    // replacement would raise this count above 1.
    EXPECT_EQ(cell->childCount(), 1u) << "only the jewel is left";
}

} // namespace
} // namespace displaytest
