// The player's and the friends' pictures on the map: stacked beside the level each has reached,
// the player on top; a tap fans a stack out and a second tap folds it back.
#include "common/GameGlobals.h"
#include "engine/core/Sprite.h"
#include "engine/io/Log.h"
#include "engine/io/Value.h"
#include "menu/FriendsLayout.h"
#include "menu/MapScene.h"
#include "social/SocialCallbackManager.h"

namespace fl = friends_layout;

// Stands the pictures of player and friends beside their levels and keeps them current. The first
// call that finds both a user and a score list copies the list into friendEntries and lets
// proccessHighscores build the stacks; later calls only add pictures that have arrived since. Each
// menu is tagged with its level and each item with its entry index, which is how updates and taps
// find them again. stackOf and buildStacks both rest on levelForScore, so they agree on the level
// as long as the number of buttons is unchanged.
void MapScene::updateUserPhotos() {
    unschedule("updateUserPhotos");
    SocialCallbackManager* social = SocialCallbackManager::sharedObject();
    const SocialUser* user = social->getUserDetails();
    const std::vector<FriendEntry>* list = social->getHighScores();
    if (!user || !list) return;
    if (!friendEntries) {
        friendEntries = *list;
        proccessHighscores();
        return;
    }
    // Copy and list are matched by index, and the shorter one sets the end.
    for (size_t j = 0; j < friendEntries->size() && j < list->size(); ++j) {
        FriendEntry& copy = (*friendEntries)[j];
        const std::string& arrived = (*list)[j].photoPath;
        // A picture is added once: an entry that already has a path is left alone, otherwise a
        // second sprite would be laid over the first.
        if (!copy.photoPath.empty() || arrived.empty()) continue;
        const std::optional<int> level = stackOf(static_cast<int>(j));
        if (!level) continue;
        // Kept in the copy even if no item is found below, so a later rebuild of the stacks shows
        // the picture.
        copy.photoPath = arrived;
        auto* menu = friendsLayer->childByTag(*level);
        auto* item = menu ? dynamic_cast<eng::MenuItem*>(menu->childByTag(static_cast<int>(j))) : nullptr;
        // Only the top picture of a stack stands at x 0; the folded and fanned places of the
        // others all have a negative x.
        if (item) addPhotoTo(item, arrived, item->position().x == 0);
    }
}

std::optional<int> MapScene::stackOf(int index) const {
    if (!friendEntries || index < 0 || index >= static_cast<int>(friendEntries->size())) return std::nullopt;
    return fl::levelForScore((*friendEntries)[index].score, static_cast<int>(levelButtons.size()));
}

void MapScene::addPhotoTo(eng::MenuItem* item, const std::string& path, bool onTop) {
    if (path.empty()) return;
    const eng::Size size = item->contentSize();
    auto picture = eng::Sprite::createFromFile(path);
    // The top picture's window sits left of the frame's pointer; stacked frames are square.
    picture->setPosition(onTop ? size.width / 2 - 9 : size.width / 2 + 1, size.height / 2 + 2);
    item->addChild(picture, 1);
}

void MapScene::proccessHighscores() {
    eng::log("MAP - 1 - Highscores callback!!!!");
    const SocialUser* user = SocialCallbackManager::sharedObject()->getFBUser();
    // Returning before anything is cleared leaves the stacks already on the map in place.
    if (!user || !friendEntries) return;
    const int levels = static_cast<int>(levelButtons.size());
    // The item lists and the layer are emptied together, since levelPhotoItems must describe
    // exactly the pictures on friendsLayer.
    levelPhotoItems.assign(static_cast<size_t>(levels), {});
    friendsLayer->removeAllChildren(true);

    std::vector<fl::StackEntry> entries;
    for (const FriendEntry& entry : *friendEntries)
        entries.push_back({entry.id, entry.score});
    const fl::Stacks stacks = fl::buildStacks(entries, user->profileId, levels);
    if (stacks.playerLevel) {
        // A player standing at level 6 enables buttons 0 to 6. The index stays in range because
        // levelForScore gives no level at or above the button count.
        for (int i = 0; i <= *stacks.playerLevel; ++i)
            levelButtons[i]->setEnabled(true);
    }
    for (int level = 0; level < levels; ++level) {
        const std::vector<int>& list = stacks.lists[level];
        for (size_t n = 0; n < list.size(); ++n) {
            // buildStacks puts the player's entry first at its level, so position 0 there is the
            // player; without a placed player the comparison is false for every level.
            const bool player = stacks.playerLevel == level && n == 0;
            levelPhotoItems[level].push_back(player ? showMeOnMap(list[n])
                                                    : showFriendOnMap(list[n], static_cast<int>(n)));
        }
        if (list.empty()) continue;
        // The first picture is drawn on top: the menu holds them in reverse order.
        std::vector<eng::Ptr<eng::MenuItem>> reversed(levelPhotoItems[level].rbegin(),
                                                      levelPhotoItems[level].rend());
        // Only the menu gets the reversed order. levelPhotoItems keeps the top picture at index 0,
        // as onUserPhotoSelected and describeFriends expect.
        auto menu = eng::Menu::create(reversed);
        const eng::Vec2 at = levelButtons[level]->position();
        menu->setPosition(at.x - 90, at.y);
        // updateUserPhotos looks the menu up by this level tag.
        friendsLayer->addChild(menu, 0, level);
    }
    meMarker->setVisible(false);
}

