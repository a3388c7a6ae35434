// Scenes: root nodes sized to the design area.
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace eng {

Ptr<Scene> Scene::create() {
    Ptr<Scene> scene(new Scene());
    return scene->init() ? scene : nullptr;
}

bool Scene::init() {
    setContentSize(Director::instance().winSize());
    return true;
}

} // namespace eng
