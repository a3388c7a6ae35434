// The SDL_mixer audio backend: MP3 (or WAV, OGG) background music and effects, files resolved
// through FileUtils. Tunes and effects are cached by name until the backend goes away; a file
// that cannot be found or decoded is logged once and then stays silent. SDL_mixer itself is
// opened with the device (MixerLibrary), not linked. Main thread only.
#pragma once

#include "engine/audio/Audio.h"

#include <map>
#include <memory>
#include <string>

struct _Mix_Music;
struct Mix_Chunk;

namespace eng {

struct MixerLibrary;

class SdlMixerAudio : public AudioBackend {
  public:
    /// Opens the audio device; nullptr and one log line when there is none (the caller keeps the
    /// null backend and the game goes on without sound), in which case SDL_mixer is not loaded.
    static std::unique_ptr<SdlMixerAudio> open();
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool release) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    bool isBackgroundMusicPlaying() const override;
    void preloadEffect(const std::string& file) override;
    int playEffect(const std::string& file) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

  private:
    explicit SdlMixerAudio(const MixerLibrary& mix) : mix_(mix) {}
    _Mix_Music* music(const std::string& file);
    Mix_Chunk* effect(const std::string& file);

    // Null entries remember files that failed, so they are reported only once.
    std::map<std::string, _Mix_Music*> tunes_;
    std::map<std::string, Mix_Chunk*> effects_;
    std::string currentTune_;
    const MixerLibrary& mix_; // opened with the device, after the first frame
};

} // namespace eng
