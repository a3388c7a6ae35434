// Board set-up: the centring of the used squares, the frame pieces around them, the stones count
// shown and the cells' layering, and the view's clock driving the core's time limit.
#include "BoardFixture.h"

namespace boardtest {
namespace {

struct CentreCase {
    const char* name;
    std::vector<std::string> shape;
    float x, y;
};

class CentreTest : public BoardTest, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(CentreTest, UsedSquaresAreCentredOnWholeUnits) {
    const CentreCase& c = GetParam();
    visibleOrgin = {0, 0};
    build(c.shape);
    EXPECT_EQ(game().tileLayer->position(), eng::Vec2(c.x, c.y));
    EXPECT_EQ(game().borderLayer->position(), eng::Vec2(c.x, c.y));
    EXPECT_EQ(game().jewelLayer->position(), eng::Vec2(c.x, c.y));
    EXPECT_EQ(game().animationLayer->position(), eng::Vec2(c.x, c.y));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CentreTest,
    ::testing::Values(CentreCase{"FullBoard", fullBoard(), 0, 0},
                      CentreCase{"ColumnsOneToSix", {".000000."}, 0, 337},
                      CentreCase{"ColumnsZeroToSix", {"0000000."}, 37, 337},
                      CentreCase{
                          "RowsTwoToSeven", {"00000000", "0", "0", "0", "0", "00000000", "", ""}, 0, 0}),
    [](const ::testing::TestParamInfo<CentreCase>& info) { return std::string(info.param.name); });

size_t piecesNamed(GameScene& g, float rotation, int z) {
    size_t n = 0;
    for (const auto& child : g.borderLayer->children())
        n += child->rotation() == rotation && child->zOrder() == z;
    return n;
}

TEST_F(BoardTest, LoneSquareGetsFourBordersAndFourOuterCorners) {
    build({"0"});
    EXPECT_EQ(game().borderLayer->childCount(), 8u);
    EXPECT_EQ(piecesNamed(game(), 90, 1), 2u);
    EXPECT_EQ(piecesNamed(game(), 0, 1), 2u);
    for (float rotation : {180.0f, 90.0f, -90.0f, 0.0f})
        EXPECT_EQ(piecesNamed(game(), rotation, 2), 1u) << rotation;
}

TEST_F(BoardTest, FrameTurnsRoundADiagonalNeighbour) {
    // (0,0) and (1,1): each square is alone on its sides, and each sees the other across a corner.
    build({".0", "0."});
    const size_t alone = 8;
    EXPECT_EQ(game().borderLayer->childCount(), 2 * alone + 2);
}

TEST_F(BoardTest, ShowingTheBoardShowsTheStonesCountAndLayersItsCells) {
    std::vector<lumora_test::CellEntry> entries = lumora_test::cellsFromPicture({"0b00", "0000"});
    entries[0].bgType = 1;
    entries[2].bgType = 2;
    entries[5].bgType = 1;
    buildFromEntries(entries, {}, {{"moves", 20}, {"numOfColors", 4}, {"mode", 1}});
    EXPECT_EQ(game().shown.stonesTotal, 3);
    EXPECT_EQ(cell(1, 0)->parent(), game().jewelLayer.get());
    EXPECT_EQ(cell(1, 0)->zOrder(), 9);
    EXPECT_EQ(cell(0, 0)->zOrder(), 10);
}

TEST_F(BoardTest, TheViewsFramesDriveTheCoresTimeLimit) {
    build({"0"}, {}, {{"time", 60}, {"numOfColors", 4}});
    game().update(0.5f);
    EXPECT_EQ(game().shown.timeLeft, 60);
    game().update(0.5f);
    EXPECT_EQ(game().shown.timeLeft, 59) << "a second of play has passed";
    // A long frame takes off every whole second it spans, at once.
    game().update(2.5f);
    EXPECT_EQ(game().shown.timeLeft, 57);
    EXPECT_DOUBLE_EQ(core().now(), game().viewClock);
    EXPECT_EQ(game().limitLabel, nullptr) << "no HUD here: the values alone";
}

} // namespace
} // namespace boardtest
