// The desktop stand-in for the host activity class the game calls through the native bridge:
// exit confirmation, opening web pages, and advertisements (logged and counted, nothing drawn).
#pragma once

#include "common/NativeUtils.h"
#include "desktop/UrlOpener.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {
class HostRegistry;
}

namespace desktop {

class HostActivity {
  public:
    // The class and signature the game calls (one definition, the game's).
    static constexpr const char* kClassPath = NativeUtils::kActivityClass;
    static constexpr const char* kSignature = NativeUtils::kTextSignature;

    struct Hooks {
        /// Asks the player whether to quit; true means quit. Unset: headless, nobody is asked.
        std::function<bool(const std::string& text)> askToQuit;
        /// Ends the program's loop.
        std::function<void()> quit;
    };

    struct Call {
        std::string method;
        std::string text;
    };

    /// Headless hosts log and record instead of showing dialogs or starting a browser.
    HostActivity(bool headless, UrlOpener& opener, Hooks hooks);

    /// Provides every method of the host activity class in the registry.
    void registerIn(eng::HostRegistry& registry);

    /// Every call received, in order.
    const std::vector<Call>& calls() const { return calls_; }
    /// How often a method was called.
    int count(const std::string& method) const;

  private:
    void confirmExit(const std::string& text);
    void openUrl(const std::string& url);
    void advertisement(const std::string& method, const std::string& text);

    bool headless_;
    UrlOpener& opener_;
    Hooks hooks_;
    std::vector<Call> calls_;
    std::map<std::string, int> counts_;
};

} // namespace desktop
