// A developer's view of where a window's memory goes: with LUMORA_REPORT_MEMORY set, the host
// samples its resident size after every frame and, at exit, prints on stderr what was alive at the
// highest sample: every texture with its size, whether its pixels are still on the CPU side and
// whether a renderer holds an upload of it, and the heap's own figures. LUMORA_REPORT_MEMORY_STEPS
// also prints each rise of a megabyte or more as it happens (and a frame whose highest point lay a
// megabyte above where it ended); LUMORA_REPORT_MEMORY_MAPS adds the
// resident size of each mapping (shared library, heap, anonymous) at the highest sample.
#pragma once

#include <string>
#include <vector>

namespace desktop {

class MemoryReport {
  public:
    /// Active only when LUMORA_REPORT_MEMORY is set.
    MemoryReport();
    ~MemoryReport();
    MemoryReport(const MemoryReport&) = delete;
    MemoryReport& operator=(const MemoryReport&) = delete;

    bool active() const { return active_; }
    /// After a frame: keeps an inventory when the resident size is the highest seen so far.
    void sample(const std::string& scene);

  private:
    bool active_ = false;
    long peakKb_ = 0;
    long highestKb_ = 0; // VmHWM: also what a frame reached inside itself
    long frames_ = 0;
    std::string peakScene_;
    std::vector<std::string> peakLines_;
    std::vector<std::string> sceneLines_; // highest resident size seen in each scene, in order
};

} // namespace desktop
