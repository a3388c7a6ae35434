// The nine answers of the host social manager, as plain C++ calls: the exported native methods
// (Java_com_velmark_chorus_ChorusManager_<name>) convert their Java strings and come here, and
// an in-process host (the desktop) calls these directly. Each takes the callback handle the
// library gave with the request, the status and the texts in order. A 0 handle, or one that is
// not a callback of the library of that kind, makes the answer a no-op (the latter logged).
// Texts that are not valid UTF-8 are repaired (U+FFFD) with a log line. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace chorus_answers {

void nativeFBSessionCallback(int64_t handle, int status, std::string_view message, std::string_view userId);
void nativeFBUserDetailsCallback(int64_t handle, int status, std::string_view message,
                                 std::string_view record);
void nativeRequestSentCallback(int64_t handle, int status, std::string_view message,
                               std::string_view recipientIds);
void nativeIncomingRequestCallback(int64_t handle, int status, std::string_view requestIds,
                                   std::string_view message);
void nativeFacebookRequestReceived(int64_t handle, int status, std::string_view requestId,
                                   std::string_view message, std::string_view senderId,
                                   std::string_view senderName, std::string_view receiverId,
                                   std::string_view data, std::string_view spare);
void nativeFBMessageCallback(int64_t handle, int status, std::string_view message);
void nativeFBHighScoreCallback(int64_t handle, int status, std::string_view message,
                               std::string_view friendList);
void nativeFBPageLikeCallback(int64_t handle, int status, std::string_view message);
void nativePhotoPostCallback(int64_t handle, int status, std::string_view message);

/// Valid UTF-8: the text itself, or with each invalid byte replaced by U+FFFD.
std::string repairedUtf8(std::string_view text, bool* repaired = nullptr);

} // namespace chorus_answers
