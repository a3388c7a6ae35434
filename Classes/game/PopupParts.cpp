// Small builders shared by the in-level popups.
#include "game/PopupParts.h"

#include <algorithm>
#include <cstdio>

#include "board/GameScene.h"
#include "engine/core/Actions.h"
#include "engine/core/FrameAnimation.h"

namespace popup_parts {

eng::Ptr<eng::Sprite> frameAt(const std::string& frame, float x, float y) {
    auto sprite = eng::Sprite::createFromFrame(frame);
    sprite->setPosition(x, y);
    return sprite;
}

eng::Ptr<eng::Sprite> fileAt(const std::string& file, float x, float y) {
    auto sprite = eng::Sprite::createFromFile(file);
    sprite->setPosition(x, y);
    return sprite;
}

// With the anchor at the left middle, x is the node's left edge, so captions and numbers of
// different widths start on the same line. The node is returned so that the call can be nested in
// addChild().
eng::Ptr<eng::Node> leftAt(eng::Ptr<eng::Node> node, float x, float y) {
    node->setAnchorPoint(eng::Vec2(0, 0.5f));
    node->setPosition(x, y);
    return node;
}

eng::Ptr<eng::Node> pointsLabel(int points) {
    char text[32];
    // The buffer is ample: the longest int takes 11 characters, and " p" with the terminator adds
    // three.
    std::snprintf(text, sizeof text, "%d p", points);
    return eng::TextLabel::create(text, kPopupFont, 34);
}

// One dark stone anywhere decides the icon, so the scan stops at the first. Places for which the
// board returns null are skipped.
const char* stoneGoalIcon(const GameScene& scene) {
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (const rules::Square* s = scene.shownBoard.at(row, col); s && s->bg == BG_STONE2)
                return "jewel_icon_stone_2.png";
    return "jewel_icon_stone.png";
}

// Works in two passes. For wanted 100, 110, 120 and spacing 30, the push to the right gives 100,
// 130, 160; the last mark returns to 120, and the pass to the left gives 60, 90, 120. Marks that
// are already far enough apart keep their places.
std::array<float, 3> spreadStarMarks(const std::array<float, 3>& wanted, float spacing) {
    std::array<float, 3> x = wanted;
    // Pushed right from the first mark, then the last one back to its threshold and the others
    // left of it where the push crowded them.
    for (size_t k = 1; k < x.size(); ++k)
        x[k] = std::max(x[k], x[k - 1] + spacing);
    // The push may have carried the last mark past the bar's end, so it is put back before the
    // others are fitted to its left.
    x[2] = wanted[2];
    for (size_t k = x.size() - 1; k > 0; --k)
        x[k - 1] = std::min(x[k - 1], x[k] - spacing);
    return x;
}

std::string countText(int done, int needed) {
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", done, needed);
    return text;
}

std::vector<TreasureColumn> treasureColumns(const int (&required)[3]) {
    std::vector<TreasureColumn> columns;
    for (int kind = 0; kind < 3; ++kind) {
        // The kind is stored with the column because the position in the list no longer tells it
        // once a kind with count 0 is left out.
        if (required[kind] > 0) columns.push_back({kind, 0});
    }
    // Half the row's width left of 320: one column stands at 320, two at 270 and 370, three at
    // 220, 320 and 420. The size is unsigned, so the empty list is handled apart to keep 0 - 1
    // from wrapping.
    const float first = 320 - 50.0f * static_cast<float>(columns.empty() ? 0 : columns.size() - 1);
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i].x = first + 100.0f * static_cast<float>(i);
    return columns;
}

eng::Ptr<eng::MenuItem> button(const std::string& normal, const std::string& pressed, float x, float y,
                               std::function<void(eng::MenuItem*)> action) {
    auto item = eng::MenuItem::withImages(normal, pressed, pressed, std::move(action));
    item->setPosition(x, y);
    return item;
}

// The sprite already shows frame 1, so the animation adds the ten frames 2 to 11: at 0.05 s each,
// `done` runs after about 0.5 s. The caller has to add the returned sprite to a parent.
eng::Ptr<eng::Sprite> starBurst(eng::Vec2 at, float scale, float secondsPerFrame,
                                std::function<void(eng::Node*)> done) {
    auto burst = frameAt("anim_level_star_1.png", at.x, at.y);
    burst->setScale(scale);
    std::vector<std::string> frames;
    for (int n = 2; n <= 11; ++n)
        frames.push_back("anim_level_star_" + std::to_string(n) + ".png");
    burst->runAction(eng::Sequence::create({
        eng::PlayFrames::create(eng::FrameAnimation::fromFrameNames(frames, secondsPerFrame, 1)),
        eng::CallbackWithNode::create(std::move(done)),
    }));
    return burst;
}

void slideInFromLeft(eng::Node* layer) {
    layer->setPosition(-640, 0);
    layer->runAction(eng::MoveTo::create(0.5f, eng::Vec2(0, 0)));
}

// Without an item there is nothing to animate, and `then` runs at once, inside this call. The item
// is not disabled meanwhile, so a second press can bring a second `then`; callbacks such as
// resume() test the state first.
void pressAnimation(eng::Node* item, float factor, std::function<void()> then) {
    if (!item) {
        then();
        return;
    }
    item->runAction(
        eng::Sequence::create({eng::ScaleTo::create(0.1f, factor), eng::ScaleTo::create(0.1f, 1.0f),
                               eng::Callback::create(std::move(then))}));
}

} // namespace popup_parts
