// The level scene: the grid of cells, the board rules and the in-level display.
// One class, implemented by concern across Classes/board/GameScene*.cpp and Classes/game/*.cpp.
#pragma once

#include <array>
#include <functional>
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
#include "rules/Board.h"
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
    /// Fills the level values, `colorList` and `cells` from a level dictionary; `nameForLog`
    /// names it in the log lines about bad entries.
    void parseLevelData(const eng::Value& level, const std::string& nameForLog);
    /// True when a jewel of `type` at (row, col) would not complete a line of three with the
    /// cells already in the grid.
    bool isValidJewelType(JEWEL_TYPE type, int row, int col) const;
    /// "level_%d.plist" of a zero-based level index.
    static std::string levelFileName(int levelIndex);

    /// The board, [row][col], row 0 at the bottom; a null entry is a hole.
    eng::Ptr<Cell> cells[kBoardRows][kBoardCols];
    /// The six colours in this level's random order; the level deals the first `colorCount`.
    std::array<JEWEL_TYPE, 6> colorList{};
    int colorCount = 0;
    /// What the level asks for (the file's "mode").
    GoalKind goalKind = GoalKind::Score;
    int movesLeft = 0;
    /// Seconds; the limit when `limitedByMoves` is false.
    int timeLeft = 0;
    bool limitedByMoves = false;
    int star1Score = 0;
    int star2Score = 0;
    int star3Score = 0;
    int ringsRequired = 0;
    int crownsRequired = 0;
    int cupsRequired = 0;
    /// Ice bombs of the level in all; those the file places are subtracted when the board is shown.
    int iceBombsLeft = 0;

    /// The board as the rules see it: every square's occupant, special, background and cover.
    rules::Board rulesBoard() const;
    /// The level's values as the rules take them (the inverse of reading the file's setting).
    rules::LevelSettings rulesSettings() const;

  private:
    void readLevelSetting(const eng::Value& setting, rules::LevelSettings& out);

  public:
    // ===== Board set-up, frame update, swap input, matching, specials, gravity (owner: Classes/board) =====
    // --- set-up and frame (GameScene.cpp, GameSceneBoard.cpp) ---
    /// The building steps of a level scene; false only when the layer itself cannot start.
    bool init() override;
    ~GameScene() override;
    /// Hint clock and time limit.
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
    /// The cells on jewelLayer, the effect layers and the selection marker; counts stones and ice bombs.
    void showJewelsBoard();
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

    eng::Ptr<eng::Layer> boardLayer;
    eng::Ptr<eng::Layer> tileLayer;
    eng::Ptr<eng::Layer> borderLayer;
    eng::Ptr<eng::Layer> jewelLayer;
    eng::Ptr<eng::Layer> detachedJewelLayer;
    eng::Ptr<eng::Layer> animationLayer;
    eng::Ptr<eng::Sprite> selectionMarker;
    std::array<float, kBoardCols> spawnHeights{};
    float idleTime = 0;
    bool hintShown = false;
    float secondTimer = 0;
    float clockTimer = 0;
    float itemTimer = 0;
    int stonesTotal = 0;
    int stonesBroken = 0;
    int musicIndex = 0;
    static constexpr int kDetachedJewelLayerTag = 91;
    static constexpr int kAnimationLayerTag = 99;

    // --- swap input (GameSceneSwap.cpp) ---
    /// Same row and one column apart, or same column and one row apart.
    bool isNeighbour(const Cell* a, const Cell* b) const;
    /// Exchanges the occupants of a and b and animates both jewels into their new cells.
    void swapJewels(Cell* a, Cell* b, float duration);
    /// Decides the move once the swap animation has ended: resolve the board or swap back.
    void onJewelsSwapCompleted(eng::Node* node);
    /// The player may move again.
    void onProcessingCompleted();
    /// End of a swap move: the sprite goes back under its own cell.
    void reAddJewelAfterSwap(eng::Node* sprite);
    /// Exchanges occupants, keeps both jewels still on screen and records the move in their paths.
    void swapJewelsWithoutAction(Cell* a, Cell* b);
    /// Exchanges occupants with no repositioning and no path.
    void swap(Cell* a, Cell* b);

    eng::Ptr<Cell> selectedCell;
    eng::Ptr<Cell> swapTarget;
    eng::Vec2 touchStartPoint;
    float maxHitDelay = 0;
    int scoreAtSwap = 0;

    // --- matching (GameSceneMatch.cpp) ---
    /// The swap test: combinations first, then the runs through both cells.
    bool checkMatches(Cell* first, Cell* second);
    /// Finds and clears the runs through one cell, leaving a special when the shape calls for one.
    bool checkMatchByCell(Cell* cell);
    /// The run list of the cell's row: the cell, its left neighbours, then its right neighbours.
    std::vector<Cell*> checkCellsOnRow(Cell* cell);
    /// The run list of the cell's column: the cell, the cells below, then the cells above.
    std::vector<Cell*> checkCellsOnCol(Cell* cell);
    /// Five or more in a line: a colours jewel.
    bool checkFive1(const std::vector<Cell*>& rowRun, const std::vector<Cell*>& colRun);
    /// Two runs crossing: a bomb at the crossing.
    bool checkFive2(const std::vector<Cell*>& rowRun, const std::vector<Cell*>& colRun);
    /// Exactly four in a line: a thunder across the run.
    bool checkFour(const std::vector<Cell*>& rowRun, const std::vector<Cell*>& colRun);
    /// Plain runs of three.
    bool checkThree(const std::vector<Cell*>& rowRun, const std::vector<Cell*>& colRun);
    /// Scans the whole board bottom to top for runs and clears them.
    bool checkMatchesOnBoard();

    // --- specials (GameSceneSpecials.cpp) ---
    /// The one way the rules clear a cell: fires its special or hits it through its layers.
    void hitCell(Cell* cell, float delay, int points, bool near);
    /// A cleared jewel chips the blockers and ice next to it.
    void hitNear(Cell* cell, float delay);
    /// A 3 x 3 blast around the cell.
    void hitBomb(Cell* cell, float delay);
    /// Clears the cell's row outwards, 0.08 s per cell.
    void hitThunderHorizontal(Cell* cell, float delay);
    /// Clears the cell's column outwards, 0.08 s per cell.
    void hitThunderVertical(Cell* cell, float delay);
    /// Clears every jewel of one randomly drawn colour.
    void hitColors(Cell* cell, float delay);
    /// A square that a sweep would damage: it has a layer or a non-treasure occupant.
    bool isHittable(const Cell* cell) const;
    void onBombSound();
    void onThunder1Sound();
    void onThunder2Sound();
    void onThunder3Sound();
    void onColorsSound();

    // --- gravity and refill (GameSceneGravity.cpp) ---
    /// Starts a gravity step: every fall and refill of the wave is decided before anything moves.
    void fixJewelBoard();
    void shiftJewels();
    void jewelsShiftLoop();
    /// Moves one occupant down, straight or diagonally, as far as it goes; true when it moved.
    bool checkShiftCell(Cell* cell);
    void onShiftLoopCompleted();
    void fillJewels();
    void fillJewelsLoop();
    /// Plays every recorded path, collects items at the bottom and schedules the re-check.
    void onFillLoopCompleted();
    void resetJewelsSwap();
    /// Ends each wave: another wave when runs are found, otherwise the turn ends.
    void onReadyForMatchedBoard();
    /// First and last column holding a cell in the row, or (-1, -1).
    std::pair<int, int> getStartEndColumn(int row) const;
    /// Lowest and highest row holding a cell in the column, or (-1, -1).
    std::pair<int, int> getStartEndRow(int col) const;
    /// Counts a treasure item collected from `cell` and sends it off after `delay`; false when
    /// the item cannot leave yet (a background stone lies under it, or ice or a lock covers it).
    bool collectTreasureItem(Cell* cell, float delay);

    // ===== Turn flow and level end (owner: Classes/board/GameSceneTurn.cpp) =====
    /// The course of the level (the state dump's number).
    GameState gameState = GameState::Starting;
    /// The board is resolving a move; input and the hint clock wait.
    bool processing = false;
    int score = 0;
    bool glueHitThisTurn = false;
    bool hazardsDoneThisTurn = false;
    int shuffleCount = 0;
    int ringsCollected = 0;
    int crownsCollected = 0;
    int cupsCollected = 0;
    // Pacing of the pieces that refills place (ice bombs, treasure items, clocks).
    int movesSinceIceBomb = 0;
    int iceBombInterval = 0;
    int movesSinceItem = 0;
    int itemIntervalMoves = 0;
    float itemIntervalSeconds = 0;
    float clockInterval = 0;
    /// The board has settled with no run left: the end of the turn.
    void onTurnSettled();
    /// True when this hit will clear the cell's last background stone.
    bool isCountBG(const Cell* cell) const;
    /// Counts a broken background stone in a stones level.
    void increaseHitStones();
    /// The level's goal is met.
    bool checkLevelCompleted();
    /// Starts the end of a won level.
    void levelCompleted();
    /// Starts the end of a lost level.
    void levelFailed();
    /// Ends the level now, won or lost by its goal.
    void endLevelByGoals();
    /// Fires the specials left on a won board one at a time, then starts the bonus.
    void finalTry();
    /// During the final try or the bonus: the rest of the ending runs faster (same outcome);
    /// false at any other time. `endSpeedUp` restores the normal pace (the end popups do).
    bool speedUpEnding();
    void endSpeedUp();
    /// Fires the first special on the board (rows from the bottom); false when there is none.
    bool findAndHitSpecialJewel();
    /// A random cell that may take a bonus special, or null when the board has none left.
    Cell* pickBonusCell();
    /// Turns `n` remaining moves (or five-second spans) into specials worth 500 each.
    void bonusJewels(int n);
    /// Takes one move (or five seconds) off the limit and adds 500 points.
    void decreaseMoves();
    /// The end of the bonus: the completed popup when the score reached the first star, else failed.
    void onBonusJewelsActionCompleted();
    /// Ice bombs count down and explode; glue spreads (once per turn, at its end).
    void checkExplodeIceBombs();
    void checkTransformGlue();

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

    // --- move search, hint and shuffle (GameSceneHints.cpp) ---
    using SwapPair = std::pair<Cell*, Cell*>;
    /// The first move found around `cell`: the jewel that moves, then the cell it swaps with.
    std::optional<SwapPair> getSwapCells(Cell* cell);
    /// True when some swap near `cell` makes a move.
    bool checkMatch(Cell* cell);
    /// Second stage of a shuffle: pairs the movable jewels at random.
    void onShuffleBoard();
    /// Last stage: shuffles again, ends the level, resolves ready runs or resumes play.
    void onShuffleBoardCompleted();
    /// Calls `fn` on the jewel sprite of every occupied cell.
    void forEachJewelSprite(const std::function<void(JewelSprite*)>& fn);
    eng::Ptr<Cell> recommendCell1;
    eng::Ptr<Cell> recommendCell2;
    /// Shows a hint; 0 when no move is found.
    int recommendJewelSwap();
    /// Removes the hint.
    void resetRecommendCells();
    /// True when at least one move exists.
    bool checkNoMoreMatch();
    /// Shuffles a board without a move.
    void shuffleJewelBoard();

    // ===== Combinations and hazards (owner: Classes/board/GameSceneCombos.cpp, GameSceneHazards.cpp) =====
    // --- combinations of two swapped specials (GameSceneCombos.cpp) ---
    /// Fires the combination of two swapped specials; true when one fired.
    bool checkSpecialMatches(Cell* first, Cell* second);
    /// Two thunders: a cross through b.
    void combineDoubleThunder(Cell* a, Cell* b);
    /// A thunder and a bomb: both lines two squares wide.
    void combineThunderBomb(Cell* a, Cell* b);
    /// Two bombs: a five by six blast around the pair.
    void combineDoubleBomb(Cell* a, Cell* b);
    /// Two colours jewels: every square of the board.
    void combineDoulbeColors(Cell* a, Cell* b);
    /// Every jewel of the thunder's colour becomes a thunder; they fire 0.2 s apart.
    void combineThunderColors(Cell* colours, Cell* thunder);
    /// Every jewel of the bomb's colour becomes a bomb; they explode together.
    void combineBombColors(Cell* colours, Cell* bomb);
    /// Every jewel of the partner's colour is struck by a beam from the colours jewel.
    void combineJewelColors(Cell* colours, Cell* partner);

    // --- hazards and collectables (GameSceneHazards.cpp) ---
    /// Draws a copy of every ice cover above the falling jewels (layer tag 500 on animationLayer).
    void addIceForegroundOnAnimationLayer();
    /// Removes that copy and shows the cells' own ice again.
    void removeIceForegroundOnAnimationLayer();
    /// Places treasure items, clocks and ice bombs among the cells a refill has just filled.
    void placeHazardsInRefill(std::vector<Cell*>& newCells);
    /// Adds a cleared clock's bonus time and shows "+5" flying to the time display.
    void onReadyUpdateTime(eng::Node* node);
    /// Starts a new wait before the next treasure item (moves or seconds, by the level's limit).
    void restartItemPacing();
    static constexpr int kIceOverlayTag = 500;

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
    /// The goal part of the top bar, by `goalKind`.
    void showGoalInfo();
    /// Bobbing arrows under the lowest cell of every column, where treasure items leave.
    void showItemExitArrows();
    /// First values of the ice-bomb, clock and treasure pacing counters.
    void startHazardPacing();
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
