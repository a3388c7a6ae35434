// Start-up, frame loops and shut-down of the desktop host.
#include "desktop/HostLoop.h"

#include "app/GameApplication.h"
#include "desktop/AsyncLoadBarrier.h"
#include "desktop/DesktopWindow.h"
#include "desktop/DeveloperOptions.h"
#include "desktop/GameDriver.h"
#include "desktop/HostActivity.h"
#include "desktop/InputMapper.h"
#include "desktop/Lifecycle.h"
#include "desktop/MemoryReport.h"
#include "desktop/Paths.h"
#include "desktop/Script.h"
#include "desktop/UrlOpener.h"
#include "desktop/social/SocialHost.h"
#include "engine/audio/Audio.h"
#include "engine/audio/sdl/SdlMixerAudio.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Texture.h"
#include "engine/host/NativeBridge.h"
#include "engine/io/FileUtils.h"
#include "engine/io/FreedMemory.h"
#include "engine/io/Log.h"
#include "engine/io/MessageBox.h"
#include "engine/io/Settings.h"
#include "engine/render/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <time.h>

#ifndef LUMORA_SOURCE_DIR
#define LUMORA_SOURCE_DIR ""
#endif

namespace desktop {
namespace {

constexpr int kDefaultWindowWidth = 450;
constexpr int kDefaultWindowHeight = 800;
constexpr int kHeadlessWidth = 640;
constexpr int kHeadlessHeight = 1136;
constexpr double kLongestFrame = 0.25;

volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int) {
    stopSignal = 1;
}

// With LUMORA_REPORT_FIRST_FRAME set, the CLOCK_MONOTONIC time at which the first frame was
// presented goes to stderr (the whole-process benchmark takes its own start time off).
void reportFirstFrame() {
    if (!std::getenv("LUMORA_REPORT_FIRST_FRAME")) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "first frame presented at %.6f\n",
                 static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9);
}

void setUpFiles(const Options& options) {
    auto& files = eng::FileUtils::instance();
    for (const std::string& dir :
         resourceSearchPaths(options.resourcesDir, executableDirectory(), LUMORA_SOURCE_DIR)) {
        files.addSearchPath(dir);
    }
    const std::string data = dataDirectory();
    if (data.empty() || !files.setWritableDirectory(data)) {
        eng::log("desktop: no data directory (set XDG_DATA_HOME or HOME); settings stay in %s",
                 files.writableDirectory().c_str());
    }
    eng::Settings::instance().setFile(files.writableDirectory() + "/settings.plist");
}

// Everything that lives from start-up to exit, torn down in reverse order.
class Host {
  public:
    explicit Host(const Options& options) : options_(options) {}
    ~Host() { shutDown(); }

    int run(std::optional<std::vector<ScriptCommand>> script);

  private:
    bool setUpWindow();
    void setUpHostClasses();
    int headlessLoop();
    int windowLoop();
    void handleEvent(const SDL_Event& event);
    void openSound();
    void setUpSocial();
    void shutDown();

    const Options& options_;
    std::unique_ptr<DesktopWindow> window_;
    std::unique_ptr<UrlOpener> opener_;
    std::unique_ptr<HostActivity> activity_;
    std::unique_ptr<SocialHost> social_;
    std::unique_ptr<GameApplication> application_;
    std::unique_ptr<InputMapper> input_;
    GameDriver driver_;
    std::unique_ptr<ScriptPlayer> player_;
    std::unique_ptr<Lifecycle> lifecycle_;
    bool quit_ = false;
    bool sdlStarted_ = false;
    bool soundOpened_ = false;
    bool shutDown_ = false;
};

bool Host::setUpWindow() {
    // A window's pictures are freed as soon as the renderer holds them: straight back to the system.
    eng::returnLargeBlocksWhenFreed();
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        eng::log("desktop: cannot start SDL video: %s (try --headless)", SDL_GetError());
        return false;
    }
    sdlStarted_ = true;
    int width = kDefaultWindowWidth;
    int height = kDefaultWindowHeight;
    if (options_.width && options_.height) {
        height = std::max(1, kDefaultWindowWidth * *options_.height / *options_.width);
    }
    window_ = DesktopWindow::open(width, height, true);
    if (!window_) return false;
    // The window's renderer holds what is drawn; pictures a scene will draw later can wait on disk.
    eng::TextureCache::instance().setParking(true);
    input_ = std::make_unique<InputMapper>([](eng::TouchPhase phase, int id, eng::Vec2 pixels) {
        eng::Director::instance().handleTouches(phase, {id}, {pixels});
    });
    lifecycle_ = std::make_unique<Lifecycle>(
        [this] {
            input_->cancelAll();
            application_->onEnteredBackground();
            // A process in the background may be killed without notice: what was saved must be
            // on disk before it gets there.
            eng::Settings::instance().waitForFlush();
        },
        [this] { application_->onWillEnterForeground(); });
    return true;
}

