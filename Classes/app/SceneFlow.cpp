// Scene changes between the menu, the map and the splash, and the running-scene report for tools.
#include "app/SceneFlow.h"

#include "app/SplashScene.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

eng::Ptr<eng::Scene> makeSplashScene() { return SplashScene::scene(); }

bool changeScene(eng::Ptr<eng::Scene> next) {
    if (!next) return false;
    auto& director = eng::Director::instance();
    if (director.runningScene() || director.pendingScene()) {
        director.replaceScene(std::move(next));
    } else {
        director.runScene(std::move(next));
    }
    return true;
}

void goToMenuScene() { changeScene(makeMenuScene()); }
void goToMapScene() { changeScene(makeMapScene()); }
