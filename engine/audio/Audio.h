// The audio interface: background music and effects over a replaceable backend. Files are
// resource names; the backend resolves them. The default backend is NullAudio, which plays
// nothing and records the calls (tests, headless). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void preloadBackgroundMusic(const std::string& file) = 0;
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic(bool release) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    /// Volume in 0..1 (already clamped by Audio).
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void preloadEffect(const std::string& file) = 0;
    /// Plays an effect once; returns an id (0 or more), or -1 when it cannot be played.
    virtual int playEffect(const std::string& file) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

/// One call made on a NullAudio: the operation's name, its file (empty when none) and its
/// number (loop or release flag as 0/1, volume; 0 when none).
struct AudioCall {
    std::string operation;
    std::string file;
    double value = 0;
    bool operator==(const AudioCall&) const = default;
};

/// Plays nothing, records every call, and tracks whether music would be playing.
class NullAudio : public AudioBackend {
  public:
    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool release) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    bool isBackgroundMusicPlaying() const override { return playing_; }
    void preloadEffect(const std::string& file) override;
    int playEffect(const std::string& file) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

    /// Every call in order.
    const std::vector<AudioCall>& calls() const { return calls_; }
    /// The files of every playEffect call, in order.
    std::vector<std::string> effectsPlayed() const;
    /// The file of the music last started (empty when none).
    const std::string& currentMusic() const { return music_; }
    void clearCalls() { calls_.clear(); }

  private:
    std::vector<AudioCall> calls_;
    std::string music_;
    bool playing_ = false;
    bool paused_ = false;
    int nextEffectId_ = 1;
};

class Audio {
  public:
    /// The process-wide audio interface.
    static Audio& instance();

    /// Replaces the backend; null installs a fresh NullAudio. Volumes start again at 1.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    /// The backend when it is a NullAudio (tests), else nullptr.
    NullAudio* nullAudio();

    /// Loads a tune ahead of playing it.
    void preloadBackgroundMusic(const std::string& file) { backend_->preloadBackgroundMusic(file); }
    /// Starts a tune, replacing the one playing.
    void playBackgroundMusic(const std::string& file, bool loop = true) {
        backend_->playBackgroundMusic(file, loop);
    }
    /// Stops the tune; `release` also frees its data.
    void stopBackgroundMusic(bool release = false) { backend_->stopBackgroundMusic(release); }
    void pauseBackgroundMusic() { backend_->pauseBackgroundMusic(); }
    void resumeBackgroundMusic() { backend_->resumeBackgroundMusic(); }
    /// Music volume, clamped to 0..1.
    void setBackgroundMusicVolume(float volume);
    float backgroundMusicVolume() const { return musicVolume_; }
    bool isBackgroundMusicPlaying() const { return backend_->isBackgroundMusicPlaying(); }

    /// Loads an effect ahead of playing it.
    void preloadEffect(const std::string& file) { backend_->preloadEffect(file); }
    /// Plays an effect once; an id, or -1 when it cannot be played.
    int playEffect(const std::string& file) { return backend_->playEffect(file); }
    void stopAllEffects() { backend_->stopAllEffects(); }
    /// Effects volume, clamped to 0..1.
    void setEffectsVolume(float volume);
    float effectsVolume() const { return effectsVolume_; }

  private:
    Audio();
    std::unique_ptr<AudioBackend> backend_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

} // namespace eng
