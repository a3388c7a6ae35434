// Frame animations on exact time: frames change at multiples of the delay whatever the frame
// length, the original frame comes back when asked, and a following action starts on time.
#include "MediaFixture.h"

#include "engine/core/Actions.h"
#include "engine/core/FrameAnimation.h"
#include "engine/core/Sprite.h"

#include <cmath>

using namespace eng;

namespace {

// Plays frame animations on a sprite while the tests step the director's clock by hand, and checks
// which frame shows. Setup cuts a 40x10 strip into four 10x10 frames, f0.png to f3.png, so the x
// origin of the shown rectangle (0, 10, 20 or 30) tells them apart.
class FrameAnimationTest : public mediatest::MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        writeGradientPng("strip.png", 40, 10);
        Ptr<Texture> strip = director().textureCache().load("strip.png");
        for (int i = 0; i < 4; ++i) {
            auto frame = SpriteFrame::create(strip, Rect(float(i * 10), 0, 10, 10));
            SpriteFrameCache::instance().addFrame("f" + std::to_string(i) + ".png", frame);
        }
    }
    static float shownX(const Sprite& sprite) { return sprite.spriteFrame()->rect().origin.x; }
};

} // namespace

TEST_F(FrameAnimationTest, FramesFollowExactTimeAndTheNextActionStartsOnTheInstant) {
    for (double dt : {1.0 / 60, 0.05, 0.25}) {
        SCOPED_TRACE(dt);
        auto sprite = Sprite::createFromFrame("f0.png");
        scene->addChild(sprite);
        // Three frames of 0.1 s played twice last 0.6 s.
        auto animation = FrameAnimation::fromFrameNames({"f1.png", "f2.png", "f3.png"}, 0.1f, 2);
        EXPECT_NEAR(animation->duration(), 0.6, 1e-6);
        double removedAt = -1;
        const double start = director().clock();
        sprite->runAction(
            Sequence::create({PlayFrames::create(animation), CallbackWithNode::create([&](Node* n) {
                                  removedAt = director().clock() - start;
                                  n->removeFromParent();
                              })}));
        std::vector<std::pair<double, float>> seen;
        // The limit of 2 s ends the loop if the callback never runs.
        while (removedAt < 0 && director().clock() - start < 2) {
            director().tick(dt);
            if (removedAt < 0) seen.emplace_back(director().clock() - start, shownX(*sprite));
        }
        // Removed in the first tick whose clock reaches 0.6 s.
        EXPECT_GE(removedAt, 0.6 - 1e-6);
        // The upper bound allows no extra tick: at steps of 0.25 the clock reads 0.25, 0.5, 0.75,
        // so removal must come at 0.75, below 0.85.
        EXPECT_LT(removedAt, 0.6 + dt - 1e-6);
        for (const auto& [t, x] : seen) {
            // At t = 0.25, two delays have passed, so f3 shows at x 30. The small addition keeps a
            // time rounded just below a multiple of 0.1 from counting as the earlier frame.
            const int expected = 1 + int(std::floor(t / 0.1 + 1e-6)) % 3;
            EXPECT_EQ(x, float(expected * 10)) << "at " << t;
        }
        EXPECT_EQ(sprite->parent(), nullptr);
    }
}

TEST_F(FrameAnimationTest, RestoreOriginalFrameAtTheEndWhenAsked) {
    for (bool restore : {true, false}) {
        auto sprite = Sprite::createFromFrame("f0.png");
        scene->addChild(sprite);
        sprite->runAction(
            PlayFrames::create(FrameAnimation::fromFrameNames({"f2.png", "f3.png"}, 0.1f, 1, restore)));
        // Thirty ticks make 0.5 s, well past the animation's 0.2 s.
        for (int i = 0; i < 30; ++i)
            director().tick(1.0 / 60);
        EXPECT_EQ(shownX(*sprite), restore ? 0.0f : 30.0f) << "restore " << restore;
    }
}
