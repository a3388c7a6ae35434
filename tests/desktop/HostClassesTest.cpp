// The desktop's host classes as the game reaches them through the native bridge: advertisement
// calls, exit confirmation, web pages (opened without a shell, only http and https), the offline
// social manager, and the level jump.
#include "desktop/DeveloperOptions.h"
#include "desktop/HostActivity.h"
#include "desktop/OfflineSocial.h"
#include "desktop/UrlOpener.h"
#include "engine/host/NativeBridge.h"
#include "engine/io/Log.h"
#include "social/Chorus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using desktop::HostActivity;

class HostClasses : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::HostRegistry::instance().clear();
        dir_ = fs::temp_directory_path() / ("lumora-host-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        // A stand-in browser that records how it was started.
        browser_ = dir_ / "browser.sh";
        std::ofstream(browser_) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$LUMORA_TEST_BROWSER_OUT\"\n";
        fs::permissions(browser_, fs::perms::owner_all);
        out_ = dir_ / "browser.out";
        setenv("LUMORA_TEST_BROWSER_OUT", out_.c_str(), 1);
    }
    void TearDown() override {
        eng::HostRegistry::instance().clear();
        unsetenv("LUMORA_TEST_BROWSER_OUT");
        fs::remove_all(dir_);
    }
    static bool call(const char* method, const char* text) {
        return eng::NativeBridge::instance().callStaticVoid(HostActivity::kClassPath, method,
                                                            HostActivity::kSignature, {text});
    }
    std::string browserOutput() const {
        std::ifstream in(out_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_, browser_, out_;
};

TEST_F(HostClasses, AdvertisementsAreLoggedAndCountedAndConfirmExitAsksInAWindow) {
    desktop::UrlOpener opener(browser_.string());
    int asked = 0, quits = 0;
    bool answer = false;
    HostActivity activity(false, opener,
                          {[&](const std::string& text) {
                               ++asked;
                               EXPECT_EQ(text, "Confirm");
                               return answer;
                           },
                           [&] { ++quits; }});
    activity.registerIn(eng::HostRegistry::instance());
    eng::LogCapture log;
    for (const char* ad : {"showBannerAds", "showBannerAds", "hideBannerAds", "showInterstitialAds",
                           "showVazuzazoAds", "hideVazuzazoAds"}) {
        EXPECT_TRUE(call(ad, "showAds")) << ad;
    }
    EXPECT_EQ(activity.count("showBannerAds"), 2);
    EXPECT_EQ(activity.count("hideVazuzazoAds"), 1);
    EXPECT_TRUE(log.contains("showInterstitialAds"));

    EXPECT_TRUE(call("confirmExit", "Confirm")); // Cancel
    EXPECT_EQ(quits, 0);
    answer = true;
    EXPECT_TRUE(call("confirmExit", "Confirm")); // Quit
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(eng::NativeBridge::instance().callStaticVoid(HostActivity::kClassPath, "confirmExit", "()V"))
        << "only the host's own signature is provided";
}

TEST_F(HostClasses, HeadlessHostNeitherAsksNorOpensButRecords) {
    desktop::UrlOpener opener(browser_.string());
    int asked = 0;
    HostActivity activity(true, opener, {[&](const std::string&) { return ++asked > 0; }, [] {}});
    activity.registerIn(eng::HostRegistry::instance());
    eng::LogCapture log;
    EXPECT_TRUE(call("confirmExit", "Confirm"));
    EXPECT_TRUE(call("openURL", "https://example.com/"));
    opener.waitAll();
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(fs::exists(out_));
    ASSERT_EQ(activity.calls().size(), 2u);
    EXPECT_EQ(activity.calls()[1].text, "https://example.com/");
    EXPECT_TRUE(log.contains("confirmExit"));
}

TEST_F(HostClasses, OpenUrlPassesTheAddressAsOneArgumentWithoutAShell) {
    desktop::UrlOpener opener(browser_.string());
    HostActivity activity(false, opener, {});
    activity.registerIn(eng::HostRegistry::instance());
    const fs::path trap = dir_ / "pwned";
    const std::string url = "https://example.com/a b?q=$(touch " + trap.string() + ");x";
    // A space makes this address invalid; the same text without it must reach the browser whole.
    EXPECT_TRUE(call("openURL", url.c_str()));
    opener.waitAll();
    EXPECT_FALSE(fs::exists(out_));
    const std::string safe = "HTTPS://example.com/?q=$(touch" + trap.string() + ");x&y='1'";
    EXPECT_TRUE(call("openURL", safe.c_str()));
    opener.waitAll();
    EXPECT_EQ(browserOutput(), "1|" + safe);
    EXPECT_FALSE(fs::exists(trap));
}

TEST(UrlCheck, OnlyWebAddressesWithAHost) {
    for (const char* good : {"http://example.com", "https://example.com/path?x=1#y", "HTTP://EXAMPLE.COM"}) {
        EXPECT_TRUE(desktop::isOpenableUrl(good)) << good;
    }
    for (const char* bad :
         {"", "example.com", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com", "http://",
          "https:///path", "http://exa mple.com", "http://example.com\n", "-http://x", " http://example.com",
          "mailto:someone@example.com"}) {
        EXPECT_FALSE(desktop::isOpenableUrl(bad)) << bad;
    }
}

TEST_F(HostClasses, LogLinesShowOnlyTheSchemeAndHostOfAnAddress) {
    struct Case {
        const char* url;
        const char* logged;
    };
    const Case cases[] = {
        {"https://example.com/scores?token=s3cret#me", "https://example.com"},
        {"http://user:pass@example.com:8080?id=1", "http://example.com:8080"},
        {"HTTPS://Example.COM", "HTTPS://Example.COM"},
        {"javascript:alert(document.cookie)", "(an address without a scheme)"},
        {"file:///etc/passwd", "file://"},
        {"http://ex\nample.com/x", "http://ex?ample.com"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desktop::urlForLog(c.url), c.logged) << c.url;

    desktop::UrlOpener opener("lumora-no-such-browser");
    eng::LogCapture log;
    EXPECT_FALSE(opener.open("ftp://example.com/file?key=s3cret"));
    HostActivity activity(true, opener, {});
    activity.registerIn(eng::HostRegistry::instance());
    EXPECT_TRUE(call("openURL", "https://example.com/page?token=s3cret"));
    ASSERT_FALSE(log.lines().empty());
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    EXPECT_TRUE(log.contains("example.com"));
}

TEST(UrlCheck, MissingBrowserIsALogLineNotACrash) {
    desktop::UrlOpener opener("lumora-no-such-browser");
    eng::LogCapture log;
    EXPECT_FALSE(opener.open("https://example.com"));
    EXPECT_TRUE(log.contains("cannot start lumora-no-such-browser"));
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    EXPECT_TRUE(log.contains("refused"));
}

TEST(OfflineSocial, NoSessionAndLoginsFail) {
    // A login through the facade is answered at once, through the library's own session answer.
    struct Recorder : FacebookDelegate {
        std::vector<std::pair<int, std::string>> sessions;
        void fbSessionCallback(int status, const char* message) override {
            sessions.emplace_back(status, message);
        }
    } recorder;
    eng::HostRegistry::instance().clear();
    desktop::OfflineSocialManager social;
    social.registerIn(eng::HostRegistry::instance());
    Chorus* chorus = Chorus::sharedObject();
    chorus->setFacebookDelegate(&recorder);
    EXPECT_FALSE(chorus->isFacebookSessionActive());
    EXPECT_FALSE(chorus->checkNetworkStatusForHost(nullptr));

    eng::LogCapture log;
    chorus->loginFacebook(true);
    EXPECT_TRUE(log.contains("Social network is not available on this device."));
    ASSERT_EQ(recorder.sessions.size(), 1u);
    EXPECT_EQ(recorder.sessions[0].first, desktop::OfflineSocialManager::kLoginFailedStatus);
    EXPECT_EQ(recorder.sessions[0].second, "Social network is not available on this device.");
    EXPECT_EQ(social.loginCount(), 1);
    // The stand-in's old class is gone: nothing answers there.
    EXPECT_FALSE(eng::NativeBridge::instance().callStaticVoid("com/velmark/game/lumora/social/SocialManager",
                                                              "login", "(JZ)V", {42L, true}));
    chorus->setFacebookDelegate(nullptr);
    eng::HostRegistry::instance().clear();
}

TEST(DeveloperOptions, LevelJumpPassesAZeroBasedIndexAndReportsFailure) {
    int opened = -1;
    desktop::setLevelOpener([&](int index) {
        opened = index;
        return index < 5;
    });
    EXPECT_TRUE(desktop::openLevel(3));
    EXPECT_EQ(opened, 2);
    eng::LogCapture log;
    EXPECT_FALSE(desktop::openLevel(9));
    EXPECT_TRUE(log.contains("could not be opened"));
    desktop::setLevelOpener({});
    EXPECT_FALSE(desktop::openLevel(1));
    EXPECT_TRUE(log.contains("not available"));
}

} // namespace
