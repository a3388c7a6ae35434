// Building the score rows and their scrolling list; see FriendsScoreList.h.
#include "menu/FriendsScoreList.h"

#include "engine/core/Sprite.h"
#include "engine/io/Value.h"
#include "engine/ui/Label.h"
#include "menu/ClippedMenu.h"
#include "menu/FriendsLayout.h"
#include "social/ProgressMerge.h"

namespace {

// Turns leaderboard records into cards in a scrolling list. rankedRowsForLevel reads each record's
// best at the selected level, has rankRows order and limit them, and fills the texts and picture
// paths. makeScoreListView then builds a card for each placed row through makeScoreRow and hangs
// them in a clipped menu inside the scroll view. Records and friend entries are matched by index,
// so neither list may be sorted or filtered on its own beforehand.
eng::Ptr<eng::TextLabel> rowText(const std::string& text, float size, eng::Vec2 pos, bool own) {
    auto label = eng::TextLabel::create(text, "Helvetica", size);
    label->setColor(own ? eng::Color3{255, 255, 0} : eng::Color3{255, 255, 255});
    label->setPosition(pos);
    return label;
}

// Must equal the 180 step between rows in friends_layout::rankRows. Five rows make the content 900
// wide, with the last row at x 810, half a card from the end.
constexpr float kRowWidth = 180;
constexpr float kListHeight = 200;

} // namespace

// The card has the same picture in all three states and no callback, so it has no action of its
// own. Its children are placed in the card's own coordinates.
eng::Ptr<eng::MenuItem> makeScoreRow(const ScoreRowText& row, int tag) {
    auto item =
        eng::MenuItem::withImages("map_user_score.png", "map_user_score.png", "map_user_score.png", nullptr);
    item->setTag(tag);
    const eng::Vec2 picturePos(42, 147);
    if (!row.photoPath.empty()) {
        auto picture = eng::Sprite::createFromFile(row.photoPath);
        picture->setScale(0.8f);
        picture->setPosition(picturePos);
        item->addChild(picture);
    } else {
        // The figure of the map's picture frames, so a row without a picture still shows a person.
        auto figure = eng::Sprite::createFromFrame("user_photo_bg_2.png");
        figure->setScale(0.8f);
        figure->setPosition(picturePos);
        item->addChild(figure);
    }
    item->addChild(rowText(row.name, 28, eng::Vec2(85, 90), row.yellow));
    item->addChild(rowText(row.rank, 26, eng::Vec2(133, 150), row.yellow));
    item->addChild(rowText(row.score, 28, eng::Vec2(85, 40), row.yellow));
    return item;
}

std::vector<PlacedRow> rankedRowsForLevel(const std::vector<LeaderboardRecord>& records,
                                          const std::vector<FriendEntry>* entries, int selectedLevel,
                                          const std::string& ownUserName) {
    std::vector<friends_layout::RankEntry> ranking;
    for (const LeaderboardRecord& record : records) {
        friends_layout::RankEntry entry;
        // A level outside the record's bests leaves the score empty, and rankRows then drops the
        // record.
        if (record.levelBests && selectedLevel >= 0 &&
            static_cast<size_t>(selectedLevel) < record.levelBests->size())
            entry.score = progress_merge::scoreValue((*record.levelBests)[selectedLevel]);
        // Without the first test, an empty own name would mark records with an empty user name as
        // the player's.
        entry.own = !ownUserName.empty() && record.userName == ownUserName;
        // Pushed even without a score, so that an index into `ranking` is also the index into
        // `records`.
        ranking.push_back(entry);
    }
    std::vector<PlacedRow> placed;
    for (const friends_layout::RankRow& row : friends_layout::rankRows(ranking)) {
        const LeaderboardRecord& record = records[row.record];
        PlacedRow out;
        out.text.rank = std::to_string(row.rank + 1);
        out.text.name = friends_layout::rowName(record.lastName);
        // Reading the best without a check holds here because rankRows returns only records that
        // got a score above, and those have a best at this level.
        out.text.score = friends_layout::rowScore((*record.levelBests)[selectedLevel]);
        // The records were fetched in the score list's order.
        const FriendEntry* entry =
            entries && static_cast<size_t>(row.record) < entries->size() ? &(*entries)[row.record] : nullptr;
        if (entry) out.text.photoPath = entry->photoPath;
        // Records created before the login sent the player's name have none: the social
        // network's name of the same player stands in.
        if (out.text.name == "?" && entry && entry->id == record.userName)
            out.text.name = friends_layout::rowName(entry->name);
        // The friend entry's picture comes first, then the record's own; with neither, the card
        // shows the default figure.
        if (out.text.photoPath.empty()) out.text.photoPath = record.photoPath;
        out.text.own = row.own;
        out.text.yellow = row.own;
        out.rankIndex = row.rank;
        out.x = row.x;
        placed.push_back(std::move(out));
    }
    return placed;
}

eng::Ptr<eng::Node> makeLoadingText(eng::Vec2 pos) {
    auto label = eng::BitmapLabel::create("Loading...", "game_text.fnt");
    label->setPosition(pos);
    return label;
}

eng::Ptr<MenuScrollView> makeScoreListView(const std::vector<PlacedRow>& rows, eng::Vec2 pos) {
    auto menu = ClippedMenu::create();
    menu->setPosition(0, 0);
    // This rectangle is in world coordinates and does not follow `pos`; a list placed elsewhere
    // needs a matching one.
    menu->setValidTouchRectInWorldSpace(eng::Rect(60, 140, 500, 200));
    for (const PlacedRow& row : rows) {
        auto item = makeScoreRow(row.text, row.rankIndex);
        item->setPosition(row.x, 100);
        // The rank serves as the tag of both the card and its menu entry.
        menu->addItem(item, 0, row.rankIndex);
    }
    // No rows give a content of zero width.
    const eng::Size size(kRowWidth * static_cast<float>(rows.size()), kListHeight);
    menu->setContentSize(size);
    auto content = eng::Layer::create();
    content->setContentSize(size);
    content->addChild(menu, 2);
    auto view = MenuScrollView::create(eng::Size(540, kListHeight), content);
    // The layout places the window by its lower left corner (a centred anchor would move the
    // rows half a window down and left, out of the popup's friends' panel).
    view->setPosition(pos);
    view->setMenuContent(menu.get());
    view->setDirection(eng::ScrollView::Direction::Horizontal);
    view->setContentOffset(eng::Vec2(0, 0));
    return view;
}

void describeScoreRows(const ShownScoreRows& shown, eng::Value& out) {
    eng::Value rows = eng::Value::array();
    for (const ScoreRowText& row : shown.rows) {
        eng::Value r;
        r["rank"] = row.rank;
        r["name"] = row.name;
        r["score"] = row.score;
        r["own"] = row.own;
        // The state tells only whether a picture path is set, not the path itself.
        r["picture"] = !row.photoPath.empty();
        rows.push(std::move(r));
    }
    out["scoreRows"] = std::move(rows);
    out["scoreRowsLoading"] = shown.loading;
}
