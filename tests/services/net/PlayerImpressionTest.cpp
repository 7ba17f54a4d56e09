/*
 * Checks how PlayerImpression decides which table rows a player may be shown, using a small JSON
 * table and a prepared save. Init and ReloadNeededSave read the save, settle whether this is a
 * first launch and deal the rows a flag. CanImpressPlayerFlag then answers from that flag and from
 * whether the row was already impressed. A test therefore has to write its table and save keys
 * before the call that reads them. Expectations look at both the records in memory and the keys in
 * the save, since the two can differ until a reload.
 */
#include "services/net/PlayerImpression.h"

#include <string>

#include <gtest/gtest.h>

#include "framework/save/DataCoder.h"
#include "framework/tables/SingleDynamicGroup.h"
#include "tests/services/ServerServicesTestSupport.h"

using Vrel::DataCoder;

namespace {

// A table of the test's own: one row for new players, two for existing players, one switched off.
constexpr const char* kForNew = "New Player Row";
constexpr const char* kForExisting = "Guide Change 2";
constexpr const char* kDisabled = "Camera Rotate Test";

// Must run before Init, which deals the rows. Type 1 suits a new player, type 2 an existing one,
// and type 0 is never dealt.
void OwnTable(const services_test::TempAssets& assets) {
    assets.Write("table/table_player_impression.json",
                 R"({"New Player Row": {"id": "New Player Row", "impressionType": "1"},
                     "Guide Change 2": {"id": "Guide Change 2", "impressionType": "2"},
                     "No Continue Game": {"id": "No Continue Game", "impressionType": "2"},
                     "Camera Rotate Test": {"id": "Camera Rotate Test", "impressionType": "0"}})");
}

// Gives the record PlayerImpression itself works on, not a copy. Callers dereference it unchecked,
// so pass only ids that are in the table.
std::shared_ptr<PlayerImpressionInfo> Record(const std::string& id) {
    return Vrel::SingleDynamicGroup<PlayerImpressionInfo>::Instance().GetInfoById(id);
}

// What an earlier launch left in the save.
void EarlierLaunch(bool isFirstLaunch = false) {
    DataCoder::SaveValue(PlayerImpression::kIsFirstLaunchKey, isFirstLaunch);
}

TEST(PlayerImpressionTest, FreshInstallGetsTheRowsForNewPlayers) {
    services_test::TempAssets assets;
    OwnTable(assets);
    PlayerImpression::Init();
    EXPECT_TRUE(PlayerImpression::IsFirstLaunch());
    EXPECT_TRUE(DataCoder::LoadValue<bool>(PlayerImpression::kIsFirstLaunchKey));
    // The packaged tables are version 1.000.
    EXPECT_EQ(PlayerImpression::GetFirstImpressionTableVersion(), 1);
    EXPECT_EQ(PlayerImpression::GetCurrentImpressionTableVersion(), 1);

    EXPECT_TRUE(PlayerImpression::CanImpressPlayerFlag(kForNew));
    EXPECT_FALSE(PlayerImpression::CanImpressPlayerFlag(kForExisting));
    EXPECT_FALSE(PlayerImpression::CanImpressPlayerFlag(kDisabled));
    EXPECT_FALSE(PlayerImpression::CanImpressPlayerFlag("No Such Row"));
    // The flag is the outcome of dealing, not the row's type: 1 means the row suits this player, 2
    // that it was dealt but does not, 0 that it was not dealt.
    EXPECT_EQ(Record(kForNew)->dealPlayerFlag, 1);
    EXPECT_EQ(Record(kForExisting)->dealPlayerFlag, 2);
    EXPECT_EQ(Record(kDisabled)->dealPlayerFlag, 0); // stays undealt

    // A later launch of the same save: the first-launch flag turns false and nothing dealt changes.
    PlayerImpression::ReloadNeededSave(true);
    EXPECT_FALSE(PlayerImpression::IsFirstLaunch());
    // The player now counts as existing, yet the row stays open because its flag 1 is kept.
    // Dealing it afresh would give 2.
    EXPECT_TRUE(PlayerImpression::CanImpressPlayerFlag(kForNew));
    EXPECT_FALSE(PlayerImpression::CanImpressPlayerFlag(kForExisting));
}

TEST(PlayerImpressionTest, ExistingPlayerGetsNewRowsForExistingPlayers) {
    services_test::TempAssets assets;
    OwnTable(assets);
    // Even a stored true counts as an earlier launch: the key's presence decides, not its value.
    // Init then rewrites it to false.
    EarlierLaunch(true);
    PlayerImpression::Init();
    EXPECT_FALSE(PlayerImpression::IsFirstLaunch());
    EXPECT_FALSE(DataCoder::LoadValue<bool>(PlayerImpression::kIsFirstLaunchKey));
    EXPECT_TRUE(PlayerImpression::CanImpressPlayerFlag(kForExisting));
    EXPECT_TRUE(PlayerImpression::CanImpressPlayerFlag("No Continue Game"));
    EXPECT_FALSE(PlayerImpression::CanImpressPlayerFlag(kForNew));
}

