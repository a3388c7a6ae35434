// Recorded paths played back: the length of each kind of step, and where the sprite ends.
#include "BoardFixture.h"

namespace boardtest {
namespace {

struct PathCase {
    const char* name;
    std::vector<GridPoint> path;
    float startY; // a new jewel's height above its final cell when the path is played
    float seconds;
};

class PathTest : public BoardTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathTest, StepsTakeTheirExactTimeAndEndAtTheCellCentre) {
    const PathCase& c = GetParam();
    eng::Ptr<eng::Scene> scene = eng::Scene::create();
    eng::Director::instance().runScene(scene);
    eng::Ptr<JewelSprite> sprite = JewelSprite::create("jewel_red.png");
    scene->addChild(sprite);
    // Placed so that, like a jewel that changed cells, it has not moved on screen yet; a new
    // jewel waits `startY` above its final cell.
    const GridPoint& first = c.path.front();
    const GridPoint& last = c.path.back();
    if (first == JewelSprite::kSpawnPoint)
        sprite->setPosition(0, c.startY);
    else
        sprite->setPosition((first.col - last.col) * kSquareSize, (first.row - last.row) * kSquareSize);
    for (const GridPoint& p : c.path)
        sprite->addSwapPoint(p);

    EXPECT_NEAR(sprite->runSwapActions(), c.seconds, 1e-5);
    EXPECT_NEAR(sprite->lastMoveDuration, c.seconds, 1e-5);
    EXPECT_TRUE(sprite->swapPath.empty());
    advance(c.seconds + 0.02);
    EXPECT_NEAR(sprite->position().x, 0, 1e-3);
    EXPECT_NEAR(sprite->position().y, 0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathTest,
    ::testing::Values(PathCase{"TwoRowsDown", {{2, 0}, {1, 0}, {0, 0}}, 0, 0.3f},
                      PathCase{"RowThenDiagonal", {{2, 1}, {1, 1}, {0, 0}}, 0, 0.36f},
                      PathCase{"NewJewelOneSquareAbove", {JewelSprite::kSpawnPoint, {9, 3}}, 75, 0.1f},
                      PathCase{
                          "NewJewelThenFall", {JewelSprite::kSpawnPoint, {9, 3}, {8, 3}}, 150, 0.1f + 0.15f},
                      PathCase{"OnlyItsOwnCell", {{4, 4}}, 0, 0.0f}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST_F(BoardTest, HintWobbleStopsUpright) {
    eng::Ptr<eng::Scene> scene = eng::Scene::create();
    eng::Director::instance().runScene(scene);
    eng::Ptr<JewelSprite> sprite = JewelSprite::create("jewel_red.png");
    scene->addChild(sprite);
    sprite->runRecommendAction();
    advance(0.2);
    EXPECT_LT(sprite->rotation(), -1.0f);
    sprite->stopRecommendAction();
    EXPECT_EQ(sprite->rotation(), 0.0f);
    advance(0.5);
    EXPECT_EQ(sprite->rotation(), 0.0f);
    sprite->runRecommendAction();
    advance(0.2);
    EXPECT_LT(sprite->rotation(), -1.0f) << "a second hint wobbles again";
}

} // namespace
} // namespace boardtest
