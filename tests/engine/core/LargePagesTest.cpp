#include "engine/core/LargePages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

TEST(LargePagesTest, TheHeapAndWhatItGrowsByAreAdvised) {
    engine::LargePages::Enable();
    engine::LargePages::Enable(); // once per process: the second call changes nothing
    const size_t first = engine::LargePages::advisedBytes();
    if (first == 0)
        GTEST_SKIP() << "small pages here: sanitizers own the heap, ARPG_SMALL_PAGES is set or the system refused";
    // The first growth step, less the partial large pages at its ends.
    EXPECT_GE(first, size_t{60} << 20);

    // More than the first step holds: the heap grows again, by another whole step.
    std::vector<void*> blocks;
    for (int i = 0; i < 1200; ++i) blocks.push_back(std::malloc(64 << 10));
    engine::LargePages::Refresh();
    const size_t grown = engine::LargePages::advisedBytes();
    EXPECT_GE(grown, first + (size_t{60} << 20));
    engine::LargePages::Refresh(); // nothing new
    EXPECT_EQ(engine::LargePages::advisedBytes(), grown);
    for (void* b : blocks) std::free(b);
}

} // namespace
