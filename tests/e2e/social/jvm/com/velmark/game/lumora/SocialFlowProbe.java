// The library's state and a few steps a host test takes without touching the screen.
package com.velmark.game.lumora;

public final class SocialFlowProbe {
    private SocialFlowProbe() {}

    /** The running scene's state as JSON, plus "friendsRecords" (2 once every record is in). */
    public static native String nativeState();
    public static native void nativeGoToMap();
    /** Taps the top picture of a level's stack. */
    public static native boolean nativeFanStack(int level);
    public static native boolean nativeOpenLevelPopup(int level);
    public static native boolean nativePlaySelectedLevel();
    /** Ends the running level won with this score. */
    public static native boolean nativeWinLevel(int score);
}
