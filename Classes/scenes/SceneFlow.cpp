// Scene changes between the menu and the map, and the running-scene report for tools.
#include "scenes/SceneFlow.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"

// Builds scenes around a single layer, hands them to the director and reports which scene is on
// screen. A layer that failed to build arrives as null and passes through as a null scene, which
// changeScene turns down, so the running scene stays.
eng::Ptr<eng::Scene> sceneWithLayer(eng::Ptr<eng::Node> layer) {
    if (!layer) return nullptr;
    eng::Ptr<eng::Scene> scene = eng::Scene::create();
    if (!scene) return nullptr;
    scene->addChild(std::move(layer));
    return scene;
}

bool changeScene(eng::Ptr<eng::Scene> next) {
    if (!next) return false;
    auto& director = eng::Director::instance();
    // A scene that is queued but not yet running counts too; runScene is kept for a director that
    // has neither.
    if (director.runningScene() || director.pendingScene()) {
        director.replaceScene(std::move(next));
    } else {
        director.runScene(std::move(next));
    }
    return true;
}

void goToMenuScene() {
    changeScene(makeMenuScene());
}
void goToMapScene() {
    changeScene(makeMapScene());
}

std::string runningSceneName() {
    const eng::Scene* scene = eng::Director::instance().runningScene();
    if (!scene) return {};
    if (!scene->name().empty()) return scene->name();
    if (scene->children().empty()) return "Scene";
    const eng::Node& layer = *scene->children().front();
    const char* mangled = typeid(layer).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    // The demangler allocates its result with malloc; free accepts the null left by a failure.
    std::free(readable);
    return name;
}
