// Small builders shared by the menu and the map: a one-button menu and the animated indicator
// shown while the player's scores are fetched.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Menu.h"

using ButtonHandler = std::function<void(eng::MenuItem*)>;

/// Touch priority of a popup's menus: asked before the scene's own buttons, which would
/// otherwise take a press on a popup button lying over one of them.
inline constexpr int kPopupMenuPriority = eng::Menu::kHandlerPriority - 1;

/// A menu at the origin holding one button whose three pictures are `picture`, at `pos`.
eng::Ptr<eng::Menu> buttonMenu(const std::string& picture, eng::Vec2 pos, ButtonHandler handler,
                               float scale = 1.0f);
/// The same with a separate pressed picture.
eng::Ptr<eng::Menu> buttonMenu(const std::string& normal, const std::string& pressed, eng::Vec2 pos,
                               ButtonHandler handler, float scale = 1.0f);
/// The menu's single button.
eng::MenuItem* onlyItem(eng::Menu* menu);
/// "connect_indicator_1.png" at (60, 55), scale 0.8, cycling through its eight frames forever.
eng::Ptr<eng::Sprite> makeConnectIndicator();
/// The connecting overlay: the dimming sheet and the frame "menu_popup_fb_connecting.png",
/// both at (320, `y`).
eng::Ptr<eng::Layer> makeConnectingOverlay(float y);
