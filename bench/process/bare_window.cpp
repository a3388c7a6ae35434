// The anchor of the whole-process window figures: a bare SDL program that opens a window like the
// game's (450 × 800, resizable, HiDPI), makes a renderer the same way, clears and presents. It
// prints the CLOCK_MONOTONIC time of its first presented frame, so that the caller can take its
// own start time off, then keeps presenting for the seconds given (default 0) and exits.
//
//   lumora_bare_window [SECONDS]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.0;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 450, 800,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
               : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
        return 1;
    }
    bool first = true;
    const Uint64 start = SDL_GetTicks64();
    do {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_SetRenderDrawColor(renderer, 20, 20, 40, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (first) {
            std::printf("first frame presented at %.6f\n", monotonicSeconds());
            std::fflush(stdout);
            first = false;
        }
        SDL_Delay(16);
    } while (static_cast<double>(SDL_GetTicks64() - start) < seconds * 1000);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
