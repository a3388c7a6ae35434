// The native entry points the Java host calls: library load, the renderer's surface, frames,
// touches, the back key and the activity's pause and resume. All but JNI_OnLoad run on the
// host's renderer thread, which is the game's main thread.
#include <jni.h>

#include "app/GameApplication.h"
#include "engine/core/Director.h"
#include "engine/core/Texture.h"
#include "engine/host/NativeBridge.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Settings.h"

namespace {

// The one application of the process; never deleted, as the host may call in until it exits.
GameApplication* application = nullptr;

void touches(eng::TouchPhase phase, jint id, jfloat x, jfloat y) {
    if (!application) return;
    eng::Director::instance().handleTouches(phase, {static_cast<int>(id)}, {eng::Vec2(x, y)});
}

} // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    eng::NativeBridge::instance().setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_com_velmark_game_lumora_LumoraRenderer_nativeSetPaths(JNIEnv* env, jclass,
                                                                                  jstring resourceDir,
                                                                                  jstring writableDir) {
    auto& files = eng::FileUtils::instance();
    const std::string resources = eng::jstringToString(env, resourceDir);
    const std::string writable = eng::jstringToString(env, writableDir);
    if (!resources.empty()) files.addSearchPath(resources, true);
    if (!writable.empty()) files.setWritableDirectory(writable);
}

JNIEXPORT void JNICALL Java_com_velmark_game_lumora_LumoraRenderer_nativeInit(JNIEnv*, jclass, jint width,
                                                                              jint height) {
    auto& director = eng::Director::instance();
    if (!application) {
        director.setFrameSize(eng::Size(static_cast<float>(width), static_cast<float>(height)));
        application = new GameApplication();
        application->run();
        return;
    }
    // The surface was re-created (usually after the background): the graphics state is new,
    // the game's state is not.
    director.textureCache().reloadAll();
    director.notifications().post("event_come_to_foreground");
}

JNIEXPORT void JNICALL Java_com_velmark_game_lumora_LumoraRenderer_nativeFrame(JNIEnv*, jclass, jfloat dt) {
    auto& director = eng::Director::instance();
    if (!application || !director.isAnimating()) return;
    director.tick(dt);
}

JNIEXPORT void JNICALL Java_com_velmark_game_lumora_LumoraRenderer_nativeTouchesBegin(JNIEnv*, jclass,
                                                                                      jint id, jfloat x,
                                                                                      jfloat y) {
    touches(eng::TouchPhase::Began, id, x, y);
}

JNIEXPORT void JNICALL Java_com_velmark_game_lumora_LumoraRenderer_nativeTouchesMove(JNIEnv*, jclass, jint id,
                                                                                     jfloat x, jfloat y) {
    touches(eng::TouchPhase::Moved, id, x, y);
}

JNIEXPORT void JNICALL Java_com_velmark_game_lumora_LumoraRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id,
                                                                                    jfloat x, jfloat y) {
    touches(eng::TouchPhase::Ended, id, x, y);
}

JNIEXPORT void JNICALL Java_com_velmark_game_lumora_LumoraRenderer_nativeTouchesCancel(JNIEnv*, jclass,
                                                                                       jint id, jfloat x,
                                                                                       jfloat y) {
    touches(eng::TouchPhase::Cancelled, id, x, y);
}

JNIEXPORT void JNICALL Java_com_velmark_game_lumora_LumoraRenderer_nativeKeyBack(JNIEnv*, jclass) {
    if (application) eng::Director::instance().handleBackKey();
}

JNIEXPORT void JNICALL Java_com_velmark_game_lumora_LumoraRenderer_nativeOnPause(JNIEnv*, jclass) {
    if (application) application->onEnteredBackground();
    // The system may kill a paused activity without notice: what was saved must be on disk.
    eng::Settings::instance().waitForFlush();
}

JNIEXPORT void JNICALL Java_com_velmark_game_lumora_LumoraRenderer_nativeOnResume(JNIEnv*, jclass) {
    if (application) application->onWillEnterForeground();
}

} // extern "C"
