// One square of the board: background, occupant (jewel, blocker, item or nothing) and foreground.
// The occupant fields travel together between cells; background and foreground stay put.
#pragma once

#include "board/BoardTypes.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Label.h"

class JewelSprite;
namespace eng {
class Touch;
}

class Cell : public eng::Layer {
public:
    /// A new cell with every field zero or null; follow it with `init`.
    static eng::Ptr<Cell> create();

    // ===== Data and the cell's own tests (owner: Classes/board/Cell.cpp) =====
    /// Stores the six values, moves the cell to its square and builds its three pictures.
    void init(int row, int col, JEWEL_TYPE jewelType, JEWEL_SPECIAL_TYPE specialType, CELL_BG_TYPE bgType,
              CELL_FG_TYPE fgType);
    bool canShift() const;
    bool canSwap() const;
    bool canMatch() const;
    bool canTransfromGlue() const;
    bool touchInCell(eng::Touch* touch) const;
    void onJewelsAnimCompleted();
    void onActionCompleted(eng::Node* node);

    JEWEL_TYPE jewelType = JEWEL_RED;
    JEWEL_SPECIAL_TYPE specialType = SPECIAL_NONE;
    CELL_BG_TYPE bgType = BG_NONE;
    CELL_FG_TYPE fgType = FG_NONE;
    int row = 0;
    int col = 0;
    eng::Ptr<JewelSprite> jewelSprite;
    eng::Ptr<eng::Sprite> bgSprite;
    eng::Ptr<eng::Sprite> fgSprite;
    int iceBombCounter = 0;
    eng::Ptr<eng::BitmapLabel> iceBombLabel;
    int bonusTime = 0;

    // ===== Damage (owner: Classes/board/CellHit.cpp) =====

    // ===== Pictures (owner: Classes/game/CellVisuals.cpp) =====

    // ===== Hazards (owner: Classes/board/CellHazards.cpp) =====
};
