// The stacking, fanning and ranking rules of the friends' pictures and rows; see FriendsLayout.h.
#include "menu/FriendsLayout.h"

#include <algorithm>

#include "social/ProgressMerge.h"

namespace friends_layout {

// Plain rules without shared state: each result depends on the arguments alone. levelForScore
// picks a level, and buildStacks files entry indices under it; toggledPosition switches a picture
// between foldedPosition and fannedPosition. rankRows orders and limits the score rows, while
// rowName and rowScore prepare their texts. On 10 levels, scores 9 and 10 both give level 9, and
// 11 gives none.
std::optional<int> levelForScore(int score, int levels) {
    if (score < 0 || levels <= 0) return std::nullopt;
    if (score < levels) return score;
    if (score == levels) return levels - 1;
    return std::nullopt;
}

Stacks buildStacks(const std::vector<StackEntry>& entries, const std::string& playerId, int levels) {
    Stacks stacks;
    stacks.lists.assign(static_cast<size_t>(std::max(levels, 0)), {});
    int player = -1;
    for (size_t j = 0; j < entries.size(); ++j) {
        // The first entry with the player's id counts as the player; a later duplicate is stacked
        // like a friend.
        if (entries[j].id == playerId) {
            player = static_cast<int>(j);
            break;
        }
    }
    if (player >= 0) {
        stacks.playerLevel = levelForScore(entries[player].score, levels);
        if (stacks.playerLevel) stacks.lists[*stacks.playerLevel].push_back(player);
    }
    for (size_t j = 0; j < entries.size(); ++j) {
        // The player is skipped here even when the score fitted no level, and then stands in no
        // stack.
        if (static_cast<int>(j) == player) continue;
        if (const auto level = levelForScore(entries[j].score, levels))
            stacks.lists[*level].push_back(static_cast<int>(j));
    }
    return stacks;
}

eng::Vec2 foldedPosition(int n) {
    if (n <= 0) return eng::Vec2(0, 0);
    // Gives (-15, 5), (-20, 10) and (-25, 15) for n = 1 to 3; deeper pictures share one place at
    // (-10, 0).
    if (n <= 3) return eng::Vec2(-5.0f * n - 10, 5.0f * n);
    return eng::Vec2(-10, 0);
}

std::optional<eng::Vec2> fannedPosition(int n) {
    switch (n) {
    case 1:
        return eng::Vec2(-70, 0);
    case 2:
        return eng::Vec2(-10, 60);
    case 3:
        return eng::Vec2(-70, 60);
    default:
        return std::nullopt;
    }
}

std::optional<eng::Vec2> toggledPosition(int n, eng::Vec2 current) {
    const auto fanned = fannedPosition(n);
    if (!fanned) return std::nullopt;
    // The second picture fans sideways, the third and fourth upwards.
    const bool folded = n == 1 ? current.x > -50 : current.y < 50;
    // The limits lie between the two states: n = 1 has x -15 folded and -70 fanned, n = 2 has y 10
    // and 60, n = 3 has y 15 and 60. New positions must stay on their side of -50 and 50.
    return folded ? *fanned : foldedPosition(n);
}

std::vector<RankRow> rankRows(const std::vector<RankEntry>& entries) {
    std::vector<int> order;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].score) order.push_back(static_cast<int>(i));
    // Equal scores keep the order of the entries.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return *entries[a].score > *entries[b].score; });
    constexpr int kTopRows = 4;
    constexpr size_t kMaxRows = 5;
    std::vector<RankRow> rows;
    bool ownSeen = false;
    for (size_t r = 0; r < order.size() && rows.size() < kMaxRows; ++r) {
        const RankEntry& entry = entries[order[r]];
        if (entry.own) ownSeen = true;
        const int rank = static_cast<int>(r);
        // Below the top four, rows are passed over until the own one is seen. With the own entry
        // at rank 7, ranks 4 to 6 are skipped and rank 7 takes the fifth place at x 810; with it
        // in the top four, rank 4 fills that place.
        if (rank >= kTopRows && !ownSeen) continue;
        const float x = rank < kTopRows ? 180.0f * rank + 90 : 180.0f * kTopRows + 90;
        rows.push_back({order[r], rank, entry.own, x});
    }
    return rows;
}

std::string shortenByCharacters(const std::string& text, size_t limit, size_t keep) {
    size_t characters = 0;
    size_t cut = text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue; // continuation byte
        // The cut falls on the first byte of character number `keep`, counted from 0, so no UTF-8
        // sequence is split.
        if (characters == keep) cut = i;
        ++characters;
    }
    if (characters < limit) return text;
    return text.substr(0, cut) + "...";
}

std::string rowName(const std::string& name) {
    std::string clean;
    // The comparison is unsigned so that bytes from 0x80 up, which make up UTF-8 letters, are
    // kept.
    for (const char c : name)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;
    // Records made before one-word names lost their separator end in a space ("Anna ").
    const size_t first = clean.find_first_not_of(' ');
    if (first == std::string::npos) return "?";
    clean = clean.substr(first, clean.find_last_not_of(' ') - first + 1);
    return shortenByCharacters(clean, 10, 8);
}

std::string rowScore(const std::string& stored) {
    const bool plainDigits =
        !stored.empty() && stored.size() <= 10 &&
        std::all_of(stored.begin(), stored.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (plainDigits && progress_merge::scoreValue(stored) < 2147483647) return stored;
    return std::to_string(progress_merge::scoreValue(stored));
}

} // namespace friends_layout
