// Host-activity calls through the engine's native-method bridge.
#include "common/NativeUtils.h"

#include "engine/host/NativeBridge.h"
#include "engine/io/Environment.h"

// The build may override the store pages (CMake cache variables of the same names).
#ifndef LUMORA_MORE_GAMES_URL
#define LUMORA_MORE_GAMES_URL "https://play.google.com/store/apps/developer?id=Velmark"
#endif
#ifndef LUMORA_RATE_URL
#define LUMORA_RATE_URL "https://play.google.com/store/apps/details?id=com.velmark.game.lumora"
#endif

void NativeUtils::callActivity(const char* method, const std::string& text) {
    // A lookup failure means the host does not offer this call: the game goes on without it.
    (void)eng::NativeBridge::instance().callStaticVoid(kActivityClass, method, kTextSignature, {text});
}

void NativeUtils::initAd() {}
void NativeUtils::showAd() {
    callActivity("showBannerAds", "showAds");
}
void NativeUtils::hideAd() {
    callActivity("hideBannerAds", "showAds");
}
void NativeUtils::showVazuzazoAd() {
    callActivity("showVazuzazoAds", "showVazuzazoAds");
}
void NativeUtils::hideVazuzazoAd() {
    callActivity("hideVazuzazoAds", "hideVazuzazoAds");
}
void NativeUtils::showInterstitialAd() {
    callActivity("showInterstitialAds", "admob interstitial ads");
}
void NativeUtils::confirmExit() {
    callActivity("confirmExit", "Confirm");
}
void NativeUtils::openURL(const std::string& url) {
    callActivity("openURL", url);
}
void NativeUtils::openMoreGames() {
    openURL(moreGamesURL());
}
void NativeUtils::openRatePage() {
    openURL(rateURL());
}

std::string NativeUtils::moreGamesURL() {
    return eng::settingFromEnvironment("LUMORA_MORE_GAMES_URL", LUMORA_MORE_GAMES_URL);
}
std::string NativeUtils::rateURL() {
    return eng::settingFromEnvironment("LUMORA_RATE_URL", LUMORA_RATE_URL);
}
