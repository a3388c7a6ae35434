// Forwarding of the desktop social manager's answers to the game's answer
// entries.
#include "desktop/social/GameChorusAnswers.h"

#include "social/ChorusManagerAnswers.h"

namespace desktop {

// Hands each answer of the social manager straight to the matching chorus_answers entry of the
// game. Every method is one synchronous call: the handle, status and texts pass through unchanged,
// in the order the entry takes them, with nothing stored, checked or translated on the way. The
// object keeps no state, so the entry runs on whichever thread called the method, before that
// method returns.
void GameChorusAnswers::session(int64_t handle, int status, const std::string& message,
                                const std::string& userId) {
    chorus_answers::nativeFBSessionCallback(handle, status, message, userId);
}

void GameChorusAnswers::userDetails(int64_t handle, int status, const std::string& message,
                                    const std::string& record) {
    chorus_answers::nativeFBUserDetailsCallback(handle, status, message, record);
}

void GameChorusAnswers::requestSent(int64_t handle, int status, const std::string& message,
                                    const std::string& recipientIds) {
    chorus_answers::nativeRequestSentCallback(handle, status, message, recipientIds);
}

// The request ids come before the message, unlike in session() or requestSent(), where the message
// follows the status. Both are strings, so swapping them would compile and give the game the
// message as its ids.
void GameChorusAnswers::incomingRequests(int64_t handle, int status, const std::string& requestIds,
                                         const std::string& message) {
    chorus_answers::nativeIncomingRequestCallback(handle, status, requestIds, message);
}

void GameChorusAnswers::requestReceived(int64_t handle, int status, const std::string& requestId,
                                        const std::string& message, const std::string& senderId,
                                        const std::string& senderName, const std::string& receiverId,
                                        const std::string& data, const std::string& spare) {
    // Seven strings in a row, so the compiler can't catch two that trade places; their order has
    // to match the entry's parameter list.
    chorus_answers::nativeFacebookRequestReceived(handle, status, requestId, message, senderId, senderName,
                                                  receiverId, data, spare);
}

void GameChorusAnswers::message(int64_t handle, int status, const std::string& message) {
    chorus_answers::nativeFBMessageCallback(handle, status, message);
}

void GameChorusAnswers::highScores(int64_t handle, int status, const std::string& message,
                                   const std::string& list) {
    chorus_answers::nativeFBHighScoreCallback(handle, status, message, list);
}

void GameChorusAnswers::pageLike(int64_t handle, int status, const std::string& message) {
    chorus_answers::nativeFBPageLikeCallback(handle, status, message);
}

void GameChorusAnswers::photoPosted(int64_t handle, int status, const std::string& message) {
    chorus_answers::nativePhotoPostCallback(handle, status, message);
}

} // namespace desktop
