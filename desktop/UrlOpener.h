// Opens web addresses in the user's browser by starting `xdg-open` directly (posix_spawnp, no
// shell), so an address can never become a command. Only http:// and https:// addresses go out.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace desktop {

/// True for an http:// or https:// address with a host and no spaces or control characters.
bool isOpenableUrl(const std::string& url);

/// True when an address holds a space or a control character: written into a command line or a
/// request line, such a character would end it or start something of its own.
bool hasSpaceOrControl(const std::string& url);

/// What a log line may show of an address: its scheme and host ("https://example.com"), never
/// the path, query or fragment (tokens and ids travel there) nor a user name or password.
std::string urlForLog(const std::string& url);

class UrlOpener {
  public:
    /// `program` is looked up on PATH; tests pass a stand-in.
    explicit UrlOpener(std::string program = "xdg-open");
    ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    /// Starts the program with the address as its only argument; false + log line when the
    /// address is refused or the program cannot be started.
    bool open(const std::string& url);
    /// Collects children that have finished (no zombies); never blocks.
    void reapFinished();
    /// Waits for every child started so far (tests).
    void waitAll();

  private:
    std::string program_;
    std::vector<pid_t> children_;
};

} // namespace desktop
