// Touch routing: conversion to design units, targeted priorities, claiming and swallowing,
// standard handlers, gating by running state and visibility, changes during a dispatch, and the
// back key.
#include "CoreFixture.h"

#include "engine/core/Layer.h"

#include <functional>
#include <string>
#include <vector>

using namespace eng;

namespace {

using TouchTest = coretest::EngineTest;

// A layer that logs what it hears as "name:event" and claims touches when told to.
struct Probe : Layer {
    static Ptr<Probe> create(std::string name, std::vector<std::string>* log) {
        Ptr<Probe> p(new Probe());
        p->init();
        p->name_ = std::move(name);
        p->log_ = log;
        return p;
    }
    bool onTouchBegan(Touch* t) override {
        log_->push_back(name_ + ":began");
        last = t->location();
        if (onBegan) onBegan();
        return claims;
    }
    void onTouchMoved(Touch*) override { log_->push_back(name_ + ":moved"); }
    void onTouchEnded(Touch*) override { log_->push_back(name_ + ":ended"); }
    void onTouchesBegan(const std::vector<Touch*>& ts) override {
        log_->push_back(name_ + ":all-began");
        last = ts.front()->location();
        screen = ts.front()->screenLocation();
    }
    void onTouchesEnded(const std::vector<Touch*>&) override { log_->push_back(name_ + ":all-ended"); }
    void onBackKey() override { log_->push_back(name_ + ":back"); }

    std::string name_;
    std::vector<std::string>* log_ = nullptr;
    bool claims = true;
    std::function<void()> onBegan;
    Vec2 last, screen;
};

void tap(Director& d, Vec2 pixels) {
    d.handleTouches(TouchPhase::Began, {1}, {pixels});
    d.handleTouches(TouchPhase::Ended, {1}, {pixels});
}

} // namespace

// Lower priority values are asked first, ties in registration order; a claimant hears its own
// touch to the end; a swallowing claimant hides the touch from later targeted and all standard
// handlers, a non-swallowing one does not.
TEST_F(TouchTest, PrioritiesClaimsAndSwallowing) {
    std::vector<std::string> log;
    auto low = Probe::create("low", &log);     // priority 5
    auto first = Probe::create("first", &log); // priority 0, registered before "second"
    auto second = Probe::create("second", &log);
    auto top = Probe::create("top", &log); // priority -10, claims without swallowing
    auto all = Probe::create("all", &log); // standard
    low->setSingleTouch(5, true);
    first->setSingleTouch(0, false);
    first->claims = false;
    second->setSingleTouch(0, true);
    top->setSingleTouch(-10, false);
    all->setTouchEnabled(true);
    for (auto& layer : {low, first, second, top, all})
        scene->addChild(layer);

    tap(director(), {10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "first:began", "second:began", "top:ended",
                                             "second:ended"}));

    log.clear();
    second->claims = false;
    tap(director(), {10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "first:began", "second:began", "low:began",
                                             "top:ended", "low:ended"}));

    log.clear();
    low->claims = false;
    tap(director(), {10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "first:began", "second:began", "low:began",
                                             "all:all-began", "top:ended", "all:all-ended"}));
}

// Pixels (y down) become design units once: a 480 × 800 frame has scale 0.75, so its bottom
// left pixel corner is the design origin and x 240 is the design centre.
TEST_F(TouchTest, ScreenPixelsBecomeDesignUnits) {
    director().setFrameSize({480, 800});
    director().setDesignResolution(640, 960, ResolutionPolicy::FixedWidth);
    std::vector<std::string> log;
    auto all = Probe::create("all", &log);
    all->setTouchEnabled(true);
    scene->addChild(all);
    tap(director(), {240, 800});
    EXPECT_FLOAT_EQ(all->last.x, 320);
    EXPECT_FLOAT_EQ(all->last.y, 0);
    tap(director(), {0, 0});
    EXPECT_NEAR(all->last.y, 800 / 0.75, 1e-3);
    EXPECT_FLOAT_EQ(all->screen.y, 0);
}

// A pillar-boxed 768 × 1024 frame (scale 16/15) shows 40 design units beside each side of the
// design area: the frame's left edge is x −40, its centre x 320, its right edge x 680.
TEST_F(TouchTest, PillarBoxedPixelsMapThroughTheSameTransform) {
    director().setFrameSize({768, 1024});
    director().setDesignResolution(640, 960, ResolutionPolicy::FixedWidth);
    std::vector<std::string> log;
    auto all = Probe::create("all", &log);
    all->setTouchEnabled(true);
    scene->addChild(all);
    const struct {
        Vec2 pixels, design;
    } cases[] = {
        {{0, 1024}, {-40, 0}}, {{384, 512}, {320, 480}}, {{768, 0}, {680, 960}}, {{42.667f, 1024}, {0, 0}}};
    for (const auto& c : cases) {
        tap(director(), c.pixels);
        EXPECT_NEAR(all->last.x, c.design.x, 1e-3);
        EXPECT_NEAR(all->last.y, c.design.y, 1e-3);
    }
}

// Only layers in the running scene whose whole chain is visible are asked; a handler removed
// by an earlier one during the same dispatch is not called, one added is first called next time;
// a layer destroyed from inside a touch survives the dispatch.
TEST_F(TouchTest, GatingAndChangesDuringDispatch) {
    std::vector<std::string> log;
    Ptr<Node> hiddenParent = Node::create();
    hiddenParent->setVisible(false);
    auto hidden = Probe::create("hidden", &log);
    hidden->setSingleTouch(0, false);
    hiddenParent->addChild(hidden);
    scene->addChild(hiddenParent);
    auto detached = Probe::create("detached", &log);
    detached->setSingleTouch(0, false);

    auto remover = Probe::create("remover", &log);
    auto victim = Probe::create("victim", &log);
    auto added = Probe::create("added", &log);
    remover->setSingleTouch(1, false);
    victim->setSingleTouch(2, false);
    added->setSingleTouch(0, false);
    remover->claims = false;
    remover->onBegan = [&] {
        victim->removeFromParentAndCleanup(true);
        victim.reset(); // the last outside reference: the dispatcher's hold keeps it alive
        if (!added->parent()) scene->addChild(added);
        remover->removeFromParentAndCleanup(true);
    };
    scene->addChild(remover);
    scene->addChild(victim);

    tap(director(), {1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"remover:began"}));
    log.clear();
    tap(director(), {1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"added:began", "added:ended"}));
}

// The back key reaches every back-key-enabled layer of the running scene and nothing else.
TEST_F(TouchTest, BackKeyReachesTheRunningSceneLayers) {
    std::vector<std::string> log;
    auto outer = Probe::create("outer", &log);
    auto inner = Probe::create("inner", &log);
    auto deaf = Probe::create("deaf", &log);
    auto elsewhere = Probe::create("elsewhere", &log);
    outer->setBackKeyEnabled(true);
    inner->setBackKeyEnabled(true);
    elsewhere->setBackKeyEnabled(true);
    outer->addChild(inner);
    scene->addChild(outer);
    scene->addChild(deaf);
    director().handleBackKey();
    EXPECT_EQ(log, (std::vector<std::string>{"outer:back", "inner:back"}));
}
