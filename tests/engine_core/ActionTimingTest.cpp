// Exact timing of actions: callback instants and positions must not depend on the frame length.
#include "CoreFixture.h"

#include "engine/core/Actions.h"

#include <functional>
#include <string>
#include <vector>

using namespace eng;

namespace {

using Recorder = std::function<Ptr<Action>()>; // a Callback that records the director clock

struct TimingCase {
    std::string name;
    std::function<Ptr<Action>(const Recorder&)> build;
    double runFor;
    std::vector<double> instants;
};

std::vector<TimingCase> timingCases() {
    return {
        {"delay then callback",
         [](const Recorder& cb) {
             return Sequence::create({Delay::create(0.5f), cb()});
         },
         1.0,
         {0.5}},
        {"leftover carries across delays",
         [](const Recorder& cb) {
             return Sequence::create(
                 {Delay::create(0.3f), Delay::create(0.2f), cb(), Delay::create(0.25f), cb()});
         },
         1.0,
         {0.5, 0.75}},
        {"tween then delay",
         [](const Recorder& cb) {
             return Sequence::create({MoveBy::create(0.3f, {10, 0}), Delay::create(0.2f), cb()});
         },
         1.0,
         {0.5}},
        {"spawn ends with its longest child",
         [](const Recorder& cb) {
             return Sequence::create(
                 {Spawn::create({Sequence::create({Delay::create(0.25f), cb()}),
                                 Sequence::create({Delay::create(0.35f), Delay::create(0.15f), cb()})}),
                  Delay::create(0.25f), cb()});
         },
         1.0,
         {0.25, 0.5, 0.75}},
        {"repeat carries leftover between rounds",
         [](const Recorder& cb) {
             return Repeat::create(Sequence::create({Delay::create(0.1f), Delay::create(0.15f), cb()}), 3);
         },
         1.5,
         {0.25, 0.5, 0.75}},
        {"repeat forever of a sequence",
         [](const Recorder& cb) {
             return RepeatForever::create(
                 Sequence::create({Delay::create(0.2f), Delay::create(0.05f), cb()}));
         },
         1.0,
         {0.25, 0.5, 0.75, 1.0}},
        {"eased tween keeps its length",
         [](const Recorder& cb) {
             return Sequence::create(
                 {EaseOut::create(MoveTo::create(0.4f, {5, 5}), 2), Delay::create(0.1f), cb()});
         },
         1.0,
         {0.5}},
        {"bezier then callback",
         [](const Recorder& cb) {
             return Sequence::create(
                 {BezierBy::create(0.35f, {{0, 10}, {10, 10}, {10, 0}}), Delay::create(0.15f), cb(), cb()});
         },
         1.0,
         {0.5, 0.5}},
    };
}

using ActionsTest = coretest::EngineTest;

class ActionTiming : public coretest::EngineTest, public ::testing::WithParamInterface<double> {};

} // namespace

