// The player's saved progress: level results, the start counter, the audio switches and the
// rated flag. Each operation is one group of writes followed by exactly one flush.
#pragma once

/// What the level-completed popup needs to know about a saved result.
struct LevelResult {
    int storedBest = 0;      // best score of the level before this play
    int earlierUnlocked = 0; // unlocked level before this play
    int stars = 0;           // stars of this play, 0 to 3
    bool newBest = false;    // the score beat `storedBest` (and was stored)
};

/// Stars of a score against the level's three thresholds, 0 to 3.
int starsForScore(int score, int star1Score, int star2Score, int star3Score);

/// Saves a completed level: raises the unlocked level past it, stores a better score and more
/// stars, then flushes once whatever was written. A failed level must not call this.
LevelResult saveLevelResult(int levelIndex, int score, int star1Score, int star2Score, int star3Score);

/// Adds one to the start counter, flushes, and returns the new count.
int increaseHelpCounter();
/// The start counter (this start included once the splash has run).
int helpCounter();

/// Zero-based index of the highest unlocked level.
int unlockedLevel();
/// Best score and stars stored for a level.
int levelHighscore(int levelIndex);
int levelStars(int levelIndex);

/// Stores a switch and flushes (the caller updates `soundOn` / `musicOn`).
void saveSoundSetting(bool on);
void saveMusicSetting(bool on);

/// The player opened the store page from the rate prompt.
bool isAlreadyRated();
/// Stores the rated flag and flushes.
void saveAlreadyRated();

/// Number of levels on the map ("levels.plist" entries); 0 with a log line when unreadable.
int numberOfLevels();
