// Plays the Android host against liblumora.so in a real JVM: loads the library, creates the
// surface, runs frames through the loading scene into the menu, re-creates the surface, pauses
// and resumes, and checks the host-activity calls. Exits 0 when every check holds.
package com.velmark.game.lumora;

import java.util.List;

public final class HostHarness {
    private static void check(boolean condition, String what) { HarnessChecks.check(condition, what); }

    private static final float FRAME = 1.0f / 60;

    public static void main(String[] args) throws Exception {
        if (args.length != 4) {
            System.err.println(
                "usage: HostHarness <liblumora.so> <resource dir> <writable dir> <expected rate url>");
            System.exit(2);
        }
        System.load(args[0]);
        LumoraRenderer.nativeSetPaths(args[1], args[2]);

        check(LumoraDiagnostics.nativeRunningSceneName().isEmpty(), "no scene before the surface exists");
        LumoraRenderer.nativeInit(640, 960);
        check(LumoraDiagnostics.nativeRunningSceneName().equals("SplashScene"),
              "the first surface starts the splash");

        // Frames until all 40 images have arrived (the loader works in the background).
        // The wall-clock bound only stops a broken loader from hanging the test.
        int frames = 0;
        final long deadline = System.nanoTime() + 120_000_000_000L;
        while (LumoraDiagnostics.nativeSplashLoadedCount() >= 0 &&
               LumoraDiagnostics.nativeSplashLoadedCount() < 40 && System.nanoTime() < deadline) {
            LumoraRenderer.nativeFrame(FRAME);
            frames++;
            if (LumoraDiagnostics.nativeSplashLoadedCount() < 40) Thread.sleep(2);
        }
        check(LumoraDiagnostics.nativeSplashLoadedCount() == 40, "the splash saw its 40 loads");
        double loadedAt = LumoraDiagnostics.nativeClock();

        // Three more seconds of frames keep the splash; the first frame past them hands over.
        final int frameLimit = frames + 60 * 10;
        while (LumoraDiagnostics.nativeRunningSceneName().equals("SplashScene") && frames < frameLimit) {
            LumoraRenderer.nativeFrame(FRAME);
            frames++;
        }
        double handedOverAt = LumoraDiagnostics.nativeClock();
        check(LumoraDiagnostics.nativeRunningSceneName().equals("MenuScene"),
              "the menu runs after the splash");
        check(handedOverAt - loadedAt > 3.0 && handedOverAt - loadedAt < 3.0 + 3 * FRAME,
              "the hand-over came just after 3 s (" + (handedOverAt - loadedAt) + " s)");

        // The game itself reaches the host over JNI: the menu shows the banner when it is built
        // and asks before quitting on the back key.
        check(Lumora.calls().contains("showBannerAds:showAds"),
              "the menu showed the banner (" + Lumora.calls() + ")");
        Lumora.clearCalls();
        LumoraRenderer.nativeKeyBack();
        LumoraRenderer.nativeFrame(FRAME);
        check(Lumora.calls().equals(List.of("confirmExit:Confirm")),
              "the back key in the menu asks to quit (" + Lumora.calls() + ")");

        // The surface is re-created: nothing restarts.
        LumoraRenderer.nativeOnPause();
        LumoraRenderer.nativeOnResume();
        LumoraRenderer.nativeInit(640, 960);
        for (int i = 0; i < 10; i++)
            LumoraRenderer.nativeFrame(FRAME);
        check(LumoraDiagnostics.nativeRunningSceneName().equals("MenuScene"),
              "a second surface does not restart the splash");

        // Input reaches the game without harm.
        LumoraRenderer.nativeTouchesBegin(1, 320, 480);
        LumoraRenderer.nativeTouchesMove(1, 330, 470);
        LumoraRenderer.nativeTouchesEnd(1, 330, 470);
        LumoraRenderer.nativeTouchesBegin(2, 100, 100);
        LumoraRenderer.nativeTouchesCancel(2, 100, 100);
        LumoraRenderer.nativeFrame(FRAME);

        // Every host-activity method, over real JNI, with its exact text.
        Lumora.clearCalls();
        LumoraDiagnostics.nativeCallEveryHostMethod();
        List<String> calls = Lumora.calls();
        check(calls.size() == 8, "eight host calls recorded (" + calls + ")");
        String[] expected = {
            "confirmExit:Confirm",
            null, // the maker's page: any non-empty address
            "openURL:" + args[3],
            "showInterstitialAds:admob interstitial ads",
            "showBannerAds:showAds",
            "hideBannerAds:showAds",
            "showVazuzazoAds:showVazuzazoAds",
            "hideVazuzazoAds:hideVazuzazoAds",
        };
        for (int i = 0; i < expected.length && i < calls.size(); i++) {
            if (expected[i] == null) {
                check(calls.get(i).startsWith("openURL:http"),
                      "more-games page opened (" + calls.get(i) + ")");
            } else {
                check(calls.get(i).equals(expected[i]),
                      "host call " + i + " is " + expected[i] + " (" + calls.get(i) + ")");
            }
        }

        final int failures = HarnessChecks.failures();
        System.out.println(failures == 0 ? "all checks passed" : failures + " checks failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
