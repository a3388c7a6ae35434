// The coordinator's progress merges: the unlocked level against the social network's score, the
// per-level bests against the leaderboard record, a new best, and the reset of all progress.
#include <algorithm>

#include "common/Progress.h"
#include "common/SettingsKeys.h"
#include "engine/io/Log.h"
#include "engine/io/Settings.h"
#include "social/LevelThresholds.h"
#include "social/ProgressMerge.h"
#include "social/SocialCallbackManager.h"

namespace sk = settings_keys;
namespace pm = progress_merge;

namespace {

// Writes best and stars together so that they stay in step, but does not flush: callers store a
// whole run of levels and then flush once.
void storeLevelResult(int level, int best, int stars) {
    auto& store = eng::Settings::instance();
    store.setInt(sk::levelKey(sk::kLevelHighscorePrefix, level), best);
    store.setInt(sk::levelKey(sk::kLevelStarPrefix, level), stars);
}

// The levels whose bests are compared: the unlocked ones, never more than the map has.
int levelsToCompare() {
    // A negative stored level counts as none. With 12 unlocked and 10 levels on the map the result
    // is 10; when the level count is 0 or less there is no cap, and the result is 12.
    const int unlocked = std::max(unlockedLevel(), 0);
    const int levels = numberOfLevels();
    return levels > 0 ? std::min(unlocked, levels) : unlocked;
}

} // namespace

void SocialCallbackManager::syncLevel() {
    if (!fbUser_) return;
    const int unlocked = unlockedLevel();
    const int social = fbUser_->score;
    // With level 7 on the device and a social score of 4, 7 is posted; with 4 and 7, the device
    // takes 7.
    switch (pm::compareLevels(unlocked, social)) {
    case pm::LevelSync::PostDevice:
        postLevelScore(unlocked);
        // The copies held here are raised as well, so a later sync compares against the posted
        // level instead of the old score.
        setPlayerScore(unlocked);
        break;
    case pm::LevelSync::TakeSocial: {
        auto& store = eng::Settings::instance();
        store.setInt(sk::kUnlockedLevel.name, social);
        store.flush();
        break;
    }
    case pm::LevelSync::Keep:
        break;
    }
}

void SocialCallbackManager::syncHighscoreInLevel() {
    if (!sidUser_) return;
    std::vector<int> localBests;
    // Index i of the list must be level i, because the merge matches it by position with the
    // record's bests.
    for (int i = 0, n = levelsToCompare(); i < n; ++i)
        localBests.push_back(levelHighscore(i));
    // A record without bests is merged as an empty list.
    pm::BestsMerge merge = pm::mergeLevelBests(sidUser_->levelBests.value_or(std::vector<std::string>{}),
                                               localBests, readLevelThresholds);
    if (!merge.local.empty()) {
        for (const pm::LocalUpdate& update : merge.local)
            storeLevelResult(update.level, update.best, update.stars);
        eng::Settings::instance().flush();
    }
    // Assigned even when nothing changed remotely, so the optional always holds a list afterwards.
    // It must come before the edit below, which joins the merged bests from it.
    sidUser_->levelBests = std::move(merge.remote);
    if (merge.remoteChanged)
        services_->editPlayer(sidUser_->userName, "0", pm::joinScores(*sidUser_->levelBests));
}

void SocialCallbackManager::updateHighscoresAtLevel(int level, int score) {
    if (!sidUser_ || level < 0) return;
    // Creates the list on the first best, so the dereferences below are valid.
    if (!sidUser_->levelBests) sidUser_->levelBests.emplace();
    pm::setScoreAt(*sidUser_->levelBests, level, score, levelHighscore);
    // The fetched records may hold a second copy of the player's own record. The first one with
    // the same user name is updated too, so both show the new best; a copy without bests is left
    // alone.
    if (sidHighscores_) {
        for (LeaderboardRecord& record : *sidHighscores_) {
            if (record.userName != sidUser_->userName) continue;
            if (record.levelBests) pm::setScoreAt(*record.levelBests, level, score, levelHighscore);
            break;
        }
    }
    // Only sending depends on the login; the records in memory already have the new best by now.
    if (sidLoginStatus_ == 2)
        services_->editPlayer(sidUser_->userName, std::to_string(level),
                              pm::joinScores(*sidUser_->levelBests));
    else
        eng::log("-------Scoreoid is not ready----------");
}

void SocialCallbackManager::resetGame() {
    postLevelScore(0);
    // The empty list is dropped on the way, so the leaderboard keeps its bests.
    if (sidUser_) services_->editPlayer(sidUser_->userName, "0", "");
    auto& store = eng::Settings::instance();
    // The old unlocked level sets how many levels are cleared, so this loop has to run before that
    // level is set to 0. With 5 unlocked, levels 0 to 4 lose their best and stars.
    for (int i = 0, n = std::max(unlockedLevel(), 0); i < n; ++i)
        storeLevelResult(i, 0, 0);
    store.setInt(sk::kUnlockedLevel.name, 0);
    store.flush();
}
