// Data directory and resource search paths of the desktop host.
#include "desktop/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace desktop {

std::string dataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid for XDG variables and would make the store depend on the cwd.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/lumora";
    // HOME has to be absolute for the same reason. If neither variable qualifies, the caller gets
    // an empty string and must handle having no data directory.
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/lumora";
    return {};
}

std::string executableDirectory() {
    std::error_code error;
    // On Linux this link points to the running binary, so the result does not depend on the
    // working directory or on argv[0].
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return exe.parent_path().string();
}

std::vector<std::string> resourceSearchPaths(const std::string& extraDir, const std::string& exeDir,
                                             const std::string& sourceDir) {
    std::vector<std::string> paths;
    if (!extraDir.empty()) {
        std::error_code error;
        // Made absolute so that a later change of working directory does not redirect it; if that
        // fails, the path is kept as typed.
        const auto absolute = std::filesystem::absolute(extraDir, error);
        paths.push_back(error ? extraDir : absolute.lexically_normal().string());
    }
    for (const std::string& base : {exeDir, sourceDir}) {
        if (base.empty()) continue;
        const std::string dir = base + "/resources";
        std::error_code error;
        // With an error code, a missing directory yields false rather than an exception.
        if (!std::filesystem::is_directory(dir, error)) continue;
        // equivalent compares the directories themselves, so a symlink or another spelling of a
        // listed path is not added twice. If a listed path does not exist, the comparison yields
        // false and `dir` is kept.
        bool seen = false;
        for (const auto& p : paths)
            seen = seen || std::filesystem::equivalent(p, dir, error);
        if (!seen) paths.push_back(dir);
    }
    return paths;
}

} // namespace desktop
