// The host social manager's class path, its static methods with their JNI signatures, and the
// answer statuses the library acts on. The library calls these methods; the desktop hosts and
// the JVM test host provide them.
#pragma once

namespace chorus_host {

inline constexpr const char* kClassPath = "com/velmark/chorus/ChorusManager";

struct Method {
    const char* name;
    const char* signature;
};

inline constexpr const char* kSixTexts = "(JLjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/"
                                         "lang/String;Ljava/lang/String;Ljava/lang/String;)V";

inline constexpr Method kIsFacebookSessionActive{"isFacebookSessionActive", "()Z"};
inline constexpr Method kLoginFacebook{"loginFacebook", "(JZ)V"};
inline constexpr Method kLogoutFacebook{"logoutFacebook", "(J)V"};
inline constexpr Method kGetUserDetails{"getUserDetails", "(JZ)V"};
inline constexpr Method kSendRequestToFriends{"sendRequestToFriends",
                                              "(JLjava/lang/String;ILjava/lang/String;Ljava/lang/String;)V"};
inline constexpr Method kProcessRequestID{"processRequestID", "(JLjava/lang/String;)V"};
inline constexpr Method kSetIncomingRequestCallback{"setIncomingRequestCallback", "(JJ)V"};
inline constexpr Method kCheckAnyIncomingRequest{"checkAnyIncomingRequest", "()V"};
inline constexpr Method kPostMessageOnWall{"postMessageOnWall", kSixTexts};
inline constexpr Method kAutoPostMessageOnWall{"autoPostMessageOnWall", kSixTexts};
inline constexpr Method kPostScore{"postScore", "(JD)V"};
inline constexpr Method kDeleteScore{"deleteScore", "(J)V"};
inline constexpr Method kGetHighScores{"getHighScores", "(J)V"};
inline constexpr Method kOpenFacebookPage{"openFacebookPage", "(Ljava/lang/String;)V"};
inline constexpr Method kCheckIfUserLikeFacebookPage{"checkIfUserLikeFacebookPage", "(JLjava/lang/String;)V"};
inline constexpr Method kAndroidNetworkStatus{"androidNetworkStatus", "(JLjava/lang/String;)Z"};
inline constexpr Method kPostPhoto{"postPhoto", "(JLjava/lang/String;Ljava/lang/String;)V"};

/// Statuses of the answers (the host sends them, the library acts on them).
enum Status {
    SESSION_LOGIN_FAILED = 5,
    SESSION_RETRY_SILENTLY = 6,
    SESSION_LOGIN_CANCELLED = 7,
    SESSION_OPENED = 8,
    SESSION_LOGIN_ERROR = 9,
    SESSION_CLOSED = 10,
    USER_DETAILS_ERROR = 11,
    USER_DETAILS_SUCCESS = 12,
    HIGHSCORES_ERROR = 22,
    REQUEST_SENT_FIRST = 24, // 24..32: per request type (0, 1, 2) failed, silent, sent
    REQUEST_SENT_LAST = 32,
    INCOMING_REQUEST_IDS = 45,
    REQUEST_RECEIVED_TYPE_1 = 47,
    REQUEST_RECEIVED_TYPE_0 = 48,
    REQUEST_RECEIVED_TYPE_2 = 49,
};

} // namespace chorus_host
