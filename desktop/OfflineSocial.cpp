// The offline social manager: logins are refused through the library's own session answer.
#include "desktop/OfflineSocial.h"

#include "engine/host/NativeBridge.h"
#include "engine/io/Log.h"
#include "social/ChorusManagerAnswers.h"

namespace desktop {

// The login handler captures `this`, so the manager must stay alive for as long as the registry
// can call it.
void OfflineSocialManager::registerIn(eng::HostRegistry& registry) {
    using eng::NativeArg;
    // One handler serves both queries, since "no session" and "no network" are the same false.
    const auto no = [](const std::vector<NativeArg>&) { return NativeArg(false); };
    registry.registerMethod(kClassPath, chorus_host::kIsFacebookSessionActive.name,
                            chorus_host::kIsFacebookSessionActive.signature, no);
    registry.registerMethod(kClassPath, chorus_host::kAndroidNetworkStatus.name,
                            chorus_host::kAndroidNetworkStatus.signature, no);
    registry.registerMethod(
        kClassPath, chorus_host::kLoginFacebook.name, chorus_host::kLoginFacebook.signature,
        [this](const std::vector<NativeArg>& args) {
            ++logins_;
            eng::log("social: login refused: %s", kUnavailableMessage);
            // The first argument identifies the login being answered; a call without arguments is
            // answered with handle 0.
            const int64_t handle = args.empty() ? 0 : args[0].asLong();
            // The failure is delivered before the handler returns, so the caller must be ready for
            // its answer while still inside the login call.
            chorus_answers::nativeFBSessionCallback(handle, kLoginFailedStatus, kUnavailableMessage, "");
            return NativeArg();
        });
}

} // namespace desktop
