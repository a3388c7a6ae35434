// Where the desktop social manager's answers go: one operation per answer of the host contract,
// each carrying the callback handle the game gave with its request. The game's own answer entries
// are the production sink; tests record. Called on the game's main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace desktop {

class ChorusAnswers {
  public:
    virtual ~ChorusAnswers() = default;
    /// Login and logout: 8 opened, 10 closed, 5/7/9 failed; the user id.
    virtual void session(int64_t handle, int status, const std::string& message,
                         const std::string& userId) = 0;
    /// 12 with the player's record, 11 on error.
    virtual void userDetails(int64_t handle, int status, const std::string& message,
                             const std::string& record) = 0;
    /// 24..32, three per request type: failed, silent, sent; the recipients' ids joined by ",".
    virtual void requestSent(int64_t handle, int status, const std::string& message,
                             const std::string& recipientIds) = 0;
    /// 45 with the ids of new requests joined by ",".
    virtual void incomingRequests(int64_t handle, int status, const std::string& requestIds,
                                  const std::string& message) = 0;
    /// 47, 48, 49 for requests of type 1, 0, 2.
    virtual void requestReceived(int64_t handle, int status, const std::string& requestId,
                                 const std::string& message, const std::string& senderId,
                                 const std::string& senderName, const std::string& receiverId,
                                 const std::string& data, const std::string& spare) = 0;
    /// Wall posts, scores.
    virtual void message(int64_t handle, int status, const std::string& message) = 0;
    /// The friends' list; 0 and 22 are errors.
    virtual void highScores(int64_t handle, int status, const std::string& message,
                            const std::string& list) = 0;
    virtual void pageLike(int64_t handle, int status, const std::string& message) = 0;
    virtual void photoPosted(int64_t handle, int status, const std::string& message) = 0;
};

} // namespace desktop
