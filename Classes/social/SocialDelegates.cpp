// The coordinator as the delegate of the facade and of the leaderboard client: each answer's
// records are copied into the coordinator's plain records, then handled by its answer operations.
#include "engine/io/Log.h"
#include "social/Scoreoid.h"
#include "social/SocialCallbackManager.h"

namespace {

// Maps a null C string to an empty one, because building a std::string from a null pointer is
// undefined behaviour. The callbacks below pass their message, path and api arguments through it.
std::string text(const char* value) {
    return value ? value : "";
}

// Takes every field by value, so the result stays usable after the facade's own user object is
// gone.
SocialUser userFrom(ChorusFBUser& user) {
    SocialUser out;
    out.profileId = user.getProfileID();
    out.userName = user.getUserName();
    out.fullName = user.getFullName();
    out.email = user.getEmailID();
    out.photoPath = user.getPhotoPath();
    out.score = user.getScore();
    return out;
}

FriendEntry entryFrom(const ChorusFBFriend& friendRecord) {
    FriendEntry out;
    out.id = friendRecord.getFBID();
    out.name = friendRecord.getName();
    out.photoPath = friendRecord.getPhotoPath();
    out.score = friendRecord.getScore();
    out.installed = friendRecord.isInstalled();
    return out;
}

// Gives a default record, with empty names, level 0 and no level bests, both when there is no
// answer and when the answer holds no player. Callers therefore need the separate answered flag to
// tell silence from an answer without a player.
LeaderboardRecord recordFrom(const eng::Value* answer) {
    LeaderboardRecord out;
    if (!answer) return out;
    const eng::Ptr<Player> player = Scoreoid::parsePlayer(*answer);
    if (!player) return out;
    out.userName = player->username;
    out.lastName = player->last_name;
    out.email = player->email;
    out.currentLevel = player->current_level;
    out.photoPath = player->photoPath;
    // The per-level bests travel in the leaderboard field named unlocked_items; editPlayer in the
    // live services writes the same field.
    out.levelBests = player->unlocked_items;
    return out;
}

// Both a missing answer and an answer without a "message" entry give an empty text.
std::string messageOf(const eng::Value* answer) {
    if (!answer) return "";
    const eng::Value* message = answer->find("message");
    return message ? message->asString() : "";
}

} // namespace

void SocialCallbackManager::fbSessionCallback(int status, const char* message) {
    fbSessionAnswered(status, text(message));
}

void SocialCallbackManager::fbUserDetailCallback(int status, const char* message, ChorusFBUser* user) {
    if (!user) {
        fbUserDetailAnswered(status, text(message), nullptr);
        return;
    }
    // The copy lives on this stack frame, so the pointer handed on is good only during the call; a
    // receiver that keeps the user must copy it.
    const SocialUser copy = userFrom(*user);
    fbUserDetailAnswered(status, text(message), &copy);
}

void SocialCallbackManager::fbUserPhotoCallback(const char* path) {
    fbUserPhotoStored(text(path));
}

void SocialCallbackManager::fbUserAvatarCallback(const char* path) {
    fbUserAvatarStored(text(path));
}

void SocialCallbackManager::fbSendRequestCallback(int status, const char* message,
                                                  const std::vector<std::string>&) {
    fbSendRequestAnswered(status, text(message));
}

void SocialCallbackManager::fbMessageCallback(int, const char*) {}

void SocialCallbackManager::fbHighScoresCallback(int status, const char* message,
                                                 const ChorusFBFriendList& friends) {
    std::vector<FriendEntry> list;
    // Null entries are skipped, so the list can be shorter than the one received; the order of the
    // others is kept.
    for (const auto& friendRecord : friends)
        if (friendRecord) list.push_back(entryFrom(*friendRecord));
    // The pointer passed here is never null: an empty friend list arrives as an empty vector.
    fbHighScoresAnswered(status, text(message), &list);
}

void SocialCallbackManager::scoreCallback(const eng::Value* answer, const char*, int& status) {
    leaderboardOtherAnswered(status, answer != nullptr, messageOf(answer));
}

// The api name is passed on because one answer operation serves the whole player group and has to
// tell its calls apart. The status is a reference in the delegate interface, but it is only read
// here.
void SocialCallbackManager::playerCallback(const eng::Value* answer, const char* api, int& status) {
    leaderboardPlayerAnswered(text(api), status, answer != nullptr, messageOf(answer), recordFrom(answer));
}

void SocialCallbackManager::gameCallback(const eng::Value* answer, const char*, int& status) {
    leaderboardOtherAnswered(status, answer != nullptr, messageOf(answer));
}

// This delegate call carries the login result, so it goes to the login answer rather than to the
// player-group one.
void SocialCallbackManager::scoreoidAvailable(const eng::Value* answer, const char*, int& status) {
    leaderboardLoginAnswered(status, answer != nullptr, messageOf(answer), recordFrom(answer));
}
