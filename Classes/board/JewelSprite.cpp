// Recorded paths played as exact-time move sequences, and the hint wobble.
#include "board/JewelSprite.h"

#include <cmath>

#include "board/BoardTypes.h"
#include "engine/core/Actions.h"

JewelSprite::JewelSprite() {
    swapPath.reserve(25);
}

eng::Ptr<JewelSprite> JewelSprite::create(const std::string& frameName) {
    eng::Ptr<JewelSprite> sprite(new JewelSprite());
    eng::Ptr<eng::SpriteFrame> frame(eng::SpriteFrameCache::instance().frame(frameName));
    if (!frame) frame = eng::SpriteFrame::createPlaceholder(frameName);
    if (!sprite->initWithFrame(frame)) return nullptr;
    return sprite;
}

void JewelSprite::addSwapPoint(GridPoint point) {
    swapPath.push_back(point);
}

void JewelSprite::resetSwap() {
    swapPath.clear();
}

float JewelSprite::runSwapActions() {
    lastMoveDuration = 0;
    if (swapPath.size() <= 1) {
        swapPath.clear();
        return 0;
    }
    const GridPoint last = swapPath.back();
    std::vector<eng::Ptr<eng::Action>> steps;
    float total = 0;
    for (size_t i = 1; i < swapPath.size(); ++i) {
        const GridPoint prev = swapPath[i - 1];
        const GridPoint cur = swapPath[i];
        float seconds = 0;
        eng::Vec2 delta;
        if (prev == kSpawnPoint) {
            // The drop ends at the first cell the new jewel filled; later points of the path
            // are reached by the steps after this one.
            float drop = position().y;
            if (cur.row != last.row) drop -= (cur.row - last.row) * kSquareSize;
            seconds = drop * kSpawnSecondsPerSquare / kSquareSize;
            delta = {0, -drop};
        } else {
            float rows = std::fabs(std::trunc((cur.row - prev.row) * kSquareSize));
            float perSquare = cur.col == prev.col ? kFallSecondsPerRow : kSlideSecondsPerStep;
            seconds = rows * perSquare / kSquareSize;
            delta = {(cur.col - prev.col) * kSquareSize, (cur.row - prev.row) * kSquareSize};
        }
        steps.push_back(eng::MoveBy::create(seconds, delta));
        total += seconds;
    }
    runAction(eng::Sequence::create(std::move(steps)));
    swapPath.clear();
    lastMoveDuration = total;
    return total;
}

void JewelSprite::runRecommendAction() {
    stopRecommendAction();
    // A stopped action never runs again, so every hint gets a fresh wobble.
    recommendAction = eng::RepeatForever::create(
        eng::Sequence::create({eng::RotateTo::create(0.4f, -15), eng::RotateTo::create(0.4f, 15)}));
    runAction(recommendAction);
}

void JewelSprite::stopRecommendAction() {
    if (recommendAction && recommendAction->target() == this) stopAction(recommendAction.get());
    setRotation(0);
}
