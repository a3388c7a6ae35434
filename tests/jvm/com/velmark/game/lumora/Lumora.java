// The host activity as the native library sees it: the static methods it calls, recorded here
// instead of showing advertisements, dialogs or web pages.
package com.velmark.game.lumora;

import java.util.ArrayList;
import java.util.List;

public final class Lumora {
    private static final List<String> calls = new ArrayList<>();

    private Lumora() {}

    /** Every call so far as "method:text", in order. */
    public static synchronized List<String> calls() { return new ArrayList<>(calls); }

    public static synchronized void clearCalls() { calls.clear(); }

    private static synchronized void record(String method, String text) { calls.add(method + ":" + text); }

    public static void confirmExit(String text) { record("confirmExit", text); }
    public static void openURL(String url) { record("openURL", url); }
    public static void showBannerAds(String text) { record("showBannerAds", text); }
    public static void hideBannerAds(String text) { record("hideBannerAds", text); }
    public static void showInterstitialAds(String text) { record("showInterstitialAds", text); }
    public static void showVazuzazoAds(String text) { record("showVazuzazoAds", text); }
    public static void hideVazuzazoAds(String text) { record("hideVazuzazoAds", text); }
}
