// The offline social manager stand-in.
#include "desktop/OfflineSocial.h"

#include "engine/host/NativeBridge.h"
#include "engine/io/Log.h"

namespace desktop {

void OfflineSocialManager::registerIn(eng::HostRegistry& registry) {
    registry.registerMethod(kClassPath, "isSessionOpen", kIsSessionOpenSignature,
                            [](const std::vector<eng::NativeArg>&) { return eng::NativeArg(false); });
    registry.registerMethod(kClassPath, "login", kLoginSignature,
                            [this](const std::vector<eng::NativeArg>& args) {
                                ++logins_;
                                const int64_t handle = args.empty() ? 0 : args[0].asLong();
                                if (answer_) {
                                    answer_(handle, kLoginFailedStatus, kUnavailableMessage, "");
                                } else {
                                    eng::log("social: login refused: %s", kUnavailableMessage);
                                }
                                return eng::NativeArg();
                            });
}

} // namespace desktop
