// The level scene: the view and the input of the rules core. It holds one rules::Game, turns
// touches into moves, plays the core's events as sprite actions and sounds at their delays, and
// shows the core's status and board. One class, implemented by concern across
// Classes/board/GameScene*.cpp, Classes/board/BoardEvents*.cpp and Classes/game/*.cpp.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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
#include "menu/PopupScores.h"
#include "rules/Game.h"
#include "rules/Level.h"
#include "social/SocialScene.h"

class GameScene : public eng::Layer, public SocialScene {
  public:
    /// A new engine scene holding one level scene for `selectedLevel`, or null when set-up fails.
    static eng::Ptr<eng::Scene> scene();
    static eng::Ptr<GameScene> create();

    // ===== Level data (owner: Classes/board/GameSceneLevel.cpp) =====
    /// Reads "level_<selectedLevel + 1>.plist"; false (log line, nothing changed) when the file
    /// is missing or damaged (see levelFileProblem).
    bool parseLevelData();
    /// The level file of a zero-based index when it can be played; nullopt and a log line if not.
    static std::optional<eng::Value> readPlayableLevel(int levelIndex);
    /// Reads a level dictionary into the rules' level data, deals it into a new `game` from the
    /// rules' stream and builds a cell for every square; `nameForLog` names it in the log lines
    /// about bad entries.
    void parseLevelData(const eng::Value& level, const std::string& nameForLog);
    /// "level_%d.plist" of a zero-based level index.
    static std::string levelFileName(int levelIndex);
    /// Starts the level's game again on `dealt` (a board painted by a test or a tool) with the
    /// level's settings and the rules' stream; every cell shows its square.
    void playOn(const rules::DealtLevel& dealt);
    /// The level's settings as read from its file.
    rules::LevelSettings levelSettings;

    /// The board's cells, [row][col], row 0 at the bottom; a null entry is a hole.
    eng::Ptr<Cell> cells[kBoardRows][kBoardCols];
    /// The level being played: every rule, value and random draw of the board is the core's.
    std::unique_ptr<rules::Game> game;
    /// The core's status and board as the view shows them now: the values the rules held at the
    /// view's clock (a turn is decided at once; its values show as its steps are played). The
    /// HUD, the popups and the state dump read these; only the event player writes them.
    rules::GameStatus shown;
    rules::Board shownBoard;

    // ===== Set-up, frame, input (owner: Classes/board/GameScene.cpp, GameSceneBoard.cpp, GameSceneSwap.cpp)
    // =====
    /// The building steps of a level scene; false only when the layer itself cannot start.
    bool init() override;
    ~GameScene() override;
    /// The view's clock: the core's time passes with it (time limit, hint, pending steps).
    void update(float dt) override;
    /// Touch began: dismisses the target popup, selects a jewel or starts a swap with a neighbour.
    void onTouchesBegan(const std::vector<eng::Touch*>& touches) override;
    /// Touch moved: a drag of 50 units towards a neighbour starts a swap.
    void onTouchesMoved(const std::vector<eng::Touch*>& touches) override;
    /// Touch ended: nothing to do.
    void onTouchesEnded(const std::vector<eng::Touch*>& touches) override;
    /// The back key does nothing during a level.
    void onBackKey() override;
    /// Tiles and the frame around the used squares, centred on screen.
    void setupBoard();
    /// The cells on jewelLayer, the effect layers and the selection marker.
    void showJewelsBoard();
    /// The level is introduced: the runs a level file may hold clear (the core's start).
    void startLevel();
    /// End of the board slide-in: play begins.
    void gameBoardAnimateCompleted();
    /// The board and the rule state as JSON for the scripted driver.
    void describeState(eng::Value& out) const override;
    /// Every swap the rules would keep now ("moves" of the state): squares and screen points.
    eng::Value describeMoves() const;
    /// The cell at (row, col), or null outside the grid or on a hole.
    Cell* cellAt(int row, int col) const;
    /// Runs `fn` on this scene `delay` seconds from now, through the action system (never inline).
    void afterDelay(float delay, std::function<void()> fn);
    /// True when the player may swap now: the core takes a move and the view has shown the last turn.
    bool acceptsMove() const;
    /// Sends the swap of two neighbours to the core and plays what it did.
    void playMove(Cell* a, Cell* b);
    /// Same row and one column apart, or same column and one row apart.
    bool isNeighbour(const Cell* a, const Cell* b) const;

    eng::Ptr<eng::Layer> boardLayer;
    eng::Ptr<eng::Layer> tileLayer;
    eng::Ptr<eng::Layer> borderLayer;
    eng::Ptr<eng::Layer> jewelLayer;
    eng::Ptr<eng::Layer> detachedJewelLayer;
    eng::Ptr<eng::Layer> animationLayer;
    eng::Ptr<eng::Sprite> selectionMarker;
    eng::Ptr<Cell> selectedCell;
    eng::Vec2 touchStartPoint;
    int musicIndex = 0;
    static constexpr int kDetachedJewelLayerTag = 91;
    static constexpr int kAnimationLayerTag = 99;
    static constexpr int kIceOverlayTag = 500;

