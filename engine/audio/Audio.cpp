// The audio facade over its backend, and the recording null backend.
#include "engine/audio/Audio.h"

#include <algorithm>

namespace eng {

// Like the other operations here, it only appends to calls_. The omitted number stays at
// AudioCall's default of 0.
void NullAudio::preloadBackgroundMusic(const std::string& file) {
    calls_.push_back({"preloadBackgroundMusic", file});
}

void NullAudio::playBackgroundMusic(const std::string& file, bool loop) {
    calls_.push_back({"playBackgroundMusic", file, loop ? 1.0 : 0.0});
    music_ = file;
    playing_ = true;
    // A new tune drops an earlier pause, so a later resume has nothing left to act on.
    paused_ = false;
}

// music_ is kept, so currentMusic() still names the last tune started after a stop.
void NullAudio::stopBackgroundMusic(bool release) {
    calls_.push_back({"stopBackgroundMusic", "", release ? 1.0 : 0.0});
    playing_ = false;
    paused_ = false;
}

void NullAudio::pauseBackgroundMusic() {
    calls_.push_back({"pauseBackgroundMusic", ""});
    // Only playing music can become paused. A second pause leaves paused_ set, so one resume is
    // enough to play again.
    if (playing_) paused_ = true;
    playing_ = false;
}

void NullAudio::resumeBackgroundMusic() {
    calls_.push_back({"resumeBackgroundMusic", ""});
    // Resuming after a stop, or before any tune, starts nothing because paused_ is false.
    if (paused_) playing_ = true;
    paused_ = false;
}

void NullAudio::setBackgroundMusicVolume(float volume) {
    calls_.push_back({"setBackgroundMusicVolume", "", volume});
}

void NullAudio::preloadEffect(const std::string& file) {
    calls_.push_back({"preloadEffect", file});
}

int NullAudio::playEffect(const std::string& file) {
    calls_.push_back({"playEffect", file});
    // Ids count up from 1, and the -1 for failure does not occur here.
    return nextEffectId_++;
}

void NullAudio::stopAllEffects() {
    calls_.push_back({"stopAllEffects", ""});
}

void NullAudio::setEffectsVolume(float volume) {
    calls_.push_back({"setEffectsVolume", "", volume});
}

std::vector<std::string> NullAudio::effectsPlayed() const {
    std::vector<std::string> files;
    for (const AudioCall& call : calls_)
        if (call.operation == "playEffect") files.push_back(call.file);
    return files;
}

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

Audio::Audio() : backend_(std::make_unique<NullAudio>()) {}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    // backend_ is never left null, so the forwarding calls need no test. The old backend is
    // destroyed here, which ends the validity of pointers and references taken from backend() or
    // nullAudio().
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudio>();
    musicVolume_ = 1.0f;
    effectsVolume_ = 1.0f;
}

NullAudio* Audio::nullAudio() {
    return dynamic_cast<NullAudio*>(backend_.get());
}

void Audio::setBackgroundMusicVolume(float volume) {
    // The clamped value is both stored and passed on: 1.5 is kept and sent as 1.
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    backend_->setBackgroundMusicVolume(musicVolume_);
}

void Audio::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    backend_->setEffectsVolume(effectsVolume_);
}

} // namespace eng
