// The score rows of a level popup (the map's level popup and the level-completed popup): one
// card per ranked friend, the "Loading..." text while the friends' records are on their way, and
// the sideways-scrolling list that holds the cards. Both popups build them here.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/ui/Menu.h"
#include "menu/MenuScrollView.h"
#include "social/SocialPeople.h"

/// One row as shown: texts as they appear on the card.
struct ScoreRowText {
    std::string rank; // "1" for the best, "?" for the player's own row without a ranking
    std::string name;
    std::string score;
    std::string photoPath; // empty: the card shows the default figure
    bool own = false;      // the player's own row
    bool yellow = false;   // texts in yellow (the own row of a ranking), else white
};

/// A card of "map_user_score.png" with its picture, name, rank and score, tagged `tag`.
eng::Ptr<eng::MenuItem> makeScoreRow(const ScoreRowText& row, int tag);

/// The rows of `selectedLevel`'s ranking: records without a best for the level are left out;
/// record i takes the picture of entry i of `entries` (and its name when the record has none and
/// is that entry's player); the player's own row (user name
/// `ownUserName`) is yellow. Each row's x in the list is returned alongside.
struct PlacedRow {
    ScoreRowText text;
    int rankIndex = 0;
    float x = 0;
};
std::vector<PlacedRow> rankedRowsForLevel(const std::vector<LeaderboardRecord>& records,
                                          const std::vector<FriendEntry>* entries, int selectedLevel,
                                          const std::string& ownUserName);

/// "Loading..." in "game_text.fnt" at `pos`.
eng::Ptr<eng::Node> makeLoadingText(eng::Vec2 pos);

/// The list of `rows` in a clipped menu inside a horizontal scroll view at `pos`.
eng::Ptr<MenuScrollView> makeScoreListView(const std::vector<PlacedRow>& rows, eng::Vec2 pos);

/// Where a popup keeps its score rows and what it shows, for the scene's state.
struct ShownScoreRows {
    std::vector<ScoreRowText> rows;
    bool loading = false;
};
/// The rows as state: [{"rank", "name", "score", "own"}...].
void describeScoreRows(const ShownScoreRows& shown, eng::Value& out);