eng::Ptr<eng::MenuItem> MapScene::showMeOnMap(int index) {
    auto item =
        eng::MenuItem::withImages("user_photo_bg_me.png", "user_photo_bg_me.png", "user_photo_bg_me.png",
                                  [this](eng::MenuItem* pressed) { onUserPhotoSelected(pressed); });
    // The tag is the index into friendEntries; stackOf turns it back into a level when the picture
    // is tapped.
    item->setTag(index);
    item->setPosition(0, 0);
    addPhotoTo(item.get(), (*friendEntries)[index].photoPath, true);
    return item;
}

eng::Ptr<eng::MenuItem> MapScene::showFriendOnMap(int index, int inStack) {
    // A friend gets the frame with the pointer only at the top of a stack, and addPhotoTo shifts
    // the picture to match.
    const char* frame = inStack == 0 ? "user_photo_bg.png" : "user_photo_bg_2.png";
    auto item = eng::MenuItem::withImages(frame, frame, frame,
                                          [this](eng::MenuItem* pressed) { onUserPhotoSelected(pressed); });
    item->setTag(index);
    item->setPosition(fl::foldedPosition(inStack));
    addPhotoTo(item.get(), (*friendEntries)[index].photoPath, inStack == 0);
    return item;
}

void MapScene::onUserPhotoSelected(eng::MenuItem* item) {
    if (popupShown || !item) return;
    const std::optional<int> level = stackOf(item->tag());
    if (!level || *level >= static_cast<int>(levelPhotoItems.size())) return;
    const auto& list = levelPhotoItems[*level];
    // Any picture of the stack toggles the whole stack. The top one stays put, and so do those
    // from the fifth on. The second moves from (-15, 5) to (-70, 0) on one tap and back on the
    // next.
    for (int n = 1; n < static_cast<int>(list.size()) && n <= 3; ++n) {
        if (const auto to = fl::toggledPosition(n, list[n]->position())) list[n]->setPosition(*to);
    }
}

void MapScene::describeFriends(eng::Value& out) const {
    const SocialCallbackManager* social = SocialCallbackManager::sharedObject();
    const SocialUser* user = social->getFBUser();
    out["loggedIn"] = SocialCallbackManager::isFacebookSessionActive();
    out["playerName"] = user ? user->fullName : std::string();
    eng::Value stacks = eng::Value::array();
    for (size_t level = 0; level < levelPhotoItems.size(); ++level) {
        const auto& list = levelPhotoItems[level];
        // Levels without pictures are left out, so each stack carries its own level number,
        // counted from 0.
        if (list.empty()) continue;
        eng::Value stack;
        stack["level"] = static_cast<int>(level);
        eng::Value entries = eng::Value::array();
        eng::Value positions = eng::Value::array();
        for (const auto& item : list) {
            const int index = item->tag();
            entries.push(friendEntries && index < static_cast<int>(friendEntries->size())
                             ? (*friendEntries)[index].id
                             : std::string());
            eng::Value pos = eng::Value::array();
            pos.push(static_cast<double>(item->position().x));
            pos.push(static_cast<double>(item->position().y));
            positions.push(std::move(pos));
        }
        stack["entries"] = std::move(entries);
        stack["positions"] = std::move(positions);
        // The exact comparison works because onUserPhotoSelected sets the position from the same
        // fannedPosition value. One picture alone never counts as fanned.
        stack["fanned"] =
            list.size() > 1 && fl::fannedPosition(1) && list[1]->position().x == fl::fannedPosition(1)->x;
        stacks.push(std::move(stack));
    }
    out["stacks"] = std::move(stacks);
    out["meMarkerVisible"] = meMarker && meMarker->isVisible();
}