TEST(PlayerImpressionTest, ImpressingOnceSavesOnce) {
    services_test::TempAssets assets;
    OwnTable(assets);
    PlayerImpression::Init();
    auto record = Record(kForNew);
    const std::string key = record->DynamicInfoGroup()->GetSaveFullKey(*record);
    PlayerImpression::ImpressPlayerFlag(kForNew);
    EXPECT_FALSE(PlayerImpression::CanImpressPlayerFlag(kForNew));
    EXPECT_TRUE(record->HasImpressed());
    // Asserted because the removal below would prove nothing had the key never been written.
    ASSERT_TRUE(DataCoder::HasKey(key));

    // A second impress writes nothing: the removed record stays removed.
    DataCoder::RemoveKey(key);
    // The record in memory still counts as impressed, so the call stops before saving although the
    // key is gone.
    PlayerImpression::ImpressPlayerFlag(kForNew);
    PlayerImpression::ImpressPlayerFlag("No Such Row");
    EXPECT_FALSE(DataCoder::HasKey(key));
}

// A save replaced by an older player's save: its records and flags are read again and the rows
// it has not dealt are dealt as for an existing player.
TEST(PlayerImpressionTest, ReplacedSaveIsDealtAgainFromItsOwnRecords) {
    services_test::TempAssets assets;
    OwnTable(assets);
    PlayerImpression::Init();
    PlayerImpression::ImpressPlayerFlag(kForNew);
    ASSERT_TRUE(PlayerImpression::IsFirstLaunch());

    // This empties only the save; the flags and the impressed state in memory last until
    // ReloadNeededSave.
    DataCoder::RemoveAllKeys();
    EarlierLaunch();
    // Differs from the 1 a fresh install gets, so reading 0 back shows the value came from the
    // replaced save.
    DataCoder::SaveValue(PlayerImpression::kFirstLaunchTableVersionKey, 0);
    PlayerImpression::ReloadNeededSave(true);
    EXPECT_FALSE(PlayerImpression::IsFirstLaunch());
    EXPECT_EQ(PlayerImpression::GetFirstImpressionTableVersion(), 0);
    EXPECT_FALSE(PlayerImpression::CanImpressPlayerFlag(kForNew));
    EXPECT_FALSE(Record(kForNew)->HasImpressed()); // the old save never saw it
    // Was 1 before the reload; a type 1 row dealt to an existing player gets 2.
    EXPECT_EQ(Record(kForNew)->dealPlayerFlag, 2);
    EXPECT_TRUE(PlayerImpression::CanImpressPlayerFlag(kForExisting));
}

TEST(PlayerImpressionTest, TableVersionMarkMovesOnlyUpwards) {
    EarlierLaunch();
    PlayerImpression::Init(); // a save from before this field: current version 0
    ASSERT_EQ(PlayerImpression::GetCurrentImpressionTableVersion(), 0);
    PlayerImpression::ImpressCurrentTableVersion();
    // The old current version moves into last before current takes the table's: 0 goes to last, 1
    // to current.
    EXPECT_EQ(PlayerImpression::GetLastImpressionTableVersion(), 0);
    EXPECT_EQ(PlayerImpression::GetCurrentImpressionTableVersion(), 1);
    EXPECT_EQ(DataCoder::LoadValue<int32_t>(PlayerImpression::kCurrentImpressionTableVersionKey), 1);
    // A marker value: if the next call shifted the versions again, it would overwrite 7 with 1.
    DataCoder::SaveValue(PlayerImpression::kLastImpressionTableVersionKey, 7);
    PlayerImpression::ImpressCurrentTableVersion(); // already current
    EXPECT_EQ(DataCoder::LoadValue<int32_t>(PlayerImpression::kLastImpressionTableVersionKey), 7);
}

TEST(PlayerImpressionTest, MissingTableMeansNoFlag) {
    services_test::TempAssets assets;
    assets.Remove("table/table_player_impression.json");
    PlayerImpression::Init();
    EXPECT_FALSE(PlayerImpression::CanImpressPlayerFlag(kForNew));
    PlayerImpression::ImpressPlayerFlag(kForNew);
    EXPECT_FALSE(PlayerImpression::CanImpressPlayerFlag(kForNew));
    // First launch is settled from the save alone, so a missing table does not affect it.
    EXPECT_TRUE(PlayerImpression::IsFirstLaunch());
}

} // namespace
