// Opens SDL_mixer and looks up the calls of MixerLibrary.
#include "engine/audio/sdl/MixerLibrary.h"

#include "engine/io/Log.h"
#include "engine/io/SharedLibrary.h"

#include <string>

namespace eng {
namespace {

// Returns a table with every call bound, or null after logging why. It is meant to run once,
// through get().
const MixerLibrary* open() {
    std::string error;
    void* library = openSharedLibrary({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"}, error);
    if (!library) {
        log("audio: cannot open SDL_mixer (%s); playing without sound", error.c_str());
        return nullptr;
    }
    // Static, because the returned pointer must outlive this call. The braces set all pointers to
    // null before any is bound.
    static MixerLibrary mixer{};
    std::string missing;
    // The && chain stops at the first call that cannot be bound, and the pointers after it stay
    // null. Mix_LoadWAV was only a macro in older SDL_mixer releases, so such a library has no
    // symbol of that name and ends up in the branch below.
    const bool complete =
        bindSharedSymbol(library, "Mix_Init", mixer.init, missing) &&
        bindSharedSymbol(library, "Mix_Quit", mixer.quit, missing) &&
        bindSharedSymbol(library, "Mix_OpenAudio", mixer.openAudio, missing) &&
        bindSharedSymbol(library, "Mix_CloseAudio", mixer.closeAudio, missing) &&
        bindSharedSymbol(library, "Mix_AllocateChannels", mixer.allocateChannels, missing) &&
        bindSharedSymbol(library, "Mix_LoadMUS", mixer.loadMusic, missing) &&
        bindSharedSymbol(library, "Mix_FreeMusic", mixer.freeMusic, missing) &&
        bindSharedSymbol(library, "Mix_PlayMusic", mixer.playMusic, missing) &&
        bindSharedSymbol(library, "Mix_HaltMusic", mixer.haltMusic, missing) &&
        bindSharedSymbol(library, "Mix_PauseMusic", mixer.pauseMusic, missing) &&
        bindSharedSymbol(library, "Mix_ResumeMusic", mixer.resumeMusic, missing) &&
        bindSharedSymbol(library, "Mix_VolumeMusic", mixer.volumeMusic, missing) &&
        bindSharedSymbol(library, "Mix_PlayingMusic", mixer.playingMusic, missing) &&
        bindSharedSymbol(library, "Mix_PausedMusic", mixer.pausedMusic, missing) &&
        bindSharedSymbol(library, "Mix_LoadWAV", mixer.loadEffect, missing) &&
        bindSharedSymbol(library, "Mix_FreeChunk", mixer.freeEffect, missing) &&
        bindSharedSymbol(library, "Mix_PlayChannel", mixer.playChannel, missing) &&
        bindSharedSymbol(library, "Mix_HaltChannel", mixer.haltChannel, missing) &&
        bindSharedSymbol(library, "Mix_Volume", mixer.volume, missing);
    // A partly filled table is never handed out, so callers that got a pointer may use each member
    // without testing it.
    if (!complete) {
        log("audio: SDL_mixer has no %s (too old); playing without sound", missing.c_str());
        return nullptr;
    }
    return &mixer;
}

} // namespace

const MixerLibrary* MixerLibrary::get() {
    // The static is initialised on the first call only, and a null result is remembered too. A
    // failed opening is therefore neither retried nor logged again.
    static const MixerLibrary* const library = open();
    return library;
}

} // namespace eng
