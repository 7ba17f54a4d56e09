#include "engine/core/LargePages.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ARPG_HEAP_IS_OWNED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ARPG_HEAP_IS_OWNED 1
#endif
#endif

#if defined(__linux__) && defined(__GLIBC__) && !defined(ARPG_HEAP_IS_OWNED)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define ARPG_LARGE_PAGES 1
#endif

namespace engine::LargePages {

namespace {
bool enabled = false;
size_t advised = 0;
#ifdef ARPG_LARGE_PAGES
constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
// The heap grows by at least this much at a time, so that a growth is mostly untouched space
// that the advice reaches before anything is written to it.
constexpr int kGrowth = 64 << 20;
uintptr_t advisedEnd = 0;

uintptr_t HeapEnd() { return reinterpret_cast<uintptr_t>(sbrk(0)); }

// Where the program break's heap begins, from the process's own map; 0 when it has none.
uintptr_t HeapStart() {
    uintptr_t start = 0;
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return 0;
    char line[512];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long from = 0, to = 0;
        if (std::strstr(line, "[heap]") && std::sscanf(line, "%lx-%lx", &from, &to) == 2 &&
            (start == 0 || from < start))
            start = from;
    }
    std::fclose(maps);
    return start;
}

void Advise(uintptr_t from, uintptr_t to) {
    from = (from + kLargePage - 1) & ~(kLargePage - 1);
    to &= ~(kLargePage - 1);
    if (to <= from) return;
    // Whether or not the kernel takes it, this stretch is not asked about again.
    advisedEnd = to;
    if (madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0) advised += to - from;
}
#endif
} // namespace

void Enable() {
    if (enabled) return;
    enabled = true;
#ifdef ARPG_LARGE_PAGES
    if (std::getenv("ARPG_SMALL_PAGES")) return;
    // Keep grown space instead of handing it back at once: trimming would undo the growth steps.
    mallopt(M_TOP_PAD, kGrowth);
    mallopt(M_TRIM_THRESHOLD, 4 * kGrowth);
    // Grow the heap now: blocks under the mmap threshold come from it, and the first one that
    // does not fit makes it grow by the whole step.
    const uintptr_t before = HeapEnd();
    void* held[64] = {};
    int n = 0;
    while (n < 64 && HeapEnd() == before) held[n++] = std::malloc(64 << 10);
    for (int i = 0; i < n; ++i) std::free(held[i]);
    const uintptr_t start = HeapStart();
    const uintptr_t end = HeapEnd();
    if (start == 0 || start >= end) return; // not the heap this expects
    Advise(start, end);
#endif
}

void Refresh() {
#ifdef ARPG_LARGE_PAGES
    if (advisedEnd == 0) return; // never enabled, or nothing the advice could cover
    const uintptr_t end = HeapEnd();
    // Space handed back and grown again is a new stretch the advice no longer covers.
    if (end < advisedEnd) advisedEnd = end & ~(kLargePage - 1);
    if (end >= advisedEnd + kLargePage) Advise(advisedEnd, end);
#endif
}

size_t advisedBytes() { return advised; }

} // namespace engine::LargePages
