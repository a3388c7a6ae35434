// Resource lookup through search paths, the writable directory and crash-safe file writes.
// Resource names come from data files, so lookups refuse names that climb out of the search
// paths ("..") and absolute paths outside the search paths and the writable directory, and
// links whose target lies outside them.
// Main thread, or any thread once the search paths are set up (lookups only read them).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class FileUtils {
  public:
    /// The process-wide instance.
    static FileUtils& instance();

    /// Adds a directory to search for resources; `front` puts (or moves) it before the others.
    void addSearchPath(const std::string& dir, bool front = false);
    /// Replaces every search path.
    void setSearchPaths(std::vector<std::string> dirs);
    /// The search paths in lookup order.
    std::vector<std::string> searchPaths() const;

    /// The full path of an existing regular file, or empty when it is missing or refused.
    std::string fullPathForFilename(const std::string& name) const;
    /// True when fullPathForFilename finds the file.
    bool isFileExist(const std::string& name) const;
    /// The bytes of a file found like fullPathForFilename; nullopt when missing or unreadable.
    std::optional<std::string> readFile(const std::string& name) const;
    /// The bytes of a file at a path the program chose itself (not a resource name).
    static std::optional<std::string> readFileAtPath(const std::string& path);

    /// Why a bounded read failed: nothing there, not a regular file, over the cap, an I/O error.
    enum class ReadProblem { None, Missing, NotRegular, TooLarge, Unreadable };
    /// The bytes of a regular file of at most `maxBytes`, opened without blocking (a FIFO or a
    /// device in its place is refused, not waited on or read forever); `problem` says why not.
    static std::optional<std::string> readRegularFile(const std::string& path, size_t maxBytes,
                                                      ReadProblem& problem);
    /// True when nothing is at `path` or it is a regular file (not a link, device or FIFO):
    /// what a write that replaces the file may stand on.
    static bool isRegularFileOrMissing(const std::string& path);

    /// Where the program may write (no trailing slash); the working directory until set.
    std::string writableDirectory() const;
    /// Sets the writable directory, creating it when missing; false + log line on failure.
    bool setWritableDirectory(const std::string& dir);

    /// Writes a temporary file next to `path`, syncs it and renames it over `path`, so readers
    /// see the old or the new content, never a part; false + log line on failure.
    static bool writeFileAtomically(const std::string& path, std::string_view bytes);
    /// Deletes temporaries of writes to `path` that a crash interrupted (call before the first
    /// write of a process; a write in progress elsewhere would lose its temporary).
    static void removeInterruptedWrites(const std::string& path);

    /// A file name made from outside text (an id): letters, digits, '_', '-' and '.' are kept,
    /// every other byte becomes '_', leading dots become '_'; empty text gives "_".
    static std::string sanitizeFileName(std::string_view text);

  private:
    FileUtils() = default;
    bool isInsideAllowedRoots(const std::string& absolutePath) const;
    bool resolvesInsideAllowedRoots(const std::filesystem::path& candidate) const;

    std::vector<std::string> searchPaths_;
    std::string writableDirectory_;
};

} // namespace eng
