// Ownership across dispatch: nodes detached and scenes replaced from inside their own callbacks
// stay alive until the dispatch returns (the suite runs under AddressSanitizer).
#include "CoreFixture.h"

#include "engine/core/Actions.h"
#include "engine/core/Layer.h"

using namespace eng;

namespace {

// Counters outlive the test body: the last scene is released by the fixture's tear-down.
struct LifecycleTest : coretest::EngineTest {
    int destroyed = 0;
    int scenesDestroyed = 0;
    int nodesDestroyed = 0;
};

// Counts destructions so a test can tell when the last reference went.
struct Tracked : Node {
    static Ptr<Tracked> create(int* destroyed) {
        Ptr<Tracked> n(new Tracked());
        n->destroyed_ = destroyed;
        return n;
    }
    ~Tracked() override { ++*destroyed_; }
    void onEnter() override {
        Node::onEnter();
        ++entered;
    }
    void onExit() override {
        Node::onExit();
        ++exited;
    }
    int* destroyed_ = nullptr;
    int entered = 0;
    int exited = 0;
};

struct TrackedScene : Scene {
    static Ptr<TrackedScene> create(int* destroyed) {
        Ptr<TrackedScene> s(new TrackedScene());
        s->init();
        s->destroyed_ = destroyed;
        return s;
    }
    ~TrackedScene() override { ++*destroyed_; }
    int* destroyed_ = nullptr;
};

} // namespace

// The parent holds the only reference; the node detaches itself in its callback and keeps using
// itself afterwards. The rest of its sequence is dropped with the clean-up.
TEST_F(LifecycleTest, NodeRemovingItselfInItsCallbackSurvivesTheStep) {
    int laterCalls = 0;
    {
        Ptr<Tracked> node = Tracked::create(&destroyed);
        scene->addChild(node);
        node->runAction(Sequence::create({Delay::create(0.25f), CallbackWithNode::create([](Node* self) {
                                              self->removeFromParentAndCleanup(true);
                                              self->setPosition(1, 2); // still alive here
                                          }),
                                          Callback::create([&] { ++laterCalls; })}));
        Ptr<Tracked> other = Tracked::create(&destroyed);
        scene->addChild(other);
        other->runAction(Sequence::create(
            {Delay::create(0.25f), RemoveSelf::create(), Callback::create([&] { ++laterCalls; })}));
    }
    EXPECT_EQ(destroyed, 0);
    director().tick(0.25);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(laterCalls, 0);
    EXPECT_EQ(scene->childCount(), 0u);
    EXPECT_EQ(director().actionManager().nodeCount(), 0u);
}

// Replacing the running scene from its own action callback and from its own update: the change
// waits until the callers have returned, the old scene leaves (onExit, clean-up, release) and
// none of its work runs again.
TEST_F(LifecycleTest, ReplacingTheSceneFromItsOwnCallbacks) {
    Ptr<TrackedScene> first = TrackedScene::create(&scenesDestroyed);
    director().replaceScene(first);
    director().tick(0);
    ASSERT_EQ(director().runningScene(), first.get());

    Ptr<Tracked> node = Tracked::create(&nodesDestroyed);
    first->addChild(node);
    EXPECT_EQ(node->entered, 1);
    int oldTicks = 0;
    Scene* replacedDuringCallback = nullptr;
    node->schedule([&](float) { ++oldTicks; }, 0, "count");
    node->runAction(Sequence::create({Delay::create(0.5f), CallbackWithNode::create([&](Node* self) {
                                          director().replaceScene(TrackedScene::create(&scenesDestroyed));
                                          replacedDuringCallback = director().runningScene();
                                          self->setScale(2); // the caller's scene is still intact
                                      })}));
    const Scene* firstRaw = first.get();
    first.reset();
    node.reset();

    advance(0.5, 0.25);
    EXPECT_EQ(replacedDuringCallback, firstRaw) << "the change must not happen inside the callback";
    EXPECT_EQ(scenesDestroyed, 1);
    EXPECT_EQ(nodesDestroyed, 1);
    const int ticksBefore = oldTicks;
    advance(0.5, 0.25);
    EXPECT_EQ(oldTicks, ticksBefore);

    // Second case: the replacement asked for inside an update, with further updates pending.
    Ptr<Node> holder = Node::create();
    director().runningScene()->addChild(holder);
    int calls = 0;
    holder->schedule(
        [&](float) {
            ++calls;
            director().replaceScene(Scene::create());
        },
        0, "replace");
    Scene* before = director().runningScene();
    director().tick(1.0 / 60);
    EXPECT_NE(director().runningScene(), before);
    EXPECT_FALSE(holder->isRunning());
    director().tick(1.0 / 60);
    EXPECT_EQ(calls, 1);
}

// Lifecycle follows attachment to the running scene, not to any parent.
TEST_F(LifecycleTest, EnterAndExitFollowTheRunningScene) {
    Ptr<Node> group = Node::create();
    Ptr<Tracked> leaf = Tracked::create(&destroyed);
    group->addChild(leaf);
    EXPECT_FALSE(leaf->isRunning());
    scene->addChild(group);
    EXPECT_TRUE(leaf->isRunning());
    EXPECT_EQ(leaf->entered, 1);

    // Detached without clean-up: actions and timers wait and resume when it comes back.
    int fired = 0;
    leaf->scheduleOnce([&](float) { ++fired; }, 0.25f, "once");
    group->removeFromParentAndCleanup(false);
    EXPECT_EQ(leaf->exited, 1);
    advance(1.0, 0.25);
    EXPECT_EQ(fired, 0);
    scene->addChild(group);
    advance(0.25, 0.25);
    EXPECT_EQ(fired, 1);

    // An added node twice is refused rather than corrupting two child lists.
    Ptr<Node> other = Node::create();
    other->addChild(leaf);
    EXPECT_EQ(leaf->parent(), group.get());
}

// A change asked for between ticks (here by the back key) is not applied inside the handler;
// the next tick applies it before its own work, so the new scene's actions get that whole frame
// and land on the same instants as if they had been started by the handler.
TEST_F(LifecycleTest, SceneChangeAskedBetweenTicks) {
    struct Starter : Scene {
        double* firedAt = nullptr;
        void onEnter() override {
            Scene::onEnter();
            runAction(Sequence::create({Delay::create(0.5f), Callback::create([this] {
                                            *firedAt = Director::instance().clock();
                                        })}));
        }
    };
    struct BackLayer : Layer {
        Ptr<Scene> next;
        void onBackKey() override { Director::instance().replaceScene(next); }
    };
    double firedAt = -1;
    Ptr<Starter> next(new Starter());
    next->init();
    next->firedAt = &firedAt;
    Ptr<BackLayer> layer(new BackLayer());
    layer->init();
    layer->next = next;
    layer->setBackKeyEnabled(true);
    scene->addChild(layer);

    advance(0.25, 0.25);
    director().handleBackKey();
    EXPECT_EQ(director().runningScene(), scene.get());
    director().tick(0.25);
    EXPECT_EQ(director().runningScene(), next.get());
    EXPECT_FALSE(layer->isRunning());
    advance(0.5, 0.25);
    EXPECT_NEAR(firedAt, 0.75, 1e-6);
}
