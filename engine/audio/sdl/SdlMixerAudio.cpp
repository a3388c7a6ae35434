// SDL_mixer backend of the audio interface.
#include "engine/audio/sdl/SdlMixerAudio.h"

#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

namespace eng {
namespace {

int mixerVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

} // namespace

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio device (%s); playing without sound", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        log("audio: no audio device (%s); playing without sound", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(16);
    return std::unique_ptr<SdlMixerAudio>(new SdlMixerAudio());
}

SdlMixerAudio::~SdlMixerAudio() {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [name, tune] : tunes_) {
        if (tune) Mix_FreeMusic(tune);
    }
    for (auto& [name, chunk] : effects_) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* SdlMixerAudio::music(const std::string& file) {
    if (const auto it = tunes_.find(file); it != tunes_.end()) return it->second;
    Mix_Music* tune = nullptr;
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) {
        log("audio: music file %s not found", file.c_str());
    } else if (!(tune = Mix_LoadMUS(path.c_str()))) {
        log("audio: cannot load music %s: %s", file.c_str(), Mix_GetError());
    }
    tunes_[file] = tune;
    return tune;
}

Mix_Chunk* SdlMixerAudio::effect(const std::string& file) {
    if (const auto it = effects_.find(file); it != effects_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) {
        log("audio: effect file %s not found", file.c_str());
    } else if (!(chunk = Mix_LoadWAV(path.c_str()))) {
        log("audio: cannot load effect %s: %s", file.c_str(), Mix_GetError());
    }
    effects_[file] = chunk;
    return chunk;
}

void SdlMixerAudio::preloadBackgroundMusic(const std::string& file) {
    music(file);
}

void SdlMixerAudio::playBackgroundMusic(const std::string& file, bool loop) {
    Mix_Music* tune = music(file);
    if (!tune) return;
    // Mixer loops: -1 forever, 0 once.
    if (Mix_PlayMusic(tune, loop ? -1 : 0) != 0) {
        log("audio: cannot play music %s: %s", file.c_str(), Mix_GetError());
        return;
    }
    currentTune_ = file;
}

void SdlMixerAudio::stopBackgroundMusic(bool release) {
    Mix_HaltMusic();
    if (release && !currentTune_.empty()) {
        if (const auto it = tunes_.find(currentTune_); it != tunes_.end()) {
            if (it->second) Mix_FreeMusic(it->second);
            tunes_.erase(it);
        }
    }
    currentTune_.clear();
}

void SdlMixerAudio::pauseBackgroundMusic() {
    Mix_PauseMusic();
}

void SdlMixerAudio::resumeBackgroundMusic() {
    Mix_ResumeMusic();
}

void SdlMixerAudio::setBackgroundMusicVolume(float volume) {
    Mix_VolumeMusic(mixerVolume(volume));
}

bool SdlMixerAudio::isBackgroundMusicPlaying() const {
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlMixerAudio::preloadEffect(const std::string& file) {
    effect(file);
}

int SdlMixerAudio::playEffect(const std::string& file) {
    Mix_Chunk* chunk = effect(file);
    if (!chunk) return -1;
    return Mix_PlayChannel(-1, chunk, 0);
}

void SdlMixerAudio::stopAllEffects() {
    Mix_HaltChannel(-1);
}

void SdlMixerAudio::setEffectsVolume(float volume) {
    Mix_Volume(-1, mixerVolume(volume));
}

} // namespace eng
