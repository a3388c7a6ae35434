// The social-network link's build settings with their run-time overrides.
#include "social/ChorusSettings.h"

#include "engine/io/Environment.h"

// The build sets these (Classes/app/AppSettings.cmake); the fallbacks keep other builds working.
#ifndef LUMORA_PICTURE_ENDPOINT_URL
#define LUMORA_PICTURE_ENDPOINT_URL "http://graph.facebook.com"
#endif
#ifndef LUMORA_NETWORK_PROBE_URL
#define LUMORA_NETWORK_PROBE_URL "http://graph.facebook.com"
#endif
#ifndef LUMORA_FACEBOOK_PAGE_ID
#define LUMORA_FACEBOOK_PAGE_ID "lumoragame"
#endif

namespace chorus_settings {
std::string pictureEndpointURL() {
    std::string url = eng::settingFromEnvironment("LUMORA_PICTURE_ENDPOINT_URL", LUMORA_PICTURE_ENDPOINT_URL);
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

std::string networkProbeURL() {
    return eng::settingFromEnvironment("LUMORA_NETWORK_PROBE_URL", LUMORA_NETWORK_PROBE_URL);
}

std::string facebookPageID() {
    return eng::settingFromEnvironment("LUMORA_FACEBOOK_PAGE_ID", LUMORA_FACEBOOK_PAGE_ID);
}

} // namespace chorus_settings
