// The board's hazards at the end of a turn: ice bombs counting down and glue spreading.
#include "board/GameScene.h"

void GameScene::checkExplodeIceBombs() {}

void GameScene::checkTransformGlue() {}
