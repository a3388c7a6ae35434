// The scene factories and the changes between scenes. Every change builds the new scene and
// replaces the running one; nothing is stacked, and a factory that yields nothing changes nothing.
#pragma once

#include <string>

#include "engine/core/Ref.h"

namespace eng {
class Node;
class Scene;
} // namespace eng

/// The main menu (defined with MenuScene).
eng::Ptr<eng::Scene> makeMenuScene();
/// The level map (defined with MapScene).
eng::Ptr<eng::Scene> makeMapScene();
/// The level scene for `selectedLevel`.
eng::Ptr<eng::Scene> makeGameScene();

/// A new engine scene whose only child is `layer` (the shape of every game scene); null when the
/// layer is null, so a layer whose set-up failed yields no scene.
eng::Ptr<eng::Scene> sceneWithLayer(eng::Ptr<eng::Node> layer);
/// Replaces the running scene with `next` (runs it when none runs); false and no change for null.
bool changeScene(eng::Ptr<eng::Scene> next);

/// The changes of the scene graph.
void goToMenuScene();
void goToMapScene();
/// The level scene for `selectedLevel`; false when its level cannot be opened (the player is
/// told, and a level scene left running gives way to the map).
bool goToGameScene();
/// Next on the level-completed popup: `selectedLevel` + 1, then the level scene while that level
/// exists, else the map.
void goToNextLevel();

/// The running scene's name: its own name when set, else the class of its first layer
/// ("SplashScene", "MenuScene", ...); empty when nothing runs.
std::string runningSceneName();
