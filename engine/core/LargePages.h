#pragma once
#include <cstddef>

// The main heap backed by 2 MB pages where the system allows it. A battle's objects are spread
// over tens of megabytes: with 4 KB pages most of their loads also miss the TLB, and on a busy
// machine each of those misses walks page tables that are out of the cache as well.
//
// Only the benchmarks turn it on: the game keeps the allocator's defaults, so a phone gets back the
// memory it wants; short runs (the tests) keep small pages, for a fault on a large page clears 2 MB. The environment
// variable "ARPG_SMALL_PAGES" keeps small pages anyway (to compare the two). Builds with
// sanitizers, which own the heap, and systems without transparent large pages keep them too.
namespace engine::LargePages {

// Once per process: lets the heap grow in steps of many large pages, grows it once now and
// advises the kernel to back it with large pages.
void Enable();
// Advises what the heap grew by since the last call; a comparison when it did not grow. The
// battle frame bench calls it after each frame.
void Refresh();
// Bytes of heap the kernel accepted the advice for.
size_t advisedBytes();

} // namespace engine::LargePages
