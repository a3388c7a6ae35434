// Search-path lookup with containment checks, the writable directory, atomic writes.
#include "engine/io/FileUtils.h"

#include "engine/io/Log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {
namespace fs = std::filesystem;
namespace {

// Gives directories one spelling, so that they can be compared as text: with /game as the working
// directory, both "res/" and "./res" become "/game/res". Links are not resolved here.
std::string normalizedDirectory(const std::string& dir) {
    std::error_code error;
    fs::path absolute = fs::absolute(fs::path(dir), error);
    if (error) absolute = fs::path(dir);
    std::string text = absolute.lexically_normal().string();
    // Normalizing keeps a final slash, which would break the separator test in isInside. The size
    // check leaves the root directory "/" whole.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// Compares whole components, so "a..b" passes while "a/../b" is caught.
bool hasParentComponent(const fs::path& path) {
    for (const fs::path& part : path)
        if (part == "..") return true;
    return false;
}

// Follows links, so a link to a regular file passes; where it leads is judged by
// resolvesInsideAllowedRoots. Errors count as "no" instead of throwing.
bool isRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// A plain text comparison: both arguments must already be normalized, and root must have no
// trailing slash. The root directory itself does not count as inside.
bool isInside(const std::string& path, const std::string& root) {
    if (root.empty()) return false;
    if (root == "/") return true;
    // The separator test keeps siblings out: "/game/res2/a" starts with "/game/res", but the next
    // character is '2', not '/'.
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

// Loops because write() may take only part of the bytes. On false, errno still holds the reason,
// which writeFileAtomically logs.
bool writeAll(int fd, std::string_view bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

void FileUtils::addSearchPath(const std::string& dir, bool front) {
    const std::string normalized = normalizedDirectory(dir);
    // A directory appears once; adding it again (to the front) only moves it.
    const auto existing = std::find(searchPaths_.begin(), searchPaths_.end(), normalized);
    if (existing != searchPaths_.end()) {
        // Adding a known directory at the back leaves the order as it is.
        if (!front) return;
        searchPaths_.erase(existing);
    }
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), normalized);
    } else {
        searchPaths_.push_back(normalized);
    }
}

// The order of dirs becomes the lookup order; of duplicates, the first one keeps its place.
void FileUtils::setSearchPaths(std::vector<std::string> dirs) {
    searchPaths_.clear();
    for (const std::string& dir : dirs)
        addSearchPath(dir);
}

std::vector<std::string> FileUtils::searchPaths() const {
    return searchPaths_;
}

// Judges the path by its text alone, before the file system is asked about the file; links are
// left to resolvesInsideAllowedRoots.
bool FileUtils::isInsideAllowedRoots(const std::string& absolutePath) const {
    for (const std::string& root : searchPaths_)
        if (isInside(absolutePath, root)) return true;
    return isInside(absolutePath, normalizedDirectory(writableDirectory()));
}

bool FileUtils::resolvesInsideAllowedRoots(const fs::path& candidate) const {
    // Links inside a search path may point anywhere: the file they lead to must itself lie in
    // a search path or the writable directory (or the working directory when there are none).
    std::error_code error;
    // canonical() follows every link and fails when the file does not exist, so a missing file is
    // refused here.
    const std::string real = fs::canonical(candidate, error).string();
    if (error) return false;
    auto within = [&](const std::string& root) {
        // The root must be resolved as well, because real has no links left: if /data links to
        // /mnt/data, its files resolve to paths under /mnt/data. A root that cannot be resolved
        // contains nothing.
        const fs::path realRoot = fs::canonical(root, error);
        return !error && isInside(real, realRoot.string());
    };
    if (searchPaths_.empty() && within(normalizedDirectory("."))) return true;
    return std::any_of(searchPaths_.begin(), searchPaths_.end(), within) ||
           within(normalizedDirectory(writableDirectory()));
}

// The result is the normalized path as looked up, not the target of a link. An empty string stands
// for every kind of refusal, so callers cannot tell a missing file from a forbidden one.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    // System calls stop at the first NUL, so a name holding one would be checked as one path and
    // opened as another.
    if (name.empty() || name.find('\0') != std::string::npos) return {};
    const fs::path path(name);
    // Must come before lexically_normal(), which folds ".." away and would hide it.
    if (hasParentComponent(path)) return {};
    auto usable = [&](const fs::path& candidate) {
        return isRegularFile(candidate) && resolvesInsideAllowedRoots(candidate);
    };
    if (path.is_absolute()) {
        const std::string normalized = path.lexically_normal().string();
        if (!isInsideAllowedRoots(normalized) || !usable(normalized)) return {};
        return normalized;
    }
    if (searchPaths_.empty()) {
        const fs::path candidate = fs::path(normalizedDirectory(".")) / path;
        return usable(candidate) ? candidate.lexically_normal().string() : std::string();
    }
    // The first root with a usable file wins, which is why adding a path at the front overrides
    // the others. A candidate that is refused does not end the search.
    for (const std::string& root : searchPaths_) {
        const fs::path candidate = (fs::path(root) / path).lexically_normal();
        if (usable(candidate)) return candidate.string();
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::optional<std::string> FileUtils::readFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    return readFileAtPath(path);
}

// Applies no search paths, containment check or size cap; readFile gets here only after
// fullPathForFilename has accepted the name. An empty file gives an empty string, not nullopt.
std::optional<std::string> FileUtils::readFileAtPath(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

std::optional<std::string> FileUtils::readRegularFile(const std::string& path, size_t maxBytes,
                                                      ReadProblem& problem) {
    // O_NONBLOCK so that opening a FIFO does not wait for a writer; the type is checked on the
    // open descriptor, so a swap between the check and the read cannot slip a device in.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        problem = errno == ENOENT ? ReadProblem::Missing : ReadProblem::Unreadable;
        return std::nullopt;
    }
    struct stat info {};
    problem = ReadProblem::None;
    if (::fstat(fd, &info) != 0) {
        problem = ReadProblem::Unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        problem = ReadProblem::NotRegular;
    } else if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        problem = ReadProblem::TooLarge;
    }
    std::string bytes;
    if (problem == ReadProblem::None) {
        // The size was checked against maxBytes above, so the allocation is bounded by the
        // caller's cap.
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        // One byte past the expected size tells a file that grew while being read.
        char probe = 0;
        while (problem == ReadProblem::None) {
            // Once the buffer is full, reads go to probe. For a file of 10 bytes, the first read
            // may fill all 10, and the next one is expected to return 0. An empty file starts with
            // the probe.
            char* into = done < bytes.size() ? bytes.data() + done : &probe;
            const size_t room = done < bytes.size() ? bytes.size() - done : 1;
            const ssize_t n = ::read(fd, into, room);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                problem = ReadProblem::Unreadable;
            } else if (n == 0) {
                // End of file: the cut matters when the file shrank after fstat, for example from
                // 10 bytes to 6.
                bytes.resize(done);
                break;
            } else if (done >= bytes.size()) {
                // A byte arrived in probe, so the file is longer than fstat said. It is refused
                // even if its new size would still fit maxBytes.
                problem = ReadProblem::TooLarge;
            } else {
                done += static_cast<size_t>(n);
            }
        }
    }
    ::close(fd);
    if (problem != ReadProblem::None) return std::nullopt;
    return bytes;
}

