// Test support: a fresh game process state for one test — director, recording audio, an empty
// host registry, a settings store in a temporary directory and the package resources on the
// search path — restored when the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <unistd.h>

#include "common/GameGlobals.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/core/Texture.h"
#include "engine/host/NativeBridge.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Settings.h"

namespace lumora_test {

/// A directory under the system's temporary directory, removed with everything in it.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumora-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ScratchDir() {
        eng::Settings::instance().waitForFlush(); // the writer may still be writing in here
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

/// Everything a game test needs reset, for the lifetime of the object.
class GameEnvironment {
  public:
    GameEnvironment() {
        eng::Director::instance().reset();
        eng::Director::instance().textureCache().reset();
        eng::Audio::instance().setBackend(nullptr);
        eng::HostRegistry::instance().clear();
        eng::NativeBridge::instance().setJavaVM(nullptr);
        auto& files = eng::FileUtils::instance();
        savedSearchPaths_ = files.searchPaths();
        files.setSearchPaths({std::string(LUMORA_SOURCE_DIR) + "/resources"});
        files.setWritableDirectory(scratch_.path());
        eng::Settings::instance().setFile(scratch_.file("settings.plist"));
        visibleOrgin = {};
        selectedLevel = 0;
        soundOn = true;
        musicOn = true;
    }
    ~GameEnvironment() {
        eng::Director::instance().reset();
        eng::HostRegistry::instance().clear();
        eng::FileUtils::instance().setSearchPaths(savedSearchPaths_);
    }
    GameEnvironment(const GameEnvironment&) = delete;
    GameEnvironment& operator=(const GameEnvironment&) = delete;

    /// The recording audio backend.
    eng::NullAudio& audio() { return *eng::Audio::instance().nullAudio(); }
    const ScratchDir& scratch() const { return scratch_; }

  private:
    ScratchDir scratch_;
    std::vector<std::string> savedSearchPaths_;
};

} // namespace lumora_test
