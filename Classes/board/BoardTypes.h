// The board's enums for the level scene: the rules' own (what occupies a square, its special
// power, its background and cover, the game states and goal kinds), and the square size on screen.
#pragma once

#include "rules/Types.h"

/// Square size in design units.
constexpr float kSquareSize = 75.0f;
