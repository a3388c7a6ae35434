// Native checks a host can run against the library: the running scene, the loading progress,
// the virtual clock, and one call of every host-activity method.
package com.velmark.game.lumora;

public final class LumoraDiagnostics {
    private LumoraDiagnostics() {}

    public static native String nativeRunningSceneName();
    /** Images the loading scene has finished, or -1 when it is not running. */
    public static native int nativeSplashLoadedCount();
    /** Virtual seconds since the start. */
    public static native double nativeClock();
    public static native void nativeCallEveryHostMethod();
}
