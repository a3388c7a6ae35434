// Scene changes into the level scene. Kept apart from the other changes so that programs that
// never start a level (tools, the start-up tests) do not link the board rules.
#include "app/GameGlobals.h"
#include "app/Progress.h"
#include "app/SceneFlow.h"
#include "board/GameScene.h"

eng::Ptr<eng::Scene> makeGameScene() {
    return GameScene::scene();
}

void goToGameScene() {
    changeScene(makeGameScene());
}

void goToNextLevel() {
    selectedLevel += 1;
    if (selectedLevel < numberOfLevels()) {
        goToGameScene();
    } else {
        goToMapScene();
    }
}
