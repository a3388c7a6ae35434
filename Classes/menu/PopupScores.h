// The social part of a level popup, shared by the map's level popup and the level-completed
// popup: the player's own row with its Connect button, the ranked friends' list, the connecting
// overlay while a login started here runs, and the login's result. The two popups differ only
// in where the rows stand and at which depth.
#pragma once

#include <string>

#include "engine/core/Layer.h"
#include "engine/io/Value.h"
#include "menu/FriendsScoreList.h"
#include "menu/MenuParts.h"
#include "menu/MenuScrollView.h"

class PopupScores {
  public:
    /// Heights below the visible centre and the depth of the rows in the popup.
    struct Placement {
        float rowBelow;      // own row and Connect button
        float listBelow;     // the friends' list
        float loadingBelow;  // "Loading..."
        int depth;           // z-order of the own row and the list
        const char* logName; // "MAP" or "GAME" in the login log lines
    };
    explicit PopupScores(Placement placement) : placement_(placement) {}

    /// The own row for the selected level's stored best (none for a best of 0), replacing the
    /// popup's rows.
    void showOwnRow(eng::Node* popup, ButtonHandler onConnect);
    /// The friends' ranked rows for the selected level, or "Loading..." while no record is known.
    void showFriends(eng::Node* popup);
    /// Connect: ignored while a login runs; otherwise clicks and presses, then `connect`.
    void connectPressed(eng::MenuItem* item, std::function<void()> connect);
    /// After the press: no network, a message; logged in, nothing; else a login with the overlay.
    void connect(eng::Node* popup);
    /// The login's result; `popup` is the open popup or null.
    void logined(bool ok, const std::string& message, eng::Node* popup);
    /// The popup has closed: its rows and list are released.
    void popupClosed();

    /// "scoreRows", "scoreRowsLoading" and "connecting" of the scene's state.
    void describe(eng::Value& out) const;

    bool connecting = false;
    eng::Ptr<eng::Layer> connectingLayer;
    eng::Ptr<MenuScrollView> highscoresView;

  private:
    void replaceRows(eng::Node* popup, eng::Ptr<eng::Node> rows, int depth);
    void showLoading(eng::Node* popup);

    Placement placement_;
    ShownScoreRows shown_;
};
