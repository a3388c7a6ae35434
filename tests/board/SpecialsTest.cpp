// Special powers as the level scene shows them, played through its input: a thunder's line
// showing outwards, a bomb it sets off sounding when the line reaches it, and a cleared clock's
// seconds and its one "+5" when the blow shows.
#include "BoardFixture.h"
#include "engine/ui/Label.h"

namespace boardtest {
namespace {

// True once the break of the jewel cleared at `c` has started (its sprite has appeared).
bool breakShown(GameScene& g, const Cell* c) {
    for (const auto& child : g.animationLayer->children())
        if (dynamic_cast<eng::Sprite*>(child.get()) && child->position().distance(c->position()) < 0.5f &&
            child->scale() > 0)
            return true;
    return false;
}

/// A checker board whose bottom row lines up three yellows when (0, 3) is swapped with (0, 2).
class SpecialsView : public BoardTest {
  protected:
    void buildWithRun(const std::vector<std::pair<std::string, int>>& setting = defaultSetting()) {
        build(fullBoard(), checker(), setting);
        paint({"YYBY"});
    }
};

TEST_F(SpecialsView, ThunderShowsItsLineOutwards) {
    buildWithRun();
    setSquare(0, 0, [](rules::Square& s) { s.special = SPECIAL_THUNDER_HORIZONTAL; });
    game().playMove(cell(0, 3), cell(0, 2));

    // The run shows after the swap (0.25 s); the thunder's line then reaches a column every
    // 0.08 s, and each cleared jewel's break starts when it does.
    struct Reach {
        int col;
        double at;
    };
    for (const Reach& reach : {Reach{3, 0.49}, Reach{4, 0.57}, Reach{7, 0.81}}) {
        advance(reach.at - 0.005 - eng::Director::instance().clock(), 0.005);
        EXPECT_FALSE(breakShown(game(), cell(0, reach.col))) << "column " << reach.col;
        advance(0.01, 0.005);
        EXPECT_TRUE(breakShown(game(), cell(0, reach.col))) << "column " << reach.col;
    }
    EXPECT_EQ(countEffect("thunder1.mp3"), 1u);
}

TEST_F(SpecialsView, BombSoundsWhenTheThundersLineReachesIt) {
    buildWithRun();
    setSquare(0, 0, [](rules::Square& s) { s.special = SPECIAL_THUNDER_HORIZONTAL; });
    setSquare(0, 5, [](rules::Square& s) { s.special = SPECIAL_BOMB; });
    game().playMove(cell(0, 3), cell(0, 2));
    advance(0.25 + 5 * 0.08 - 0.01, 0.005);
    EXPECT_EQ(countEffect("bomb.mp3"), 0u);
    advance(0.02, 0.005);
    EXPECT_EQ(countEffect("bomb.mp3"), 1u);
}

TEST_F(SpecialsView, AClearedClockShowsOnePlusFive) {
    buildWithRun({{"time", 60}, {"numOfColors", 6}});
    setSquare(0, 1, [](rules::Square& s) { s.bonusTime = 5; });
    auto plusFives = [this] {
        size_t shown = 0;
        for (const auto& child : game().animationLayer->children()) {
            auto* label = dynamic_cast<eng::BitmapLabel*>(child.get());
            shown += label != nullptr && label->string() == "+5";
        }
        return shown;
    };
    game().playMove(cell(0, 3), cell(0, 2));
    advance(0.2);
    EXPECT_EQ(game().shown.timeLeft, 60) << "the time comes when the blow shows";
    EXPECT_EQ(plusFives(), 0u);
    advance(0.1);
    EXPECT_EQ(game().shown.timeLeft, 65);
    EXPECT_EQ(plusFives(), 1u);
}

} // namespace
} // namespace boardtest