// Each instant lands in the first tick that reaches it; with steps that divide every instant, the
// clock at the callback equals the instant for 1/60 s frames and for 0.25 s frames alike. Without
// leftover carrying, the 0.25 s run would drift a whole frame per link.
TEST_P(ActionTiming, CallbackInstantsDoNotDependOnFrameLength) {
    const double dt = GetParam();
    for (const TimingCase& c : timingCases()) {
        SCOPED_TRACE(c.name);
        restart();
        Ptr<Node> node = Node::create();
        scene->addChild(node);
        std::vector<double> seen;
        Recorder cb = [&] { return Callback::create([&] { seen.push_back(director().clock()); }); };
        node->runAction(c.build(cb));
        advance(c.runFor, dt);
        ASSERT_EQ(seen.size(), c.instants.size());
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_NEAR(seen[i], c.instants[i], 1e-4) << "callback " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, ActionTiming, ::testing::Values(1.0 / 60, double(1.0f / 60), 0.25),
                         [](const auto& info) { return std::to_string(info.index); });

// The action after a delay starts at the delay's exact end, so a tween that follows is part way
// through when the frame overshoots; Bézier positions match the cubic at their midpoints.
TEST_F(ActionsTest, ChainedTweensStartAtTheExactInstant) {
    struct Probe {
        Ptr<Action> action;
        Vec2 start;
        double at;
        Vec2 expected;
    };
    const BezierPath arc{{0, 100}, {100, 100}, {100, 0}};
    for (double dt : {1.0 / 60, 0.25}) {
        std::vector<Probe> probes = {
            {Sequence::create({Delay::create(0.3f), MoveBy::create(0.4f, {100, 0})}), {0, 0}, 0.5, {50, 0}},
            {Sequence::create({Delay::create(0.25f), BezierTo::create(1.0f, arc)}), {0, 0}, 0.75, {50, 75}},
            {BezierBy::create(1.0f, arc), {10, 10}, 0.5, {60, 85}},
            {BezierTo::create(1.0f, arc), {0, 0}, 1.0, {100, 0}},
            {Sequence::create({ScaleTo::create(0.25f, 2), ScaleBy::create(0.5f, 2)}), {0, 0}, 0.5, {0, 0}},
            {EaseIn::create(MoveTo::create(1.0f, {100, 0}), 2), {0, 0}, 0.5, {25, 0}},
            {EaseOut::create(MoveTo::create(1.0f, {100, 0}), 2), {0, 0}, 0.5, {70.7107f, 0}},
        };
        for (size_t i = 0; i < probes.size(); ++i) {
            SCOPED_TRACE("probe " + std::to_string(i) + " dt " + std::to_string(dt));
            restart();
            Ptr<Node> node = Node::create();
            node->setPosition(probes[i].start);
            scene->addChild(node);
            node->runAction(probes[i].action);
            advance(probes[i].at, dt);
            EXPECT_NEAR(node->position().x, probes[i].expected.x, 0.01);
            EXPECT_NEAR(node->position().y, probes[i].expected.y, 0.01);
            if (i == 4) {
                EXPECT_NEAR(node->scale(), 3.0, 0.001); // 2 × (1 + (2 − 1) × 0.5)
            }
        }
    }
}

// A zero-length action is never run inside runAction: the first tick after it does. An action
// started from inside a tick is first stepped by the following tick, so it starts at that tick's
// clock and not a frame early.
TEST_F(ActionsTest, InstantActionsWaitForTheNextStep) {
    Ptr<Node> node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->runAction(Sequence::create({Delay::create(0), Callback::create([&] { ++calls; })}));
    EXPECT_EQ(calls, 0);
    director().tick(1.0 / 60);
    EXPECT_EQ(calls, 1);

    double firedAt = -1;
    node->scheduleOnce(
        [&](float) {
            node->runAction(Sequence::create(
                {Delay::create(0.5f), Callback::create([&] { firedAt = director().clock(); })}));
        },
        0.25f, "start-later");
    advance(2.0, 0.25);
    const double startedAt = 1.0 / 60 + 0.25;
    EXPECT_NEAR(firedAt, startedAt + 0.5, 1e-6);
}

// Stopped and finished actions leave the node; tags find running ones.
TEST_F(ActionsTest, StoppingActionsByTagAndFromCallbacks) {
    Ptr<Node> node = Node::create();
    Ptr<Node> other = Node::create();
    scene->addChild(node);
    scene->addChild(other);
    Ptr<Action> forever = RepeatForever::create(RotateBy::create(1.0f, 90));
    forever->setTag(7);
    other->runAction(forever);
    node->runAction(
        Sequence::create({Delay::create(0.5f), Callback::create([&] { other->stopActionByTag(7); })}));
    EXPECT_EQ(other->actionByTag(7), forever.get());
    advance(0.5, 0.25);
    EXPECT_EQ(other->numberOfRunningActions(), 0u);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_NEAR(other->rotation(), 45, 0.01);
    // Running the same instance twice at once would corrupt its state: refused.
    Ptr<Action> move = MoveBy::create(1, {1, 1});
    EXPECT_NE(node->runAction(move), nullptr);
    EXPECT_EQ(other->runAction(move), nullptr);
}
