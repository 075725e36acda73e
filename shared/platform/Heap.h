// The process heap as the operating system sees it.
#pragma once

/// Gives the free pages of every heap arena back to the operating system. The allocator keeps freed
/// memory for reuse; after a burst of short-lived allocations that memory stays resident otherwise.
/// Main thread; it walks every arena under that arena's lock, so it costs a few milliseconds on a
/// large heap.
void PlatformReleaseFreeHeap();
