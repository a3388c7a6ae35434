// The nine native methods of com.velmark.chorus.ChorusManager, exported from liblumora.so for
// the host's answers. Each takes the callback handle it was given, a status and its texts, and
// passes them on to chorus_answers (ChorusManagerAnswers.h). Main thread only.
#pragma once

#include <jni.h>

extern "C" {

// Declares the entry points the JVM can find by symbol name, which spells out package, class and
// method; C linkage keeps C++ from altering that name. The unnamed jclass parameter marks them as
// static methods on the Java side. After handle and status, five take two texts, three take a
// message alone and one takes seven texts. The handle is a jlong, wide enough for a function
// address on 32-bit and 64-bit devices alike.
JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusManager_nativeFBSessionCallback(
    JNIEnv* env, jclass, jlong handle, jint status, jstring message, jstring userId);
JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusManager_nativeFBUserDetailsCallback(
    JNIEnv* env, jclass, jlong handle, jint status, jstring message, jstring record);
JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusManager_nativeRequestSentCallback(
    JNIEnv* env, jclass, jlong handle, jint status, jstring message, jstring recipientIds);
// Ids first, message second: the reverse of the message-first order in the other two-text answers.
JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusManager_nativeIncomingRequestCallback(
    JNIEnv* env, jclass, jlong handle, jint status, jstring requestIds, jstring message);
// The symbol name carries no parameter types, so this list has to match the Java declaration by
// hand. A parameter added or moved on one side alone would still link, and the arguments would
// then be read wrongly.
JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusManager_nativeFacebookRequestReceived(
    JNIEnv* env, jclass, jlong handle, jint status, jstring requestId, jstring message, jstring senderId,
    jstring senderName, jstring receiverId, jstring data, jstring spare);
JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusManager_nativeFBMessageCallback(JNIEnv* env, jclass,
                                                                                     jlong handle,
                                                                                     jint status,
                                                                                     jstring message);
JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusManager_nativeFBHighScoreCallback(
    JNIEnv* env, jclass, jlong handle, jint status, jstring message, jstring friendList);
JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusManager_nativeFBPageLikeCallback(JNIEnv* env, jclass,
                                                                                      jlong handle,
                                                                                      jint status,
                                                                                      jstring message);
JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusManager_nativePhotoPostCallback(JNIEnv* env, jclass,
                                                                                     jlong handle,
                                                                                     jint status,
                                                                                     jstring message);
}
