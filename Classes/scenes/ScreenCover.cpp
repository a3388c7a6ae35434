// Scaling backgrounds and dimming sheets over the whole visible area.
#include "scenes/ScreenCover.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/FilledRect.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

eng::Rect visibleArea() {
    const auto& director = eng::Director::instance();
    return eng::Rect(director.visibleOrigin(), director.visibleSize());
}

void coverArea(eng::Node& node, const eng::Rect& area) {
    const eng::Size size = node.contentSize();
    const eng::Vec2 anchor = node.anchorPoint();
    const eng::Vec2 at = node.position();
    // Each side of the picture must reach the area's side: the distance from the anchor to that
    // side over the picture's extent on that side of the anchor.
    float scale = 1;
    auto reach = [&scale](float distance, float extent) {
        if (distance > 0 && extent > 0) scale = std::max(scale, distance / extent);
    };
    reach(at.x - area.minX(), anchor.x * size.width);
    reach(area.maxX() - at.x, (1 - anchor.x) * size.width);
    reach(at.y - area.minY(), anchor.y * size.height);
    reach(area.maxY() - at.y, (1 - anchor.y) * size.height);
    node.setScale(scale);
}

void coverVisibleArea(eng::Node& node) {
    coverArea(node, visibleArea());
}

eng::Ptr<eng::Node> makeDimmingSheet() {
    // The picture is one colour all over: a filled rectangle draws the same without its
    // 640 x 1400 texture in the renderer.
    const eng::Rect area = visibleArea();
    auto sheet = eng::FilledRect::create(area.size, kDimmingColour);
    sheet->setPosition(area.midX(), area.midY());
    return sheet;
}
