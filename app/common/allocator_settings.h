#pragma once

namespace Velmora::app {

// Sets the C library's allocator up for the game, before any thread starts. A no-op where
// the allocator is not glibc's.
void tuneAllocator();

} // namespace Velmora::app
