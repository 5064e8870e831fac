#include "engine/core/memory.h"

#include <malloc.h>

namespace soma::memory {

namespace {

// Blocks from this size up are mapped each on its own, and unmapped as soon as they are freed. Left alone, the
// allocator raises this bound whenever such a block is freed, up to 32 MiB, and its bound for trimming a heap with it:
// after the first model had been read, the large buffers of every later load (a package's bytes, the arrays of a big
// mesh, the copies made for the graphics card) came from the heaps and stayed there.
constexpr int kMappedBlockSize = 256 * 1024;

// Without a graphics card, the driver takes megabytes of working memory for each picture and frees them again. The
// allocator would hand them back to the system each time, and every page would fault in anew in the next picture:
// that was up to half of a moving frame's time on the main thread. Free memory up to this much at the top of a heap
// stays with the process, until ReleaseFreedMemory hands back all of it.
constexpr int kKeptFreeMemory = 64 << 20;

// The address sanitizer's allocator serves the program in the place of the C library's, whose heaps a trim would then
// walk for nothing, and not safely: it read through a null pointer while other threads were loading.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizedAllocator = true;
#else
constexpr bool kSanitizedAllocator = false;
#endif
#else
constexpr bool kSanitizedAllocator = false;
#endif

} // namespace

void ConfigureAllocator() {
#ifdef __GLIBC__
    [[maybe_unused]] static const bool configured =
        mallopt(M_MMAP_THRESHOLD, kMappedBlockSize) == 1 && mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory) == 1;
#endif
}

void ReleaseFreedMemory() {
#ifdef __GLIBC__
    if (!kSanitizedAllocator)
        malloc_trim(0);
#endif
}

} // namespace soma::memory
