// The production sink of the desktop social manager: each answer goes to the
// game's entry for that answer, the one its exported native method
// (Java_com_velmark_chorus_ChorusManager_*) hands its texts to, so the game
// hears the desktop host exactly as it hears a phone's.
#pragma once

#include "desktop/social/ChorusAnswers.h"

namespace desktop {

class GameChorusAnswers : public ChorusAnswers {
  public:
    void session(int64_t handle, int status, const std::string& message, const std::string& userId) override;
    void userDetails(int64_t handle, int status, const std::string& message,
                     const std::string& record) override;
    void requestSent(int64_t handle, int status, const std::string& message,
                     const std::string& recipientIds) override;
    void incomingRequests(int64_t handle, int status, const std::string& requestIds,
                          const std::string& message) override;
    void requestReceived(int64_t handle, int status, const std::string& requestId, const std::string& message,
                         const std::string& senderId, const std::string& senderName,
                         const std::string& receiverId, const std::string& data,
                         const std::string& spare) override;
    void message(int64_t handle, int status, const std::string& message) override;
    void highScores(int64_t handle, int status, const std::string& message, const std::string& list) override;
    void pageLike(int64_t handle, int status, const std::string& message) override;
    void photoPosted(int64_t handle, int status, const std::string& message) override;
};

} // namespace desktop
