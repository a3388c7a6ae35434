// The level scene: the grid of cells, the board rules and the in-level display.
// One class, implemented by concern across Classes/board/GameScene*.cpp and Classes/game/*.cpp.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "board/BoardTypes.h"
#include "board/Cell.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/io/Value.h"

class GameScene : public eng::Layer {
public:
    /// A new engine scene holding one level scene for `selectedLevel`, or null when set-up fails.
    static eng::Ptr<eng::Scene> scene();
    static eng::Ptr<GameScene> create();

    // ===== Level data (owner: Classes/board/GameSceneLevel.cpp) =====
    eng::Ptr<Cell> cells[kBoardRows][kBoardCols];

    // ===== Board set-up, frame update, swap input, matching, specials, gravity (owner: Classes/board) =====

    // ===== Turn flow and level end (owner: Classes/board/GameSceneTurn.cpp) =====

    // ===== Display: HUD, target popup, tutorial, popups (owner: Classes/game) =====
};
