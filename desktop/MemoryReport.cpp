// Samples of the resident size and the texture inventory at the highest one.
#include "desktop/MemoryReport.h"

#include "engine/core/Texture.h"

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace desktop {
namespace {

// "VmRSS:" (resident now) or "VmHWM:" (the highest resident size so far) from /proc/self/status.
long statusKb(const std::string& wanted) {
    // Returns kilobytes, or 0 when the file cannot be opened or the key is not in it.
    std::ifstream status("/proc/self/status");
    std::string key;
    // The first word of each line is its key. Skipping to the newline after a mismatch makes the
    // next read start at the following key.
    while (status >> key) {
        if (key == wanted) {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

double megabytes(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

} // namespace

// Only the variable's presence counts, so an empty value also switches the report on.
MemoryReport::MemoryReport() : active_(std::getenv("LUMORA_REPORT_MEMORY") != nullptr) {}

// The report is printed when the object is destroyed, so its lifetime has to span all the frames
// it should cover.
MemoryReport::~MemoryReport() {
    if (!active_) return;
    std::fprintf(stderr, "memory: highest resident size of the run so far %.1f MB (VmHWM)\n",
                 statusKb("VmHWM:") / 1024.0);
    std::fprintf(stderr, "memory: highest resident size per scene:\n");
    for (const std::string& line : sceneLines_)
        std::fprintf(stderr, "  %s\n", line.c_str());
    std::fprintf(stderr, "memory: at the highest sample, %.1f MB (%s):\n", peakKb_ / 1024.0,
                 peakScene_.c_str());
    for (const std::string& line : peakLines_)
        std::fprintf(stderr, "  %s\n", line.c_str());
}

void MemoryReport::sample(const std::string& scene) {
    if (!active_) return;
    ++frames_;
    // VmRSS is the size after the frame. VmHWM also includes what was taken and given back within
    // it.
    const long kb = statusKb("VmRSS:");
    const long highest = statusKb("VmHWM:");
    // Reports memory that a frame took and released again: the high-water mark rose by more than
    // 1024 kB since the last sample and lies more than 1024 kB above the present size. With
    // highestKb_ 100000, highest 103000 and kb 101000 it prints 100.6 MB and 98.6 MB.
    if (highest > highestKb_ + 1024 && highest > kb + 1024 && std::getenv("LUMORA_REPORT_MEMORY_STEPS"))
        std::fprintf(stderr, "memory: %.1f MB at the highest inside frame %ld in %s (%.1f MB after it)\n",
                     highest / 1024.0, frames_, scene.c_str(), kb / 1024.0);
    // Updated only after the check above, which needs the previous sample's value.
    highestKb_ = std::max(highestKb_, highest);
    char line[256];
    std::snprintf(line, sizeof line, "%-12s %.1f MB", scene.c_str(), kb / 1024.0);
    // The scene name is padded to 12 characters, and that column identifies the scene. Only the
    // last line is compared, so returning to an earlier scene starts a new line and the list
    // follows the order of play.
    if (sceneLines_.empty() || sceneLines_.back().compare(0, 12, line, 12) != 0) {
        sceneLines_.emplace_back(line);
    } else if (kb / 1024.0 > std::strtod(sceneLines_.back().c_str() + 12, nullptr)) {
        sceneLines_.back() = line;
    }
    // Everything below runs only at a new peak, which spares ordinary frames the texture walk and
    // replaces the older inventory completely.
    if (kb <= peakKb_) return;
    if (kb > peakKb_ + 1024 && std::getenv("LUMORA_REPORT_MEMORY_STEPS"))
        std::fprintf(stderr, "memory: %.1f MB in %s (frame %ld)\n", kb / 1024.0, scene.c_str(), frames_);
    peakKb_ = kb;
    peakScene_ = scene;
    peakLines_.clear();
    struct Row {
        std::string name;
        int width, height;
        size_t cpuBytes;
        bool uploaded;
        size_t uploadBytes; // what the renderer reports, else a full RGBA copy
    };
    std::vector<Row> rows;
    eng::Texture::forEachLive([&](eng::Texture& texture) {
        // CPU bytes come from the full image if it still has pixels, else from the reduced copy,
        // else they are 0. Without a renderer figure the upload is taken as four bytes per pixel:
        // 512x256 gives 524288 bytes, or 0.50 MB.
        rows.push_back({texture.name(), texture.pixelWidth(), texture.pixelHeight(),
                        texture.hasPixels()     ? texture.image().pixels().size()
                        : texture.reducedCopy() ? texture.reducedCopy()->pixels().size()
                                                : 0,
                        texture.rendererHandle != nullptr,
                        texture.rendererBytes > 0 ? texture.rendererBytes
                                                  : 4u * static_cast<size_t>(texture.pixelWidth()) *
                                                        static_cast<size_t>(texture.pixelHeight())});
    });
    // Sorting by name keeps two reports easy to compare, whatever order the textures are visited
    // in.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.name < b.name; });
    double cpu = 0, uploaded = 0;
    for (const Row& row : rows) {
        const double rgba = static_cast<double>(row.uploadBytes);
        cpu += static_cast<double>(row.cpuBytes);
        // CPU bytes are summed for every row, but upload bytes only where a renderer handle
        // exists.
        if (row.uploaded) uploaded += rgba;
        std::snprintf(line, sizeof line, "%-28s %4dx%-4d cpu %5.2f MB  %s", row.name.c_str(), row.width,
                      row.height, megabytes(static_cast<double>(row.cpuBytes)),
                      row.uploaded ? "uploaded (RGBA " : "not drawn");
        // Copied into a string because the same buffer is reused for the upload figure.
        std::string text = line;
        if (row.uploaded) {
            std::snprintf(line, sizeof line, "%.2f MB)", megabytes(rgba));
            text += line;
        }
        peakLines_.push_back(text);
    }
    // In glibc's figures, uordblks is the allocated space, arena the heap obtained without mmap,
    // and hblkhd the bytes in separately mapped blocks.
    const struct mallinfo2 heap = mallinfo2();
    std::snprintf(line, sizeof line,
                  "%zu textures: CPU pixels %.1f MB, uploads %.1f MB (RGBA); heap in use %.1f MB of %.1f MB "
                  "(+ %.1f MB mapped)",
                  rows.size(), megabytes(cpu), megabytes(uploaded),
                  megabytes(static_cast<double>(heap.uordblks)), megabytes(static_cast<double>(heap.arena)),
                  megabytes(static_cast<double>(heap.hblkhd)));
    // The totals are known only after the loop, yet they should head the list.
    peakLines_.insert(peakLines_.begin(), line);
    if (std::getenv("LUMORA_REPORT_MEMORY_MAPS")) {
        std::ifstream maps("/proc/self/smaps");
        std::string text, current;
        std::map<std::string, long> byName;
        while (std::getline(maps, text)) {
            // Recognises the header line of a mapping, such as "7f00-7f10 r-xp 00000000 08:01 12
            // /lib/x". An address has at most 16 hex digits, so the dash lies before index 17, and
            // the first colon, in the device field, comes later. An attribute line like
            // "AnonHugePages:" also starts with a hex digit but has no dash.
            if (!text.empty() && std::isxdigit(static_cast<unsigned char>(text[0])) && text.find('-') < 17 &&
                text.find(':') > 17) {
                std::istringstream fields(text);
                std::string range, perms, offset, dev, inode, name;
                fields >> range >> perms >> offset >> dev >> inode;
                // The name is read as the rest of the line so that blanks inside a path survive.
                std::getline(fields, name);
                name.erase(0, name.find_first_not_of(' '));
                // Unnamed mappings are grouped by their permissions.
                current = name.empty() ? "[anon " + perms + "]" : name;
            } else if (text.rfind("Rss:", 0) == 0) {
                // Mappings with the same name, such as the segments of one library, add up to one
                // figure. The number is in kB, and strtol stops before the unit.
                byName[current] += std::strtol(text.c_str() + 4, nullptr, 10);
            }
        }
        // Leaves out groups below 512 kB. The division drops the fraction, so 1536 kB prints as 1
        // MB.
        for (const auto& [name, rss] : byName)
            if (rss >= 512) peakLines_.push_back("map " + std::to_string(rss / 1024) + " MB " + name);
    }
}

} // namespace desktop
