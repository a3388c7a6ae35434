// The questions the rules ask a cell (fall, swap, match, take glue, take a touch) for every kind
// of occupant and cover, and its end-of-action call-backs.
#include <gtest/gtest.h>

#include "board/Cell.h"
#include "board/JewelSprite.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "support/GameEnvironment.h"

namespace {

using lumora_test::GameEnvironment;

eng::Ptr<Cell> makeCell(JEWEL_TYPE type, JEWEL_SPECIAL_TYPE special = SPECIAL_NONE, CELL_FG_TYPE fg = FG_NONE,
                        int row = 0, int col = 0) {
    eng::Ptr<Cell> cell = Cell::create();
    cell->init(row, col, type, special, BG_NONE, fg);
    return cell;
}

} // namespace

TEST(Cell, AnswersTheRulesQuestionsForEveryOccupantAndCover) {
    GameEnvironment env;
    struct Case {
        const char* what;
        JEWEL_TYPE type;
        JEWEL_SPECIAL_TYPE special;
        CELL_FG_TYPE fg;
        bool shift, swap, match, glue;
    };
    const Case cases[] = {
        {"plain colour", JEWEL_BLUE, SPECIAL_NONE, FG_NONE, true, true, true, true},
        {"bomb", JEWEL_AQUA, SPECIAL_BOMB, FG_NONE, true, true, true, true},
        {"colours jewel", JEWEL_COLORS, SPECIAL_COLORS, FG_NONE, true, true, true, true},
        {"ice bomb", JEWEL_RED, SPECIAL_ICE_BOMB, FG_NONE, true, true, true, true},
        {"iced jewel", JEWEL_RED, SPECIAL_NONE, FG_ICE1, true, false, false, false},
        {"double ice", JEWEL_RED, SPECIAL_NONE, FG_ICE2, true, false, false, false},
        {"locked jewel", JEWEL_GREEN, SPECIAL_NONE, FG_LOCK1, false, false, true, false},
        {"double lock", JEWEL_GREEN, SPECIAL_NONE, FG_LOCK2, false, false, true, false},
        {"glue", JEWEL_GLUE, SPECIAL_NONE, FG_NONE, false, false, false, false},
        {"stone, two hits", JEWEL_STONE_LVL1, SPECIAL_NONE, FG_NONE, false, false, false, false},
        {"stone, one hit", JEWEL_STONE_LVL2, SPECIAL_NONE, FG_NONE, false, false, false, false},
        {"ring", JEWEL_RING, SPECIAL_NONE, FG_NONE, true, true, false, false},
        {"cup", JEWEL_CUP, SPECIAL_NONE, FG_NONE, true, true, false, false},
        {"iced crown", JEWEL_CROWN, SPECIAL_NONE, FG_ICE1, true, false, false, false},
        {"empty", JEWEL_EMPTY, SPECIAL_NONE, FG_NONE, false, false, false, false},
    };
    for (const Case& c : cases) {
        eng::Ptr<Cell> cell = makeCell(c.type, c.special, c.fg);
        EXPECT_EQ(cell->canShift(), c.shift) << c.what;
        EXPECT_EQ(cell->canSwap(), c.swap) << c.what;
        EXPECT_EQ(cell->canMatch(), c.match) << c.what;
        EXPECT_EQ(cell->canTransfromGlue(), c.glue) << c.what;
    }
}

TEST(Cell, SitsOnItsSquareAndTakesTouchesOnlyOnAnUncoveredJewel) {
    GameEnvironment env;
    eng::Ptr<eng::Scene> scene = eng::Scene::create();
    eng::Ptr<Cell> plain = makeCell(JEWEL_RED, SPECIAL_NONE, FG_NONE, 3, 5);
    scene->addChild(plain);
    EXPECT_EQ(plain->position(), eng::Vec2(5 * 75 + 57.5f, 3 * 75 + 142.5f));
    ASSERT_TRUE(plain->jewelSprite);

    const eng::Vec2 centre = plain->convertToWorldSpace(plain->jewelSprite->position());
    const float halfWidth = plain->jewelSprite->contentSize().width / 2;
    ASSERT_GT(halfWidth, 0);
    auto touchAt = [](eng::Vec2 p) { return eng::make<eng::Touch>(1, p, p); };
    EXPECT_TRUE(plain->touchInCell(touchAt(centre).get()));
    EXPECT_TRUE(plain->touchInCell(touchAt(centre + eng::Vec2(halfWidth - 1, 0)).get()));
    EXPECT_FALSE(plain->touchInCell(touchAt(centre + eng::Vec2(halfWidth + 1, 0)).get()));

    for (CELL_FG_TYPE fg : {FG_ICE1, FG_LOCK2}) {
        eng::Ptr<Cell> covered = makeCell(JEWEL_RED, SPECIAL_NONE, fg, 3, 5);
        scene->addChild(covered);
        EXPECT_FALSE(covered->touchInCell(touchAt(centre).get())) << "cover " << fg;
    }
    eng::Ptr<Cell> stone = makeCell(JEWEL_STONE_LVL1, SPECIAL_NONE, FG_NONE, 3, 5);
    scene->addChild(stone);
    EXPECT_FALSE(stone->touchInCell(touchAt(centre).get()));
}

TEST(Cell, EndOfActionCallbacksTidyUp) {
    GameEnvironment env;
    eng::Ptr<Cell> cell = makeCell(JEWEL_RED);
    eng::Ptr<eng::Node> piece = eng::Node::create();
    cell->addChild(piece, 5);
    cell->onActionCompleted(piece.get());
    EXPECT_EQ(piece->parent(), nullptr);
    cell->onActionCompleted(nullptr);

    // A cleared cell drops its old picture once its break has played.
    cell->jewelType = JEWEL_EMPTY;
    cell->onJewelsAnimCompleted();
    const bool pictureShown =
        cell->jewelSprite && cell->jewelSprite->parent() == cell.get() && cell->jewelSprite->isVisible();
    EXPECT_FALSE(pictureShown);
}