// The sound device opens once the first frame is up (nothing plays before the splash's preloads
// are in, and opening the mixer and its decoders would hold that frame back), or at once for a
// level jump, whose scene starts its tune straight away.
void Host::openSound() {
    if (soundOpened_ || options_.headless) return;
    soundOpened_ = true;
    if (auto mixer = eng::SdlMixerAudio::open()) eng::Audio::instance().setBackend(std::move(mixer));
}

void Host::setUpHostClasses() {
    const bool headless = options_.headless;
    opener_ = std::make_unique<UrlOpener>();
    HostActivity::Hooks hooks;
    if (!headless) hooks.askToQuit = [this](const std::string& text) { return window_->askToQuit(text); };
    hooks.quit = [this] { quit_ = true; };
    activity_ = std::make_unique<HostActivity>(headless, *opener_, std::move(hooks));
    activity_->registerIn(eng::HostRegistry::instance());
    // In a window the social host waits for the first frame (setUpSocial).
    if (headless) setUpSocial();
    if (headless) {
        eng::setMessageBoxHandler([](const std::string& text, const std::string& title) {
            eng::log("message box: %s: %s", title.c_str(), text.c_str());
        });
    } else {
        eng::setMessageBoxHandler(
            [this](const std::string& text, const std::string& title) { window_->showMessage(text, title); });
    }
}

// Its reachability probe opens libcurl on a thread of its own at once; in a window that waits for
// the first frame, since the dynamic loader's lock, held meanwhile, is what the main thread needs
// to start its own threads (image loading, settings writing) while it makes that frame.
void Host::setUpSocial() {
    if (social_) return;
    social_ =
        std::make_unique<SocialHost>(SocialChoices{options_.server, options_.player, options_.circle},
                                     eng::Settings::instance(), options_.headless ? nullptr : opener_.get());
}

int Host::run(std::optional<std::vector<ScriptCommand>> script) {
    setUpFiles(options_);
    if (!options_.headless && !setUpWindow()) return 1;
    if (options_.headless) {
        std::signal(SIGINT, onStopSignal);
        std::signal(SIGTERM, onStopSignal);
    }
    setUpHostClasses();

    auto& director = eng::Director::instance();
    eng::Size frame{static_cast<float>(kHeadlessWidth), static_cast<float>(kHeadlessHeight)};
    if (options_.width && options_.height) {
        frame = {static_cast<float>(*options_.width), static_cast<float>(*options_.height)};
    } else if (window_) {
        int w = 0, h = 0;
        window_->outputSize(w, h);
        frame = {static_cast<float>(w), static_cast<float>(h)};
    }
    director.setFrameSize(frame);
    if (window_) director.setRenderer(&window_->renderer());

    application_ = std::make_unique<GameApplication>();
    if (application_->run() != 0) {
        eng::log("desktop: the game did not start");
        return 1;
    }
    if (options_.level) {
        openSound();
        setUpSocial(); // the level's scene tells the social services it is there
        // The jump replaces the splash before its preloads are in: the menu's and the map's
        // pictures would only sit in memory beside the level (which loads what it draws).
        eng::TextureCache::instance().cancelPendingLoads();
        eng::TextureCache::instance().remove("splash.png"); // goes with the splash, never shown again
        openLevel(*options_.level);
    }
    if (script) player_ = std::make_unique<ScriptPlayer>(std::move(*script), driver_);

    const int status = options_.headless ? headlessLoop() : windowLoop();
    if (status != 0) return status;
    return player_ && player_->failures() > 0 ? 1 : 0;
}

