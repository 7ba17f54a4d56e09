/*
 * Checks that used gift codes and gift names are answered from the current save, and that a reload
 * after a save replacement drops the old answers. Each test builds the other save, fills the
 * current one, reads it, then swaps and reloads in that order.
 */
#include "services/login/GiftCodeManager.h"

#include <string>
#include <unordered_set>

#include <gtest/gtest.h>

#include "framework/save/DataCoder.h"
#include "tests/services/SaveSwapSupport.h"
#include "tests/support/TestEnv.h"

using Set = std::unordered_set<std::string>;
using Vrel::DataCoder;

TEST(GiftCodeManagerTest, UsedCodesAndGiftNamesFollowTheSaveThroughAReplacement) {
    const auto cloud = save_swap::MakeOtherSave([] {
        DataCoder::SaveValue(GiftCodeManager::kDeliveredGiftCodesKey, Set{"VIPGIFT88"});
        DataCoder::SaveValue(GiftCodeManager::kDeliveredGiftNamesKey, Set{"周年礼包"});
    });
    DataCoder::SaveValue(GiftCodeManager::kDeliveredGiftCodesKey, Set{"SPRING2026", "WELCOME"});
    DataCoder::SaveValue(GiftCodeManager::kDeliveredGiftNamesKey, Set{"春节礼包"});

    EXPECT_TRUE(GiftCodeManager::IsGiftCodeUsed("SPRING2026"));
    EXPECT_FALSE(GiftCodeManager::IsGiftCodeUsed("spring2026")); // codes compare exactly
    EXPECT_TRUE(GiftCodeManager::IsGiftCodeNameUsed("春节礼包"));
    // This name is only in the other save, so a true here would mean the two saves had mixed.
    EXPECT_FALSE(GiftCodeManager::IsGiftCodeNameUsed("周年礼包"));

    save_swap::ReplaceSave(cloud);
    GiftCodeManager::ReloadNeededSave();
    // The reload replaces the sets and does not merge them: SPRING2026 goes as VIPGIFT88 arrives.
    EXPECT_FALSE(GiftCodeManager::IsGiftCodeUsed("SPRING2026"));
    EXPECT_TRUE(GiftCodeManager::IsGiftCodeUsed("VIPGIFT88"));
    EXPECT_FALSE(GiftCodeManager::IsGiftCodeNameUsed("春节礼包"));
    EXPECT_TRUE(GiftCodeManager::IsGiftCodeNameUsed("周年礼包"));
}

TEST(GiftCodeManagerTest, ASaveWithoutCodesReloadsAsEmpty) {
    // The empty function writes no keys, so the reload meets a missing set and must clear the held
    // one.
    const auto fresh = save_swap::MakeOtherSave([] {});
    DataCoder::SaveValue(GiftCodeManager::kDeliveredGiftCodesKey, Set{"WELCOME"});
    ASSERT_TRUE(GiftCodeManager::IsGiftCodeUsed("WELCOME"));
    save_swap::ReplaceSave(fresh);
    GiftCodeManager::ReloadNeededSave();
    EXPECT_FALSE(GiftCodeManager::IsGiftCodeUsed("WELCOME"));
}
