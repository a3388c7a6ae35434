// The host's answers: the handle checked against the library's own callbacks, the texts made
// safe C strings, then the callback the handle names.
#include "social/ChorusManagerAnswers.h"

#include <array>

#include "engine/io/Log.h"
#include "social/ChorusCallbacks.h"
#include "social/ChorusWrapper.h"

namespace chorus_answers {
namespace {

// A handle is only ever called when it is one of these; anything else from the host would be a
// jump to an arbitrary address.
template <typename Callback, size_t N>
Callback findCallback(int64_t handle, const std::array<Callback, N>& known, const char* answer) {
    if (handle == 0) return nullptr;
    for (Callback callback : known) {
        if (ChorusWrapper::handleOf(callback) == handle) return callback;
    }
    eng::log("ChorusManager: %s with an unknown callback handle %lld is ignored", answer,
             static_cast<long long>(handle));
    return nullptr;
}

ChorusWrapper::TwoTextCallback twoText(int64_t handle, const char* answer) {
    static const std::array<ChorusWrapper::TwoTextCallback, 5> known = {
        ::nativeFBSessionCallback, ::nativeFBUserDetailCallBack, ::nativeRequestSendCallback,
        ::nativeIncomingRequestCallback, ::nativeFBHighScoreCallBack};
    return findCallback(handle, known, answer);
}

ChorusWrapper::OneTextCallback oneText(int64_t handle, const char* answer) {
    static const std::array<ChorusWrapper::OneTextCallback, 3> known = {
        ::nativeFBMessageCallback, ::nativeFBPageLikeCallback, ::nativePostPhotoCallback};
    return findCallback(handle, known, answer);
}

ChorusWrapper::ReceivedRequestCallback received(int64_t handle, const char* answer) {
    static const std::array<ChorusWrapper::ReceivedRequestCallback, 1> known = {
        ::nativeRequestReceiveCallback};
    return findCallback(handle, known, answer);
}

// A text as the callbacks get it: valid UTF-8 without embedded NULs cutting it short unseen.
std::string safeText(std::string_view text, const char* answer) {
    bool repaired = false;
    std::string out = repairedUtf8(text, &repaired);
    if (out.find('\0') != std::string::npos) {
        eng::log("ChorusManager: %s carried a NUL character; the text ends there", answer);
        out.resize(out.find('\0'));
    }
    if (repaired) eng::log("ChorusManager: %s carried invalid UTF-8; bad bytes were replaced", answer);
    return out;
}

size_t sequenceLength(std::string_view text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) return 1;
    if (lead < 0xc2 || lead > 0xf4) return 0;
    const size_t length = lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return 0;
    }
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (lead == 0xe0 && second < 0xa0) return 0;  // overlong
    if (lead == 0xed && second >= 0xa0) return 0; // surrogate
    if (lead == 0xf0 && second < 0x90) return 0;  // overlong
    if (lead == 0xf4 && second >= 0x90) return 0; // beyond U+10FFFF
    return length;
}

} // namespace

std::string repairedUtf8(std::string_view text, bool* repaired) {
    std::string out;
    out.reserve(text.size());
    bool changed = false;
    for (size_t i = 0; i < text.size();) {
        const size_t length = sequenceLength(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            changed = true;
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    if (repaired) *repaired = changed;
    return out;
}

void nativeFBSessionCallback(int64_t handle, int status, std::string_view message, std::string_view userId) {
    constexpr const char* answer = "nativeFBSessionCallback";
    if (auto callback = twoText(handle, answer))
        callback(status, safeText(message, answer).c_str(), safeText(userId, answer).c_str());
}

void nativeFBUserDetailsCallback(int64_t handle, int status, std::string_view message,
                                 std::string_view record) {
    constexpr const char* answer = "nativeFBUserDetailsCallback";
    if (auto callback = twoText(handle, answer))
        callback(status, safeText(message, answer).c_str(), safeText(record, answer).c_str());
}

void nativeRequestSentCallback(int64_t handle, int status, std::string_view message,
                               std::string_view recipientIds) {
    constexpr const char* answer = "nativeRequestSentCallback";
    if (auto callback = twoText(handle, answer))
        callback(status, safeText(message, answer).c_str(), safeText(recipientIds, answer).c_str());
}

void nativeIncomingRequestCallback(int64_t handle, int status, std::string_view requestIds,
                                   std::string_view message) {
    constexpr const char* answer = "nativeIncomingRequestCallback";
    if (auto callback = twoText(handle, answer))
        callback(status, safeText(requestIds, answer).c_str(), safeText(message, answer).c_str());
}

void nativeFacebookRequestReceived(int64_t handle, int status, std::string_view requestId,
                                   std::string_view message, std::string_view senderId,
                                   std::string_view senderName, std::string_view receiverId,
                                   std::string_view data, std::string_view spare) {
    constexpr const char* answer = "nativeFacebookRequestReceived";
    if (auto callback = received(handle, answer))
        callback(status, safeText(requestId, answer).c_str(), safeText(message, answer).c_str(),
                 safeText(senderId, answer).c_str(), safeText(senderName, answer).c_str(),
                 safeText(receiverId, answer).c_str(), safeText(data, answer).c_str(),
                 safeText(spare, answer).c_str());
}

void nativeFBMessageCallback(int64_t handle, int status, std::string_view message) {
    constexpr const char* answer = "nativeFBMessageCallback";
    if (auto callback = oneText(handle, answer)) callback(status, safeText(message, answer).c_str());
}

void nativeFBHighScoreCallback(int64_t handle, int status, std::string_view message,
                               std::string_view friendList) {
    constexpr const char* answer = "nativeFBHighScoreCallback";
    if (auto callback = twoText(handle, answer))
        callback(status, safeText(message, answer).c_str(), safeText(friendList, answer).c_str());
}

void nativeFBPageLikeCallback(int64_t handle, int status, std::string_view message) {
    constexpr const char* answer = "nativeFBPageLikeCallback";
    if (auto callback = oneText(handle, answer)) callback(status, safeText(message, answer).c_str());
}

void nativePhotoPostCallback(int64_t handle, int status, std::string_view message) {
    constexpr const char* answer = "nativePhotoPostCallback";
    if (auto callback = oneText(handle, answer)) callback(status, safeText(message, answer).c_str());
}

} // namespace chorus_answers
