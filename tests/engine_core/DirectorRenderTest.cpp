// Design resolution, node spaces and the drawing walk (order, pruning, transforms, opacity).
#include "CoreFixture.h"

#include "engine/core/Actions.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderWalk.h"

#include <limits>
#include <string>
#include <vector>

using namespace eng;

namespace {

using DirectorTest = coretest::EngineTest;

// Draws its content rectangle as one plain quad and notes its name in draw order.
struct Box : Node {
    static Ptr<Box> create(std::string name, std::vector<std::string>* order, Size size = {10, 10}) {
        Ptr<Box> b(new Box());
        b->setName(std::move(name));
        b->order_ = order;
        b->setContentSize(size);
        return b;
    }
    void draw(Renderer& r, const AffineTransform& world, float opacity) override {
        if (order_) order_->push_back(name());
        const Size s = contentSize();
        const Vec2 corners[4] = {world.apply(Vec2(0, 0)), world.apply(Vec2(s.width, 0)),
                                 world.apply(Vec2(s.width, s.height)), world.apply(Vec2(0, s.height))};
        r.drawQuad(nullptr, Rect(0, 0, s.width, s.height), corners, Color4::fromColor3(color(), opacity));
    }
    std::vector<std::string>* order_ = nullptr;
};

} // namespace

// Fixed width: scale = frame width / 640 and the design height is the frame height in design
// units rounded up; the whole frame is visible from the origin. A frame wider than 2:3 keeps the
// whole 640 × 960 area, centred, and shows as much again on each side (pillar-boxed).
TEST_F(DirectorTest, FixedWidthDesignResolution) {
    struct Case {
        Size frame;
        float scale;
        float designHeight;
        float visibleHeight;
        float visibleWidth;
    };
    for (const Case& c :
         {Case{{640, 960}, 1.0f, 960, 960, 640}, Case{{480, 800}, 0.75f, 1067, 1066.667f, 640},
          Case{{1080, 1920}, 1.6875f, 1138, 1137.778f, 640},
          Case{{1080, 2520}, 1.6875f, 1494, 1493.333f, 640}, Case{{768, 1024}, 1024 / 960.0f, 960, 960, 720},
          Case{{1000, 1000}, 1000 / 960.0f, 960, 960, 960}, Case{{641, 960}, 1.0f, 960, 960, 641}}) {
        SCOPED_TRACE(std::to_string(c.frame.width) + "x" + std::to_string(c.frame.height));
        director().setFrameSize(c.frame);
        director().setDesignResolution(640, 960, ResolutionPolicy::FixedWidth);
        EXPECT_FLOAT_EQ(director().designScale(), c.scale);
        EXPECT_EQ(director().winSize(), Size(640, c.designHeight));
        EXPECT_NEAR(director().visibleSize().height, c.visibleHeight, 1e-3);
        EXPECT_NEAR(director().visibleSize().width, c.visibleWidth, 1e-3);
        const float side = (c.visibleWidth - 640) / 2;
        EXPECT_NEAR(director().visibleOrigin().x, -side, 1e-3);
        EXPECT_EQ(director().visibleOrigin().y, 0);
        const Rect drawn = director().drawnArea();
        EXPECT_NEAR(drawn.minX(), -side, 1e-3);
        EXPECT_NEAR(drawn.maxX(), 640 + side, 1e-3);
        EXPECT_EQ(drawn.size.height, c.designHeight);
    }
}

// The time scale quickens the clock and the actions alike; nonsense is ignored, and the next
// scene starts at the normal pace.
TEST_F(DirectorTest, TimeScaleQuickensClockAndActionsUntilTheSceneChanges) {
    auto box = Node::create();
    scene->addChild(box);
    box->runAction(MoveTo::create(1.0f, Vec2(100, 0)));
    director().setTimeScale(4);
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::infinity()})
        director().setTimeScale(bad);
    EXPECT_FLOAT_EQ(director().timeScale(), 4);
    const double start = director().clock();
    for (int i = 0; i < 6; ++i)
        director().tick(1.0 / 60);
    EXPECT_NEAR(director().clock() - start, 0.4, 1e-9);
    EXPECT_NEAR(box->position().x, 40, 1e-3);
    director().replaceScene(Scene::create());
    director().tick(1.0 / 60);
    EXPECT_FLOAT_EQ(director().timeScale(), 1);
}

// Position, anchor, scale and rotation (clockwise) compose into the world transform; node and
// world spaces invert each other.
TEST_F(DirectorTest, NodeSpacesAndBoundingBoxes) {
    Ptr<Node> parent = Node::create();
    parent->setPosition(100, 100);
    Ptr<Node> child = Node::create();
    child->setContentSize({20, 10});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(0, 0);
    child->setScale(2);
    child->setRotation(90);
    parent->addChild(child);
    scene->addChild(parent);

    const Vec2 bottomLeft = child->convertToWorldSpace({0, 0});
    EXPECT_NEAR(bottomLeft.x, 90, 1e-4);
    EXPECT_NEAR(bottomLeft.y, 120, 1e-4);
    const Rect box = child->worldBoundingBox();
    EXPECT_NEAR(box.minX(), 90, 1e-4);
    EXPECT_NEAR(box.maxX(), 110, 1e-4);
    EXPECT_NEAR(box.minY(), 80, 1e-4);
    EXPECT_NEAR(box.maxY(), 120, 1e-4);
    const Vec2 back = child->convertToNodeSpace({95, 110});
    const Vec2 again = child->convertToWorldSpace(back);
    EXPECT_NEAR(again.x, 95, 1e-3);
    EXPECT_NEAR(again.y, 110, 1e-3);
    EXPECT_EQ(parent->boundingBox(), Rect(100, 100, 0, 0));
}

// Children with negative z are drawn before their parent, the rest after, ties in insertion
// order (also after a z change); invisible subtrees are skipped; opacity multiplies only below
// nodes that cascade. The director draws at the end of each tick.
TEST_F(DirectorTest, RenderWalkOrderVisibilityAndOpacity) {
    std::vector<std::string> order;
    auto root = Box::create("root", &order);
    auto a = Box::create("a", &order), b = Box::create("b", &order), c = Box::create("c", &order);
    auto d = Box::create("d", &order), hidden = Box::create("hidden", &order),
         under = Box::create("under", &order);
    root->addChild(a, 1);
    root->addChild(b, -1);
    root->addChild(c, 1);
    root->addChild(d, 0);
    root->addChild(hidden, 2);
    hidden->addChild(under);
    hidden->setVisible(false);
    a->setZOrder(1); // moves behind c among the equal z
    scene->addChild(root);

    root->setOpacity(128);
    root->setCascadeOpacity(true);
    d->setOpacity(128);
    d->addChild(Box::create("dd", &order));

    NullRenderer renderer;
    renderer.setRecording(true);
    director().setRenderer(&renderer);
    director().tick(1.0 / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "root", "d", "dd", "c", "a"}));
    EXPECT_EQ(renderer.quadCount(), 6u);
    EXPECT_EQ(renderer.frameCount(), 1u);
    const auto& quads = renderer.recorded();
    EXPECT_EQ(quads[1].tint.a, 128);     // root
    EXPECT_NEAR(quads[2].tint.a, 64, 1); // d: 0.5 × 0.5
    EXPECT_EQ(quads[3].tint.a, 255);     // dd: d does not cascade
    director().setRenderer(nullptr);
}
