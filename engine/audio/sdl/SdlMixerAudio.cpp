// SDL_mixer backend of the audio interface.
#include "engine/audio/sdl/SdlMixerAudio.h"

#include "engine/audio/sdl/MixerLibrary.h"

#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"

#include <SDL.h>

#include <algorithm>

namespace eng {
namespace {

// Every sound the game ships is mono (tools/assets/sounds.py): a mono mixer plays them unchanged and
// keeps each decoded effect at half the memory of a stereo one. The device may still be stereo; SDL
// spreads the mix over it.
constexpr int kMixerChannels = 1;

// Scales 0..1 to the mixer's whole numbers, 0 to MIX_MAX_VOLUME (128). The cast cuts off the
// fraction, so adding 0.5 rounds to nearest: 0.7 gives 89.6, then 90.1, then 90.
int mixerVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

// Whether SDL can open an output device at all (opened and closed again at once).
bool outputDeviceOpens() {
    SDL_AudioSpec wanted{};
    wanted.freq = MIX_DEFAULT_FREQUENCY;
    wanted.format = MIX_DEFAULT_FORMAT;
    wanted.channels = kMixerChannels;
    wanted.samples = 2048;
    // A null name asks for the default device and 0 for playback, not recording. With any change
    // allowed, a device that prefers another format or rate still counts as present.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (device == 0) return false;
    SDL_CloseAudioDevice(device);
    return true;
}

} // namespace

// Goes from cheap to costly: audio subsystem, trial device, library, mixer device. Each failure
// undoes the steps that succeeded before it, so a null result leaves no subsystem reference
// behind.
std::unique_ptr<SdlMixerAudio> SdlMixerAudio::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio device (%s); playing without sound", SDL_GetError());
        return nullptr;
    }
    // Without a device nothing can play: the mixer and its decoders' libraries (megabytes of
    // them) stay unloaded.
    if (!outputDeviceOpens()) {
        log("audio: no audio device (%s); playing without sound", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const MixerLibrary* mixer = MixerLibrary::get();
    // No log line here, since MixerLibrary::get() has already written one.
    if (!mixer) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const MixerLibrary& mix = *mixer;
    // The result is not tested: if a decoder is absent the device still opens, and files of that
    // format fail when they are loaded.
    mix.init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (mix.openAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, kMixerChannels, 2048) != 0) {
        log("audio: no audio device (%s); playing without sound", SDL_GetError());
        mix.quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Up to 16 effects can sound at once.
    mix.allocateChannels(16);
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<SdlMixerAudio>(new SdlMixerAudio(mix));
}

// Takes down what open() set up, in reverse. Playback is halted before the tunes and chunks are
// freed, and they are freed while the mixer is still open.
SdlMixerAudio::~SdlMixerAudio() {
    mix_.haltMusic();
    mix_.haltChannel(-1);
    for (auto& [name, tune] : tunes_) {
        if (tune) mix_.freeMusic(tune);
    }
    for (auto& [name, chunk] : effects_) {
        if (chunk) mix_.freeEffect(chunk);
    }
    mix_.closeAudio();
    mix_.quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* SdlMixerAudio::music(const std::string& file) {
    // A null entry is returned as it is, which spares a failed file another search and another log
    // line.
    if (const auto it = tunes_.find(file); it != tunes_.end()) return it->second;
    Mix_Music* tune = nullptr;
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) {
        log("audio: music file %s not found", file.c_str());
    } else if (!(tune = mix_.loadMusic(path.c_str()))) {
        log("audio: cannot load music %s: %s", file.c_str(), SDL_GetError());
    }
    // Stored even when null; this is what makes a failure count as known.
    tunes_[file] = tune;
    return tune;
}

// Same scheme as music(), with its own cache: the first request loads, later ones get the stored
// chunk or the remembered null.
Mix_Chunk* SdlMixerAudio::effect(const std::string& file) {
    if (const auto it = effects_.find(file); it != effects_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) {
        log("audio: effect file %s not found", file.c_str());
    } else if (!(chunk = mix_.loadEffect(path.c_str()))) {
        log("audio: cannot load effect %s: %s", file.c_str(), SDL_GetError());
    }
    effects_[file] = chunk;
    return chunk;
}

void SdlMixerAudio::preloadBackgroundMusic(const std::string& file) {
    music(file);
}

void SdlMixerAudio::playBackgroundMusic(const std::string& file, bool loop) {
    Mix_Music* tune = music(file);
    // A tune that cannot be loaded leaves the current one playing and currentTune_ unchanged.
    if (!tune) return;
    // Mixer loops: -1 forever, 0 once.
    if (mix_.playMusic(tune, loop ? -1 : 0) != 0) {
        log("audio: cannot play music %s: %s", file.c_str(), SDL_GetError());
        return;
    }
    currentTune_ = file;
}

void SdlMixerAudio::stopBackgroundMusic(bool release) {
    mix_.haltMusic();
    // Only the tune last started is released; others that were preloaded stay cached. Erasing the
    // entry as well as freeing it keeps music() from returning a dangling pointer, and the next
    // play loads the file again.
    if (release && !currentTune_.empty()) {
        if (const auto it = tunes_.find(currentTune_); it != tunes_.end()) {
            if (it->second) mix_.freeMusic(it->second);
            tunes_.erase(it);
        }
    }
    currentTune_.clear();
}

void SdlMixerAudio::pauseBackgroundMusic() {
    mix_.pauseMusic();
}

void SdlMixerAudio::resumeBackgroundMusic() {
    mix_.resumeMusic();
}

void SdlMixerAudio::setBackgroundMusicVolume(float volume) {
    mix_.volumeMusic(mixerVolume(volume));
}

bool SdlMixerAudio::isBackgroundMusicPlaying() const {
    // Mix_PlayingMusic also reports paused music as playing, so the pause has to be tested
    // separately.
    return mix_.playingMusic() != 0 && mix_.pausedMusic() == 0;
}

void SdlMixerAudio::preloadEffect(const std::string& file) {
    effect(file);
}

int SdlMixerAudio::playEffect(const std::string& file) {
    Mix_Chunk* chunk = effect(file);
    if (!chunk) return -1;
    // Channel -1 picks the first free one and 0 means no repeats. The id is the channel number, so
    // it is reused later; with all 16 busy the result is -1.
    return mix_.playChannel(-1, chunk, 0);
}

void SdlMixerAudio::stopAllEffects() {
    mix_.haltChannel(-1);
}

void SdlMixerAudio::setEffectsVolume(float volume) {
    // Channel -1 sets the volume of all channels, so effects already sounding change too.
    mix_.volume(-1, mixerVolume(volume));
}

} // namespace eng
