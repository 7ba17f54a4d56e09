#include <gtest/gtest.h>

#include "framework/VrelUtils.h"
#include "framework/save/DataCoder.h"
#include "meta/modes/ChallengeModeManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "tests/services/SaveSwapSupport.h"
#include "tests/support/TestEnv.h"

// A manager's values bound to save keys were read once and kept: after a downloaded save replaced
// the local one, they must come from the new save.
TEST(SavedStaticsReloadTest, ManagersReadTheNewSaveAfterAReplacement) {
    const auto cloud = save_swap::MakeOtherSave([] {
        Vrel::DataCoder::SaveValue(ChallengeModeManager::kPlayCountKey, int32_t{7});
        Vrel::DataCoder::SaveValue(EndLessDeepManager::kDifficultyKey, int32_t{4});
    });
    ChallengeModeManager::AddChallengeModePlayCount(1);
    ASSERT_EQ(ChallengeModeManager::ChallengeModePlayCount(), 1);
    ASSERT_EQ(EndLessDeepManager::EndLessDeepdifficulty(), 1);

    save_swap::ReplaceSave(cloud);
    Vrel::VrelUtils::ReloadNeededSave();

    EXPECT_EQ(ChallengeModeManager::ChallengeModePlayCount(), 7);
    EXPECT_EQ(EndLessDeepManager::EndLessDeepdifficulty(), 4);
}
