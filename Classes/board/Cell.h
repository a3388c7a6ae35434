// One square of the board as the view shows it: the square's data as last shown (background,
// cover, occupant), its three pictures and the effects of a blow, a freeze or a placement.
// The rules live in the core (Classes/rules); a cell only draws what the core's events say.
#pragma once

#include <functional>
#include <string>

#include "board/BoardTypes.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Label.h"
#include "rules/Board.h"
#include "rules/Events.h"

class JewelSprite;
namespace eng {
class Touch;
}

class Cell : public eng::Layer {
  public:
    /// A new cell with every field zero or null; follow it with `init`.
    static eng::Ptr<Cell> create();

    // ===== Data and placement (owner: Classes/board/Cell.cpp) =====
    /// The layer's own set-up (what `create` runs).
    using eng::Layer::init;
    /// Moves the cell to its square and builds its three pictures from `shown`.
    void init(int row, int col, const rules::Square& shown);
    /// The touch lies on this cell's jewel (never on a covered cell or a blocker).
    bool touchInCell(eng::Touch* touch) const;
    /// End of a throw-away action: removes `node` from its parent.
    void onActionCompleted(eng::Node* node);

    /// What the cell shows: the square as the latest decided event that reached it left it.
    rules::Square square;
    /// The rules' sequence number of that event.
    uint64_t shownSequence = 0;
    /// `event`'s square when the rules decided it after the one shown, else the square shown
    /// (an effect may show a blow decided earlier after one decided later); records it as shown.
    const rules::Square& newestSquare(const rules::Event& event);
    int row = 0;
    int col = 0;
    eng::Ptr<JewelSprite> jewelSprite;
    eng::Ptr<eng::Sprite> bgSprite;
    eng::Ptr<eng::Sprite> fgSprite;
    eng::Ptr<eng::BitmapLabel> iceBombLabel;

    // ===== A blow shown (owner: Classes/board/CellHit.cpp) =====
    /// Shows the blow that turned `before` into `after`: the break of each layer that broke, the
    /// flying pieces, the score label of `points` and the sounds; the pictures then show `after`.
    void showHit(const rules::Square& before, const rules::Square& after, int points);

  private:
    enum class BreakKind { Ice1, Ice2, Stone2, Stone1, Glue, SpecialBurst, ColorsBurst, ColourBreak };
    /// The scene layer with `tag` (the animation layer), reached through jewelLayer and boardLayer.
    eng::Node* sceneLayer(int tag) const;
    /// A break animation at the cell, with a floating score label of `labelType` unless `withLabel` is false.
    void playBreakAnimation(BreakKind kind, int score, bool withLabel, JEWEL_TYPE labelType);
    /// A lock or background-stone piece hopping off the bottom of the screen to a random side.
    void launchFlyingPiece(const std::string& picture, float moveSeconds);
    /// A collected item flying to the counters at the top right.
    void launchTreasureFlight(JEWEL_TYPE item, int score);

  public:
    // ===== Pictures (owner: Classes/game/CellVisuals.cpp) =====
    /// Replaces the background picture by the one of `square.bg` (none for BG_NONE).
    void updateBackground();
    /// Replaces the foreground picture by the one of `square.fg` (none for FG_NONE).
    void updateForegournd();
    /// Rebuilds the occupant's picture and its looping overlays (special, ice-bomb counter, clock).
    void updateJewels();
    /// As updateJewels, then the new picture pulses (end-of-level bonus).
    void updateJewelsWithAnimation();
    /// Shows `shown` in all three pictures.
    void show(const rules::Square& shown);
    /// Restores the looping overlays that a swap's re-parenting stopped.
    void resumeJewelAnimation();
    /// A floating score at the cell, shown after `delay`; the caller adds it to a layer.
    eng::Ptr<eng::BitmapLabel> createScoreLabel(int score, JEWEL_TYPE type, float delay);
    /// Adds the looping bonus-time clock to the jewel sprite.
    void addClockOverlay();
    /// The sprite-sheet frame of an occupant's picture; empty when it has none.
    static std::string jewelFrameName(JEWEL_TYPE type, JEWEL_SPECIAL_TYPE special);

    // ===== Hazards shown (owner: Classes/board/CellHazards.cpp) =====
    /// Puts the ice bomb's counter label on the jewel picture (at most 5: a new bomb's extra
    /// count is taken off at the end of its first turn).
    void initIceBomb();
    /// The counter label shows `counter` (it keeps its last number at 0, the bomb goes off).
    void showIceBombCount(int counter);
    /// Glue took the square: its picture grows in.
    void showGlueSpread(const rules::Square& shown);
};
