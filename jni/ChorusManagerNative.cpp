// Keeps the social host's exported answers in liblumora.so. They are defined with the game
// (Classes/social/ChorusManagerExports.cpp) so that in-process hosts link the same code; the
// linker takes a member of the game's archive only when something refers to it, and the JVM
// looks them up by name, so this table refers to each.
#include "social/ChorusManagerExports.h"

namespace {

[[gnu::used]] const void* const kChorusManagerExports[] = {
    reinterpret_cast<const void*>(&Java_com_velmark_chorus_ChorusManager_nativeFBSessionCallback),
    reinterpret_cast<const void*>(&Java_com_velmark_chorus_ChorusManager_nativeFBUserDetailsCallback),
    reinterpret_cast<const void*>(&Java_com_velmark_chorus_ChorusManager_nativeRequestSentCallback),
    reinterpret_cast<const void*>(&Java_com_velmark_chorus_ChorusManager_nativeIncomingRequestCallback),
    reinterpret_cast<const void*>(&Java_com_velmark_chorus_ChorusManager_nativeFacebookRequestReceived),
    reinterpret_cast<const void*>(&Java_com_velmark_chorus_ChorusManager_nativeFBMessageCallback),
    reinterpret_cast<const void*>(&Java_com_velmark_chorus_ChorusManager_nativeFBHighScoreCallback),
    reinterpret_cast<const void*>(&Java_com_velmark_chorus_ChorusManager_nativeFBPageLikeCallback),
    reinterpret_cast<const void*>(&Java_com_velmark_chorus_ChorusManager_nativePhotoPostCallback),
};

} // namespace
