// Reading and writing the saved progress through the settings store.
#include "common/Progress.h"

#include "common/SettingsKeys.h"
#include "engine/io/Log.h"
#include "engine/io/Plist.h"
#include "engine/io/Settings.h"

namespace sk = settings_keys;

// Keeps the player's progress in the shared settings store, with no copy held here: readers fetch
// on each call and writers flush before returning. saveLevelResult rates a score through
// starsForScore, which tests the highest threshold first, and then only ever raises the stored
// values. The level count comes from levels.plist instead.
int starsForScore(int score, int star1Score, int star2Score, int star3Score) {
    if (score >= star3Score) return 3;
    if (score >= star2Score) return 2;
    if (score >= star1Score) return 1;
    return 0;
}

LevelResult saveLevelResult(int levelIndex, int score, int star1Score, int star2Score, int star3Score) {
    auto& store = eng::Settings::instance();
    const std::string bestKey = sk::levelKey(sk::kLevelHighscorePrefix, levelIndex);
    const std::string starKey = sk::levelKey(sk::kLevelStarPrefix, levelIndex);

    LevelResult result;
    // Read before the writes below, so the result tells the best score and unlocked level as they
    // were before this play.
    result.storedBest = store.getInt(bestKey, sk::kLevelHighscorePrefix.intDefault);
    result.stars = starsForScore(score, star1Score, star2Score, star3Score);
    result.earlierUnlocked = store.getInt(sk::kUnlockedLevel);

    // With 4 stored, finishing index 4 stores 5, while replaying index 2 changes nothing. Stars
    // are not consulted, so a score below star1Score unlocks too.
    if (levelIndex >= result.earlierUnlocked) store.setInt(sk::kUnlockedLevel.name, levelIndex + 1);
    // An equal score is not a new best.
    if (score > result.storedBest) {
        store.setInt(bestKey, score);
        result.newBest = true;
    }
    if (result.stars > store.getInt(starKey, sk::kLevelStarPrefix.intDefault))
        store.setInt(starKey, result.stars);
    store.flush();
    return result;
}

int increaseHelpCounter() {
    auto& store = eng::Settings::instance();
    // Returns the count including this call; once it passes 3, tutorialMayOpen answers false.
    const int count = store.getInt(sk::kHelpCounter) + 1;
    store.setInt(sk::kHelpCounter.name, count);
    store.flush();
    return count;
}

int helpCounter() {
    return eng::Settings::instance().getInt(sk::kHelpCounter);
}

int unlockedLevel() {
    return eng::Settings::instance().getInt(sk::kUnlockedLevel);
}

int levelHighscore(int levelIndex) {
    return eng::Settings::instance().getInt(sk::levelKey(sk::kLevelHighscorePrefix, levelIndex),
                                            sk::kLevelHighscorePrefix.intDefault);
}

int levelStars(int levelIndex) {
    return eng::Settings::instance().getInt(sk::levelKey(sk::kLevelStarPrefix, levelIndex),
                                            sk::kLevelStarPrefix.intDefault);
}

namespace {
// Changes the store only: soundOn and musicOn keep their values until they are set or
// readAudioSwitches runs.
void storeFlag(const eng::SettingKey& key, bool value) {
    auto& store = eng::Settings::instance();
    store.setBool(key.name, value);
    store.flush();
}
} // namespace

void saveSoundSetting(bool on) {
    storeFlag(sk::kSound, on);
}
void saveMusicSetting(bool on) {
    storeFlag(sk::kMusic, on);
}

bool isAlreadyRated() {
    return eng::Settings::instance().getBool(sk::kAlreadyRated);
}
void saveAlreadyRated() {
    storeFlag(sk::kAlreadyRated, true);
}

int numberOfLevels() {
    // The file is read again on each call; an empty list gives 0 without the log line.
    const auto levels = eng::readPlistFile("levels.plist");
    if (!levels || !levels->isArray()) {
        eng::log("levels.plist: no list of levels, the map has none");
        return 0;
    }
    return static_cast<int>(levels->size());
}
