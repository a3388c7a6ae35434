// The desktop host's social manager as the host loop starts it: the server-backed ChorusManager
// (answering through the game's own answer entries), or, with "--server off", the offline one.
// Also points the game's picture endpoint and leaderboard at the same server, unless the
// environment already names others.
#pragma once

#include "desktop/OfflineSocial.h"
#include "desktop/social/ChorusManager.h"
#include "desktop/social/GameChorusAnswers.h"

#include <memory>

namespace desktop {

class SocialHost {
  public:
    /// Resolves the settings and registers the chosen manager; `opener` null: pages are logged.
    SocialHost(const SocialChoices& choices, eng::Settings& settings, UrlOpener* opener);
    /// Withdraws the manager from the registry.
    ~SocialHost();
    SocialHost(const SocialHost&) = delete;
    SocialHost& operator=(const SocialHost&) = delete;

    /// The server-backed manager, or null when playing offline.
    ChorusManager* manager() { return manager_.get(); }

  private:
    GameChorusAnswers answers_;
    std::unique_ptr<ChorusManager> manager_;
    std::unique_ptr<OfflineSocialManager> offline_;
};

} // namespace desktop
