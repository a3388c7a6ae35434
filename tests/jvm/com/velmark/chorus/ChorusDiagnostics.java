// The library's social-link checks: start the facade's requests and read back what reached its
// delegate, one line per delegate call ("operation status message [records]").
package com.velmark.chorus;

public final class ChorusDiagnostics {
    private ChorusDiagnostics() {}

    /** Makes a recording delegate the facade's delegate (creating the facade). */
    public static native void nativeRecordAnswers();
    /** The lines recorded since the last call, joined by newlines. */
    public static native String nativeTakeRecordedAnswers();
    public static native void nativeLogin();
    public static native void nativeGetUserDetails();
    public static native void nativeGetHighScores();
    public static native void nativeSendInvitation(String message, String ids, String dataKey,
                                                   String dataValue);
    public static native void nativeCheckIncomingRequest();
    public static native void nativePostScore(long score);
    public static native boolean nativeNetworkStatus(String url);
    /** A text of the settings store (empty when missing). */
    public static native String nativeStoredText(String key);
    /** Pending requests of the incoming-request store, -1 when there is no store. */
    public static native int nativePendingRequestCount();
}
