// Walks a visible tree in drawing order and feeds the renderer: children with negative z
// before the node's own draw, then the rest; invisible subtrees are skipped. World transforms
// are composed from each node's position, anchor, scale and rotation; opacity cascades from
// nodes that ask for it.
#pragma once

#include "engine/core/Geometry.h"

namespace eng {

class Node;
class Renderer;

/// Draws `root` and its subtree (no beginFrame/endFrame).
void renderTree(Node& root, Renderer& renderer);
/// Draws one whole frame of `root` over the design area.
void renderFrame(Node& root, Renderer& renderer, Size design, Color4 clear);
/// Draws one whole frame of `root` showing `area` of design space (it may start left of or
/// below the origin: a pillar-boxed frame).
void renderFrame(Node& root, Renderer& renderer, const Rect& area, Color4 clear);

} // namespace eng
