// A cell as the view of a square: where it sits, which touches it takes, and its end-of-action
// call-back.
#include <gtest/gtest.h>

#include "board/Cell.h"
#include "board/JewelSprite.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "support/GameEnvironment.h"

namespace {

using lumora_test::GameEnvironment;

// The square is filled in before init, which places the cell from the row and column and takes the
// square with it. The defaults give an uncovered, ordinary jewel at row 0, column 0.
eng::Ptr<Cell> makeCell(JEWEL_TYPE type, JEWEL_SPECIAL_TYPE special = SPECIAL_NONE, CELL_FG_TYPE fg = FG_NONE,
                        int row = 0, int col = 0) {
    eng::Ptr<Cell> cell = Cell::create();
    rules::Square square;
    square.exists = true;
    square.jewel = type;
    square.special = special;
    square.fg = fg;
    cell->init(row, col, square);
    return cell;
}

} // namespace

TEST(Cell, SitsOnItsSquareAndTakesTouchesOnlyOnAnUncoveredJewel) {
    GameEnvironment env;
    eng::Ptr<eng::Scene> scene = eng::Scene::create();
    eng::Ptr<Cell> plain = makeCell(JEWEL_RED, SPECIAL_NONE, FG_NONE, 3, 5);
    scene->addChild(plain);
    // The column drives x and the row drives y: column 5 gives 5 * 75 + 57.5 = 432.5, row 3 gives
    // 3 * 75 + 142.5 = 367.5.
    EXPECT_EQ(plain->position(), eng::Vec2(5 * 75 + 57.5f, 3 * 75 + 142.5f));
    ASSERT_TRUE(plain->jewelSprite);

    // This world point is reused for the covered cell and the stone below. They sit on the same
    // square of the same scene, so a refused touch there can only come from what the cell holds.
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

TEST(Cell, EndOfActionCallbackTidiesUp) {
    GameEnvironment env;
    eng::Ptr<Cell> cell = makeCell(JEWEL_RED);
    // The local pointer keeps the node alive after the cell lets go of it, so its parent can still
    // be read.
    eng::Ptr<eng::Node> piece = eng::Node::create();
    cell->addChild(piece, 5);
    cell->onActionCompleted(piece.get());
    EXPECT_EQ(piece->parent(), nullptr);
    cell->onActionCompleted(nullptr);
}
