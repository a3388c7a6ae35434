// The application object the host drives: one per process, made by the game.
#pragma once

namespace eng {

class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The one application (the most recently constructed), or nullptr.
    static Application* instance();

    /// The engine is ready: set up and run the first scene. False aborts the start.
    virtual bool onLaunched() = 0;
    /// The host went to the background.
    virtual void onEnteredBackground() {}
    /// The host is about to come back.
    virtual void onWillEnterForeground() {}

    /// Starts the application: calls onLaunched(); returns 0 on success, 1 when it failed.
    /// The frame loop itself belongs to the host, which calls Director::tick.
    int run();
};

} // namespace eng
