// What the level scene shows of one blow to a cell, handed to it as the core reports it: the
// sound of the layer that broke and when it plays, the break of a destroyed jewel, what a second
// blow on an emptied square shows, and which way flying pieces leave.
#include "BoardFixture.h"

namespace boardtest {
namespace {

/// A square of the given layers (for the blows the view is handed).
rules::Square layers(CELL_FG_TYPE fg, JEWEL_TYPE jewel, CELL_BG_TYPE bg,
                     JEWEL_SPECIAL_TYPE special = SPECIAL_NONE) {
    rules::Square s;
    s.exists = true;
    s.fg = fg;
    s.jewel = jewel;
    s.bg = bg;
    s.special = special;
    return s;
}

class CellHitView : public BoardTest {
  protected:
    /// Hands the view one blow on (row, col), as the core reports it: the square as the blow
    /// found it and as it left it, shown `delay` seconds from now.
    void showHit(int row, int col, const rules::Square& before, const rules::Square& after, float delay) {
        rules::Event hit;
        hit.kind = rules::EventKind::Hit;
        hit.pos = {row, col};
        hit.value = 50;
        hit.before = before;
        hit.square = after;
        hit.delay = delay;
        hit.sequence = ++sequence;
        game().playEvents({hit}, game().viewClock);
    }
    uint64_t sequence = 1u << 20; // after anything the level's own game decided
};

// The sound of the layer a blow broke (which layer takes a blow is the rules' table).
struct LayerSound {
    const char* name;
    rules::Square before;
    rules::Square after;
    const char* sound;
};
void PrintTo(const LayerSound& c, std::ostream* os) {
    *os << c.name;
}

class LayerSoundTable : public CellHitView, public ::testing::WithParamInterface<LayerSound> {};

TEST_P(LayerSoundTable, TheBrokenLayerSoundsWhenTheBlowShows) {
    const LayerSound& c = GetParam();
    build({"0"}, {});
    setSquare(0, 0, [&](rules::Square& s) { s = c.before; });
    showHit(0, 0, c.before, c.after, 0.3f);
    advance(0.28);
    EXPECT_EQ(countEffect(c.sound), 0u) << "the sound waits for the delay";
    advance(0.04);
    EXPECT_EQ(countEffect(c.sound), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, LayerSoundTable,
    ::testing::Values(LayerSound{"ThinIce", layers(FG_ICE1, JEWEL_RED, BG_STONE1),
                                 layers(FG_NONE, JEWEL_RED, BG_STONE1), "ice_break.mp3"},
                      LayerSound{"ThickIce", layers(FG_ICE2, JEWEL_RED, BG_NONE),
                                 layers(FG_ICE1, JEWEL_RED, BG_NONE), "ice_break.mp3"},
                      LayerSound{"LockedJewelGoesWithTheLock", layers(FG_LOCK1, JEWEL_BLUE, BG_STONE2),
                                 layers(FG_NONE, JEWEL_EMPTY, BG_STONE2), "lock.mp3"},
                      LayerSound{"DoubleLock", layers(FG_LOCK2, JEWEL_BLUE, BG_NONE),
                                 layers(FG_LOCK1, JEWEL_EMPTY, BG_NONE), "lock.mp3"},
                      LayerSound{"LockedTreasureStays", layers(FG_LOCK1, JEWEL_CROWN, BG_NONE),
                                 layers(FG_NONE, JEWEL_CROWN, BG_NONE), "lock.mp3"},
                      LayerSound{"StoneFirstHit", layers(FG_NONE, JEWEL_STONE_LVL1, BG_STONE1),
                                 layers(FG_NONE, JEWEL_STONE_LVL2, BG_STONE1), "stone_break.mp3"},
                      LayerSound{"StoneSecondHit", layers(FG_NONE, JEWEL_STONE_LVL2, BG_STONE1),
                                 layers(FG_NONE, JEWEL_EMPTY, BG_STONE1), "stone_break.mp3"},
                      LayerSound{"Glue", layers(FG_NONE, JEWEL_GLUE, BG_STONE1),
                                 layers(FG_NONE, JEWEL_EMPTY, BG_STONE1), "glue.mp3"},
                      LayerSound{"ItemOnStoneStays", layers(FG_NONE, JEWEL_RING, BG_STONE2),
                                 layers(FG_NONE, JEWEL_RING, BG_STONE1), "stone_bg.mp3"},
                      LayerSound{"ItemWithoutStoneFlies", layers(FG_NONE, JEWEL_CUP, BG_NONE),
                                 layers(FG_NONE, JEWEL_EMPTY, BG_NONE), "treasure_item.mp3"},
                      LayerSound{"JewelOnTwoHitStone", layers(FG_NONE, JEWEL_GREEN, BG_STONE2),
                                 layers(FG_NONE, JEWEL_EMPTY, BG_STONE1), "stone_bg.mp3"}),
    [](const ::testing::TestParamInfo<LayerSound>& info) { return std::string(info.param.name); });

// Effect sprites (breaks, flying pieces) started at a cell's position on the animation layer.
size_t effectsAt(GameScene& g, const Cell* c) {
    size_t n = 0;
    for (const auto& child : g.animationLayer->children())
        n += dynamic_cast<eng::Sprite*>(child.get()) != nullptr &&
             child->position().distance(c->position()) < 0.5f;
    return n;
}

TEST_F(CellHitView, DestroyedJewelBreaksOnTheEffectLayerWhenTheBlowShows) {
    build({"0"}, {"V"});
    Cell* target = cell(0, 0);
    const rules::Square thunder = layers(FG_NONE, JEWEL_VIOLET, BG_NONE, SPECIAL_THUNDER_VERTICAL);
    setSquare(0, 0, [&](rules::Square& s) { s = thunder; });
    eng::Ptr<JewelSprite> sprite = target->jewelSprite;
    showHit(0, 0, thunder, layers(FG_NONE, JEWEL_EMPTY, BG_NONE), 0.2f);
    EXPECT_EQ(sprite->parent(), target) << "the picture stays until the blow shows";
    EXPECT_EQ(effectsAt(game(), target), 0u);
    advance(0.21);
    EXPECT_EQ(sprite->parent(), nullptr);
    EXPECT_FALSE(target->jewelSprite);
    // The thunder burst and the colour break.
    EXPECT_EQ(effectsAt(game(), target), 2u);
    advance(0.6);
    EXPECT_EQ(effectsAt(game(), target), 0u) << "every break removes itself";
}

TEST_F(CellHitView, SecondBlowOnAnEmptiedSquareShowsNoJewelBreak) {
    build({"0"}, {"R"});
    Cell* target = cell(0, 0);
    setSquare(0, 0, [](rules::Square& s) { s.bg = BG_STONE2; });
    showHit(0, 0, layers(FG_NONE, JEWEL_RED, BG_STONE2), layers(FG_NONE, JEWEL_EMPTY, BG_STONE1), 0);
    size_t shown = effectsAt(game(), target);
    showHit(0, 0, layers(FG_NONE, JEWEL_EMPTY, BG_STONE1), layers(FG_NONE, JEWEL_EMPTY, BG_NONE), 0);
    EXPECT_EQ(effectsAt(game(), target), shown + 1) << "only the flying stone, no jewel break";
}

TEST_F(CellHitView, FlyingPiecesLeaveToEitherSide) {
    build({"0"}, {"e"});
    Cell* target = cell(0, 0);
    bool sideSeen[2] = {false, false};
    for (int i = 0; i < 40; ++i) {
        showHit(0, 0, layers(FG_NONE, JEWEL_EMPTY, BG_STONE1), layers(FG_NONE, JEWEL_EMPTY, BG_NONE), 0);
        advance(0.5);
        for (const auto& child : game().animationLayer->children())
            sideSeen[child->position().x > target->position().x ? 1 : 0] = true;
        advance(0.8);
        ASSERT_TRUE(game().animationLayer->children().empty());
    }
    EXPECT_TRUE(sideSeen[0] && sideSeen[1]);
}

} // namespace
} // namespace boardtest
