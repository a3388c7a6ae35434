// Display tests' fixture: a level scene from an inline level with its board built and the board
// still off screen, running in an engine scene on the virtual clock; sounds and settings go to
// the recording audio and a scratch store.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/GameScene.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Texture.h"
#include "support/GameEnvironment.h"
#include "support/LevelFixture.h"

namespace displaytest {

using Setting = std::vector<std::pair<std::string, int>>;

class DisplayTest : public ::testing::Test {
protected:
    // The tutorial flag is process-wide; every test starts a fresh run.
    void SetUp() override { showHelp = false; }
    void TearDown() override {
        root.reset();
        level.reset();
    }

    /// Builds the level (every square a file code 1 jewel unless `codes` says otherwise) and runs it.
    GameScene& build(const Setting& setting, const std::vector<std::string>& codes = {"00000000", "00000000",
                                                                                      "00000000"}) {
        level = std::make_unique<lumora_test::LevelFixture>(setting, lumora_test::cellsFromPicture(codes));
        GameScene& g = level->scene();
        g.eng::Layer::init();
        g.boardLayer = eng::Layer::create();
        g.boardLayer->setPosition(-640, 0);
        g.addChild(g.boardLayer, 1);
        g.setupBoard();
        g.showJewelsBoard();
        root = eng::Scene::create();
        root->addChild(&g);
        eng::Director::instance().runScene(root);
        return g;
    }

    GameScene& game() { return level->scene(); }

    /// Advances the virtual clock in 1/60 s frames.
    static void run(double seconds) {
        const double frame = 1.0 / 60;
        for (double t = 0; t < seconds - 1e-9; t += frame) eng::Director::instance().tick(frame);
    }

    /// The picture a sprite shows: its atlas frame's name, else its image's (placeholders keep
    /// the name asked for). Empty for anything else.
    static std::string frameOf(const eng::Node* node) {
        auto* sprite = dynamic_cast<const eng::Sprite*>(node);
        const eng::SpriteFrame* frame = sprite ? sprite->spriteFrame() : nullptr;
        if (!frame) return {};
        if (!frame->name().empty()) return frame->name();
        return frame->texture() ? frame->texture()->name() : std::string();
    }

    /// Direct children of `parent` showing `frame`.
    static std::vector<eng::Node*> childrenShowing(const eng::Node* parent, const std::string& frame) {
        std::vector<eng::Node*> found;
        for (const auto& child : parent->children())
            if (frameOf(child.get()) == frame) found.push_back(child.get());
        return found;
    }

    lumora_test::GameEnvironment environment;
    std::unique_ptr<lumora_test::LevelFixture> level;
    eng::Ptr<eng::Scene> root;
};

} // namespace displaytest
