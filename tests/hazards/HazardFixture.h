// Combination and hazard tests' fixture: the board fixture, plus the effect frames these tests
// look for by name, and helpers to find effect sprites and play a whole turn through the input.
#pragma once

#include <string>
#include <vector>

#include "board/BoardFixture.h"
#include "engine/ui/Label.h"

namespace hazardtest {

class HazardTest : public boardtest::BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        auto& frames = eng::SpriteFrameCache::instance();
        auto add = [&frames](const std::string& name) {
            frames.addFrame(name, eng::SpriteFrame::createPlaceholder(name));
        };
        for (const char* bolt : {"anim_jewel_thunder_action_h_1.png", "anim_jewel_thunder_action_h_2.png",
                                 "anim_jewel_thunder_action_v_1.png", "anim_jewel_thunder_action_v_2.png"})
            add(bolt);
        for (int i = 1; i <= 14; ++i)
            add("anim_jewel_ice_bomb_blast_" + std::to_string(i) + ".png");
        add("fg_ice1.png");
        add("fg_ice2.png");
    }

    /// Sprites on the animation layer showing `frame`.
    std::vector<eng::Sprite*> effects(const std::string& frame) {
        std::vector<eng::Sprite*> found;
        for (const auto& child : game().animationLayer->children()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child.get());
            if (sprite && sprite->spriteFrame() && sprite->spriteFrame()->name() == frame)
                found.push_back(sprite);
        }
        return found;
    }

    /// Swaps two cells as the player would and lets the turn run to its end.
    void playTurn(Cell* first, Cell* second) {
        GameScene& g = game();
        g.playMove(first, second);
        for (int i = 0; i < 600 && g.shown.processing; ++i)
            advance(0.05);
    }
};

} // namespace hazardtest
