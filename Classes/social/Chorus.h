// The one object through which the game uses the social network: login and logout, the player's
// details, friends' scores, requests to friends, wall posts, scores, the game's page, a network
// check and profile pictures. Every operation but the pictures forwards to the host social
// manager (ChorusWrapper); results come back through the registered FacebookDelegate. Profile
// pictures are fetched over HTTP from the picture endpoint and cached as files in the writable
// directory. One instance per process, never destroyed; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/core/Texture.h"
#include "engine/io/Http.h"
#include "social/ChorusTextDictionary.h"
#include "social/ChorusWrapper.h"
#include "social/FacebookDelegate.h"

class Chorus {
  public:
    using PROFILE_PIC_TYPE = ChorusWrapper::FBUSER::PROFILE_PIC_TYPE;

    /// The facade, created on first use (it then registers the incoming-request answers with
    /// the host).
    static Chorus* sharedObject();

    void setFacebookDelegate(FacebookDelegate* delegate) { delegate_ = delegate; }
    FacebookDelegate* getFacebookDelegate() const { return delegate_; }

    /// The host's answer: true while logged in.
    bool isFacebookSessionActive();
    /// Asks the host to log in (false only for the silent retry); answered through
    /// fbSessionCallback.
    void loginFacebook(bool flag);
    /// The flag of the last login asked for.
    bool getLoginFlag() const { return loginFlag_; }
    void logoutFacebook();
    /// Asks for the player's record; answered through fbUserDetailCallback.
    void getFBUserDetails(bool flag);
    /// Asks for the friends' score list; answered through fbHighScoresCallback.
    void getHighScores();
    /// Answered through fbMessageCallback.
    void postScore(uint64_t score);
    void deleteScore();
    /// Null texts are sent as empty texts; answered through fbMessageCallback.
    void postMessageOnWall(const char* title, const char* caption, const char* description,
                           const char* message, const char* pictureUrl, const char* linkUrl);
    void autoPostMessageOnWall(const char* title, const char* caption, const char* description,
                               const char* message, const char* pictureUrl, const char* linkUrl);
    /// Sends a request to friends: the ids joined by ",", the data as key,value,... in key
    /// order (either empty when null). Answered through fbSendRequestCallback.
    void sendRequestToFriends(ChorusWrapper::FB_REQUEST::TYPE type, const char* message,
                              const std::vector<std::string>* recipientIds, const ChorusTextDictionary* data);
    /// Asks the host for incoming request ids (answered through fbIncomingRequestCallback).
    void checkIncomingRequest();
    /// Asks the host for one request's data (the incoming-request store uses it).
    void processIncomingRequest(const std::string& requestId);
    /// Opens the game's page when the network is up (remembering the flag); else nothing.
    void openFacebookPage(const std::string& pageId, bool flag);
    /// Asks whether the player likes the page; answered through fbPageLikeCallback.
    void checkUserLikedMyFBPage(const std::string& pageId);
    /// The flag of the last page opened.
    bool isCheckLikedFBPage() const { return pageFlag_; }
    /// Posts a stored picture; a null file sends nothing. Answered through fbPostPhotoCallback.
    void postPhoto(const char* imageFile, const char* message);
    /// The host's reachability answer for the URL (null: the network in general).
    bool checkNetworkStatusForHost(const char* url);

    /// A profile picture: a cached file is reported before the call returns, otherwise it is
    /// downloaded and reported later, through fbUserAvatarCallback (avatar) or
    /// fbUserPhotoCallback. A failed download reports nothing.
    void getProfilePicForID(const std::string& id, bool avatar, bool force);
    void getProfilePicForID(const std::string& id, bool avatar, PROFILE_PIC_TYPE size, bool force);
    void getProfilePicForID(const std::string& id, bool avatar, int width, int height, bool force);
    /// Reports the cached `fileName` (unless forced) or fetches `url` and stores it under that name.
    void downloadPhoto(const std::string& url, const std::string& fileName, bool avatar, bool force);
    /// The two HTTP completions (main thread).
    void onAvatarHttpRequestCompleted(const eng::HttpResponse& response);
    void onHttpRequestCompleted(const eng::HttpResponse& response);

    /// A sprite or a texture from a stored JPEG picture; null (and a log line) when unreadable.
    static eng::Ptr<eng::Sprite> generateSprite(const std::string& path);
    static eng::Ptr<eng::Texture> generateTexture(const std::string& path);

    /// The pieces of `text` between separators ("a;;b" gives a, "", b; no trailing empty piece).
    static std::vector<std::string> tokenizeStr(std::string_view text, std::string_view separator);

    /// The picture size's name in URLs and file names ("square" for any unknown value).
    static const char* pictureSizeName(int size);
    /// The cache file name made from an outside id: letters, digits, "_" and "-" stay as they
    /// are, every other byte becomes "%XX"; empty when the name would be too long.
    static std::string cacheNameForID(std::string_view id);

  private:
    Chorus();
    void onPictureCompleted(const eng::HttpResponse& response, bool avatar);

    bool loginFlag_ = true;
    bool pageFlag_ = false;
    eng::Ptr<eng::Node> completionTarget_;
    FacebookDelegate* delegate_ = nullptr;
};
