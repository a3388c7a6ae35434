// The level scene: the grid of cells, the board rules and the in-level display.
// One class, implemented by concern across Classes/board/GameScene*.cpp and Classes/game/*.cpp.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "board/BoardTypes.h"
#include "board/Cell.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/io/Value.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ProgressBar.h"

class GameScene : public eng::Layer {
public:
    /// A new engine scene holding one level scene for `selectedLevel`, or null when set-up fails.
    static eng::Ptr<eng::Scene> scene();
    static eng::Ptr<GameScene> create();

    // ===== Level data (owner: Classes/board/GameSceneLevel.cpp) =====
    eng::Ptr<Cell> cells[kBoardRows][kBoardCols];

    // ===== Board set-up, frame update, swap input, matching, specials, gravity (owner: Classes/board) =====

    // ===== Turn flow and level end (owner: Classes/board/GameSceneTurn.cpp) =====

    // ===== Display: HUD, target popup, tutorial, popups (owner: Classes/game) =====
    // --- HUD and star progress (Classes/game/GameHud.cpp) ---
    /// Builds the top and bottom bars, star bar, score, limit, level and goal displays; starts
    /// the hazard pacing counters.
    void showLevelInfo();
    /// Per-frame count-up of `displayedScore` towards `score` (9 a frame while playing, else 51).
    void updateScore(float dt);
    /// Shows `displayedScore` in `scoreLabel`.
    void updateScoreText();
    /// Shows `movesLeft` and pulses the label.
    void updateMoveText();
    /// Shows `timeLeft` as minutes and seconds.
    void updateTimeText();
    /// "MM:SS", each part at least two digits.
    static std::string formatTime(int seconds);
    /// Fills the star bar from `score` and lights every star whose threshold is reached.
    void updateStarProgress();
    /// Removes a throw-away node from its parent (last step of one-shot animations).
    void onClearSprite(eng::Node* node);
    /// Adds the display's state ("displayedScore", "starsLit", "popupShown", "popup") to `out`.
    void describeDisplayState(eng::Value& out) const;

    eng::Ptr<eng::Layer> hudLayer;
    eng::Ptr<eng::BitmapLabel> scoreLabel;
    eng::Ptr<eng::BitmapLabel> limitLabel;
    eng::Ptr<eng::BitmapLabel> levelLabel;
    eng::Ptr<eng::BitmapLabel> goalLabel;
    eng::Ptr<eng::BitmapLabel> ringLabel;
    eng::Ptr<eng::BitmapLabel> crownLabel;
    eng::Ptr<eng::BitmapLabel> cupLabel;
    eng::Ptr<eng::ProgressBar> starProgress;
    std::array<eng::Ptr<eng::Sprite>, 3> grayStars;
    std::array<eng::Ptr<eng::Sprite>, 3> yellowStars;
    int displayedScore = 0;
    int starsLit = 0;
    int starBarMax = 0;

    // --- Target popup and tutorial (Classes/game/TargetPopup.cpp, Classes/game/Tutorial.cpp) ---
    /// Slides in the popup stating the level's goals and limit.
    void showTargetPopup();
    /// End of the target popup's slide-in: taps may dismiss it from now on.
    void onTargetPopupActionCompleted();
    /// Closes the target popup; opens the tutorial or slides the board in.
    void dismissTargetPopup();
    /// Opens the five-page tutorial.
    void showTutorialPopup();
    void onTutorNextSelected();
    void onTutorBackSelected();
    void onTutorSkipSelected();
    void onTutorOKSelected();
    /// Slides `boardLayer` to (0, 0) in 0.6 s, then starts play (`gameBoardAnimateCompleted`).
    void slideBoardIn();

    eng::Ptr<eng::Layer> popupLayer;
    bool popupShown = false;
    /// Which in-level popup `popupLayer` holds: "target", "tutorial", "paused", "completed",
    /// "failed"; empty when none.
    std::string popupName;
    int tutorialPage = 0;
    eng::Ptr<eng::Sprite> tutorialPageSprite;
    eng::Ptr<eng::MenuItem> tutorialNextItem;
    eng::Ptr<eng::MenuItem> tutorialBackItem;
    eng::Ptr<eng::MenuItem> tutorialSkipItem;
    eng::Ptr<eng::MenuItem> tutorialOkItem;
    bool tutorialShown = false;

    // --- Pause popup and audio switches (Classes/game/PausePopup.cpp) ---
    /// The pause button's handler; `button` gets the press animation.
    void onPauseSelected(eng::MenuItem* button = nullptr);
    void showPausedPopup();
    void onResumeSelected(eng::MenuItem* button = nullptr);
    /// Closes the pause popup and resumes play.
    void resume();
    void onReplaySelected(eng::MenuItem* button = nullptr);
    void onMenuSelected(eng::MenuItem* button = nullptr);
    void onMusicOnSelected(eng::MenuItem* button = nullptr);
    void onMusicOffSelected(eng::MenuItem* button = nullptr);
    void onSoundOnSelected(eng::MenuItem* button = nullptr);
    void onSoundOffSelected(eng::MenuItem* button = nullptr);
    void turnOffMusic();
    void turnOnMusic();
    void turnOffSound();
    void turnOnSound();

    eng::Ptr<eng::MenuItem> soundOnItem;
    eng::Ptr<eng::MenuItem> soundOffItem;
    eng::Ptr<eng::MenuItem> musicOnItem;
    eng::Ptr<eng::MenuItem> musicOffItem;

    // --- Level-end popups and rating (Classes/game/LevelEndPopups.cpp, Classes/game/RatePopup.cpp) ---
    /// The won level's popup: saves the result, flies the stars in, offers Next / Replay / Menu.
    void showLevelCompletedPopup();
    /// The lost level's popup: a recap of the goals, Replay / Menu.
    void showLevelFailedPopup();
    /// Asks the player to rate the game, above the completed popup.
    void showRatePopup();
    void rateIt();
    void notNow();
    /// End of one star's fly-in: burst and sound.
    void onStarActionCompleted(eng::Node* star);
    /// End of the new-best badge's fly-in.
    void onNewHighScoresActionCompleted();
    /// Asks the host for an interstitial advertisement 0.52 s later.
    void showInterstitialAds();
    void onDelayInterstitialAdsCompleted();

    eng::Ptr<eng::Layer> ratePopupLayer;
    bool ratePopupShown = false;
    eng::Ptr<eng::Menu> shareMenu;
};
