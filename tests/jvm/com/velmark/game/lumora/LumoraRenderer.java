// The host renderer's side of the native contract: the surface, frames, touches, the back key
// and the activity's pause and resume. An Android renderer calls these from its GL thread.
package com.velmark.game.lumora;

public final class LumoraRenderer {
    private LumoraRenderer() {}

    /** Where the package's resources are and where the game may write; call before nativeInit. */
    public static native void nativeSetPaths(String resourceDir, String writableDir);
    /** The surface exists (again) with this size in pixels. */
    public static native void nativeInit(int width, int height);
    /** One frame of dt seconds. */
    public static native void nativeFrame(float dt);
    public static native void nativeTouchesBegin(int id, float x, float y);
    public static native void nativeTouchesMove(int id, float x, float y);
    public static native void nativeTouchesEnd(int id, float x, float y);
    public static native void nativeTouchesCancel(int id, float x, float y);
    public static native void nativeKeyBack();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
}
