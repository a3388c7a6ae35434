// The host social manager of the social-flow harness: a network in which the player (id 100)
// has three friends, all at level 3. Answers are queued and delivered by deliverAnswers on the
// main thread through the library's exported natives, as an Android host delivers them.
package com.velmark.chorus;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;

public final class ChorusManager {
    private ChorusManager() {}

    private static final ArrayDeque<Runnable> answers = new ArrayDeque<>();
    private static boolean session = false;
    /** Scores the library posted, in order. */
    public static final List<Double> postedScores = new ArrayList<>();

    public static int deliverAnswers() {
        int delivered = 0;
        while (!answers.isEmpty()) {
            answers.poll().run();
            delivered++;
        }
        return delivered;
    }

    public static boolean isFacebookSessionActive() { return session; }

    public static boolean androidNetworkStatus(long handle, String url) { return true; }

    public static void loginFacebook(long handle, boolean allowUi) {
        answers.add(() -> {
            session = true;
            nativeFBSessionCallback(handle, 8, "Logged in", "100");
        });
    }

    public static void logoutFacebook(long handle) {
        answers.add(() -> {
            session = false;
            nativeFBSessionCallback(handle, 10, "Logged out", "");
        });
    }

    public static void getUserDetails(long handle, boolean flag) {
        answers.add(()
                        -> nativeFBUserDetailsCallback(handle, 12, "Details",
                                                       "user_id;100;first_name;Mira;last_name;Velm;"
                                                           + "username;mira.velm;email;mira@example.test;"));
    }

    public static void getHighScores(long handle) {
        // Social scores are unlocked levels; the player's is behind the device.
        answers.add(()
                        -> nativeFBHighScoreCallback(
                            handle, 21, "Scores",
                            "user_id;100;name;Mira Velm;score;1;installed;1;"
                                + "user_id;101;name;Ana Lindqvist;score;2;installed;1;"
                                + "user_id;102;name;Bo;score;2;installed;1;"
                                + "user_id;103;name;Cyprian Wojtaszek;score;2;installed;1;"));
    }

    public static void postScore(long handle, double score) {
        postedScores.add(score);
        answers.add(() -> nativeFBMessageCallback(handle, 13, "Score posted"));
    }

    public static void postMessageOnWall(long handle, String title, String caption, String description,
                                         String message, String pictureUrl, String linkUrl) {
        answers.add(() -> nativeFBMessageCallback(handle, 13, "Posted"));
    }

    public static void setIncomingRequestCallback(long idsHandle, long dataHandle) {}

    public static void checkAnyIncomingRequest() {}

    public static native void nativeFBSessionCallback(long handle, int status, String message, String userId);
    public static native void nativeFBUserDetailsCallback(long handle, int status, String message,
                                                          String record);
    public static native void nativeFBMessageCallback(long handle, int status, String message);
    public static native void nativeFBHighScoreCallback(long handle, int status, String message, String list);
}
