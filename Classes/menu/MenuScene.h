// The title screen: Play, the social-network buttons, the settings popup with the sound and music
// switches, More games and About, and the player's name and picture once known.
#pragma once

#include <string>

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "social/SocialScene.h"

class MenuScene : public eng::Layer, public SocialScene {
  public:
    /// A new engine scene holding the menu layer, or null when set-up fails.
    static eng::Ptr<eng::Scene> scene();
    static eng::Ptr<MenuScene> create();
    ~MenuScene() override;

    bool init() override;
    void onEnter() override;
    void onBackKey() override;
    void describeState(eng::Value& out) const override;

    // Main buttons.
    void onMenuPlayPressed(eng::MenuItem* item);
    void onPlayAnimateCompleted();
    void onMenuConnectPressed(eng::MenuItem* item);
    void onInvitePressed(eng::MenuItem* item);
    void onLikePagePressed(eng::MenuItem* item);
    void onMenuSettingPressed(eng::MenuItem* item);

    // Settings popup and About page.
    void onSoundOnMenuPressed(eng::MenuItem* item);
    void onSoundOffMenuPressed(eng::MenuItem* item);
    void onMusicOnMenuPressed(eng::MenuItem* item);
    void onMusicOffMenuPressed(eng::MenuItem* item);
    void onFBLogOutMenuPressed(eng::MenuItem* item);
    void onMoregamesMenuPressed(eng::MenuItem* item);
    void onAboutUsMenuPressed(eng::MenuItem* item);
    void onClosePopupMenuPressed(eng::MenuItem* item);
    void closeSettingPopup();
    void closeAboutPopup();

    // Call-backs of the social coordinator.
    void loginedFacebook(bool success, const std::string& message) override;
    void logoutedFacebook(bool success, const std::string& message) override;
    void updateScene() override;
    void readyForFBLogout() override;
    void updateUserProfile();

    /// The full name if it has fewer than 19 characters, else its first 15 and "...".
    static std::string shortenName(const std::string& fullName);

    /// Tags of the children the scene finds again.
    static constexpr int kConnectMenuTag = 100;
    static constexpr int kInviteMenuTag = 101;
    static constexpr int kUserPhotoTag = 1000;

    std::string userName;
    std::string userPhotoPath;
    eng::Ptr<eng::Layer> connectingLayer;
    eng::Ptr<eng::Layer> settingsLayer;
    bool popupShown = false;
    eng::Ptr<eng::Layer> aboutLayer;
    eng::Ptr<eng::TextLabel> nameLabel;
    eng::Ptr<eng::Menu> soundOnMenu;
    eng::Ptr<eng::Menu> soundOffMenu;
    eng::Ptr<eng::Menu> musicOnMenu;
    eng::Ptr<eng::Menu> musicOffMenu;
    eng::Ptr<eng::Menu> logoutMenu;
    eng::Ptr<eng::Menu> moreGamesMenu;
    eng::Ptr<eng::Menu> aboutMenu;
    eng::Ptr<eng::Menu> closeMenu;
    eng::Ptr<eng::Menu> aboutCloseMenu;
    eng::Ptr<eng::Sprite> connectIndicator;

  private:
    MenuScene() = default;
    void buildSettingsPopup();
    void showConnectButton(bool showConnect);
    bool isSettingsOpen() const;
    bool isAboutOpen() const;
};
