// Window events to background and foreground calls: once each way, whatever the order.
#include "desktop/Lifecycle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Change = desktop::Lifecycle::WindowChange;

TEST(Lifecycle, EachWayOnceWhateverTheEventOrder) {
    std::string calls;
    desktop::Lifecycle lifecycle([&] { calls += "B"; }, [&] { calls += "F"; });
    lifecycle.windowChanged(Change::FocusGained, false); // already in front
    lifecycle.windowChanged(Change::FocusLost, false);
    lifecycle.windowChanged(Change::Minimised, true);   // still away: no second call
    lifecycle.windowChanged(Change::FocusGained, true); // focused while minimised: stays away
    EXPECT_TRUE(lifecycle.inBackground());
    lifecycle.windowChanged(Change::Restored, false);
    lifecycle.windowChanged(Change::FocusGained, false);
    lifecycle.windowChanged(Change::Shown, false);
    lifecycle.windowChanged(Change::Minimised, true);
    lifecycle.windowChanged(Change::Shown, false);
    EXPECT_EQ(calls, "BFBF");
    EXPECT_FALSE(lifecycle.inBackground());
}

} // namespace
