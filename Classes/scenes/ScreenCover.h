// Backgrounds and dimming sheets that fill every screen shape: the sides a wide screen shows
// beside the design area and the height of a tall one, whatever the picture's own size.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Sprite.h"

/// The part of design space the screen shows (wider than 640 on a pillar-boxed screen, taller
/// than 960 on a tall one).
eng::Rect visibleArea();

/// Scales `node` evenly, about its anchor point where it stands, just enough that it covers
/// `area` (never below its own size); its parent is taken as unmoved and unscaled.
void coverArea(eng::Node& node, const eng::Rect& area);

/// `coverArea` over the visible area.
void coverVisibleArea(eng::Node& node);

/// The colour all over "semi_trans_bg.png" (painted by tools/assets), alpha included.
inline constexpr eng::Color4 kDimmingColour{8, 4, 24, 165};

/// The dimming sheet behind a popup: what "semi_trans_bg.png" draws, as a rectangle of its
/// colour centred on the visible area and covering all of it.
eng::Ptr<eng::Node> makeDimmingSheet();
