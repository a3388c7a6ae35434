// The game's application object: design resolution and first scene at launch, and the pause
// and resume of the engine and the music when the host goes to the background and back.
#pragma once

#include "engine/core/Application.h"
#include "engine/core/Geometry.h"

class GameApplication : public eng::Application {
  public:
    /// Sets up the screen, logs its size, computes `visibleOrgin` and runs the splash scene.
    bool onLaunched() override;
    /// Pauses scheduled work and actions, stops the frame loop, pauses the music.
    void onEnteredBackground() override;
    /// Resumes scheduled work and actions, restarts the frame loop, resumes the music.
    void onWillEnterForeground() override;

    /// `visibleOrgin` for a frame of that many pixels, in single precision.
    static eng::Vec2 visibleOriginFor(eng::Size frame);
};
