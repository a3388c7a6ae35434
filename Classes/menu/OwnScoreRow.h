// The player's own score row of a level popup, shown while the player is not logged in: "Me",
// an unknown rank and the stored best, with a Connect button beside it.
#pragma once

#include "engine/core/Layer.h"
#include "menu/FriendsScoreList.h"
#include "menu/MenuParts.h"

/// The texts of the row for a stored best.
ScoreRowText ownScoreRowText(int best);

/// The row at `rowPos` and its Connect button at `connectPos`, or null when `best` is not above 0
/// (a level never completed shows no row).
eng::Ptr<eng::Layer> makeOwnScoreRow(int best, eng::Vec2 rowPos, eng::Vec2 connectPos,
                                     ButtonHandler onConnect);

/// Tag of the row (and of the friends' list that replaces it) among the popup's children.
inline constexpr int kScoreRowTag = 10;
