// One blow to a cell, layer by layer: which layer takes it, what is left, which sound plays
// and when; and what a second blow on an emptied square shows.
#include "BoardFixture.h"

namespace boardtest {
namespace {

struct LayerCase {
    const char* name;
    CELL_FG_TYPE fg;
    JEWEL_TYPE jewel;
    CELL_BG_TYPE bg;
    int hits;
    CELL_FG_TYPE fgAfter;
    JEWEL_TYPE jewelAfter;
    CELL_BG_TYPE bgAfter;
    const char* lastSound; // played at the last hit's delay
};

class LayerTest : public BoardTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerTest, TheTopLayerTakesTheBlow) {
    const LayerCase& c = GetParam();
    build({"0"}, {});
    Cell* target = cell(0, 0);
    sq(target).fg = c.fg;
    sq(target).jewel = c.jewel;
    sq(target).bg = c.bg;
    refreshPictures();
    for (int i = 0; i < c.hits; ++i) {
        hitSquare(target, 0.3f, 50);
        if (i + 1 < c.hits) advance(0.3);
    }
    EXPECT_EQ(sq(target).fg, c.fgAfter);
    EXPECT_EQ(sq(target).jewel, c.jewelAfter);
    EXPECT_EQ(sq(target).bg, c.bgAfter);
    EXPECT_EQ(sq(target).bonusTime, 0);

    size_t before = countEffect(c.lastSound);
    advance(0.28);
    EXPECT_EQ(countEffect(c.lastSound), before) << "the sound waits for the delay";
    advance(0.04);
    EXPECT_EQ(countEffect(c.lastSound), before + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, LayerTest,
    ::testing::Values(
        LayerCase{"ThickIceTwice", FG_ICE2, JEWEL_RED, BG_STONE1, 2, FG_NONE, JEWEL_RED, BG_STONE1,
                  "ice_break.mp3"},
        LayerCase{"LockedJewelGoesWithTheLock", FG_LOCK1, JEWEL_BLUE, BG_STONE2, 1, FG_NONE, JEWEL_EMPTY,
                  BG_STONE2, "lock.mp3"},
        LayerCase{"DoubleLock", FG_LOCK2, JEWEL_BLUE, BG_NONE, 1, FG_LOCK1, JEWEL_EMPTY, BG_NONE, "lock.mp3"},
        LayerCase{"LockedTreasureStays", FG_LOCK1, JEWEL_CROWN, BG_NONE, 1, FG_NONE, JEWEL_CROWN, BG_NONE,
                  "lock.mp3"},
        LayerCase{"StoneFirstHit", FG_NONE, JEWEL_STONE_LVL1, BG_STONE1, 1, FG_NONE, JEWEL_STONE_LVL2,
                  BG_STONE1, "stone_break.mp3"},
        LayerCase{"StoneSecondHit", FG_NONE, JEWEL_STONE_LVL1, BG_STONE1, 2, FG_NONE, JEWEL_EMPTY, BG_STONE1,
                  "stone_break.mp3"},
        LayerCase{"Glue", FG_NONE, JEWEL_GLUE, BG_STONE1, 1, FG_NONE, JEWEL_EMPTY, BG_STONE1, "glue.mp3"},
        LayerCase{"ItemOnStoneStays", FG_NONE, JEWEL_RING, BG_STONE2, 1, FG_NONE, JEWEL_RING, BG_STONE1,
                  "stone_bg.mp3"},
        LayerCase{"ItemWithoutStoneFlies", FG_NONE, JEWEL_CUP, BG_NONE, 1, FG_NONE, JEWEL_EMPTY, BG_NONE,
                  "treasure_item.mp3"},
        LayerCase{"JewelOnTwoHitStone", FG_NONE, JEWEL_GREEN, BG_STONE2, 1, FG_NONE, JEWEL_EMPTY, BG_STONE1,
                  "stone_bg.mp3"}),
    [](const ::testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.name); });

// Effect sprites (breaks, flying pieces) started at a cell's position on the animation layer.
size_t effectsAt(GameScene& g, const Cell* c) {
    size_t n = 0;
    for (const auto& child : g.animationLayer->children())
        n += dynamic_cast<eng::Sprite*>(child.get()) != nullptr &&
             child->position().distance(c->position()) < 0.5f;
    return n;
}

TEST_F(BoardTest, DestroyedJewelBreaksOnTheEffectLayerWhenTheBlowShows) {
    build({"0"}, {"V"});
    Cell* target = cell(0, 0);
    sq(target).special = SPECIAL_THUNDER_VERTICAL;
    refreshPictures();
    eng::Ptr<JewelSprite> sprite = target->jewelSprite;
    hitSquare(target, 0.2f, 50);
    EXPECT_EQ(sq(target).special, SPECIAL_NONE) << "the rules' square is final at once";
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

TEST_F(BoardTest, SecondBlowOnAnEmptiedSquareShowsNoJewelBreak) {
    build({"0"}, {"R"});
    Cell* target = cell(0, 0);
    sq(target).bg = BG_STONE2;
    hitSquare(target, 0, 50);
    size_t shown = effectsAt(game(), target);
    hitSquare(target, 0, 50);
    EXPECT_EQ(sq(target).bg, BG_NONE);
    EXPECT_EQ(effectsAt(game(), target), shown + 1) << "only the flying stone, no jewel break";
}

TEST_F(BoardTest, FlyingPiecesLeaveToEitherSide) {
    build({"0"}, {"e"});
    Cell* target = cell(0, 0);
    bool sideSeen[2] = {false, false};
    for (int i = 0; i < 40; ++i) {
        sq(target).bg = BG_STONE1;
        hitSquare(target, 0, 0);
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
