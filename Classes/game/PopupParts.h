// Small builders shared by the in-level popups: placed sprites, left-anchored rows, the points
// label and the layout of the treasure columns.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"

class GameScene;

namespace popup_parts {

/// The popups' TrueType face.
inline constexpr const char* kPopupFont = "UTM_Akashi.ttf";
/// Icons of ring, crown and cup, in that order.
inline constexpr const char* kTreasureIcons[3] = {"jewel_icon_ring.png", "jewel_icon_crown.png",
                                                  "jewel_icon_cup.png"};

/// A sprite from a sheet frame, centred at (x, y).
eng::Ptr<eng::Sprite> frameAt(const std::string& frame, float x, float y);
/// A sprite from an image file, centred at (x, y).
eng::Ptr<eng::Sprite> fileAt(const std::string& file, float x, float y);
/// Anchors a node at its left middle and places it at (x, y).
eng::Ptr<eng::Node> leftAt(eng::Ptr<eng::Node> node, float x, float y);
/// "%d p" of a score in the popup face, size 34.
eng::Ptr<eng::Node> pointsLabel(int points);

/// The stones goal's icon: the dark two-hit stone on a board that holds any, else the light one.
const char* stoneGoalIcon(const GameScene& scene);

/// Where the star bar's three marks stand: each at its threshold's x (`wanted`, rising), moved
/// apart where two would overlap (centres `spacing` apart at least); the last mark stays at its
/// threshold, the bar's end.
std::array<float, 3> spreadStarMarks(const std::array<float, 3>& wanted, float spacing);

/// "%d/%d": a goal counter, done out of needed.
std::string countText(int done, int needed);

/// One shown treasure column: which kind (0 ring, 1 crown, 2 cup) and its x.
struct TreasureColumn {
    int kind;
    float x;
};
/// Columns for the kinds whose count is above 0, centred on x = 320, 100 apart.
std::vector<TreasureColumn> treasureColumns(const int (&required)[3]);

/// A button showing `normal` at rest and `pressed` while held or disabled; frames of the sheets.
eng::Ptr<eng::MenuItem> button(const std::string& normal, const std::string& pressed, float x, float y,
                               std::function<void(eng::MenuItem*)> action);
/// The star burst: "anim_level_star_1.png" at `at`, playing frames 2 to 11 once at
/// `secondsPerFrame`, then handing itself to `done` (which removes it).
eng::Ptr<eng::Sprite> starBurst(eng::Vec2 at, float scale, float secondsPerFrame,
                                std::function<void(eng::Node*)> done);
/// Puts `layer` one screen to the left and slides it to (0, 0) in 0.5 s.
void slideInFromLeft(eng::Node* layer);
/// Scales `item` to `factor` in 0.1 s and back in 0.1 s, then runs `then`.
void pressAnimation(eng::Node* item, float factor, std::function<void()> then);

} // namespace popup_parts
