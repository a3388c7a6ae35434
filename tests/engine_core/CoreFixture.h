// Shared fixture of the engine core tests: a fresh director with a running scene, and a clock
// driver that ticks fixed frames.
#pragma once

#include "engine/core/Director.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace coretest {

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { restart(); }
    /// A fresh director running a new empty scene (also between the rows of a table).
    void restart() {
        eng::Director::instance().reset();
        scene = eng::Scene::create();
        eng::Director::instance().runScene(scene);
    }
    void TearDown() override {
        scene.reset();
        eng::Director::instance().reset();
    }

    eng::Director& director() { return eng::Director::instance(); }

    /// Ticks frames of `dt` until `seconds` more have passed on the clock.
    void advance(double seconds, double dt) {
        const double until = director().clock() + seconds;
        while (director().clock() < until - 1e-9)
            director().tick(dt);
    }

    eng::Ptr<eng::Scene> scene;
};

} // namespace coretest
