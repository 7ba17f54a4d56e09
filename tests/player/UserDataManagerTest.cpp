/*
 * Puts item changes through AddUserItem and TrySpend and checks what they leave behind: stored
 * counts, announcements, tips and effects in other managers. An id may be replaced by another
 * before it is stored, experience turns into levels, and spent challenge tickets charge a clock,
 * so a test often reads something other than the id it added. Count gives the full 64-bit amount,
 * GetItemNum a 32-bit view of it. Tests that check announcements or tips call ListenToItems before
 * the first change. Restart reloads the profile to show that a result was saved.
 */
#include "player/UserDataManager.h"

#include <limits>

#include <gtest/gtest.h>

#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/EnergyClock.h"
#include "framework/EnergyManager.h"
#include "framework/tables/StaticGroup.h"
#include "heroes/ArtifactManager.h"
#include "heroes/ProfessionManager.h"
#include "meta/daily/AchievementManager.h"
#include "meta/modes/ChallengeModeManager.h"
#include "player/ItemTables.h"
#include "player/LevelTable.h"
#include "tests/framework/save/SaveTestSupport.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using player::test::ProfileTest;

class UserDataManagerTest : public ProfileTest {
protected:
    // Experience needed to leave the given level. The row is dereferenced directly, so the level
    // has to be one the table holds.
    int32_t Need(int32_t level) { return UserDataManager::GetLvData(level)->account; }
    int64_t Count(ItemType t) { return UserDataManager::GetItemCount(t); }
};

TEST_F(UserDataManagerTest, GainsAndSpendsGoThroughOneOperationAnnouncedAndSurviveARestart) {
    ListenToItems();
    EXPECT_TRUE(user->AddUserItem(ItemType::Coin, 500, true));
    EXPECT_TRUE(user->AddUserItem(ItemType::Coin, -200, false));
    EXPECT_TRUE(user->AddUserItem(ItemType::Coin2Hours, 1, true));
    // A gain of 0 succeeds and is announced like the others. It also creates an entry, which is
    // why Diamond appears among the item types below.
    EXPECT_TRUE(user->AddUserItem(ItemType::Diamond, 0, true));
    EXPECT_EQ(user->GetItemNum(ItemType::Coin), 300);
    EXPECT_EQ(announced,
              (std::vector<ItemType>{ItemType::Coin, ItemType::Coin, ItemType::Coin2Hours, ItemType::Diamond}));
    EXPECT_EQ(redPointRefreshes, 2); // coins only, not the coin bundle
    // The animation only for gains with it asked, and not for a gain of 0.
    EXPECT_EQ(shown, (std::vector<std::pair<ItemType, int64_t>>{{ItemType::Coin, 500}, {ItemType::Coin2Hours, 1}}));
    // The list is not in order of first gain: Coin2Hours was added before Diamond but comes after
    // it.
    EXPECT_EQ(user->GetAllItemTypes(),
              (std::vector<ItemType>{ItemType::Coin, ItemType::Diamond, ItemType::Coin2Hours}));

    Restart();
    EXPECT_EQ(user->GetItemNum(ItemType::Coin), 300);
    EXPECT_EQ(user->GetItemNum(ItemType::Coin2Hours), 1);
    EXPECT_EQ(user->GetItemNum(ItemType::Stamina), 0);
}

TEST_F(UserDataManagerTest, CountsAreSixtyFourBitAndReadSaturatedAsThirtyTwo) {
    const int32_t big = std::numeric_limits<int32_t>::max();
    ASSERT_TRUE(user->AddUserItem(ItemType::Coin, big, false));
    ASSERT_TRUE(user->AddUserItem(ItemType::Coin, big, false));
    // Widening big before the multiplication keeps the expected 4,294,967,294 from overflowing
    // int. The 32-bit read below stops at 2,147,483,647, where plain truncation would give -2.
    EXPECT_EQ(Count(ItemType::Coin), 2 * int64_t{big});
    EXPECT_EQ(user->GetItemNum(ItemType::Coin), big);
    Restart();
    EXPECT_EQ(Count(ItemType::Coin), 2 * int64_t{big});
}

