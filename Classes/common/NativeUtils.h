// Calls to the host activity: advertisements, the exit question and web pages. A host that
// lacks the class or a method is skipped silently; nothing comes back.
#pragma once

#include <string>

class NativeUtils {
  public:
    /// Class path of the host activity.
    static constexpr const char* kActivityClass = "com/velmark/game/lumora/Lumora";
    /// Signature of every host-activity method.
    static constexpr const char* kTextSignature = "(Ljava/lang/String;)V";

    /// Nothing to set up; kept so scenes can call it at start.
    static void initAd();
    /// Shows / hides the banner advertisement.
    static void showAd();
    static void hideAd();
    /// Shows / hides the second advertisement.
    static void showVazuzazoAd();
    static void hideVazuzazoAd();
    /// Asks for a full-screen advertisement.
    static void showInterstitialAd();
    /// Asks the player whether to quit.
    static void confirmExit();
    /// Opens a web page in the host.
    static void openURL(const std::string& url);
    /// Opens the maker's page of other games / the game's own store page.
    static void openMoreGames();
    static void openRatePage();

    /// The two store pages: environment "LUMORA_MORE_GAMES_URL" / "LUMORA_RATE_URL" when set,
    /// else the build's defaults.
    static std::string moreGamesURL();
    static std::string rateURL();

  private:
    static void callActivity(const char* method, const std::string& text);
};
