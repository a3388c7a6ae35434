// ProgressBar draws only the filled part of its sprite: the right source pixels on the right box.
#include "MediaFixture.h"

#include "engine/render/RenderWalk.h"
#include "engine/ui/ProgressBar.h"

using namespace eng;
using mediatest::RecordingRenderer;

namespace {
// Renders one bar per case and compares the single recorded quad, both the pixels it samples and
// the box it covers, with values worked out for a 100x20 picture.
class ProgressBarTest : public mediatest::MediaTest {};
} // namespace

TEST_F(ProgressBarTest, ProgressBarDrawsTheFilledPartOfTheFrame) {
    // The rate picks the axis that shrinks and the midpoint the edge the fill grows from. At 25
    // percent from the right, 25 pixels remain, starting at x = 75. Bottom up at 50 percent
    // samples from y = 10, because picture rows run downwards, yet fills world y 0 to 10.
    struct Case {
        const char* name;
        Vec2 midpoint, rate;
        float percentage;
        Rect source; // pixels of the 100x20 picture, y down
        Rect box;    // world box of the quad (bar at the origin, anchor (0,0))
    } cases[] = {
        {"left to right", {0, 0}, {1, 0}, 50, {0, 0, 50, 20}, {0, 0, 50, 20}},
        {"right to left", {1, 0}, {1, 0}, 25, {75, 0, 25, 20}, {75, 0, 25, 20}},
        {"bottom up", {0, 0}, {0, 1}, 50, {0, 10, 100, 10}, {0, 0, 100, 10}},
        {"full", {0, 0}, {1, 0}, 100, {0, 0, 100, 20}, {0, 0, 100, 20}},
        {"clamped past full", {0, 0}, {1, 0}, 250, {0, 0, 100, 20}, {0, 0, 100, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bar = ProgressBar::create(
            Sprite::createFromTexture(Texture::createFromImage(Image(100, 20, 0xFFFFFFFFu))));
        bar->setAnchorPoint(Vec2(0, 0));
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percentage);
        scene->addChild(bar);
        RecordingRenderer renderer;
        renderFrame(*scene, renderer, Size(640, 960), Color4{});
        ASSERT_EQ(renderer.quads.size(), 1u);
        EXPECT_EQ(renderer.quads[0].source, c.source);
        // Corners 0 and 2 are the lower left and upper right, enough to fix an upright box.
        EXPECT_EQ(renderer.quads[0].corners[0], c.box.origin);
        EXPECT_EQ(renderer.quads[0].corners[2], Vec2(c.box.maxX(), c.box.maxY()));
        // Without this the next case would record two quads.
        bar->removeFromParent();
    }
    // No percentage is set here, and an empty bar must send no quad at all, not one of zero width.
    auto empty =
        ProgressBar::create(Sprite::createFromTexture(Texture::createFromImage(Image(100, 20, 0xFFFFFFFFu))));
    scene->addChild(empty);
    RecordingRenderer renderer;
    renderFrame(*scene, renderer, Size(640, 960), Color4{});
    EXPECT_TRUE(renderer.quads.empty()) << "a new bar starts empty";
}