TEST_F(UserDataManagerTest, NoSpendGoesBelowZeroAndTheCheckedSpendShowsTheTip) {
    ListenToItems();
    Vrel::test::LogCatcher log;
    EXPECT_FALSE(user->AddUserItem(ItemType::Diamond, -5, false)); // absent id
    // A refused spend must not leave an entry of 0 behind, so the list of types is still empty.
    EXPECT_TRUE(user->GetAllItemTypes().empty());
    ASSERT_TRUE(user->AddUserItem(ItemType::Diamond, 10, false));
    EXPECT_FALSE(user->AddUserItem(ItemType::Diamond, -11, false));
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "exceeds the 10 held"));
    EXPECT_EQ(Count(ItemType::Diamond), 10);

    // TrySpend adds a tip to the refusal. The list then holds exactly one tip, so the two
    // AddUserItem refusals above showed none.
    EXPECT_FALSE(user->TrySpend(ItemType::Diamond, 11));
    EXPECT_EQ(tips, (std::vector<std::string>{Vrel::VrelExtend::ToText("提示_钻石不足")}));
    // Diamonds have a tip of their own; a missing chest key gets the general item tip.
    EXPECT_FALSE(user->TrySpend(ItemType::ChestKey, 1));
    EXPECT_EQ(tips.back(), Vrel::VrelExtend::ToText("提示_道具不足"));
    // Spending the whole amount is allowed and leaves 0.
    EXPECT_TRUE(user->TrySpend(ItemType::Diamond, 10));
    EXPECT_EQ(Count(ItemType::Diamond), 0);
    // One entry for the gain of 10 and one for the spend of 10; the four refused attempts announce
    // nothing.
    EXPECT_EQ(announced, (std::vector<ItemType>{ItemType::Diamond, ItemType::Diamond}));
}

TEST_F(UserDataManagerTest, SpecialIdsAreRemappedBeforeTheyAreStored) {
    // Item 223 becomes the shard of the equipped weapon's profession.
    ASSERT_TRUE(user->AddUserItem(ItemType::ProfessionPurpleShard, 2, false));
    EXPECT_EQ(Count(ItemType::SwordShard), 2); // no weapon: 101
    go->AddComponent<EquipManager>();
    const auto wand = EquipManager::GetEquipmentById(100002, true); // a profession-303 weapon
    ASSERT_TRUE(wand);
    // The weapon is equipped and the profession switched before the next gain, because the remap
    // follows the state at the moment of adding. The same id 223 gave sword shards a few lines
    // earlier.
    EquipManager::EquipEquipment(wand, true, false);
    EquipManager::SwitchProfession(303);
    ASSERT_TRUE(user->AddUserItem(ItemType::ProfessionPurpleShard, 3, false));
    EXPECT_EQ(Count(ItemType::StaffShard), 3);
    EXPECT_EQ(Count(ItemType::ProfessionPurpleShard), 0);
    // Item 310 turns into a wish box of an open profession.
    ProfessionManager::OpenProfession(303);
    // Boxes go in one at a time, and the sum over both open professions is checked, since either
    // may receive a given box.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(user->AddUserItem(ItemType::RandomWishBox, 1, false));
    EXPECT_EQ(Count(ItemType::RandomWishBox), 0);
    EXPECT_EQ(Count(ItemType::SwordWishBox) + Count(ItemType::StaffWishBox), 10);
}

// With no profession open there is nothing to turn into: the box is kept as it is, not lost.
TEST_F(UserDataManagerTest, RandomWishBoxWithNoOpenProfessionIsKept) {
    // A new profile has just the first profession open, so closing it empties the list; the next
    // line makes sure of that before the gain.
    ProfessionManager::CloseProfession(ProfessionManager::kFirstProfession);
    ASSERT_TRUE(ProfessionManager::GetOpenProfession().empty());
    // Success here means that the id is stored unchanged: both boxes are counted under
    // RandomWishBox and are still there after a reload.
    EXPECT_TRUE(user->AddUserItem(ItemType::RandomWishBox, 2, false));
    EXPECT_EQ(Count(ItemType::RandomWishBox), 2);
    Restart();
    EXPECT_EQ(Count(ItemType::RandomWishBox), 2);
}

