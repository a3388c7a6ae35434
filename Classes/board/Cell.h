// One square of the board: background, occupant (jewel, blocker, item or nothing) and foreground.
// The occupant fields travel together between cells; background and foreground stay put.
#pragma once

#include <functional>
#include <string>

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
    /// The layer's own set-up (what `create` runs).
    using eng::Layer::init;
    /// Stores the six values, moves the cell to its square and builds its three pictures.
    void init(int row, int col, JEWEL_TYPE jewelType, JEWEL_SPECIAL_TYPE specialType, CELL_BG_TYPE bgType,
              CELL_FG_TYPE fgType);
    /// The occupant may fall or slide: not locked, not a blocker, not empty (ice stays behind).
    bool canShift() const;
    /// The occupant may be swapped: no cover, not a blocker, not empty.
    bool canSwap() const;
    /// The occupant may be part of a run: a colour or a colours jewel not under ice.
    bool canMatch() const;
    /// Glue may spread here: a colour or a colours jewel with no cover.
    bool canTransfromGlue() const;
    /// The touch lies on this cell's jewel (never on a covered cell or a blocker).
    bool touchInCell(eng::Touch* touch) const;
    /// End of an animation: an empty cell drops its old picture.
    void onJewelsAnimCompleted();
    /// End of a throw-away action: removes `node` from its parent.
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
    /// The ordinary hit: the top layer takes the blow now, its pictures and sounds after `delay`.
    void hit(float delay, int score);
    /// The hit a cleared jewel deals to a neighbouring blocker; the same effect as `hit`.
    void hitNear(float delay, int score);
    /// The common body of both hits; `near` has no effect of its own.
    void hit(float delay, int score, bool near);
    void onIceBreakSound();
    void onStoneBreakSound();
    void onLockBreakSound();
    void onTreasureItemDropSound();
    void onGlueSound();
    void onStoneBGSound();
    /// Runs `fn` on this cell `delay` seconds from now, through the action system.
    void afterDelay(float delay, std::function<void()> fn);

  private:
    enum class BreakKind { Ice1, Ice2, Stone2, Stone1, Glue, SpecialBurst, ColorsBurst, ColourBreak };
    /// The scene layer with `tag` (animation or detached-jewel layer), reached through jewelLayer and
    /// boardLayer.
    eng::Node* sceneLayer(int tag) const;
    /// A break animation at the cell, with a floating score label of `labelType` unless `withLabel` is false.
    void playBreakAnimation(BreakKind kind, float delay, int score, bool withLabel, JEWEL_TYPE labelType);
    /// A lock or background-stone piece hopping off the bottom of the screen to a random side.
    void launchFlyingPiece(const std::string& picture, float delay, float moveSeconds);
    /// A collected item flying to the counters at the top right.
    void launchTreasureFlight(JEWEL_TYPE item, float delay, int score);
    /// Hands the jewel sprite to the detached-jewel layer until the cell's refresh removes it.
    void detachJewelSprite();

  public:
    // ===== Pictures (owner: Classes/game/CellVisuals.cpp) =====
    /// Replaces the background picture by the one of `bgType` (none for BG_NONE).
    void updateBackground();
    /// Replaces the foreground picture by the one of `fgType` (none for FG_NONE).
    void updateForegournd();
    /// Rebuilds the occupant's picture and its looping overlay; an ice bomb's counter restarts.
    void updateJewels();
    /// As updateJewels, then the new picture pulses (end-of-level bonus).
    void updateJewelsWithAnimation();
    /// Gives a refilled cell its new occupant, drawn at board height `startY` until it falls.
    void fillJewelWithType(JEWEL_TYPE type, JEWEL_SPECIAL_TYPE special, int startY);
    /// Restores the looping overlays that a swap's re-parenting stopped.
    void resumeJewelAnimation();
    /// A floating score at the cell, shown after `delay`; the caller adds it to a layer.
    eng::Ptr<eng::BitmapLabel> createScoreLabel(int score, JEWEL_TYPE type, float delay);
    /// Adds the looping bonus-time clock to the jewel sprite (used by markBonusTimeJewel too).
    void addClockOverlay();
    /// The sprite-sheet frame of an occupant's picture; empty when it has none.
    static std::string jewelFrameName(JEWEL_TYPE type, JEWEL_SPECIAL_TYPE special);

    // ===== Hazards (owner: Classes/board/CellHazards.cpp) =====
    /// Starts an ice bomb's counter at 5 and puts its label on the jewel picture.
    void initIceBomb();
    /// An ice bomb's turn: the counter drops by one (the label keeps its last text at 0).
    void updateIceBomb();
    /// Ices the cell (when uncovered); an exploded ice bomb becomes a plain jewel.
    void freeze();
    /// Turns the occupant into glue, clearing any special and cover.
    void glueTransform();
    /// Turns a refilled jewel into an ice bomb of its colour, its counter one above what it shows.
    void iceBombTransform();
    /// Turns a refilled jewel into the treasure item `item`.
    void transformCollectedItem(JEWEL_TYPE item);
    /// Makes the jewel a clock worth `seconds` of bonus time.
    void markBonusTimeJewel(int seconds);
};
