// The picture of a cell's occupant. While gravity moves the occupant in the data it records the
// grid positions passed through, and later plays that record as one chain of moves, so a whole
// cascade wave is decided before anything moves on screen. It also carries the hint wobble.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Sprite.h"

/// A grid position in a recorded path; (-1, -1) is the spot above the column where a new jewel starts.
struct GridPoint {
    float row = 0;
    float col = 0;
    bool operator==(const GridPoint&) const = default;
};

class JewelSprite : public eng::Sprite {
  public:
    /// A sprite showing the atlas frame `frameName` (a placeholder when it is missing).
    static eng::Ptr<JewelSprite> create(const std::string& frameName);

    /// Appends a point to the recorded path.
    void addSwapPoint(GridPoint point);
    /// Forgets the recorded path.
    void resetSwap();
    /// Plays the recorded path as one sequence of moves, forgets it and returns its length in seconds.
    float runSwapActions();
    /// Starts the hint wobble.
    void runRecommendAction();
    /// Stops the hint wobble and stands the sprite upright again.
    void stopRecommendAction();

    std::vector<GridPoint> swapPath;
    eng::Ptr<eng::Action> recommendAction;
    float lastMoveDuration = 0;

    /// The spawn marker at the start of a new jewel's path.
    static constexpr GridPoint kSpawnPoint{-1, -1};
    /// Seconds per row of a straight fall, per diagonal slide, and per square of a new jewel's drop.
    static constexpr float kFallSecondsPerRow = 0.15f;
    static constexpr float kSlideSecondsPerStep = 0.21f;
    static constexpr float kSpawnSecondsPerSquare = 0.1f;

  protected:
    JewelSprite();
};
