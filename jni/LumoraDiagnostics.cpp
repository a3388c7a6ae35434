// Native entries a host uses to check the library from its side: which scene runs, how far the
// loading scene has got, and one call of every host-activity method.
#include <jni.h>

#include "app/SplashScene.h"
#include "common/NativeUtils.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "scenes/SceneFlow.h"

extern "C" {

JNIEXPORT jstring JNICALL Java_com_velmark_game_lumora_LumoraDiagnostics_nativeRunningSceneName(JNIEnv* env,
                                                                                                jclass) {
    return env->NewStringUTF(runningSceneName().c_str());
}

JNIEXPORT jint JNICALL Java_com_velmark_game_lumora_LumoraDiagnostics_nativeSplashLoadedCount(JNIEnv*,
                                                                                              jclass) {
    const eng::Scene* scene = eng::Director::instance().runningScene();
    if (!scene || scene->children().empty()) return -1;
    const auto* splash = dynamic_cast<const SplashScene*>(scene->children().front().get());
    return splash ? splash->loadedCount() : -1;
}

JNIEXPORT jdouble JNICALL Java_com_velmark_game_lumora_LumoraDiagnostics_nativeClock(JNIEnv*, jclass) {
    return eng::Director::instance().clock();
}

JNIEXPORT void JNICALL Java_com_velmark_game_lumora_LumoraDiagnostics_nativeCallEveryHostMethod(JNIEnv*,
                                                                                                jclass) {
    NativeUtils::confirmExit();
    NativeUtils::openMoreGames();
    NativeUtils::openRatePage();
    NativeUtils::showInterstitialAd();
    NativeUtils::showAd();
    NativeUtils::hideAd();
    NativeUtils::showVazuzazoAd();
    NativeUtils::hideVazuzazoAd();
}

} // extern "C"
