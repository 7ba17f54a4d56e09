/*
 * Checks the daily reset of map-row chests: claims them by hand, asks for an endless start and
 * reads the saved states back. Layer 2 is the layer reached and layer 1 the one to be left alone,
 * so both are claimed first. The steps build on each other: first start, second start the same
 * day, then a start a day later.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/events/PerFrameCallbacker.h"
#include "meta/modes/EndLessDeepManager.h"
#include "meta/modes/ModeRewardTables.h"
#include "services/net/DayImpression.h"
#include "services/net/WebTime.h"
#include "tests/support/TestEnv.h"

namespace {

using States = std::vector<RewardGetState>;

// Keeps the number of chests and overwrites their states, then saves the record.
void ClaimAll(int32_t layer) {
    auto record = EndLessDeepManager::GetMapRowBoxState(layer);
    ASSERT_TRUE(record);
    record->mapRowBoxStates.assign(record->mapRowBoxStates.size(), RewardGetState::Claimed);
    record->Save();
}

// Dereferences without a check, so the layer must have a record.
States StatesOf(int32_t layer) { return EndLessDeepManager::GetMapRowBoxState(layer)->mapRowBoxStates; }

} // namespace

// The first endless start of a day frees the chests of the layer reached; later starts that day
// and other layers leave theirs as they are.
TEST(EndLessMapRowBoxRefreshTest, TheFirstStartOfADayResetsOnlyTheCurrentLayer) {
    Vrel::PerFrameCallbacker::Instance();
    WebTime::Init();
    DayImpression::Init();
    EndLessDeepManager::SetEndLessDeepdifficulty(2);
    ClaimAll(1);
    ClaimAll(2);
    const States claimed(3, RewardGetState::Claimed), open(3, RewardGetState::NotClaimed);
    ASSERT_EQ(StatesOf(2), claimed) << "the shipped layer 2 has three map-row chests";

    EXPECT_TRUE(EndLessDeepManager::JumpIsStartGameRefreshBox());
    EXPECT_EQ(StatesOf(2), open);
    EXPECT_EQ(StatesOf(1), claimed);

    // Claimed again, so that a second reset on the same day would show up as open chests.
    ClaimAll(2);
    EXPECT_FALSE(EndLessDeepManager::JumpIsStartGameRefreshBox()) << "second start the same day";
    EndLessDeepManager::SetEveryDayMapRowBoxState();
    EXPECT_EQ(StatesOf(2), claimed);

    // One frame of 86400 s, which is 24 x 3600, carries the clock into the next day.
    arpg::test::RunFrames(1, 86400.0f);
    EXPECT_TRUE(EndLessDeepManager::JumpIsStartGameRefreshBox()) << "next day";
    EXPECT_EQ(StatesOf(2), open);
    EXPECT_EQ(StatesOf(1), claimed);
}
