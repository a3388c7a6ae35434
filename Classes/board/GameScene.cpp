// The level scene's life: its building steps, the view's clock that the core's time follows,
// the level's introduction and the start of play after the board has slid in.
#include "board/GameScene.h"

#include "scenes/SceneFlow.h"
#include "scenes/ScreenCover.h"

#include "board/SceneRandom.h"
#include "common/GameGlobals.h"
#include "common/NativeUtils.h"
#include "engine/core/Actions.h"
#include "engine/io/MessageBox.h"
#include "social/SocialCallbackManager.h"

eng::Ptr<GameScene> GameScene::create() {
    eng::Ptr<GameScene> scene(new GameScene());
    if (!scene->init()) return nullptr;
    return scene;
}

eng::Ptr<eng::Scene> GameScene::scene() {
    return sceneWithLayer(create());
}

bool GameScene::init() {
    if (!eng::Layer::init()) return false;
    // Checked before anything is built, shown or counted: a level that cannot be played does
    // not open, and the player is told so (the scene flow stays where it is).
    const std::optional<eng::Value> level = readPlayableLevel(selectedLevel);
    if (!level) {
        eng::messageBox("This level cannot be opened: its file is damaged. Please reinstall the game.",
                        "Level error");
        return false;
    }
    preloadPlayResources(); // whatever play can draw is in before the first frame of play
    setBackKeyEnabled(true);
    setTouchEnabled(true);

    viewClock = 0;

    boardLayer = eng::Layer::create();
    boardLayer->setPosition(-640, 0);
    addChild(boardLayer, 1);

    eng::Ptr<eng::Sprite> background = eng::Sprite::createFromFrameOrFile(levelBackground(selectedLevel));
    background->setAnchorPoint({0.5f, 0});
    background->setPosition(320, 0);
    coverVisibleArea(*background);
    addChild(background, 0);

    eng::Ptr<eng::MenuItem> pause = eng::MenuItem::withImages(
        "pause.png", "pause.png", "pause.png", [this](eng::MenuItem* item) { onPauseSelected(item); });
    pause->setPosition(50, 40);
    eng::Ptr<eng::Menu> menu = eng::Menu::create({pause});
    menu->setPosition(0, 0);
    addChild(menu, 10);

    SocialCallbackManager::sharedObject()->setActiveScene(this, SCENE_GAME);
    scene_random::restartVisualStream();

    parseLevelData(*level, levelFileName(selectedLevel));
    setupBoard();
    showJewelsBoard();
    showLevelInfo();
    showTargetPopup();
    startLevel();

    scheduleUpdate();

    musicIndex = scene_random::visualStream().below(3);
    startMusic(musics[musicIndex]);

    NativeUtils::showAd();
    NativeUtils::hideVazuzazoAd();
    ++ratingPlayCounter;
    return true;
}

GameScene::~GameScene() {
    SocialCallbackManager::sharedObject()->clearActiveScene(this);
}

void GameScene::startLevel() {
    // A level file may already hold runs: they clear while the target popup is up.
    const double start = game->now();
    playEvents(game->start(), start);
}

void GameScene::gameBoardAnimateCompleted() {
    schedule([this](float dt) { updateScore(dt); }, 0, "updateScore");
    const double start = game->now();
    playEvents(game->beginPlay(), start);
}

void GameScene::update(float dt) {
    viewClock += dt;
    // The core's clock follows the view's; after a move it is ahead until the view has shown
    // the turn, and waits meanwhile.
    if (!game || game->now() >= viewClock) return;
    const double start = game->now();
    playEvents(game->advance(viewClock - start), start);
}

bool GameScene::acceptsMove() const {
    return game && game->acceptsInput() && game->now() <= viewClock + 1e-9 &&
           shown.state == GameState::Playing && !shown.processing;
}

void GameScene::onBackKey() {}

Cell* GameScene::cellAt(int row, int col) const {
    if (row < 0 || row >= kBoardRows || col < 0 || col >= kBoardCols) return nullptr;
    return cells[row][col].get();
}

void GameScene::afterDelay(float delay, std::function<void()> fn) {
    runAction(eng::Sequence::create({eng::Delay::create(delay), eng::Callback::create(std::move(fn))}));
}
