// FreedMemory: glibc's malloc_trim on a frame that freed pictures.
#include "engine/io/FreedMemory.h"

#include "engine/io/Image.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

bool FreedMemory::afterFrame(bool sceneChanged, size_t threshold) {
    const size_t now = Image::decodedBytes();
    highest_ = std::max(highest_, now);
    if (!sceneChanged && highest_ - now < threshold) return false;
    returnFreedMemory();
    highest_ = now;
    return true;
}

void returnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace eng
