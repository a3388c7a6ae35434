// The social flow in a real JVM: liblumora.so loaded, frames and touches from Java, the host
// social manager in Java answering as a network with three friends, the leaderboard on a real
// lumora-server (its address in LUMORA_SCOREOID_URL, set up by the runner). The player connects
// on the menu, progress is merged, the map stacks the four pictures, a level popup ranks the
// server's records, and a won level's new best is sent. Exits with the count of failed checks.
package com.velmark.game.lumora;

import com.velmark.chorus.ChorusManager;
import java.util.function.BooleanSupplier;

public final class SocialFlowHarness {
    private static void check(boolean condition, String what) { HarnessChecks.check(condition, what); }

    private static final float STEP = 1.0f / 60;

    private static void frames(int count) throws InterruptedException {
        for (int i = 0; i < count; i++) {
            ChorusManager.deliverAnswers();
            LumoraRenderer.nativeFrame(STEP);
        }
    }

    /** Frames until `done`, waiting a little each frame for the server (about 30 s at most). */
    private static boolean until(BooleanSupplier done) throws InterruptedException {
        for (int i = 0; i < 3000; i++) {
            ChorusManager.deliverAnswers();
            if (done.getAsBoolean()) return true;
            LumoraRenderer.nativeFrame(STEP);
            Thread.sleep(10);
        }
        return done.getAsBoolean();
    }

    private static String state() { return SocialFlowProbe.nativeState(); }

    /** A check whose failure also shows the state it looked at. */
    private static void checkState(String state, String expected, String what) {
        final boolean holds = state.contains(expected);
        check(holds, holds ? what : what + "\n  expected " + expected + "\n  in " + state);
    }

    private static void tap(float x, float y) {
        // Design units (origin bottom left) on a 640 × 960 surface: pixels with y down.
        LumoraRenderer.nativeTouchesBegin(0, x, 960 - y);
        LumoraRenderer.nativeTouchesEnd(0, x, 960 - y);
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 3) {
            System.err.println("usage: SocialFlowHarness <liblumora.so> <resource dir> <writable dir>");
            System.exit(2);
        }
        System.load(args[0]);
        LumoraRenderer.nativeSetPaths(args[1], args[2]);
        LumoraRenderer.nativeInit(640, 960);
        check(until(() -> state().contains("\"scene\":\"menu\"")), "the menu comes after the splash");
        frames(5);

        tap(175, 200); // Connect
        check(until(() -> state().contains("\"friendsRecords\":2")),
              "login, details, score list, leaderboard login and every friend's record");
        check(ChorusManager.postedScores.contains(2.0),
              "the device's level 2 was posted (" + ChorusManager.postedScores + ")");
        frames(6);
        check(state().contains("\"playerName\":\"Mira Velm\""), "the menu shows the player's name");

        SocialFlowProbe.nativeGoToMap();
        frames(3);
        final String map = state();
        checkState(map, "\"stacks\":[{\"level\":2,\"entries\":[\"100\",\"101\",\"102\",\"103\"]",
                   "the four pictures stand at level 3, the player first");
        check(SocialFlowProbe.nativeFanStack(2), "the stack is tapped");
        check(state().contains("\"fanned\":true"), "the stack fans out");

        check(SocialFlowProbe.nativeOpenLevelPopup(0), "level 1's popup opens");
        frames(2);
        final String popup = state();
        final String ranked = "\"scoreRows\":[{\"rank\":\"1\",\"name\":\"Ana Lind...\",\"score\":\"900\"";
        checkState(popup, ranked, "the rows are ranked from the server's records");
        check(popup.contains("\"name\":\"Mira Velm\",\"score\":\"500\",\"own\":true"),
              "the player's own row holds the device's best");

        check(SocialFlowProbe.nativePlaySelectedLevel(), "level 1 starts");
        frames(240);
        check(SocialFlowProbe.nativeWinLevel(1600), "level 1 is won with 1600");
        frames(150);
        final String won = state();
        checkState(won, "\"scoreRows\":[{\"rank\":\"1\",\"name\":\"Mira Velm\",\"score\":\"1600\"",
                   "the completed popup ranks the new best first");
        // The edit goes out over HTTP; give it time to arrive before the runner reads the record.
        frames(120);
        for (int i = 0; i < 100; i++) {
            LumoraRenderer.nativeFrame(STEP);
            Thread.sleep(10);
        }
        System.exit(HarnessChecks.failures());
    }
}
