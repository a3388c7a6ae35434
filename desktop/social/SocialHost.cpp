// Start-up and shut-down of the desktop social manager.
#include "desktop/social/SocialHost.h"

#include "engine/host/NativeBridge.h"
#include "engine/io/Log.h"

#include <cstdlib>

namespace desktop {

SocialHost::SocialHost(const SocialChoices& choices, eng::Settings& settings, UrlOpener* opener) {
    auto& registry = eng::HostRegistry::instance();
    SocialConfig config = resolveSocialConfig(choices, settings);
    if (config.offline) {
        eng::log("social: no server (--server off); friends are not available");
        offline_ = std::make_unique<OfflineSocialManager>();
        offline_->registerIn(registry);
        return;
    }
    // Pictures and best scores come from the same server as the friends (0: a setting the
    // player made in the environment wins).
    setenv("LUMORA_PICTURE_ENDPOINT_URL", config.serverUrl.c_str(), 0);
    setenv("LUMORA_SCOREOID_URL", config.serverUrl.c_str(), 0);
    eng::log("social: friends from %s as \"%s\"%s%s", config.serverUrl.c_str(), config.playerName.c_str(),
             config.circle.empty() ? "" : " in ", config.circle.c_str());
    manager_ = std::make_unique<ChorusManager>(std::move(config), answers_, settings, opener);
    manager_->registerIn(registry);
}

SocialHost::~SocialHost() {
    eng::HostRegistry::instance().unregisterClass(ChorusManager::kClassPath);
}

} // namespace desktop
