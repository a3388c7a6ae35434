// The exported native answers: Java strings converted to UTF-8, then the in-process answers.
#include "social/ChorusManagerExports.h"

#include "engine/host/NativeBridge.h"
#include "social/ChorusManagerAnswers.h"

namespace {

// Turns answers arriving from Java into calls of the in-process handlers of the same names. Each
// exported method first drops an answer whose handle is 0, then passes handle and status on
// unchanged and converts each jstring through this helper, so the handlers get std::string values
// and never a Java reference. Nothing is kept between calls, and no method relies on another
// having run.
std::string text(JNIEnv* env, jstring value) {
    return eng::jstringToString(env, value);
}

} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusManager_nativeFBSessionCallback(
    JNIEnv* env, jclass, jlong handle, jint status, jstring message, jstring userId) {
    // Handle 0 stands for no callback, so there is nobody to answer. Returning before the
    // conversions also spares the string work; the other exported methods begin with the same
    // test.
    if (handle == 0) return;
    chorus_answers::nativeFBSessionCallback(handle, status, text(env, message), text(env, userId));
}

JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusManager_nativeFBUserDetailsCallback(
    JNIEnv* env, jclass, jlong handle, jint status, jstring message, jstring record) {
    if (handle == 0) return;
    chorus_answers::nativeFBUserDetailsCallback(handle, status, text(env, message), text(env, record));
}

JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusManager_nativeRequestSentCallback(
    JNIEnv* env, jclass, jlong handle, jint status, jstring message, jstring recipientIds) {
    if (handle == 0) return;
    // The recipient ids go on as one text; nothing is split at this level.
    chorus_answers::nativeRequestSentCallback(handle, status, text(env, message), text(env, recipientIds));
}

JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusManager_nativeIncomingRequestCallback(
    JNIEnv* env, jclass, jlong handle, jint status, jstring requestIds, jstring message) {
    if (handle == 0) return;
    // The ids come before the message here, while the request-sent answer has its message first.
    // Both are strings, so a swap would compile unnoticed.
    chorus_answers::nativeIncomingRequestCallback(handle, status, text(env, requestIds), text(env, message));
}

JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusManager_nativeFacebookRequestReceived(
    JNIEnv* env, jclass, jlong handle, jint status, jstring requestId, jstring message, jstring senderId,
    jstring senderName, jstring receiverId, jstring data, jstring spare) {
    if (handle == 0) return;
    // The seven texts keep the order of ChorusWrapper::ReceivedRequestCallback: id, message,
    // sender id, sender name, receiver id, data, spare. They share one type, so only their
    // position tells them apart.
    chorus_answers::nativeFacebookRequestReceived(handle, status, text(env, requestId), text(env, message),
                                                  text(env, senderId), text(env, senderName),
                                                  text(env, receiverId), text(env, data), text(env, spare));
}

JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusManager_nativeFBMessageCallback(JNIEnv* env, jclass,
                                                                                     jlong handle,
                                                                                     jint status,
                                                                                     jstring message) {
    if (handle == 0) return;
    chorus_answers::nativeFBMessageCallback(handle, status, text(env, message));
}

JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusManager_nativeFBHighScoreCallback(
    JNIEnv* env, jclass, jlong handle, jint status, jstring message, jstring friendList) {
    if (handle == 0) return;
    // The friend list also travels whole, as a single text after the message.
    chorus_answers::nativeFBHighScoreCallback(handle, status, text(env, message), text(env, friendList));
}

JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusManager_nativeFBPageLikeCallback(JNIEnv* env, jclass,
                                                                                      jlong handle,
                                                                                      jint status,
                                                                                      jstring message) {
    if (handle == 0) return;
    chorus_answers::nativeFBPageLikeCallback(handle, status, text(env, message));
}

JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusManager_nativePhotoPostCallback(JNIEnv* env, jclass,
                                                                                     jlong handle,
                                                                                     jint status,
                                                                                     jstring message) {
    if (handle == 0) return;
    chorus_answers::nativePhotoPostCallback(handle, status, text(env, message));
}

} // extern "C"
