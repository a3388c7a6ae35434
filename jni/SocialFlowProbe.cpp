// Native entries a JVM host uses to watch and steer the social flow from its side: the running
// scene's state as JSON (what the desktop driver dumps), and the few steps a host test takes
// without fingers on the screen (open a level's popup, play it, end it won). A shipping host
// never needs them.
#include <jni.h>

#include "board/GameScene.h"
#include "common/GameGlobals.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/Value.h"
#include "menu/MapScene.h"
#include "scenes/SceneFlow.h"
#include "social/SocialCallbackManager.h"

namespace {

template <class T> T* runningLayer() {
    eng::Scene* scene = eng::Director::instance().runningScene();
    if (!scene) return nullptr;
    for (const auto& child : scene->children())
        if (auto* layer = dynamic_cast<T*>(child.get())) return layer;
    return nullptr;
}

} // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_com_velmark_game_lumora_SocialFlowProbe_nativeState(JNIEnv* env, jclass) {
    eng::Value state = eng::Value::dictionary();
    if (eng::Scene* scene = eng::Director::instance().runningScene()) {
        for (const auto& child : scene->children())
            child->describeState(state);
    }
    state["friendsRecords"] =
        static_cast<int>(SocialCallbackManager::sharedObject()->getSIDHighscoresStatus());
    return env->NewStringUTF(state.toJson().c_str());
}

JNIEXPORT void JNICALL Java_com_velmark_game_lumora_SocialFlowProbe_nativeGoToMap(JNIEnv*, jclass) {
    goToMapScene();
}

JNIEXPORT jboolean JNICALL Java_com_velmark_game_lumora_SocialFlowProbe_nativeFanStack(JNIEnv*, jclass,
                                                                                       jint level) {
    MapScene* map = runningLayer<MapScene>();
    if (!map || level < 0 || level >= static_cast<jint>(map->levelPhotoItems.size()) ||
        map->levelPhotoItems[level].empty())
        return JNI_FALSE;
    map->onUserPhotoSelected(map->levelPhotoItems[level][0].get());
    return JNI_TRUE;
}

JNIEXPORT jboolean JNICALL Java_com_velmark_game_lumora_SocialFlowProbe_nativeOpenLevelPopup(JNIEnv*, jclass,
                                                                                             jint level) {
    MapScene* map = runningLayer<MapScene>();
    if (!map || level < 0 || level >= static_cast<jint>(map->levelButtons.size())) return JNI_FALSE;
    map->onLevelAnimatedCompleted(map->levelButtons[level].get());
    return JNI_TRUE;
}

JNIEXPORT jboolean JNICALL Java_com_velmark_game_lumora_SocialFlowProbe_nativePlaySelectedLevel(JNIEnv*,
                                                                                                jclass) {
    return goToGameScene() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_velmark_game_lumora_SocialFlowProbe_nativeWinLevel(JNIEnv*, jclass,
                                                                                       jint score) {
    GameScene* game = runningLayer<GameScene>();
    if (!game) return JNI_FALSE;
    game->shown.score = score;
    game->shown.state = GameState::Won;
    game->showLevelCompletedPopup();
    return JNI_TRUE;
}

} // extern "C"
