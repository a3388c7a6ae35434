// The native callbacks of the social-network link: the host's answers arrive here (through the
// exported native methods, whose handles point at these functions) and the facade reports the
// profile pictures here. Each parses its texts into records, keeps the incoming-request store
// current and tells the facade's delegate; without a delegate only the store work is done.
// Main thread only.
#pragma once

/// Login and logout: 6 asks for one silent retry (not reported); 8 carries the user id.
void nativeFBSessionCallback(int status, const char* message, const char* userId);
/// The player's record (12) as a ";"-separated key/value text.
void nativeFBUserDetailCallBack(int status, const char* message, const char* record);
/// Requests sent: the recipient ids joined by ",".
void nativeRequestSendCallback(int status, const char* message, const char* recipientIds);
/// New incoming request ids (45), joined by ",".
void nativeIncomingRequestCallback(int status, const char* requestIds, const char* message);
/// The data of one received request (47, 48, 49); the last text is not used.
void nativeRequestReceiveCallback(int status, const char* requestId, const char* message,
                                  const char* senderId, const char* senderName, const char* receiverId,
                                  const char* data, const char* spare);
void nativeFBMessageCallback(int status, const char* message);
/// The friends' score list as a ";"-separated key/value text.
void nativeFBHighScoreCallBack(int status, const char* message, const char* friendList);
void nativeFBPageLikeCallback(int status, const char* message);
void nativePostPhotoCallback(int status, const char* message);
/// A friend's picture, or the player's own, is stored at `path`.
void nativeUserPhotoCallback(const char* path);
void nativeUserAvatarCallback(const char* path);
