// The desktop's social manager while no social-network provider is configured: it provides
// com/velmark/chorus/ChorusManager in the in-process host registry with no session, no network,
// and every login answered at once with a failure and "Social network is not available on this
// device.". Methods it leaves out are skipped by the library like any missing host method.
#pragma once

#include "social/ChorusHostContract.h"
#include "social/SocialCallbackManager.h"

namespace eng {
class HostRegistry;
}

namespace desktop {

class OfflineSocialManager {
  public:
    static constexpr const char* kClassPath = chorus_host::kClassPath;
    static constexpr const char* kUnavailableMessage = SocialCallbackManager::kNotAvailableMessage;
    /// The session status a refused login is answered with.
    static constexpr int kLoginFailedStatus = chorus_host::SESSION_LOGIN_FAILED;

    /// Provides isFacebookSessionActive, loginFacebook and androidNetworkStatus in the registry.
    void registerIn(eng::HostRegistry& registry);

    int loginCount() const { return logins_; }

  private:
    int logins_ = 0;
};

} // namespace desktop
