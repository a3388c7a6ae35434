// The social network's results as the game hears them. The coordinator implements it and
// registers itself with the facade; every operation has an empty default. Lists, dictionaries and
// records passed in belong to the caller: copy or retain what is kept beyond the call.
// Called on the main thread only.
#pragma once

#include <string>
#include <vector>

#include "social/ChorusFBFriend.h"
#include "social/ChorusFBUser.h"
#include "social/ChorusTextDictionary.h"

class FacebookDelegate {
  public:
    /// Login or logout answered: 8 opened, 10 closed, 5, 7 and 9 failed.
    virtual void fbSessionCallback(int status, const char* message) { (void)status, (void)message; }
    /// The player's record: `user` is null unless status is 12.
    virtual void fbUserDetailCallback(int status, const char* message, ChorusFBUser* user) {
        (void)status, (void)message, (void)user;
    }
    /// A friend's profile picture is on disk at `path`.
    virtual void fbUserPhotoCallback(const char* path) { (void)path; }
    /// The player's own profile picture is on disk at `path`.
    virtual void fbUserAvatarCallback(const char* path) { (void)path; }
    /// Requests to friends: 24..32 in threes per type (failed, silent, sent).
    virtual void fbSendRequestCallback(int status, const char* message, const std::vector<std::string>& ids) {
        (void)status, (void)message, (void)ids;
    }
    /// The data of a received request (47, 48, 49 for types 1, 0, 2).
    virtual void fbRecieveRequestCallback(int status, const char* message, const char* senderName,
                                          ChorusTextDictionary* data) {
        (void)status, (void)message, (void)senderName, (void)data;
    }
    /// New incoming request ids (45) with the number of requests now pending.
    virtual void fbIncomingRequestCallback(int status, const char* message, int pendingCount) {
        (void)status, (void)message, (void)pendingCount;
    }
    /// Wall posts, scores posted or deleted.
    virtual void fbMessageCallback(int status, const char* message) { (void)status, (void)message; }
    /// The friends' score list (0 and 22 are errors).
    virtual void fbHighScoresCallback(int status, const char* message, const ChorusFBFriendList& friends) {
        (void)status, (void)message, (void)friends;
    }
    virtual void fbPageLikeCallback(int status, const char* message) { (void)status, (void)message; }
    virtual void fbPostPhotoCallback(int status, const char* message) { (void)status, (void)message; }

  protected:
    // Never deleted through this interface: the coordinator lives as long as the process.
    ~FacebookDelegate() = default;
};
