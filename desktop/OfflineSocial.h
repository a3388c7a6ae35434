// The desktop's social manager until a real provider is configured: no session, and every login
// answered with a failure. Its answers go through a hook the social bridge can wire to its
// native answer entry; until then they are logged.
#pragma once

#include "social/SocialCallbackManager.h"

#include <cstdint>
#include <functional>
#include <string>

namespace eng {
class HostRegistry;
}

namespace desktop {

class OfflineSocialManager {
  public:
    static constexpr const char* kClassPath = "com/velmark/game/lumora/social/SocialManager";
    /// login(callback handle, allow interaction)
    static constexpr const char* kLoginSignature = "(JZ)V";
    static constexpr const char* kIsSessionOpenSignature = "()Z";
    static constexpr const char* kUnavailableMessage = SocialCallbackManager::kNotAvailableMessage;
    /// The session callback's status for a failed login.
    static constexpr int kLoginFailedStatus = 5;

    using LoginAnswer = std::function<void(int64_t handle, int status, const std::string& message,
                                           const std::string& userId)>;

    /// Replaces where login answers go (default: a log line).
    void setLoginAnswer(LoginAnswer answer) { answer_ = std::move(answer); }
    /// Provides login and isSessionOpen in the registry.
    void registerIn(eng::HostRegistry& registry);

    int loginCount() const { return logins_; }

  private:
    LoginAnswer answer_;
    int logins_ = 0;
};

} // namespace desktop
