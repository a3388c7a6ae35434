// Host calls through the in-process registry, the recording audio backend and the message box.
#include "engine/audio/Audio.h"
#include "engine/host/NativeBridge.h"
#include "engine/io/Log.h"
#include "engine/io/MessageBox.h"

#include <gtest/gtest.h>

using eng::NativeArg;

namespace {

constexpr const char* kHost = "com/example/Host";

class NativeBridgeTest : public ::testing::Test {
  protected:
    // The registry is one object for the whole process, and handlers here capture a test's locals
    // by reference. Clearing it after each test keeps a later one from reaching a handler whose
    // captured variables are gone.
    void TearDown() override { eng::HostRegistry::instance().clear(); }
    eng::HostRegistry& registry() { return eng::HostRegistry::instance(); }
    eng::NativeBridge& bridge() { return eng::NativeBridge::instance(); }
};

} // namespace

TEST_F(NativeBridgeTest, RegisteredMethodsGetTheirArgumentsAndReturnResults) {
    std::vector<NativeArg> seen;
    registry().registerMethod(kHost, "post", "(JLjava/lang/String;IZD)V", [&](const auto& args) {
        seen = args;
        return NativeArg();
    });
    registry().registerMethod(kHost, "isActive", "()Z", [](const auto&) { return NativeArg(true); });
    registry().registerMethod(kHost, "count", "(I)I",
                              [](const auto& args) { return NativeArg(args[0].asInt() * 2); });
    registry().registerMethod(kHost, "name", "(Ljava/lang/String;)Ljava/lang/String;",
                              [](const auto& args) { return NativeArg(args[0].asString() + "!"); });

    // An int widens to long and double, as it does in Java.
    EXPECT_TRUE(
        bridge().callStaticVoid(kHost, "post", "(JLjava/lang/String;IZD)V", {7, "caf\xc3\xa9", 3, true, 12}));
    // The accented letter is written as its two UTF-8 bytes and has to arrive unchanged.
    EXPECT_EQ(seen, (std::vector<NativeArg>{NativeArg(7L), NativeArg("caf\xc3\xa9"), NativeArg(3),
                                            NativeArg(true), NativeArg(12.0)}));
    // The typed calls can come back without a value, so comparing with true fails for a missing
    // result as well as for false.
    EXPECT_EQ(bridge().callStaticBool(kHost, "isActive", "()Z"), true);
    EXPECT_EQ(bridge().callStaticInt(kHost, "count", "(I)I", {21}), 42);
    EXPECT_EQ(bridge().callStaticString(kHost, "name", "(Ljava/lang/String;)Ljava/lang/String;", {"x"}),
              "x!");

    // A method that withdraws itself while it runs.
    registry().registerMethod(kHost, "once", "()V", [this](const auto&) {
        registry().unregisterClass(kHost);
        return NativeArg();
    });
    // The running call still succeeds although its registration is gone by the time the handler
    // returns; only the next call finds nothing.
    EXPECT_TRUE(bridge().callStaticVoid(kHost, "once", "()V"));
    EXPECT_FALSE(bridge().callStaticVoid(kHost, "once", "()V"));
}

TEST_F(NativeBridgeTest, MissingMethodsAreSkippedSilentlyAndBadCallsAreLogged) {
    // One method, "open" taking a string, is registered; each call in the block below misses it by
    // class, name or signature.
    registry().registerMethod(kHost, "open", "(Ljava/lang/String;)V",
                              [](const auto&) { return NativeArg(); });
    {
        eng::LogCapture log;
        EXPECT_FALSE(bridge().callStaticVoid("com/example/Other", "open", "(Ljava/lang/String;)V", {"u"}));
        EXPECT_FALSE(bridge().callStaticVoid(kHost, "close", "(Ljava/lang/String;)V", {"u"}));
        // The signature is part of what identifies a method: "(I)V" is well formed and its
        // argument fits, so this counts as missing, not as a bad call.
        EXPECT_FALSE(bridge().callStaticVoid(kHost, "open", "(I)V", {1}));
        // An absent value keeps "no such method" apart from a method that answered false.
        EXPECT_FALSE(bridge().callStaticBool(kHost, "isActive", "()Z").has_value());
        EXPECT_TRUE(log.lines().empty());
    }
    // Every row names the registered class and method. The last two signatures are not registered
    // either, yet they must be logged instead of passing as a silent miss.
    const struct {
        const char* signature;
        std::vector<NativeArg> args;
    } bad[] = {
        {"(Ljava/lang/String;)V", {}},             // too few
        {"(Ljava/lang/String;)V", {NativeArg(5)}}, // wrong kind
        {"(Ljava/lang/String;", {NativeArg("u")}}, // malformed
        {"([B)V", {NativeArg("u")}},               // a type the bridge does not carry
    };
    for (const auto& c : bad) {
        // A fresh capture for each row, so the count of one line belongs to that row alone.
        eng::LogCapture log;
        EXPECT_FALSE(bridge().callStatic(kHost, "open", c.signature, c.args)) << c.signature;
        EXPECT_EQ(log.lines().size(), 1u) << c.signature;
    }
}

TEST(Audio, NullBackendRecordsCallsAndTracksMusicState) {
    eng::Audio& audio = eng::Audio::instance();
    // A null backend selects the recording one, which nullAudio() then exposes.
    audio.setBackend(nullptr);
    eng::NullAudio* recorded = audio.nullAudio();
    ASSERT_NE(recorded, nullptr);

    audio.playBackgroundMusic("menu.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic(true);
    // Resuming after a stop must not bring the music back, unlike the resume after a pause above.
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.setBackgroundMusicVolume(1.5f);
    EXPECT_EQ(audio.backgroundMusicVolume(), 1.0f);
    const int first = audio.playEffect("click.mp3");
    EXPECT_NE(first, audio.playEffect("swap.mp3"));

    EXPECT_EQ(recorded->effectsPlayed(), (std::vector<std::string>{"click.mp3", "swap.mp3"}));
    // The last field holds the call's number or flag: looping true is recorded as 1.
    EXPECT_EQ(recorded->calls().front(), (eng::AudioCall{"playBackgroundMusic", "menu.mp3", 1}));
    // Indexes follow call order: play 0, pause 1, resume 2, stop 3, resume 4, volume 5. The resume
    // that had no effect is therefore recorded too, and the volume appears as the clamped 1, not
    // 1.5.
    EXPECT_EQ(recorded->calls()[3], (eng::AudioCall{"stopBackgroundMusic", "", 1}));
    EXPECT_EQ(recorded->calls()[5], (eng::AudioCall{"setBackgroundMusicVolume", "", 1}));
}

TEST(MessageBox, GoesToTheHostHandlerOrTheLog) {
    {
        // The recorder receives messages only while it is in scope; once this block ends, the next
        // box has no handler and goes to the log.
        eng::MessageBoxRecorder recorder;
        eng::messageBox("Cannot connect internet. Please try again later.", "Connection Error!");
        ASSERT_EQ(recorder.messages().size(), 1u);
        EXPECT_EQ(recorder.messages()[0].title, "Connection Error!");
    }
    eng::LogCapture log;
    eng::messageBox("text", "title");
    EXPECT_TRUE(log.contains("title"));
}
