// FreedMemory: glibc's malloc_trim on a frame that freed pictures.
#include "engine/io/FreedMemory.h"

#include "engine/io/Image.h"

#include <algorithm>
#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace eng {

bool FreedMemory::afterFrame(bool sceneChanged, size_t threshold) {
    const size_t now = Image::decodedBytes();
    // Raising the mark first keeps highest_ - now from wrapping below zero. With the default
    // threshold, a mark of 5 MiB and 4 MiB now alive is a drop of exactly 1 MiB, which is enough.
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

bool returnPagesOf(void* data, size_t bytes) {
#if defined(__linux__)
    static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(data);
    // Rounds inwards, since the pages at either edge may hold other data. With 4096-byte pages,
    // data at 5000 and 10000 bytes, first is 8192 and end is 12288: one page goes.
    const uintptr_t first = (start + page - 1) / page * page;
    const uintptr_t end = (start + bytes) / page * page;
    if (end <= first) return true; // no whole page inside
    return madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED) == 0;
#else
    (void)data;
    (void)bytes;
    return false;
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace eng
