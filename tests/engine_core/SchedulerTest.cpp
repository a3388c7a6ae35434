// Scheduler: timers on the virtual clock, update order, deferred removal, pausing.
#include "CoreFixture.h"

#include "engine/core/Node.h"

#include <string>
#include <vector>

using namespace eng;

namespace {
using SchedulerTest = coretest::EngineTest;
}

// Interval timers fire once per whole interval that has passed, each told the gap since the
// previous call, so large frames neither lose nor bunch calls; repeat counts and one-shots end.
TEST_F(SchedulerTest, TimersFireOnTheirIntervalsWhateverTheFrameLength) {
    struct Case {
        double dt;
        float interval;
        unsigned repeats;
        float delay;
        double runFor;
        std::vector<double> instants;
    };
    const std::vector<Case> cases = {
        {1.0 / 60, 0.25f, 0, 0.25f, 1.0, {0.25, 0.5, 0.75, 1.0}},
        {0.5, 0.25f, 0, 0.25f, 1.0, {0.5, 0.5, 1.0, 1.0}}, // two per frame, in order
        {1.0 / 60, 0.5f, 2, 0.25f, 2.0, {0.25, 0.75}},     // first after the delay, then the interval
        {0.25, 0.0f, 3, 0.0f, 2.0, {0.25, 0.5, 0.75}},     // interval 0: every tick
        {0.1, 0.0f, 1, 0.3f, 1.0, {0.3}},                  // a one-shot
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const Case& c = cases[i];
        restart();
        Ptr<Node> node = Node::create();
        scene->addChild(node);
        std::vector<double> seen;
        double gaps = 0;
        node->schedule(
            [&](float gap) {
                seen.push_back(director().clock());
                gaps += gap;
            },
            c.interval, c.repeats, c.delay, "timer");
        advance(c.runFor, c.dt);
        ASSERT_EQ(seen.size(), c.instants.size());
        for (size_t k = 0; k < seen.size(); ++k)
            EXPECT_NEAR(seen[k], c.instants[k], 1e-6);
        if (c.interval > 0) {
            EXPECT_NEAR(gaps, c.delay + c.interval * (seen.size() - 1), 1e-5);
        }
        EXPECT_EQ(node->isScheduled("timer"), c.repeats == 0);
    }
}

// Updates run by priority, then registration; a removal during the tick takes effect at once
// (a removed entry later in the tick is skipped) while the lists are swept after the tick;
// entries added during the tick start in the next one.
TEST_F(SchedulerTest, ChangesDuringATickAreSafeAndOrdered) {
    std::vector<std::string> order;
    Ptr<Node> a = Node::create(), b = Node::create(), c = Node::create(), late = Node::create();
    for (auto& n : {a, b, c, late})
        scene->addChild(n);
    a->schedule(
        [&](float) {
            order.push_back("a");
            b->unschedule("t"); // b comes later in this tick: skipped
            a->unschedule("t"); // itself, while running
            late->schedule([&](float) { order.push_back("late"); }, 0, "t");
        },
        0, "t");
    b->schedule([&](float) { order.push_back("b"); }, 0, "t");
    struct Updater : Node {
        std::vector<std::string>* out = nullptr;
        std::string label;
        void update(float) override { out->push_back(label); }
    };
    Ptr<Updater> first(new Updater), second(new Updater);
    first->out = second->out = &order;
    first->label = "u-1";
    second->label = "u-2";
    scene->addChild(first);
    scene->addChild(second);
    second->scheduleUpdate(-1);
    first->scheduleUpdate(-1);
    c->schedule([&](float) { order.push_back("c"); }, 0, "t");

    director().tick(0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"u-2", "u-1", "a", "c"}));
    order.clear();
    director().tick(0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"u-2", "u-1", "c", "late"}));
}

// Pausing a node holds its timers, update and actions; the director's pause holds everything
// and stops the clock.
TEST_F(SchedulerTest, PausingHoldsWorkAndTime) {
    Ptr<Node> node = Node::create();
    scene->addChild(node);
    int fired = 0;
    node->schedule([&](float) { ++fired; }, 0.25f, "t");
    node->pauseSchedulerAndActions();
    advance(1.0, 0.25);
    EXPECT_EQ(fired, 0);
    node->resumeSchedulerAndActions();
    advance(0.5, 0.25);
    EXPECT_EQ(fired, 2);

    director().pause();
    const double clockBefore = director().clock();
    for (int i = 0; i < 10; ++i)
        director().tick(0.25);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(director().clock(), clockBefore);
    director().resume();
    director().tick(0.25);
    EXPECT_EQ(fired, 3);
}
