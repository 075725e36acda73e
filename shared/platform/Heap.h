// The process heap as the operating system sees it.
#pragma once

/// Gives the free pages of every heap arena back to the operating system. The allocator keeps freed
/// memory for reuse; after a burst of short-lived allocations that memory stays resident otherwise.
/// Main thread; it walks every arena under that arena's lock, so it costs a few milliseconds on a
/// large heap.
void PlatformReleaseFreeHeap();

/// Tunes the allocator for the server's traffic: many small blocks allocated by one thread and freed by
/// another, between larger ones. glibc keeps small freed blocks unmerged in per-size caches and merges
/// all of them before each larger request; with thousands of sends a frame that merging alone took
/// about a tenth of the main thread. Without those caches a freed block is merged when it is freed.
/// Once, at start-up, before any other thread runs.
void PlatformTuneHeap();
