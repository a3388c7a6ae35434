// The social link's build settings and their environment overrides.
#include "social/ChorusSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Checks that the environment is consulted on each read: a value set while the program runs takes
// effect, and an unset or empty variable gives the built-in value.
TEST(ChorusSettings, EnvironmentOverridesTheBuildValue) {
    struct Case {
        const char* variable;
        std::string (*read)();
        const char* set;
        const char* expected;
    };
    // The first case is set with a trailing slash and expected without it.
    const Case cases[] = {
        {"LUMORA_PICTURE_ENDPOINT_URL", chorus_settings::pictureEndpointURL, "http://127.0.0.1:9/",
         "http://127.0.0.1:9"},
        {"LUMORA_NETWORK_PROBE_URL", chorus_settings::networkProbeURL, "http://probe.test",
         "http://probe.test"},
        {"LUMORA_FACEBOOK_PAGE_ID", chorus_settings::facebookPageID, "page-77", "page-77"},
    };
    for (const auto& c : cases) {
        // A variable inherited from the shell would otherwise pass for the built value.
        unsetenv(c.variable);
        const std::string built = c.read();
        EXPECT_FALSE(built.empty()) << c.variable;
        setenv(c.variable, "", 1);
        EXPECT_EQ(c.read(), built) << "an empty variable keeps the build value: " << c.variable;
        setenv(c.variable, c.set, 1);
        EXPECT_EQ(c.read(), c.expected) << c.variable;
        unsetenv(c.variable);
    }
}

} // namespace
