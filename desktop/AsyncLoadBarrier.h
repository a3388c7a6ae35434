// Headless runs advance the virtual clock thousands of times faster than the texture worker
// decodes, so a script's "wait 5" would end long before the game's pictures arrive and the same
// script would see different scenes on different machines. The barrier makes every picture asked
// for during a frame arrive before the next frame: before the next frame it delivers completions
// until the texture cache has none pending. HTTP answers (the social server, the leaderboard,
// profile pictures) are waited for the same way, so a scripted Connect sees the same login on
// any machine. Headless only; a window runs on real time.
#pragma once

namespace desktop {

class AsyncLoadBarrier {
  public:
    /// Marks the end of a frame's requests: the next settle() waits for them.
    void mark() { outstanding_ = true; }
    /// Delivers, on this thread, the completion of every load asked for so far, waiting for the
    /// worker as needed (at most `timeoutSeconds`, then one log line and no more waiting).
    void settle(double timeoutSeconds = 60);

  private:
    bool outstanding_ = false;
    bool broken_ = false;
};

} // namespace desktop
