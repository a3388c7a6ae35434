// Where the desktop host keeps and finds things: the writable data directory (settings, picture
// cache) and the resource search paths. Reads the environment and /proc; touches no file.
#pragma once

#include <string>
#include <vector>

namespace desktop {

/// "$XDG_DATA_HOME/lumora" when XDG_DATA_HOME is an absolute path, else "$HOME/.local/share/lumora";
/// empty when neither variable helps.
std::string dataDirectory();

/// The directory of the running executable (empty when /proc does not say).
std::string executableDirectory();

/// Resource directories in lookup order: `extraDir` (when given), "<exe dir>/resources" and the
/// source tree's resources, keeping only those that exist (the extra one is kept regardless, so a
/// typo shows up as missing files rather than silently using the bundled set).
std::vector<std::string> resourceSearchPaths(const std::string& extraDir, const std::string& exeDir,
                                             const std::string& sourceDir);

} // namespace desktop
