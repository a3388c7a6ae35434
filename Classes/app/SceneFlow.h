// The scene factories and the changes between scenes. Every change builds the new scene and
// replaces the running one; nothing is stacked, and a factory that yields nothing changes nothing.
#pragma once

#include "engine/core/Ref.h"

namespace eng {
class Scene;
}

/// The loading scene (first scene of a start).
eng::Ptr<eng::Scene> makeSplashScene();
/// The main menu. Defined by Classes/menu; a plain placeholder scene named "MenuScene" stands in
/// until it exists.
eng::Ptr<eng::Scene> makeMenuScene();
/// The level map. Defined by Classes/menu; placeholder "MapScene" until then.
eng::Ptr<eng::Scene> makeMapScene();
/// The level scene for `selectedLevel`.
eng::Ptr<eng::Scene> makeGameScene();

/// Replaces the running scene with `next` (runs it when none runs); false and no change for null.
bool changeScene(eng::Ptr<eng::Scene> next);

/// The changes of the scene graph.
void goToMenuScene();
void goToMapScene();
void goToGameScene();
/// Next on the level-completed popup: `selectedLevel` + 1, then the level scene while that level
/// exists, else the map.
void goToNextLevel();
