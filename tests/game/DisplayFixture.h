// Display tests' fixture: a level scene from an inline level with its board built and the board
// still off screen, running in an engine scene on the virtual clock; sounds and settings go to
// the recording audio and a scratch store.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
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
    GameScene& build(const Setting& setting,
                     const std::vector<std::string>& codes = {"00000000", "00000000", "00000000"}) {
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

    /// Advances the virtual clock in 1/60 s frames, `seconds` rounded up to whole frames.
    static void run(double seconds) {
        const double frame = 1.0 / 60;
        for (double t = 0; t < seconds - 1e-9; t += frame)
            eng::Director::instance().tick(frame);
    }

    /// Advances the virtual clock in frames of at most 1/60 s until it reads exactly `clock`.
    static void runUntil(double clock) {
        auto& director = eng::Director::instance();
        while (director.clock() < clock - 1e-12)
            director.tick(std::min(1.0 / 60, clock - director.clock()));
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

    /// Records the texts passed to the host activity's methods, as "method:text".
    void recordHostCalls() {
        for (const char* method : {"showBannerAds", "hideBannerAds", "showVazuzazoAds", "hideVazuzazoAds",
                                   "showInterstitialAds", "openURL"}) {
            eng::HostRegistry::instance().registerMethod(
                "com/velmark/game/lumora/Lumora", method, "(Ljava/lang/String;)V",
                [this, method](const std::vector<eng::NativeArg>& args) {
                    hostCalls.push_back(std::string(method) + ":" + (args.empty() ? "" : args[0].asString()));
                    return eng::NativeArg();
                });
        }
    }

    /// How many recorded host calls start with `prefix`.
    int hostCallsStarting(const std::string& prefix) const {
        int n = 0;
        for (const auto& call : hostCalls)
            n += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    /// How many times an effect was played.
    int played(const std::string& effect) {
        int n = 0;
        for (const auto& file : environment.audio().effectsPlayed())
            n += file == effect ? 1 : 0;
        return n;
    }

    lumora_test::GameEnvironment environment;
    std::vector<std::string> hostCalls;
    std::unique_ptr<lumora_test::LevelFixture> level;
    eng::Ptr<eng::Scene> root;
};

} // namespace displaytest