TEST_F(UserDataManagerTest, ArtifactIsGrantedOnceAndADuplicateGivesItsReplacementOnce) {
    ListenToItems();
    ASSERT_TRUE(user->AddUserItem(ItemType::Artifact3, 1, false));
    EXPECT_EQ(Count(ItemType::Artifact3), 1);
    EXPECT_EQ(ArtifactManager::GetHaveArtifact(), (std::vector<int32_t>{3}));

    // The replacement is read from the artifact manager, so the expected shard count follows its
    // data rather than a constant in the test.
    const ResourceItem replace = ArtifactManager::GetArtifactReplaceItem(3);
    ASSERT_EQ(replace.itemType, ItemType::ArtifactShard3);
    // The second grant leaves the artifact count at 1 and pays the replacement instead. That is
    // announced once under the shard's id, with no second entry for Artifact3.
    ASSERT_TRUE(user->AddUserItem(ItemType::Artifact3, 1, false));
    EXPECT_EQ(Count(ItemType::Artifact3), 1);
    EXPECT_EQ(Count(ItemType::ArtifactShard3), replace.num);
    EXPECT_EQ(tips, (std::vector<std::string>{Vrel::VrelExtend::ToText("飘分提示_神器重复获取")}));
    EXPECT_EQ(announced, (std::vector<ItemType>{ItemType::Artifact3, ItemType::ArtifactShard3}));
}

TEST_F(UserDataManagerTest, ShardsOfAMaxRankArtifactBecomeChallengeCoins) {
    ASSERT_TRUE(ArtifactManager::GetArtifact(3, 99, 1)); // quality 3, rank held at its maximum
    ASSERT_TRUE(ArtifactManager::IsArtifactMaxRank(3));
    ASSERT_TRUE(user->AddUserItem(ItemType::ArtifactShard3, 4, false));
    EXPECT_EQ(Count(ItemType::ArtifactShard3), 0);
    // The rate for this quality comes from misc row 1703, so 4 shards give four times its num, and
    // nothing remains under the shard id.
    EXPECT_EQ(Count(ItemType::ChallengeCoin), 4 * UIDataManager::GetMiscInfo(1703)->num);
    // Shards of an artifact below its maximum rank are stored as they are.
    ASSERT_TRUE(ArtifactManager::GetArtifact(1, 1, 1));
    ASSERT_TRUE(user->AddUserItem(ItemType::ArtifactShard1, 4, false));
    EXPECT_EQ(Count(ItemType::ArtifactShard1), 4);
}

// A quality without a conversion rate keeps the count: the shards still become challenge coins.
TEST_F(UserDataManagerTest, ShardsOfAMaxRankArtifactWithAQualityOutsideTheRatesKeepTheirCount) {
    auto row = ArtifactManager::GetArtifactInfo(2);
    ASSERT_TRUE(row);
    ASSERT_TRUE(ArtifactManager::GetArtifact(2, 99, 1));
    ASSERT_TRUE(ArtifactManager::IsArtifactMaxRank(2));
    // The loop below changes the quality through the pointer that the manager returned, so the
    // real value is remembered here and put back at the end.
    const int32_t quality = row->quality;
    int64_t coins = 0;
    // Neither value has a conversion rate, so shards convert one to one. The coin total grows
    // across the passes: 6 after the first, 12 after the second.
    for (int32_t outside : {0, 5}) {
        row->quality = outside;
        // EXPECT lets the test go on after a failure, which matters here: an ASSERT would return
        // before the quality is restored.
        EXPECT_TRUE(user->AddUserItem(ItemType::ArtifactShard2, 6, false));
        coins += 6;
        EXPECT_EQ(Count(ItemType::ChallengeCoin), coins) << "quality " << outside;
    }
    row->quality = quality;
    EXPECT_EQ(Count(ItemType::ArtifactShard2), 0);
}

