// The SDL_mixer backend on SDL's dummy audio driver: effects and music from files found through
// the search paths, the music's play/pause/resume/stop states, and missing files reported once.
#include "engine/audio/sdl/SdlMixerAudio.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A short 16-bit mono PCM tone.
void writeWav(const fs::path& path, double seconds) {
    // For 0.1 s this gives 2205 samples, 4410 bytes of data and a RIFF size of 4446.
    const uint32_t rate = 22050;
    const uint32_t samples = static_cast<uint32_t>(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    // Both helpers write the host's byte order, which is what WAV expects on a little-endian
    // machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 36 of remaining header plus two bytes a
    // sample.
    u32(36 + samples * 2);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second, then bytes per sample frame, then bits per sample; all three change
    // together with the sample width or channel count.
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(samples * 2);
    // The cast goes through int16_t because converting a negative double straight to an unsigned
    // type is undefined.
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.1))));
}

class SdlAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        // The 0 keeps a driver already chosen in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        dir_ = fs::temp_directory_path() / ("lumora-audio-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        writeWav(dir_ / "click.wav", 0.1);
        // Must outlast the checks made after the unlooped play at the end of the first test.
        writeWav(dir_ / "tune.wav", 2.0);
        saved_ = eng::FileUtils::instance().searchPaths();
        eng::FileUtils::instance().setSearchPaths({dir_.string()});
    }
    void TearDown() override {
        eng::FileUtils::instance().setSearchPaths(saved_);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::vector<std::string> saved_;
};

TEST_F(SdlAudio, PlaysEffectsAndMusicAndReportsMissingFilesOnce) {
    auto audio = eng::SdlMixerAudio::open();
    ASSERT_TRUE(audio) << "the dummy driver always gives a device";

    audio->preloadEffect("click.wav");
    EXPECT_GE(audio->playEffect("click.wav"), 0);
    audio->setEffectsVolume(0.5f);
    audio->stopAllEffects();

    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("tune.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // Paused music counts as not playing, just as stopped music does.
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->setBackgroundMusicVolume(0.8f);
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("tune.wav", false); // loaded again after the release
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    // Capturing starts only here, so the count of two covers just the four failing calls below:
    // one line for each missing name.
    eng::LogCapture log;
    EXPECT_EQ(audio->playEffect("missing.mp3"), -1);
    EXPECT_EQ(audio->playEffect("missing.mp3"), -1);
    audio->playBackgroundMusic("missing_music.mp3", true);
    audio->playBackgroundMusic("missing_music.mp3", true);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("missing.mp3"));
    EXPECT_TRUE(log.contains("missing_music.mp3"));
    EXPECT_TRUE(audio->isBackgroundMusicPlaying()) << "a missing tune leaves the current one alone";
}

TEST_F(SdlAudio, NoDeviceLeavesOneLogLineAndNoBackend) {
    // Copied into a string at once, since the setenv below may invalidate the pointer getenv
    // returned.
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    // Overwrites, because SetUp has already made sure the variable is set.
    setenv("SDL_AUDIODRIVER", "lumora-no-such-driver", 1);
    eng::LogCapture log;
    auto audio = eng::SdlMixerAudio::open();
    EXPECT_FALSE(audio);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("no audio device"));
    // Without this a later test in the process would keep the unusable driver, as SetUp doesn't
    // overwrite. The checks above are EXPECTs, so a failure still gets here.
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

} // namespace
