// The board's shape as clip rectangles for the jewel layer: jewels (new ones falling in from
// above, ones dropping through a hole) show only on the board's squares.
#pragma once

#include <vector>

#include "engine/core/Geometry.h"

class GameScene;

/// The squares of `scene`'s board in the jewel layer's space, as few non-overlapping rectangles:
/// each column's runs of squares, side-by-side columns with the same run joined.
std::vector<eng::Rect> boardClipPieces(const GameScene& scene);
