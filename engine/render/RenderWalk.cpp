// The drawing walk: z-ordered, visibility-pruned, transforms and opacity composed on the way.
#include "engine/render/RenderWalk.h"

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"

namespace eng {
namespace {

void visit(Node& node, Renderer& renderer, const AffineTransform& parentWorld, float inherited);

// The node's own picture amid its children, in z order.
void drawInOrder(Node& node, Renderer& renderer, const AffineTransform& world, float opacity, float passed) {
    // By index and re-read each time: a draw that lazily builds children must not leave the walk
    // on a reallocated list.
    size_t i = 0;
    for (; i < node.children().size() && node.children()[i]->zOrder() < 0; ++i)
        visit(*node.children()[i], renderer, world, passed);
    node.draw(renderer, world, opacity);
    for (; i < node.children().size(); ++i)
        visit(*node.children()[i], renderer, world, passed);
}

// `inherited` is the opacity factor the parent passes down (1 unless it cascades).
void visit(Node& node, Renderer& renderer, const AffineTransform& parentWorld, float inherited) {
    if (!node.isVisible()) return;
    const AffineTransform world = parentWorld * node.nodeToParentTransform();
    const float opacity = inherited * (node.opacity() / 255.0f);
    const float passed = node.isCascadeOpacity() ? opacity : 1.0f;
    node.beforeChildren(renderer, world);
    if (node.clipPieces().empty()) {
        drawInOrder(node, renderer, world, opacity, passed);
    } else {
        // A union of rectangles: one pass inside each (they do not overlap, so nothing is drawn twice).
        for (const Rect& piece : node.clipPieces()) {
            renderer.pushClip(world.apply(piece));
            drawInOrder(node, renderer, world, opacity, passed);
            renderer.popClip();
        }
    }
    node.afterChildren(renderer, world);
}

} // namespace

void renderTree(Node& root, Renderer& renderer) {
    AffineTransform parent;
    float inherited = 1.0f;
    // A subtree drawn on its own still sits where its ancestors put it.
    if (Node* p = root.parent()) parent = p->nodeToWorldTransform();
    visit(root, renderer, parent, inherited);
}

void renderFrame(Node& root, Renderer& renderer, Size design, Color4 clear) {
    renderFrame(root, renderer, Rect(0, 0, design.width, design.height), clear);
}

void renderFrame(Node& root, Renderer& renderer, const Rect& area, Color4 clear) {
    renderer.beginFrame(area.size, clear);
    // The renderer's design area starts at its origin; the shown area's corner is moved there.
    AffineTransform shift;
    shift.tx = -area.origin.x;
    shift.ty = -area.origin.y;
    if (Node* p = root.parent()) shift = shift * p->nodeToWorldTransform();
    visit(root, renderer, shift, 1.0f);
    renderer.endFrame();
}

} // namespace eng
