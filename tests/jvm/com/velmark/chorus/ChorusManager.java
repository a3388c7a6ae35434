// The host social manager as the JVM test host plays it: every static method the library calls,
// with the exact signatures of the contract, recorded; answers are queued and delivered later on
// the same (main) thread through the library's exported natives, with the handles it was given.
package com.velmark.chorus;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

public final class ChorusManager {
    private ChorusManager() {}

    /** Every call the library made, as "name(arg, arg, ...)". */
    public static final List<String> calls = new ArrayList<>();
    private static final ArrayDeque<Runnable> answers = new ArrayDeque<>();
    private static final Map<String, Long> handles = new HashMap<>();

    /** The callback handle the library gave with the last call of a method (0 if none). */
    public static long lastHandle(String method) { return handles.getOrDefault(method, 0L); }

    /** The handles of the incoming-request answers, registered once by the library. */
    public static long incomingIdsHandle = 0;
    public static long requestDataHandle = 0;

    /** The user the fake network logs in. */
    public static final String USER_ID = "u100";

    /** Delivers the queued answers (and the answers those cause) in order; returns how many. */
    public static int deliverAnswers() {
        int delivered = 0;
        while (!answers.isEmpty()) {
            answers.poll().run();
            delivered++;
        }
        return delivered;
    }

    /** Queues an incoming-request notice, as the network would when a friend sends one. */
    public static void announceIncomingRequest(String requestIds) {
        final long handle = incomingIdsHandle;
        answers.add(() -> nativeIncomingRequestCallback(handle, 45, requestIds, "New requests"));
    }

    private static void record(String call) { calls.add(call); }

    // --- what the library calls -------------------------------------------------------------

    public static boolean isFacebookSessionActive() {
        record("isFacebookSessionActive()");
        return true;
    }

    public static void loginFacebook(long handle, boolean allowUi) {
        record("loginFacebook(" + allowUi + ")");
        handles.put("loginFacebook", handle);
        answers.add(() -> nativeFBSessionCallback(handle, 8, "Logged in", USER_ID));
    }

    public static void logoutFacebook(long handle) {
        record("logoutFacebook()");
        answers.add(() -> nativeFBSessionCallback(handle, 10, "Logged out", ""));
    }

    public static void getUserDetails(long handle, boolean flag) {
        record("getUserDetails(" + flag + ")");
        answers.add(
            ()
                -> nativeFBUserDetailsCallback(handle, 12, "Details",
                                               "username;ann.lee;first_name;Ann;last_name;Lee;user_id;" +
                                                   USER_ID + ";email;ann@example.test;"));
    }

    public static void sendRequestToFriends(long handle, String ids, int type, String message, String data) {
        record("sendRequestToFriends(" + ids + ", " + type + ", " + message + ", " + data + ")");
        answers.add(() -> nativeRequestSentCallback(handle, 26 + 3 * type, "Sent", ids));
    }

    public static void processRequestID(long handle, String requestId) {
        record("processRequestID(" + requestId + ")");
        answers.add(()
                        -> nativeFacebookRequestReceived(handle, 49, requestId, "Come and play", "f1", "Fay",
                                                         USER_ID, "level;12;gift;life;", ""));
    }

    public static void setIncomingRequestCallback(long idsHandle, long dataHandle) {
        record("setIncomingRequestCallback()");
        incomingIdsHandle = idsHandle;
        requestDataHandle = dataHandle;
    }

    public static void checkAnyIncomingRequest() {
        record("checkAnyIncomingRequest()");
        announceIncomingRequest("req1");
    }

    public static void postMessageOnWall(long handle, String title, String caption, String description,
                                         String message, String pictureUrl, String linkUrl) {
        record("postMessageOnWall(" + title + ", " + caption + ", " + description + ", " + message + ", " +
               pictureUrl + ", " + linkUrl + ")");
        answers.add(() -> nativeFBMessageCallback(handle, 1, "Posted"));
    }

    public static void autoPostMessageOnWall(long handle, String title, String caption, String description,
                                             String message, String pictureUrl, String linkUrl) {
        record("autoPostMessageOnWall(" + title + ")");
        answers.add(() -> nativeFBMessageCallback(handle, 1, "Posted"));
    }

    public static void postScore(long handle, double score) {
        record("postScore(" + score + ")");
        answers.add(() -> nativeFBMessageCallback(handle, 1, "Score " + score));
    }

    public static void deleteScore(long handle) {
        record("deleteScore()");
        answers.add(() -> nativeFBMessageCallback(handle, 1, "Deleted"));
    }

    public static void getHighScores(long handle) {
        record("getHighScores()");
        answers.add(()
                        -> nativeFBHighScoreCallback(handle, 21, "Scores",
                                                     "user_id;f1;name;Fay;score;5;installed;1;"
                                                         + "user_id;f2;name;Gus;score;7;installed;0;"));
    }

    public static void openFacebookPage(String pageId) { record("openFacebookPage(" + pageId + ")"); }

    public static void checkIfUserLikeFacebookPage(long handle, String pageId) {
        record("checkIfUserLikeFacebookPage(" + pageId + ")");
        answers.add(() -> nativeFBPageLikeCallback(handle, 1, "Liked"));
    }

    public static boolean androidNetworkStatus(long handle, String url) {
        record("androidNetworkStatus(" + handle + ", " + url + ")");
        return !url.contains("unreachable");
    }

    public static void postPhoto(long handle, String imageFile, String message) {
        record("postPhoto(" + imageFile + ", " + message + ")");
        answers.add(() -> nativePhotoPostCallback(handle, 1, "Photo posted"));
    }

    // --- the library's answers (exported from liblumora.so) ---------------------------------

    public static native void nativeFBSessionCallback(long handle, int status, String message, String userId);
    public static native void nativeFBUserDetailsCallback(long handle, int status, String message,
                                                          String record);
    public static native void nativeRequestSentCallback(long handle, int status, String message, String ids);
    public static native void nativeIncomingRequestCallback(long handle, int status, String requestIds,
                                                            String message);
    public static native void nativeFacebookRequestReceived(long handle, int status, String requestId,
                                                            String message, String senderId,
                                                            String senderName, String receiverId, String data,
                                                            String spare);
    public static native void nativeFBMessageCallback(long handle, int status, String message);
    public static native void nativeFBHighScoreCallback(long handle, int status, String message, String list);
    public static native void nativeFBPageLikeCallback(long handle, int status, String message);
    public static native void nativePhotoPostCallback(long handle, int status, String message);
}
