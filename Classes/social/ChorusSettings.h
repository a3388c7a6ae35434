// Build settings of the social-network link, each overridable at run time by the environment
// variable of the same name: the picture endpoint's base URL, the URL the network check probes
// and the game's page id.
#pragma once

#include <string>

namespace chorus_settings {

/// LUMORA_PICTURE_ENDPOINT_URL: scheme and host of the profile-picture endpoint, no trailing "/".
std::string pictureEndpointURL();
/// LUMORA_NETWORK_PROBE_URL: what the game asks the host to reach before it goes online.
std::string networkProbeURL();
/// LUMORA_FACEBOOK_PAGE_ID: the game's own page on the social network.
std::string facebookPageID();

} // namespace chorus_settings
