// Command-line parsing of the lumora executable.
#include "desktop/Options.h"

#include <gtest/gtest.h>

namespace {

desktop::OptionsResult parse(std::vector<std::string> args) {
    args.insert(args.begin(), "lumora");
    return desktop::parseOptions(args);
}

TEST(Options, DefaultsAndEveryOption) {
    auto defaults = parse({});
    EXPECT_EQ(defaults.error, "");
    EXPECT_FALSE(defaults.options.headless);
    EXPECT_DOUBLE_EQ(defaults.options.step, 1.0 / 60);
    EXPECT_FALSE(defaults.options.seed.has_value());
    EXPECT_FALSE(defaults.options.width.has_value());

    auto all = parse({"--headless", "--step", "0.05", "--script", "s.txt", "--seed", "-42", "--size",
                      "480x800", "--resources", "art", "--level", "3"});
    ASSERT_EQ(all.error, "");
    const auto& o = all.options;
    EXPECT_TRUE(o.headless);
    EXPECT_DOUBLE_EQ(o.step, 0.05);
    EXPECT_EQ(o.scriptPath, "s.txt");
    EXPECT_EQ(o.seed, -42);
    EXPECT_EQ(o.width, 480);
    EXPECT_EQ(o.height, 800);
    EXPECT_EQ(o.resourcesDir, "art");
    EXPECT_EQ(o.level, 3);

    auto social = parse({"--server", "http://192.0.2.1:7480/", "--player", "Zoë <b>", "--circle", "Family"});
    ASSERT_EQ(social.error, "");
    EXPECT_EQ(social.options.server, "http://192.0.2.1:7480/");
    EXPECT_EQ(social.options.player, "Zoë <b>");
    EXPECT_EQ(social.options.circle, "Family");
}

TEST(Options, RefusesBadValuesNamingTheOption) {
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--step"},
        {"--step", "0"},
        {"--step", "2"},
        {"--step", "1e-300"},
        {"--step", "0.0009"},
        {"--step", "fast"},
        {"--seed", "1.5"},
        {"--seed", ""},
        {"--size", "640"},
        {"--size", "0x100"},
        {"--size", "64x-1"},
        {"--size", "99999x1"},
        {"--size", "6a0x100"},
        {"--level", "0"},
        {"--level", "first"},
        {"--script"},
        {"--server", "ftp://host"},
        {"--server", "127.0.0.1:7480"},
        {"--server"},
        {"--player", ""},
        {"--player", "tab\there"},
        {"--player", std::string(65, 'x')},
        {"--circle", "\xff\xfe"},
    };
    for (const auto& args : bad) {
        const auto result = parse(args);
        EXPECT_NE(result.error.find(args[0]), std::string::npos) << args[0] << " -> " << result.error;
    }
}

} // namespace