TEST_F(UserDataManagerTest, ExperienceRaisesTheLevelRowByRowAndKeepsTheRest) {
    EXPECT_EQ(user->UserAccountLv.Value(), 1);
    // Exactly the needed amount raises the level and leaves 0 experience, so equality is enough.
    ASSERT_TRUE(user->AddUserItem(ItemType::AdventureExp, Need(1), false));
    EXPECT_EQ(user->UserAccountLv.Value(), 2);
    EXPECT_EQ(user->UserCurrentExperience.Value(), 0);
    // A single gain can cross several levels: from 2, Need(2) leads to 3 and Need(3) to 4, with 7
    // left over. The achievement value must show the final level.
    ASSERT_TRUE(user->AddUserItem(ItemType::AdventureExp, Need(2) + Need(3) + 7, false));
    EXPECT_EQ(user->UserAccountLv.Value(), 4);
    EXPECT_EQ(user->UserCurrentExperience.Value(), 7);
    EXPECT_EQ(AchievementManager::GetAchievementValue(AchievementType::AdventureLevel), 4);
    Restart();
    EXPECT_EQ(user->UserAccountLv.Value(), 4);
    EXPECT_EQ(user->UserCurrentExperience.Value(), 7);
}

TEST_F(UserDataManagerTest, ExperiencePastTheLastRowStopsAtTheLastLevelWithTheRemainder) {
    // The number of rows doubles as the highest level, which holds while the ids run from 1
    // without gaps.
    const int32_t rows = static_cast<int32_t>(Vrel::StaticGroup<LevelTableInfo>::Infos().size());
    int64_t toLast = 0;
    // Sums the rows below the last, the cost of going from level 1 to the last level. The sum is
    // 64-bit but is passed on as int32_t, so the whole amount has to fit in 32 bits.
    for (int32_t level = 1; level < rows; ++level) toLast += Need(level);
    ASSERT_TRUE(user->AddUserItem(ItemType::AdventureExp, static_cast<int32_t>(toLast + Need(rows) + 123), false));
    EXPECT_EQ(user->UserAccountLv.Value(), rows);
    // The last row's own need is not deducted, as there is no next level to buy. Further gains add
    // to the remainder: 123 + 5 = 128.
    EXPECT_EQ(user->UserCurrentExperience.Value(), Need(rows) + 123);
    ASSERT_TRUE(user->AddUserItem(ItemType::AdventureExp, 5, false));
    EXPECT_EQ(user->UserAccountLv.Value(), rows);
    EXPECT_EQ(user->UserCurrentExperience.Value(), Need(rows) + 128);
}

TEST_F(UserDataManagerTest, SpentChallengeTicketsFeedTheChallengeClock) {
    // The clock is registered under the challenge mode's own name before tickets move, so that the
    // spend finds a clock to feed.
    auto clock = Vrel::EnergyManager::AddClock(
        Vrel::EnergyClockSettings(ChallengeModeManager::kCountClockName, 3, 3600, false), true);
    // Emptied first, so that the final value shows what the tickets contributed: gaining 5 adds
    // nothing, spending 2 adds 2.
    clock->ClearEnergy();
    ASSERT_TRUE(user->AddUserItem(ItemType::ChallengeTicket, 5, false));
    ASSERT_TRUE(user->AddUserItem(ItemType::ChallengeTicket, -2, false));
    EXPECT_EQ(clock->NowEnergy(), 2);
}

TEST_F(UserDataManagerTest, PickupSoundsFollowTheIdTable) {
    // Neighbouring ids need not share a sound: 9 plays the coin sound, 11 the general item sound
    // and 12 the stone sound. Id 10000 expects an empty path instead of the general sound.
    const std::vector<std::pair<int32_t, std::string>> cases = {{1, "Sound/get_coin"},   {9, "Sound/get_coin"},
                                                                {2, "Sound/buy_stone"},  {12, "Sound/buy_stone"},
                                                                {5, "Sound/get_gem"},    {6, "Sound/get_medal"},
                                                                {13, "Sound/get_box"},   {205, "Sound/ui_crystal"},
                                                                {402, "Sound/get_key"},  {10000, ""},
                                                                {11, "Sound/get_items"}, {213, "Sound/get_items"}};
    for (const auto& [id, path] : cases)
        EXPECT_EQ(UserDataManager::SoundOfItemType(static_cast<ItemType>(id)), path) << id;
}

} // namespace
