// Where the desktop host's social settings come from: command line, environment, saved settings,
// defaults; what is saved; the player's secret made once.
#include "desktop/social/SocialConfig.h"

#include "engine/io/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

namespace keys = desktop::social_keys;

// Tests set variables in a map in place of the real environment, so the outcome does not depend on
// the machine they run on.
class SocialConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("lumora-social-config-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, and a settings file left by an earlier run would count as saved
        // values.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        eng::Settings::instance().setFile((dir_ / "settings.plist").string());
    }
    void TearDown() override {
        eng::Settings::instance().waitForFlush();
        std::filesystem::remove_all(dir_);
    }

    // The lookup returns an empty string for a variable that is not set, so unset and empty look
    // the same to the resolver.
    desktop::SocialConfig resolve(const desktop::SocialChoices& given) {
        return desktop::resolveSocialConfig(given, eng::Settings::instance(), [this](const char* name) {
            const auto found = environment_.find(name);
            return found == environment_.end() ? std::string() : found->second;
        });
    }

    std::filesystem::path dir_;
    std::map<std::string, std::string> environment_;
};

TEST_F(SocialConfigTest, CommandLineBeatsEnvironmentBeatsSavedBeatsDefault) {
    auto& settings = eng::Settings::instance();
    // Empty choices mean that nothing was given on the command line.
    auto config = resolve({});
    EXPECT_EQ(config.serverUrl, desktop::kDefaultSocialServer);
    EXPECT_EQ(config.playerName, desktop::accountName());
    EXPECT_EQ(config.circle, "");

    settings.setString(keys::kServer.name, "http://saved.example:1");
    settings.setString(keys::kPlayer.name, "Saved");
    EXPECT_EQ(resolve({}).serverUrl, "http://saved.example:1");

    environment_ = {
        {"LUMORA_SERVER", "http://env.example:2/"}, {"LUMORA_PLAYER", "Env"}, {"LUMORA_CIRCLE", "Team"}};
    config = resolve({});
    EXPECT_EQ(config.serverUrl, "http://env.example:2") << "trailing slashes are dropped";
    EXPECT_EQ(config.playerName, "Env");
    EXPECT_EQ(config.circle, "Team");
    // The saved address is unchanged although the environment's one was in use just now.
    EXPECT_EQ(settings.getString(keys::kServer), "http://saved.example:1") << "the environment is not saved";

    config = resolve({"http://cli.example:3", "Cli", "Family"});
    EXPECT_EQ(config.serverUrl, "http://cli.example:3");
    EXPECT_EQ(config.playerName, "Cli");
    EXPECT_EQ(config.circle, "Family");

    // The command line's values are kept for the next run, in the file too.
    environment_.clear();
    // The order matters: the save must have reached the file before reload reads it back, or older
    // values would return.
    settings.waitForFlush();
    settings.reload();
    config = resolve({});
    EXPECT_EQ(config.serverUrl, "http://cli.example:3");
    EXPECT_EQ(config.playerName, "Cli");
    EXPECT_EQ(config.circle, "Family");
}

TEST_F(SocialConfigTest, UnusableEnvironmentAndSavedValuesAreSkipped) {
    auto& settings = eng::Settings::instance();
    settings.setString(keys::kServer.name, "file:///etc/passwd");
    settings.setString(keys::kPlayer.name, std::string(80, 'n'));
    // Each value is bad in its own way: a scheme that is not http, a name of 80 characters, a line
    // break in a name. One bad source must not end the search, so both settings fall through two
    // levels to the default.
    environment_ = {{"LUMORA_SERVER", "javascript:alert(1)"}, {"LUMORA_PLAYER", "bad\nname"}};
    const auto config = resolve({});
    EXPECT_EQ(config.serverUrl, desktop::kDefaultSocialServer);
    EXPECT_EQ(config.playerName, desktop::accountName());
}

TEST_F(SocialConfigTest, SecretIsMadeOnceAndKept) {
    auto& settings = eng::Settings::instance();
    // Resolving only reports a saved secret; playerSecret is the call that makes and saves one.
    EXPECT_EQ(resolve({}).secret, "") << "nothing is made before a login asks for it";
    EXPECT_FALSE(settings.hasKey(keys::kSecret.name));
    const std::string secret = desktop::playerSecret(settings);
    // 64 hexadecimal digits, which is 32 bytes.
    ASSERT_EQ(secret.size(), 64u);
    EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos);
    settings.waitForFlush();
    settings.reload();
    EXPECT_EQ(desktop::playerSecret(settings), secret) << "a saved secret survives a restart";
    // The secret belongs to the installation and not to the name, so another player name keeps it.
    EXPECT_EQ(resolve({"", "Someone else", ""}).secret, secret);
    EXPECT_NE(desktop::makeSecret(), desktop::makeSecret());
}

TEST_F(SocialConfigTest, OffMeansNoServer) {
    EXPECT_TRUE(resolve({"off", "", ""}).offline);
    environment_ = {{"LUMORA_SERVER", "off"}};
    // Command line values are kept in the settings, so the saved server is removed here to leave
    // the environment as the only possible source of "off".
    eng::Settings::instance().removeKey(keys::kServer.name);
    EXPECT_TRUE(resolve({}).offline);
    // The environment still says "off", and the command line overrules it.
    EXPECT_FALSE(resolve({"http://127.0.0.1:1", "", ""}).offline);
}

} // namespace
