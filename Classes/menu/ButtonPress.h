// The press animation of the game's buttons: scale to a first factor in 0.1 s, then to a second
// in 0.1 s, and act when that ends.
#pragma once

#include <functional>

#include "engine/core/Actions.h"
#include "engine/core/Node.h"

/// Runs the press animation on `button`; `then` (may be empty) runs when it ends.
inline void runPressAnimation(eng::Node* button, float first, float second, std::function<void()> then = {}) {
    std::vector<eng::Ptr<eng::Action>> steps{eng::ScaleTo::create(0.1f, first),
                                             eng::ScaleTo::create(0.1f, second)};
    if (then) steps.push_back(eng::Callback::create(std::move(then)));
    button->runAction(eng::Sequence::create(std::move(steps)));
}
