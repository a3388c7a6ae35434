// The host-activity calls with their exact texts, a host without them, the store-page setting,
// and the sound helpers that respect the player's switches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/GameGlobals.h"
#include "common/NativeUtils.h"
#include "engine/host/NativeBridge.h"
#include "support/GameEnvironment.h"

namespace {

using lumora_test::GameEnvironment;

// Provides every host-activity method and records "method:text".
std::vector<std::string>& recordHostActivity() {
    // The list is static because the registered handlers keep appending to it after this function
    // has returned. They use it without capturing it, which only works for a static variable.
    // Clearing it here lets each test start from an empty record.
    static std::vector<std::string> calls;
    calls.clear();
    for (const char* method : {"confirmExit", "openURL", "showBannerAds", "hideBannerAds",
                               "showInterstitialAds", "showVazuzazoAds", "hideVazuzazoAds"}) {
        eng::HostRegistry::instance().registerMethod(
            NativeUtils::kActivityClass, method, NativeUtils::kTextSignature,
            [method](const std::vector<eng::NativeArg>& args) {
                // Only the first argument is kept. A call without arguments would be recorded as
                // the method name and a bare colon, so a missing text shows up in the comparison.
                calls.push_back(std::string(method) + ":" + (args.empty() ? "" : args[0].asString()));
                return eng::NativeArg();
            });
    }
    return calls;
}

} // namespace

TEST(HostActivity, EachCallReachesItsMethodWithItsText) {
    GameEnvironment env;
    // Taken by reference: a copy would stay empty, since the calls are recorded later.
    auto& calls = recordHostActivity();
    NativeUtils::initAd();
    NativeUtils::confirmExit();
    NativeUtils::showInterstitialAd();
    NativeUtils::showAd();
    NativeUtils::hideAd();
    NativeUtils::showVazuzazoAd();
    NativeUtils::hideVazuzazoAd();
    NativeUtils::openURL("https://example.test/page");
    // The comparison covers order as well as text. initAd() has no entry, so it must not reach any
    // of the seven recorded methods.
    const std::vector<std::string> expected = {
        "confirmExit:Confirm",
        "showInterstitialAds:admob interstitial ads",
        "showBannerAds:showAds",
        "hideBannerAds:showAds",
        "showVazuzazoAds:showVazuzazoAds",
        "hideVazuzazoAds:hideVazuzazoAds",
        "openURL:https://example.test/page",
    };
    EXPECT_EQ(calls, expected);
}

// No handler is registered here, so passing means that the three calls return normally.
TEST(HostActivity, AHostWithoutTheMethodsIsSkippedSilently) {
    GameEnvironment env;
    NativeUtils::confirmExit();
    NativeUtils::showAd();
    NativeUtils::openRatePage();
    SUCCEED();
}

TEST(HostActivity, StorePagesComeFromTheBuildUnlessTheEnvironmentOverridesThem) {
    GameEnvironment env;
    // A value inherited from the shell would otherwise be taken for the built-in address.
    unsetenv("LUMORA_RATE_URL");
    const std::string built = NativeUtils::rateURL();
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(built.rfind("https://", 0), 0u) << built;
    EXPECT_FALSE(NativeUtils::moreGamesURL().empty());

    auto& calls = recordHostActivity();
    setenv("LUMORA_RATE_URL", "https://rate.example.test/x", 1);
    NativeUtils::openRatePage();
    // Removing the variable between two calls shows that it is looked up on every call, and leaves
    // nothing behind for later tests.
    unsetenv("LUMORA_RATE_URL");
    NativeUtils::openRatePage();
    const std::vector<std::string> expected = {"openURL:https://rate.example.test/x", "openURL:" + built};
    EXPECT_EQ(calls, expected);
}

TEST(SoundHelpers, EffectsAndMusicFollowTheSwitches) {
    GameEnvironment env;
    soundOn = false;
    musicOn = false;
    playEffect("click.mp3");
    startMusic(kMenuMusic);
    EXPECT_TRUE(env.audio().calls().empty());

    soundOn = true;
    musicOn = true;
    playEffect("click.mp3");
    startMusic(musics[2]);
    // One startMusic() gives two records, since the old tune is stopped before the new one starts.
    const std::vector<eng::AudioCall> expected = {
        {"playEffect", "click.mp3", 0},
        {"stopBackgroundMusic", "", 1},
        {"playBackgroundMusic", "game_music3.mp3", 1},
    };
    EXPECT_EQ(env.audio().calls(), expected);
}