int Host::headlessLoop() {
    auto& director = eng::Director::instance();
    // The script's clock is the host's: it keeps running while the game pauses its own.
    double hostClock = 0;
    AsyncLoadBarrier loads;
    loads.mark();
    while (!quit_ && !stopSignal) {
        loads.settle();
        if (player_ && !player_->beforeFrame(hostClock, options_.step)) break;
        if (quit_) break;
        if (options_.tickTimer) {
            const auto start = std::chrono::steady_clock::now();
            director.tick(options_.step);
            options_.tickTimer(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        } else {
            director.tick(options_.step);
        }
        hostClock += options_.step;
        loads.mark();
    }
    return 0;
}

int Host::windowLoop() {
    auto& director = eng::Director::instance();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double hostClock = 0;
    bool firstFrame = true;
    MemoryReport memory;
    // Pictures freed after their upload, or with the scene that drew them, go back to the system.
    eng::FreedMemory freed;
    const eng::Node* sampledScene = nullptr;
    std::string sceneName;
    while (!quit_) {
        SDL_Event event;
        if (!director.isAnimating() && SDL_WaitEventTimeout(&event, 100)) handleEvent(event);
        while (!quit_ && SDL_PollEvent(&event))
            handleEvent(event);
        if (quit_) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = std::min(static_cast<double>(now - last) / frequency, kLongestFrame);
        last = now;
        if (!director.isAnimating()) continue;
        const double interval = director.animationInterval();
        if (player_ && !player_->beforeFrame(hostClock, interval)) break;
        if (quit_) break;
        director.tick(dt);
        if (firstFrame) {
            reportFirstFrame();
            firstFrame = false;
            openSound();
            setUpSocial();
        }
        hostClock += dt;
        const bool sceneChanged = director.runningScene() != sampledScene;
        if (sceneChanged) {
            sampledScene = director.runningScene();
            if (memory.active()) sceneName = describeScene(sampledScene, 0, {}).find("scene")->asString();
        }
        freed.afterFrame(sceneChanged);
        memory.sample(sceneName);
        opener_->reapFinished();
        // Vsync normally paces the loop; this keeps it near the frame rate where there is none.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        if (spent + 0.001 < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
    }
    return 0;
}

void Host::handleEvent(const SDL_Event& event) {
    auto& director = eng::Director::instance();
    switch (event.type) {
    case SDL_QUIT:
        quit_ = true;
        return;
    case SDL_KEYDOWN:
        if (event.key.repeat) return;
        if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_BACKSPACE ||
            event.key.keysym.sym == SDLK_AC_BACK) {
            director.handleBackKey();
        }
        return;
    case SDL_WINDOWEVENT: {
        using Change = Lifecycle::WindowChange;
        const bool minimised = (SDL_GetWindowFlags(window_->window()) & SDL_WINDOW_MINIMIZED) != 0;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            lifecycle_->windowChanged(Change::Minimised, minimised);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            lifecycle_->windowChanged(Change::FocusLost, minimised);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            lifecycle_->windowChanged(Change::Restored, minimised);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            lifecycle_->windowChanged(Change::FocusGained, minimised);
            break;
        case SDL_WINDOWEVENT_SHOWN:
            lifecycle_->windowChanged(Change::Shown, minimised);
            break;
        default:
            break;
        }
        return;
    }
    case SDL_RENDER_DEVICE_RESET:
        window_->renderer().discardUploads();
        return;
    default:
        input_->handle(event, window_->layout(director.frameSize()));
        return;
    }
}

void Host::shutDown() {
    if (shutDown_) return;
    shutDown_ = true;
    auto& director = eng::Director::instance();
    director.setRenderer(nullptr);
    director.reset();
    player_.reset();
    lifecycle_.reset();
    application_.reset();
    eng::HostRegistry::instance().unregisterClass(HostActivity::kClassPath);
    eng::setMessageBoxHandler({});
    social_.reset();
    activity_.reset();
    opener_.reset();
    eng::Audio::instance().setBackend(nullptr);
    input_.reset();
    window_.reset();
    if (sdlStarted_) SDL_Quit();
    eng::Settings::instance().waitForFlush(); // the last flush of the run is on disk at exit
}

} // namespace

int runLumora(const Options& options) {
    std::optional<std::vector<ScriptCommand>> script;
    if (!options.scriptPath.empty()) {
        const auto text = eng::FileUtils::readFileAtPath(options.scriptPath);
        if (!text) {
            std::fprintf(stderr, "lumora: cannot read the script %s\n", options.scriptPath.c_str());
            return 2;
        }
        ScriptParseResult parsed = parseScript(*text, options.scriptPath);
        if (!parsed.error.empty()) {
            std::fprintf(stderr, "lumora: %s\n", parsed.error.c_str());
            return 2;
        }
        script = std::move(parsed.commands);
    }
    if (options.seed) srand48(*options.seed);
    Host host(options);
    return host.run(std::move(script));
}

} // namespace desktop
