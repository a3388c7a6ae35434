// Stand-ins for the menu and map scenes until Classes/menu defines the real factories.
// Weak definitions: a strong makeMenuScene / makeMapScene elsewhere replaces them when both are
// linked, but a static archive may resolve to whichever object comes first, so this file must be
// deleted in the same change that adds the real factories.
#include "app/SceneFlow.h"

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/io/Log.h"

namespace {
eng::Ptr<eng::Scene> placeholderScene(const char* name) {
    eng::log("%s is not built yet; showing an empty stand-in", name);
    eng::Ptr<eng::Scene> scene = eng::Scene::create();
    if (scene) scene->setName(name);
    return scene;
}
} // namespace

__attribute__((weak)) eng::Ptr<eng::Scene> makeMenuScene() { return placeholderScene("MenuScene"); }
__attribute__((weak)) eng::Ptr<eng::Scene> makeMapScene() { return placeholderScene("MapScene"); }
