#pragma once
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace arpg::test {

// Every test gets its own temporary persistent data folder, a fixed clock, seeded random streams
// and a fixed frame rate; after it, the engine is reset (every layer's kept state with it) and the
// folder removed, so tests pass alike one per process and all in one.
class TestEnvironment : public ::testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const ::testing::UnitTest&) override;
    void OnTestStart(const ::testing::TestInfo&) override;
    void OnTestEnd(const ::testing::TestInfo&) override;
    void OnTestProgramEnd(const ::testing::UnitTest&) override;

    // What OnTestStart sets up and OnTestEnd takes down.
    static void BeginTest();
    static void EndTest();
};

// The test's own temporary root (the data folder lives in "<root>/data").
const std::string& TempRoot();
// A fresh empty folder under the temporary root.
std::string MakeTempDir(const std::string& name);
// The shipped resources of the source tree ("<source>/assets").
std::string SourceAssetsDir();
// Runs `frames` engine frames of `dt` seconds each.
void RunFrames(int frames, float dt = 1.0f / 30.0f);
// Runs frames until `done` holds or `maxFrames` have passed; returns `done()`. For work answered
// by local servers, whose answers arrive in real time.
bool TickUntil(const std::function<bool()>& done, int maxFrames = 3000, float dt = 1.0f / 30.0f);
// The fixed start time every test begins at (2026-03-01 12:00:00 UTC, in ms).
constexpr long long kTestEpochMs = 1772366400000LL;

// Device facts of a high-end phone (the top preset: quality 2, frame-rate level 2, width cap 1080),
// so sizes chosen from the device do not depend on the machine running the tests. An engine reset
// takes them back.
void UseTopDevice();

} // namespace arpg::test
