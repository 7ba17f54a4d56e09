/*
 * Checks that an engine reset also clears what the framework holds: its start-up flag, its
 * scheduled calls and its save store. The test fills each of them, resets, moves the data path to
 * a new folder and looks for leftovers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "framework/VrelUtils.h"
#include "framework/events/EventSender.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/DataCoder.h"
#include "tests/support/TestEnv.h"

using Vrel::DataCoder;
using Vrel::PerFrameCallbacker;

// What the framework keeps between frames starts over with the engine, as in a new process.
TEST(FrameworkResetTest, SchedulesStartUpAndTheStoreStartOverWithTheEngine) {
    Vrel::VrelUtils::Init();
    int delayed = 0;
    PerFrameCallbacker::DelayCall(
        {}, 0.1f, [&delayed] { ++delayed; }, false);
    ASSERT_TRUE(DataCoder::SaveValue("before", 1));
    const std::string firstFolder = DataCoder::DataCoderDirPath();

    engine::Engine::Reset();
    // As the next test does: a new data folder.
    const std::string next = arpg::test::MakeTempDir("next-data");
    engine::Application::SetPersistentDataPath(next);

    EXPECT_FALSE(Vrel::VrelUtils::IsInit());
    // The delayed call runs only as frames pass, so without these a count of 0 would prove
    // nothing.
    arpg::test::RunFrames(10);
    EXPECT_EQ(delayed, 0) << "a call scheduled before the reset never runs";
    EXPECT_FALSE(DataCoder::HasKey("before"));
    EXPECT_NE(DataCoder::DataCoderDirPath(), firstFolder);
    // Searching backwards from position 0 can match only at the start, so 0 means the path begins
    // with the new folder.
    EXPECT_EQ(DataCoder::DataCoderDirPath().rfind(next, 0), 0u) << DataCoder::DataCoderDirPath();
    EXPECT_TRUE(DataCoder::SaveValue("after", 2));
    EXPECT_TRUE(std::filesystem::exists(next + "/DC"));
}
