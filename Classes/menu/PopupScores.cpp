// The social part of a level popup; see PopupScores.h.
#include "menu/PopupScores.h"

#include "common/GameGlobals.h"
#include "common/Progress.h"
#include "engine/core/Sprite.h"
#include "engine/io/Log.h"
#include "engine/io/MessageBox.h"
#include "menu/ButtonPress.h"
#include "menu/OwnScoreRow.h"
#include "social/SocialCallbackManager.h"

// The own row, the loading text and the friends' list share one tag, so putting in one takes out
// whichever stood there. Null `rows` only clears the place.
void PopupScores::replaceRows(eng::Node* popup, eng::Ptr<eng::Node> rows, int depth) {
    popup->removeChildByTag(kScoreRowTag, true);
    if (rows) popup->addChild(rows, depth, kScoreRowTag);
}

void PopupScores::showOwnRow(eng::Node* popup, ButtonHandler onConnect) {
    if (!popup) return;
    const float y = visibleCenterY() - placement_.rowBelow;
    const int best = levelHighscore(selectedLevel);
    auto row = makeOwnScoreRow(best, eng::Vec2(150, y), eng::Vec2(420, y), std::move(onConnect));
    // A best of 0 or less yields no row, and the popup then keeps whatever it was showing.
    if (!row) return;
    replaceRows(popup, row, placement_.depth);
    // The friends' list, if there was one, has just left the popup, so the pointer to it goes too.
    highscoresView = nullptr;
    shown_ = ShownScoreRows{{ownScoreRowText(best)}, false};
}

void PopupScores::showLoading(eng::Node* popup) {
    replaceRows(popup, makeLoadingText(eng::Vec2(320, visibleCenterY() - placement_.loadingBelow)), 1);
    highscoresView = nullptr;
    shown_ = ShownScoreRows{{}, true};
}

// Null records mean nothing has been fetched yet and show the loading text; an empty list leaves
// the popup as it stands; otherwise the ranked list replaces the rows.
void PopupScores::showFriends(eng::Node* popup) {
    if (!popup) return;
    SocialCallbackManager* social = SocialCallbackManager::sharedObject();
    const std::vector<LeaderboardRecord>* records = social->getSIDHighscores();
    if (!records) {
        showLoading(popup);
        return;
    }
    if (records->empty()) return;
    const LeaderboardRecord* me = social->getSIDUser();
    // While the player's own record is unknown, an empty name is passed for the ranking.
    const std::vector<PlacedRow> rows = rankedRowsForLevel(*records, social->getFBHighscores(), selectedLevel,
                                                           me ? me->userName : std::string());
    auto view = makeScoreListView(rows, eng::Vec2(50, visibleCenterY() - placement_.listBelow));
    replaceRows(popup, view, placement_.depth);
    highscoresView = view;
    // shown_ keeps the texts of the rows on display, so describe() can report them without reading
    // the nodes.
    shown_ = ShownScoreRows{};
    for (const PlacedRow& row : rows)
        shown_.rows.push_back(row.text);
}

void PopupScores::connectPressed(eng::MenuItem* item, std::function<void()> connect) {
    if (connecting) return;
    playEffect("click.mp3");
    if (item) runPressAnimation(item, 1.3f, 1.0f);
    // Runs at once, without waiting for the press animation started above.
    connect();
}

void PopupScores::connect(eng::Node* popup) {
    if (!SocialCallbackManager::isNetworkReady()) {
        SocialCallbackManager::showNoNetworkMessage();
        return;
    }
    if (SocialCallbackManager::isFacebookSessionActive()) return;
    // The overlay goes up before the login starts: a host may answer inside the call, and the
    // answer takes the overlay down again.
    connecting = true;
    // Without an open popup the login still runs, only without an overlay.
    if (popup) {
        connectingLayer = makeConnectingOverlay(visibleCenterY());
        popup->addChild(connectingLayer, 10);
    }
    SocialCallbackManager::sharedObject()->loginFacebook();
}

void PopupScores::logined(bool ok, const std::string& message, eng::Node* popup) {
    const std::string prefix = std::string("----------") + placement_.logName + " LOGINED FB -----------";
    eng::log("%s01", prefix.c_str());
    // Cleared before the result is looked at, so that after a failed login Connect can be pressed
    // again.
    connecting = false;
    if (connectingLayer) {
        connectingLayer->removeFromParentAndCleanup(true);
        connectingLayer = nullptr;
    }
    eng::log("%s02", prefix.c_str());
    if (!ok) {
        eng::log("%s03", prefix.c_str());
        eng::messageBox(message, "Connect Facebook error!");
        eng::log("%s04", prefix.c_str());
        return;
    }
    // The loading text replaces the own row, and its Connect button with it, before the user's
    // details are requested.
    if (popup) showLoading(popup);
    eng::log("%s03", prefix.c_str());
    SocialCallbackManager::sharedObject()->getUserDetails();
    eng::log("%s04", prefix.c_str());
}

// Only the list and the shown texts are let go. A login still running keeps `connecting` and its
// overlay until logined() ends it.
void PopupScores::popupClosed() {
    highscoresView = nullptr;
    shown_ = ShownScoreRows{};
}

void PopupScores::describe(eng::Value& out) const {
    describeScoreRows(shown_, out);
    out["connecting"] = connecting;
}
