#include "allocator_settings.h"

#include <cstdlib> // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Velmora::app {

void tuneAllocator() {
#if defined(__GLIBC__)
    // By default glibc raises its mmap threshold to the largest block freed so far (up to
    // 32 MB): after the sound synthesis frees its big buffers, every later texture, target
    // and vertex buffer comes from the main heap, whose high-water mark is never given back.
    // A fixed threshold keeps big blocks in their own maps, returned when freed. Fixing it
    // also fixes the trim threshold, so it is raised too: the software rasteriser's per-frame
    // bins (64 KB blocks, a few MB a frame) would otherwise be given back and faulted in
    // again every frame.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
#endif
}

} // namespace Velmora::app
