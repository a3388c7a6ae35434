// The coordinator's outside services through the facade and the leaderboard client.
#include "social/SocialLiveServices.h"

#include <algorithm>

#include "social/Chorus.h"
#include "social/Scoreoid.h"

// The result is returned directly, so the caller has it at once, unlike the requests below whose
// answers come later through the delegate.
bool SocialLiveServices::networkReady(const std::string& probeUrl) {
    return Chorus::sharedObject()->checkNetworkStatusForHost(probeUrl.c_str());
}

bool SocialLiveServices::sessionActive() {
    return Chorus::sharedObject()->isFacebookSessionActive();
}

void SocialLiveServices::login() {
    Chorus::sharedObject()->loginFacebook(true);
}

void SocialLiveServices::logout() {
    Chorus::sharedObject()->logoutFacebook();
}

void SocialLiveServices::requestUserDetails() {
    Chorus::sharedObject()->getFBUserDetails(true);
}

void SocialLiveServices::requestHighScores() {
    Chorus::sharedObject()->getHighScores();
}

void SocialLiveServices::requestPicture(const std::string& id, bool avatar, int width, int height) {
    Chorus::sharedObject()->getProfilePicForID(id, avatar, width, height, false);
}

void SocialLiveServices::postScore(int score) {
    // The facade takes an unsigned score, so negatives are raised to 0 first; without that, -1
    // would convert to 18446744073709551615.
    Chorus::sharedObject()->postScore(static_cast<uint64_t>(std::max(score, 0)));
}

void SocialLiveServices::postOnWall(const std::string& title, const std::string& caption,
                                    const std::string& description, const std::string& message,
                                    const std::string& pictureUrl, const std::string& linkUrl) {
    Chorus::sharedObject()->postMessageOnWall(title.c_str(), caption.c_str(), description.c_str(),
                                              message.c_str(), pictureUrl.c_str(), linkUrl.c_str());
}

void SocialLiveServices::sendRequest(int type, const std::string& message) {
    // The plain int keeps the facade's enum out of the SocialServices interface. No range check
    // happens here, so the caller must pass a value the enum defines.
    Chorus::sharedObject()->sendRequestToFriends(static_cast<ChorusWrapper::FB_REQUEST::TYPE>(type),
                                                 message.c_str(), nullptr, nullptr);
}

void SocialLiveServices::openPage(const std::string& pageId) {
    Chorus::sharedObject()->openFacebookPage(pageId, true);
}

// Rebuilds a facade user from the plain record, since the client accepts only that type. The id,
// names and email are carried over; score and photo path are not.
bool SocialLiveServices::leaderboardLogin(const SocialUser& user) {
    // Held in the member rather than in a local, which would release its reference on return while
    // the client still uses the raw pointer passed below.
    loginUser_ = ChorusFBUser::create();
    loginUser_->saveData("user_id", user.profileId);
    loginUser_->saveData("username", user.userName);
    loginUser_->saveData("email", user.email);
    loginUser_->setFullName(user.fullName);
    return Scoreoid::GetInstance()->loginWithFBUser(loginUser_.get());
}

// The returned flag only says whether the request was accepted; the record itself arrives later
// through playerCallback.
bool SocialLiveServices::getPlayer(const std::string& userName) {
    return Scoreoid::GetInstance()->getPlayer(userName);
}

bool SocialLiveServices::editPlayer(const std::string& userName, const std::string& currentLevel,
                                    const std::string& levelBests) {
    // Both values go out as text under the client's field names. Bests of 300 and 450 for levels 0
    // and 1 travel as "300,450" in unlocked_items, which recordFrom reads back as the level bests.
    return Scoreoid::GetInstance()->editPlayer(
        userName, {{"current_level", currentLevel}, {"unlocked_items", levelBests}});
}
