// Engine core hot paths against the 16.7 ms frame: stepping many actions, and one headless tick
// of a large tree drawn into the counting renderer; reading a very large property list.
#include "FrameShare.h"

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/Plist.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"

#include <benchmark/benchmark.h>

using namespace eng;

namespace {

constexpr double kFrame = 1.0 / 60;

// A node that draws its content rectangle, as a sprite would.
struct Quad : Node {
    void draw(Renderer& r, const AffineTransform& world, float opacity) override {
        const Size s = contentSize();
        const Vec2 corners[4] = {world.apply(Vec2(0, 0)), world.apply(Vec2(s.width, 0)),
                                 world.apply(Vec2(s.width, s.height)), world.apply(Vec2(0, s.height))};
        r.drawQuad(nullptr, Rect(0, 0, s.width, s.height), corners, Color4::fromColor3(color(), opacity));
    }
};

// 500 running nodes with two endless actions each: a moving sequence and a spinning repeat.
void BM_Step1000ActionsOn500Nodes(benchmark::State& state) {
    Director& director = Director::instance();
    director.reset();
    Ptr<Scene> scene = Scene::create();
    director.runScene(scene);
    for (int i = 0; i < 500; ++i) {
        Ptr<Node> node = Node::create();
        node->setPosition(float(i % 8) * 75, float(i / 8) * 75);
        scene->addChild(node);
        node->runAction(RepeatForever::create(Sequence::create(
            {MoveBy::create(0.4f, {0, -4}), MoveBy::create(0.4f, {0, 4}), Delay::create(0.1f)})));
        node->runAction(
            RepeatForever::create(Spawn::create({RotateBy::create(1.0f, 90), FadeTo::create(1.0f, 128)})));
    }
    director.tick(kFrame);
    const bench::FrameShare share;
    for (auto _ : state)
        director.actionManager().update(kFrame);
    share.report(state);
    director.reset();
}
BENCHMARK(BM_Step1000ActionsOn500Nodes);

// 2,000 nodes: 25 groups of 80 drawable nodes, a few of them scaled, rotated and faded; one
// whole director tick (scheduler, actions, walk) into a NullRenderer.
void BM_HeadlessTick2000Nodes(benchmark::State& state) {
    Director& director = Director::instance();
    director.reset();
    Ptr<Scene> scene = Scene::create();
    director.runScene(scene);
    for (int g = 0; g < 25; ++g) {
        Ptr<Node> group = Node::create();
        group->setPosition(0, float(g) * 40);
        group->setCascadeOpacity(true);
        scene->addChild(group, g % 3 - 1);
        for (int i = 0; i < 79; ++i) {
            Ptr<Quad> quad(new Quad());
            quad->setContentSize({70, 70});
            quad->setAnchorPoint({0.5f, 0.5f});
            quad->setPosition(float(i % 8) * 75, float(i / 8) * 75);
            if (i % 5 == 0) quad->setRotation(15);
            if (i % 7 == 0) quad->setScale(1.2f);
            group->addChild(quad, i % 4);
        }
    }
    NullRenderer renderer;
    director.setRenderer(&renderer);
    director.tick(kFrame);
    const bench::FrameShare share;
    for (auto _ : state)
        director.tick(kFrame);
    state.counters["quads"] = static_cast<double>(renderer.quadCount());
    share.report(state);
    director.reset();
}
BENCHMARK(BM_HeadlessTick2000Nodes);

// A dictionary of 80,000 distinct keys: reading it must grow linearly with the keys.
void BM_ParsePlistOf80000Keys(benchmark::State& state) {
    std::string text = "<plist><dict>";
    for (int i = 0; i < 80000; ++i)
        text += "<key>key" + std::to_string(i) + "</key><integer>" + std::to_string(i) + "</integer>";
    text += "</dict></plist>";
    for (auto _ : state) {
        auto parsed = eng::parsePlist(text, "bench");
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(BM_ParsePlistOf80000Keys)->Unit(benchmark::kMillisecond);

} // namespace
