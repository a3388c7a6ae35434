// Host activity methods of the desktop host.
#include "desktop/HostActivity.h"

#include "engine/host/NativeBridge.h"
#include "engine/io/Log.h"

namespace desktop {

// Registers handlers under the game's activity class, so a call through the native bridge is
// recorded first and then passed to a private method that asks, opens a page or logs. Only the
// opener is held by reference, and it must outlive this object.
HostActivity::HostActivity(bool headless, UrlOpener& opener, Hooks hooks)
    : headless_(headless), opener_(opener), hooks_(std::move(hooks)) {}

int HostActivity::count(const std::string& method) const {
    const auto it = counts_.find(method);
    return it == counts_.end() ? 0 : it->second;
}

void HostActivity::registerIn(eng::HostRegistry& registry) {
    // The registered handlers capture this, so the class must be unregistered before the object is
    // destroyed.
    auto provide = [&](const char* method, std::function<void(const std::string&)> body) {
        registry.registerMethod(
            kClassPath, method, kSignature,
            [this, name = std::string(method), body](const std::vector<eng::NativeArg>& args) {
                // A call without arguments counts as one with empty text.
                const std::string text = args.empty() ? std::string() : args[0].asString();
                calls_.push_back({name, text});
                // Counted before the body runs, so the first advertisement logs "call 1".
                ++counts_[name];
                body(text);
                return eng::NativeArg();
            });
    };
    provide("confirmExit", [this](const std::string& text) { confirmExit(text); });
    provide("openURL", [this](const std::string& text) { openUrl(text); });
    for (const char* ad :
         {"showBannerAds", "hideBannerAds", "showInterstitialAds", "showVazuzazoAds", "hideVazuzazoAds"}) {
        provide(ad,
                [this, method = std::string(ad)](const std::string& text) { advertisement(method, text); });
    }
}

void HostActivity::confirmExit(const std::string& text) {
    // An unset askToQuit is handled like a headless run: the game goes on.
    if (headless_ || !hooks_.askToQuit) {
        eng::log("host: confirmExit(\"%s\") (headless: no dialog)", text.c_str());
        return;
    }
    if (hooks_.askToQuit(text) && hooks_.quit) hooks_.quit();
}

void HostActivity::openUrl(const std::string& url) {
    if (headless_) {
        // Both branches log the address through urlForLog, while the opener receives it unchanged.
        eng::log("host: openURL(\"%s\") (headless: not opened)", urlForLog(url).c_str());
        return;
    }
    eng::log("host: openURL(\"%s\")", urlForLog(url).c_str());
    opener_.open(url);
}

void HostActivity::advertisement(const std::string& method, const std::string& text) {
    eng::log("host: %s(\"%s\") (no advertisements on desktop; call %d)", method.c_str(), text.c_str(),
             count(method));
}

} // namespace desktop
