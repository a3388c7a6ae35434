// Scene changes into the level scene. Kept apart from the other changes so that programs that
// never start a level (tools, the start-up tests) do not link the board rules.
#include "board/GameScene.h"
#include "common/GameGlobals.h"
#include "common/Progress.h"
#include "scenes/SceneFlow.h"

eng::Ptr<eng::Scene> makeGameScene() {
    return GameScene::scene();
}

bool goToGameScene() {
    if (changeScene(makeGameScene())) return true;
    // The level could not open (the player has been told why). Retry or Next on a level's end
    // popup would otherwise leave the finished board on screen: the map takes over.
    if (runningSceneName() == "GameScene") goToMapScene();
    return false;
}

void goToNextLevel() {
    selectedLevel += 1;
    if (selectedLevel < numberOfLevels()) {
        if (!goToGameScene()) selectedLevel -= 1;
    } else {
        goToMapScene();
    }
}
