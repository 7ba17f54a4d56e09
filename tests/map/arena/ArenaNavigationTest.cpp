#include <gtest/gtest.h>

#include "engine/nav/NavMesh.h"
#include "tests/map/arena/ArenaFixture.h"
#include "tests/support/TestEnv.h"

namespace {

class ArenaNavigationTest : public ArenaFixture {};

// The arena before is out of the world when the next one builds: the walkable floor is cut once
// per arena, from its own floor alone, and not again when the old nodes go at the frame's end.
TEST_F(ArenaNavigationTest, AnArenaBuiltOverAnotherCutsItsMeshOnce) {
    ASSERT_TRUE(BuildArena("1002"));
    arpg::test::RunFrames(3);
    for (const char* next : {"1001", "1002"}) {
        SCOPED_TRACE(next);
        const int builds = engine::NavMesh::buildCount();
        ASSERT_TRUE(BuildArena(next));
        arpg::test::RunFrames(3);
        EXPECT_EQ(engine::NavMesh::buildCount(), builds + 1);
    }
}

} // namespace