    // ===== The event player (owner: Classes/board/BoardEvents.cpp, BoardEffects.cpp) =====
    /// Plays what one call of the core returned: each event at its delay as sprite actions and
    /// sounds, and the core's values at the instants they held (`shown`, `shownBoard`).
    /// `callStart` is the core's clock when the call began.
    void playEvents(std::vector<rules::Event> events, double callStart);
    /// The seconds since set-up on the view's clock (the core's clock follows it).
    double viewClock = 0;
    /// The hint the view shows, if any.
    eng::Ptr<Cell> recommendCell1;
    eng::Ptr<Cell> recommendCell2;
    /// Removes the hint's wobble.
    void resetRecommendCells();

  private:
    struct Moment;
    void playMoment(const Moment& moment);
    void applySnapshot(const rules::Snapshot& snapshot);
    void playEvent(const rules::Event& event, const std::vector<rules::Event>& sameInstant);
    void playFalls(const std::vector<rules::Event>& sameInstant);
    void playSwap(const rules::Event& event);
    void playSpecialFired(const rules::Event& event);
    void playCombination(const rules::Event& event);
    void playPhase(GameState state);
    void showIceBombBlast(const Cell* cell);
    void showTimeAdded(const Cell* cell, int seconds);
    void showShuffleStart();
    void showShuffled(uint64_t sequence);
    void showHint(const rules::Event& event);
    void addIceForegroundOnAnimationLayer();
    void removeIceForegroundOnAnimationLayer();
    void refreshHud(const rules::GameStatus& before);
    /// Keeps the C library's stream where the core's stream is (the next level deals from it).
    void handBackStream();

  public:
    /// How an announcement picture moves: wait, grow, settle, rise, fade.
    struct BannerMotion {
        float wait, growSeconds, grownScale, settleSeconds, settledScale, riseSeconds, rise, fadeSeconds;
    };
    /// The motion of "final_try_txt.png" and the bonus pictures.
    static constexpr BannerMotion kEndBannerMotion{0.1f, 0.2f, 1.6f, 0.2f, 1.3f, 0.8f, 100, 0.5f};
    /// Shows an announcement frame at (320, y) on `boardLayer` and removes it when it has faded.
    void showBanner(const std::string& frame, float y, const BannerMotion& motion);
    /// The praise picture for a turn's points, or null below 500.
    static const char* praiseFor(int gained);
    /// During the final try or the bonus: the rest of the ending runs faster (same outcome);
    /// false at any other time. `endSpeedUp` restores the normal pace (the end popups do).
    bool speedUpEnding();
    void endSpeedUp();
    /// Calls `fn` on the jewel sprite of every occupied cell.
    void forEachJewelSprite(const std::function<void(JewelSprite*)>& fn);

    // ===== Display: HUD, target popup, tutorial, popups (owner: Classes/game) =====
    // --- HUD and star progress (Classes/game/GameHud.cpp) ---
    /// Builds the top and bottom bars, star bar, score, limit, level and goal displays.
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
    /// The goal part of the top bar, by `goalKind`.
    void showGoalInfo();
    /// Bobbing arrows under the lowest cell of every column, where treasure items leave.
    void showItemExitArrows();
    /// Shows the yellow star `index` (0 to 2) with its burst.
    void lightStar(int index);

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
    /// Slides the picture of `tutorialPage` in from the left.
    void showTutorialPage();
    /// Skip and OK: closes the tutorial and slides the board in.
    void closeTutorial();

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
    /// The share button of a new best: shares the score on the social network.
    void shareNewHighscores(eng::MenuItem* button);
    /// The player's own score row in the completed popup, for a player who is not logged in.
    void showHighscoresOfMe() override;
    /// The row's Connect button.
    void onFBConnectPressed(eng::MenuItem* button);
    void onFBConnectAnimateCompleted();
    /// The friends' ranked rows in the completed popup (or "Loading..." until they are known).
    void showHighscoresInLevelPopup() override;
    void loginedFacebook(bool success, const std::string& message) override;
    /// The social part of the state: logged in, the player's name, the popup's score rows.
    void describeSocialState(eng::Value& out) const;
    /// Next on the completed popup: the next level, or the map after the last one.
    void nextGame();
    /// Replay: the same level again.
    void replay();
    /// Menu: back to the level map.
    void onBackSelected();

    eng::Ptr<eng::Layer> ratePopupLayer;
    bool ratePopupShown = false;
    eng::Ptr<eng::Menu> shareMenu;
    /// The completed popup's own row, friends' list, Connect and its overlay.
    PopupScores popupScores{{310, 410, 300, 4, "GAME"}};
};
