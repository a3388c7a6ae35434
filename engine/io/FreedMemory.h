// Hands memory the process has freed back to the system. The C library keeps freed blocks inside
// its heaps for reuse, so megabytes of decoded pictures freed after their upload, or with the scene
// that drew them, still count as resident until something gives them back.
#pragma once

#include <cstddef>

namespace eng {

class FreedMemory {
  public:
    /// After a frame: gives freed memory back when the decoded pictures alive have shrunk by at
    /// least `threshold` bytes since their highest level after the last return, or when
    /// `sceneChanged` (the old scene's pictures and uploads went with it). True when it did.
    bool afterFrame(bool sceneChanged, size_t threshold = kDefaultThreshold);

    static constexpr size_t kDefaultThreshold = size_t(1) << 20;

  private:
    size_t highest_ = 0;
};

/// Returns the free pages of every heap to the system now (a no-op where the C library cannot).
void returnFreedMemory();

/// Gives the whole memory pages inside [data, data + bytes) back to the system now while the block
/// stays allocated (what was in them reads as zeros afterwards): for a big block whose first part
/// has been read for the last time before the whole of it can be freed. False, changing nothing,
/// where the system cannot.
bool returnPagesOf(void* data, size_t bytes);

/// From now on blocks of a quarter megabyte or more (pictures, their files, the GL driver's copies)
/// get their own mapping, which goes back to the system the moment it is freed, instead of the
/// C library raising that size as big blocks come and go and keeping them inside its heaps (where
/// a picture decoded on the loader's thread and freed after its upload cannot even serve the
/// main thread's next one).
void returnLargeBlocksWhenFreed();

} // namespace eng
