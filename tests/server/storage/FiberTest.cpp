// Request fibers: work that suspends itself comes back to where it stopped with its state
// intact, in whatever order the fibers are resumed, and a failure inside one reaches whoever
// resumed it last.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Fiber.h"

namespace lumora::server {
namespace {

TEST(Fiber, SuspendedFibersResumeWhereTheyStoppedInAnyOrder) {
    std::vector<std::string> trace;
    auto steps = [&](const std::string& name) {
        return [&trace, name] {
            std::string local = name; // lives on the fiber's own stack across the switches
            for (int step = 0; step < 3; ++step) {
                trace.push_back(local + std::to_string(step));
                Fiber::suspend();
            }
        };
    };
    Fiber a(steps("a")), b(steps("b"));
    EXPECT_FALSE(a.resume());
    EXPECT_FALSE(b.resume());
    EXPECT_FALSE(b.resume());
    EXPECT_FALSE(a.resume());
    EXPECT_FALSE(a.resume());
    EXPECT_TRUE(a.resume()); // returns from its last suspend and ends
    EXPECT_TRUE(a.finished());
    EXPECT_FALSE(b.resume());
    EXPECT_TRUE(b.resume());
    EXPECT_TRUE(b.resume()); // a finished fiber stays finished
    EXPECT_EQ(trace, (std::vector<std::string>{"a0", "b0", "b1", "a1", "a2", "b2"}));
}

TEST(Fiber, AFailureAfterASuspendReachesTheResumer) {
    Fiber fiber([] {
        Fiber::suspend();
        throw std::runtime_error("database gone");
    });
    EXPECT_FALSE(fiber.resume());
    EXPECT_THROW(fiber.resume(), std::runtime_error);
    EXPECT_TRUE(fiber.finished());
}

TEST(Fiber, WaitsOffAFiberAreLeftToTheCaller) {
    // No scheduler on this thread: waiting code must block by itself.
    EXPECT_FALSE(onRequestFiber());
    EXPECT_FALSE(awaitReadable(0));
    bool inside = true;
    Fiber fiber([&] { inside = onRequestFiber(); });
    fiber.resume();
    EXPECT_FALSE(inside);
}

} // namespace
} // namespace lumora::server