bool FileUtils::isRegularFileOrMissing(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a link is judged as a link and gives false. Errors other
    // than a missing entry also give false.
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
    return S_ISREG(info.st_mode);
}

std::string FileUtils::writableDirectory() const {
    if (!writableDirectory_.empty()) return writableDirectory_;
    return normalizedDirectory(".");
}

bool FileUtils::setWritableDirectory(const std::string& dir) {
    const std::string normalized = normalizedDirectory(dir);
    std::error_code error;
    fs::create_directories(normalized, error);
    // Creating a directory that already exists is no error. On failure the previous writable
    // directory stays in force.
    if (error || !fs::is_directory(normalized, error)) {
        log("FileUtils: cannot create the writable directory %s", normalized.c_str());
        return false;
    }
    writableDirectory_ = normalized;
    return true;
}

namespace {

// Temporaries are hidden files next to the target: ".<name>.tmp-<pid>-<n>".
std::string temporaryPrefix(const fs::path& target) {
    return "." + target.filename().string() + ".tmp-";
}

fs::path directoryOf(const fs::path& target) {
    const fs::path dir = target.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

} // namespace

bool FileUtils::writeFileAtomically(const std::string& path, std::string_view bytes) {
    // Together with the process id, the counter gives each call its own temporary name, even when
    // threads write the same target at once.
    static std::atomic<unsigned> counter{0};
    const fs::path target(path);
    const fs::path dir = directoryOf(target);
    // The temporary shares the target's directory because rename() replaces a file in one step
    // only within a single file system.
    const fs::path temporary = dir / (temporaryPrefix(target) + std::to_string(::getpid()) + "-" +
                                      std::to_string(counter.fetch_add(1)));

    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("FileUtils: cannot write %s (%s)", path.c_str(), std::strerror(errno));
        return false;
    }
    int failure = 0;
    // The data must be on disk before the rename, or a crash could leave the new name pointing at
    // incomplete content.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) failure = errno;
    // The first error is kept, so that a later close() does not hide why the write failed.
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) failure = errno;
    if (failure != 0) {
        log("FileUtils: cannot write %s (%s)", path.c_str(), std::strerror(failure));
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself must reach the disk, or a power cut could bring back the old file.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

void FileUtils::removeInterruptedWrites(const std::string& path) {
    const fs::path target(path);
    const std::string prefix = temporaryPrefix(target);
    std::error_code error;
    // For "save/game.json" this matches names such as ".game.json.tmp-812-0" in "save", whatever
    // process made them. A directory that cannot be opened ends the loop at once.
    for (fs::directory_iterator it(directoryOf(target), error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().rfind(prefix, 0) == 0) fs::remove(it->path(), error);
}

std::string FileUtils::sanitizeFileName(std::string_view text) {
    std::string name;
    name.reserve(text.size());
    for (const char c : text) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '_' || c == '-' || c == '.';
        name += kept ? c : '_';
    }
    // Stops at the first character that is not a dot, so inner dots survive: "../a b" first
    // becomes ".._a_b" and then "___a_b". The result can therefore never be "." or "..".
    for (char& c : name) {
        if (c != '.') break;
        c = '_';
    }
    if (name.empty()) name = "_";
    return name;
}

} // namespace eng
