// The outbound half of the social-network link: each operation is one call of a static method of
// the host social manager through the engine's native-method bridge (JNI inside a JVM, the
// in-process host registry on the desktop). A method the host lacks makes the call a silent
// no-op (false for the two queries). Callback handles are native function addresses widened to
// 64 bits; the host hands them back with its answer. Main thread only.
#pragma once

#include <cstdint>
#include <string>

class ChorusWrapper {
  public:
    struct FB_REQUEST {
        /// Kinds of request; the game's invitations are INVITE.
        enum TYPE { GIFT = 0, ASK = 1, INVITE = 2 };
    };
    struct FBUSER {
        /// Profile picture sizes; any value other than SMALL, NORMAL or LARGE means SQUARE.
        enum PROFILE_PIC_TYPE { SQUARE = 0, SMALL = 1, NORMAL = 2, LARGE = 3 };
    };

    /// Answers with a status and two texts: login, logout, user details, request sent,
    /// incoming ids, highscores.
    using TwoTextCallback = void (*)(int status, const char* first, const char* second);
    /// Answers with a status and a message: wall posts, scores, page like, photo post.
    using OneTextCallback = void (*)(int status, const char* message);
    /// The data of one received request: id, message, sender id, sender name, receiver id,
    /// data, spare.
    using ReceivedRequestCallback = void (*)(int status, const char* requestId, const char* message,
                                             const char* senderId, const char* senderName,
                                             const char* receiverId, const char* data, const char* spare);

    /// A callback as the 64-bit handle the host carries (the address widened with its sign).
    static int64_t handleOf(TwoTextCallback callback);
    static int64_t handleOf(OneTextCallback callback);
    static int64_t handleOf(ReceivedRequestCallback callback);

    static bool isFacebookSessionActive();
    static void loginFacebook(TwoTextCallback callback, bool flag);
    static void logoutFacebook(TwoTextCallback callback);
    static void getUserDetails(TwoTextCallback callback, bool flag);
    /// Sent to the host as (ids, type, message, data).
    static void sendRequest(TwoTextCallback callback, FB_REQUEST::TYPE type, const std::string& message,
                            const std::string& data, const std::string& recipientIds);
    static void processRequestID(ReceivedRequestCallback callback, const std::string& requestId);
    static void setIncomingRequestCallback(TwoTextCallback idsCallback, ReceivedRequestCallback dataCallback);
    static void checkIncomingRequests();
    static void postMessageOnWall(OneTextCallback callback, const std::string& title,
                                  const std::string& caption, const std::string& description,
                                  const std::string& message, const std::string& pictureUrl,
                                  const std::string& linkUrl);
    static void autoPostMessageOnWall(OneTextCallback callback, const std::string& title,
                                      const std::string& caption, const std::string& description,
                                      const std::string& message, const std::string& pictureUrl,
                                      const std::string& linkUrl);
    /// The score travels as a double.
    static void postScore(OneTextCallback callback, uint64_t score);
    static void deleteScore(OneTextCallback callback);
    static void getHighScores(TwoTextCallback callback);
    static void openFacebookPage(const std::string& pageId);
    static void checkUserLikePage(OneTextCallback callback, const std::string& pageId);
    /// The host's reachability answer for the URL (empty: the network in general).
    static bool networkAvailableForHost(const std::string& probeUrl);
    /// Sent to the host as (handle, file, message).
    static void postPhoto(const std::string& imageFile, const std::string& message, OneTextCallback callback);
};
