// The level map: 25 tiles in five worlds scrolled by dragging and flinging, one button per level
// from "levels.plist" with its number and stars, the player's marker, and the level popup.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Menu.h"
#include "menu/MapTiles.h"
#include "menu/PopupScores.h"
#include "social/SocialPeople.h"
#include "social/SocialScene.h"

class MapScene : public eng::Layer, public SocialScene {
  public:
    /// A new engine scene holding the map layer, or null when set-up fails.
    static eng::Ptr<eng::Scene> scene();
    static eng::Ptr<MapScene> create();
    ~MapScene() override;

    bool init() override;
    void update(float dt) override;
    void onBackKey() override;
    void onTouchesBegan(const std::vector<eng::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<eng::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<eng::Touch*>& touches) override;
    void describeState(eng::Value& out) const override;

    /// The level buttons of "levels.plist" with the stored progress, in file order.
    std::vector<eng::Ptr<eng::MenuItem>> generateLevelsOnMap();
    /// Rebuilds the buttons (tag 50) from the stored progress.
    void updateLevelsOnMap() override;
    /// Starts the refresh of the friends' pictures (`updateUserPhotos` after 0.01 s).
    void updateScene() override;
    void showHighscoresOfMe() override;
    void showHighscoresInLevelPopup() override;
    void loginedFacebook(bool success, const std::string& message) override;

    // --- friends' pictures (MapFriends.cpp) ---
    /// Builds the stacks the first time the player and the score list are known; later fills
    /// pictures that have arrived since.
    void updateUserPhotos();
    /// Rebuilds every stack from `friendEntries`.
    void proccessHighscores();
    /// The player's picture button for entry `index`.
    eng::Ptr<eng::MenuItem> showMeOnMap(int index);
    /// A friend's picture button for entry `index`, the `inStack`-th of its level.
    eng::Ptr<eng::MenuItem> showFriendOnMap(int index, int inStack);
    /// A tap on a picture fans its stack out, or folds it back.
    void onUserPhotoSelected(eng::MenuItem* item);

    void onLevelSelected(eng::MenuItem* item);
    void onLevelAnimatedCompleted(eng::MenuItem* item);
    void showLevelPopup();
    void onPopupLevelClose(eng::MenuItem* item);
    void onPopupLevelCloseAnimatedCompleted();
    void onPopupLevelPlay(eng::MenuItem* item);
    void onPopupLevelPlayAnimatedCompleted();
    void onBackSelected(eng::MenuItem* item);
    void backToMenuScene();
    void toGameScene();
    void onFBConnectPressed(eng::MenuItem* item);
    void onFBConnectAnimateCompleted();

    /// The lowest allowed y of `mapLayer` (exclusive): −(20603 − visibleOrgin.y).
    static float lowestMapY();
    /// Where the map layer stands at set-up: the unlocked level's button about the middle of the
    /// screen (0, the map's bottom, without one).
    static float startingMapY(const std::vector<eng::Vec2>& levelPositions, int unlockedLevel);
    /// The tiles the map shows in its first frame, for the saved progress as it stands now.
    static std::vector<std::string> tilesShownFirst();
    /// Stars and target score shown by the level popup for a best score and three thresholds.
    struct PopupTarget {
        int stars;
        int target;
    };
    static PopupTarget popupTargetFor(int best, int star1, int star2, int star3);

    static constexpr int kLevelMenuTag = 50;

    eng::Ptr<eng::Layer> mapLayer;
    /// The painted tiles in mapLayer, loaded near the screen only.
    std::unique_ptr<MapTiles> tiles;
    eng::Ptr<eng::Sprite> meMarker;
    eng::Ptr<eng::Layer> levelPopupLayer;
    std::vector<eng::Ptr<eng::MenuItem>> levelButtons;
    int unlockedLevel = 0;
    bool popupShown = false;
    eng::Vec2 touchStart;
    eng::Vec2 touchEnd;
    float touchTime = 0;
    float flingSpeed = 0;
    bool flinging = false;
    bool updating = false;
    eng::Ptr<eng::Sprite> connectIndicator;

    std::optional<std::vector<FriendEntry>> friendEntries;
    std::vector<std::vector<eng::Ptr<eng::MenuItem>>> levelPhotoItems;
    eng::Ptr<eng::Layer> friendsLayer;
    /// The own row, the friends' list, Connect and its overlay inside the level popup.
    PopupScores popupScores{{210, 310, 200, 1, "MAP"}};

  private:
    MapScene() = default;
    void addLevelMenu();
    void startUpdate();
    void stopUpdate();
    /// Moves the map to `y`, held within [L, 0]; false when `y` reached past an end.
    bool moveMapTo(float y);
    /// The stack list that entry `index` stands in, if any.
    std::optional<int> stackOf(int index) const;
    /// Adds an entry's picture to its button at the place for its stack position.
    void addPhotoTo(eng::MenuItem* item, const std::string& path, bool onTop);
    /// The stacks as state: level, entry ids in order, fanned.
    void describeFriends(eng::Value& out) const;

    std::vector<eng::Vec2> levelPositions_;
};
