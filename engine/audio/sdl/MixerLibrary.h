// SDL_mixer opened when the sound device opens (after the first frame) instead of linked: the
// mixer and its decoders' libraries (FluidSynth, GLib, JACK, ...) no longer load at start-up.
#pragma once

#include <SDL_mixer.h>

namespace eng {

struct MixerLibrary {
    decltype(&Mix_Init) init;
    decltype(&Mix_Quit) quit;
    decltype(&Mix_OpenAudio) openAudio;
    decltype(&Mix_CloseAudio) closeAudio;
    decltype(&Mix_AllocateChannels) allocateChannels;
    decltype(&Mix_LoadMUS) loadMusic;
    decltype(&Mix_FreeMusic) freeMusic;
    decltype(&Mix_PlayMusic) playMusic;
    decltype(&Mix_HaltMusic) haltMusic;
    decltype(&Mix_PauseMusic) pauseMusic;
    decltype(&Mix_ResumeMusic) resumeMusic;
    decltype(&Mix_VolumeMusic) volumeMusic;
    decltype(&Mix_PlayingMusic) playingMusic;
    decltype(&Mix_PausedMusic) pausedMusic;
    decltype(&Mix_LoadWAV) loadEffect;
    decltype(&Mix_FreeChunk) freeEffect;
    decltype(&Mix_PlayChannel) playChannel;
    decltype(&Mix_HaltChannel) haltChannel;
    decltype(&Mix_Volume) volume;

    /// The library, opened on the first call; nullptr, with one log line, when it cannot be
    /// opened or lacks a call. Main thread only; never closed.
    static const MixerLibrary* get();
};

} // namespace eng
