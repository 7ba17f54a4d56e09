/*
 * Checks how EquipManager keeps owned items, each hero's worn set, the codex and previews, and
 * what of this a restart brings back. Most of the manager's interface is static, but it runs as a
 * component, so the fixtures create it, run a frame and destroy it again. The usual path is Start,
 * then create or equip items, then Restart, then read the same items back by uuid. The save and
 * the static tables outlive a manager, which is why the ownership fixture wipes the save before it
 * starts one.
 */
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <map>

#include "battle/ai/WeaponSystem.h"
#include "battle/units/CharacterBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/StateRegistry.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "framework/tables/DynamicInfoLinks.h"
#include "framework/tables/StaticGroup.h"
#include "heroes/ProfessionManager.h"
#include "meta/daily/AchievementManager.h"
#include "meta/modes/ChallengeModeManager.h"
#include "player/RewardDisplay.h"
#include "run/GameManager.h"
#include "tests/framework/tables/TableTestSupport.h"
#include "tests/support/TestEnv.h"

namespace {

// The manager gets an object of its own that survives scene loads. Nothing here deletes the
// returned pointer; the fixtures reach the object again through EquipManager::instance and destroy
// it.
EquipManager* CreateManager() {
    auto* go = engine::GameObject::Create("EquipManager");
    engine::Object::DontDestroyOnLoad(go);
    return go->AddComponent<EquipManager>();
}

// These tests create the manager without running a frame, unlike EquipOwnershipTest, whose Start
// also runs the first one.
class EquipManagerTest : public ::testing::Test {
protected:
    // The instance is looked up again because a test may have destroyed the manager or replaced
    // it. The immediate destroy clears it before the next test creates its own.
    void TearDown() override {
        if (auto* manager = EquipManager::instance()) engine::Object::DestroyImmediate(manager->gameObject());
    }
};

TEST_F(EquipManagerTest, EquipmentTableLoadsItsRows) {
    auto* manager = CreateManager();
    ASSERT_EQ(EquipManager::instance(), manager);
    auto& rows = Vrel::StaticGroup<EquipInfo>::Infos();
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(rows.begin()->first, 100000); // file order
    auto bow = Vrel::StaticGroup<EquipInfo>::GetStaticInfoById(100001);
    ASSERT_TRUE(bow);
    EXPECT_EQ(bow->icon, "equip_bow_ash");
    EXPECT_EQ(bow->profession, 201);
    EXPECT_EQ(bow->quality, 2);
    EXPECT_FLOAT_EQ(bow->speed, 4.8f);
    EXPECT_EQ(bow->modelName, "Weapon_2001");
}

TEST_F(EquipManagerTest, OwnedItemsByUuidSurviveARestart) {
    // The keys are removed first and the groups read again after that; the other way round the
    // groups would still hold items read from the old save.
    Vrel::DataCoder::RemoveAllKeys();
    Vrel::DynamicGroup::ReloadNeededSave();
    auto* manager = CreateManager();
    auto& owned = EquipManager::OwnedEquipment();
    // AddDefaultInfo gives back one uuid per item made. The two swords share the id 100000 but can
    // be told apart by uuid.
    const auto uuids = owned.AddDefaultInfo(100000, 2);
    const int32_t ring = owned.AddDefaultInfo(500000).at(0);
    ASSERT_EQ(uuids.size(), 2u);

    auto item = manager->GetEquipDataByUUID(ring);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->StaticInfo()->icon, "equip_ring_copper");
    EXPECT_EQ(manager->GetEquipDataByUUID(999), nullptr);
    // Framework records reach owned items through the lookup the manager installed.
    EXPECT_EQ(Vrel::DynamicInfoLinks::GetEquipDataByUuid(ring), item);

    // A new process: the save is read again when the manager starts.
    engine::Object::DestroyImmediate(manager->gameObject());
    EXPECT_EQ(EquipManager::instance(), nullptr);
    Vrel::test::RestartSave();
    auto* restarted = CreateManager();
    auto again = restarted->GetEquipDataByUUID(ring);
    ASSERT_TRUE(again);
    // The old item is still held here, so its address cannot be used again. A different pointer
    // therefore proves that the ring was built anew from the save.
    EXPECT_NE(again, item);
    EXPECT_EQ(again->Id(), 500000);
    EXPECT_EQ(restarted->GetEquipDataByUUID(uuids[1])->StaticInfo()->profession, 101);
    // The reference was taken before the restart and now reads the reloaded group: two swords and
    // one ring.
    EXPECT_EQ(owned.Infos().size(), 3u);
}

// The manager as the game runs it: created, then its first frame; a restart is a new process on
// the same save.
class EquipOwnershipTest : public ::testing::Test {
protected:
    // The listeners hang on an object apart from the manager, so Restart can destroy the manager
    // while the counts go on.
    void SetUp() override {
        Vrel::DataCoder::RemoveAllKeys();
        Vrel::DynamicGroup::ReloadNeededSave();
        holder = engine::GameObject::Create("listener");
        engine::Object::DontDestroyOnLoad(holder);
    }
    // The manager goes first and the holder after it. The listeners registered on the holder point
    // at this fixture, so the holder must not outlive the test.
    void TearDown() override {
        Stop();
        engine::Object::DestroyImmediate(holder);
    }
    void Start() {
        CreateManager();
        arpg::test::RunFrames(1);
    }
    static void Stop() {
        if (auto* manager = EquipManager::instance()) engine::Object::DestroyImmediate(manager->gameObject());
    }
    // The manager is gone before the save is reopened and the saved state reset, so the new one
    // starts from stored data alone. Items fetched before a restart are old objects; tests compare
    // uuids afterwards or fetch the item again.
    void Restart() {
        Stop();
        Vrel::test::RestartSave();
        engine::StateRegistry::ResetSaved();
        Start();
    }
    // Counts the sends of an event from now on; the last argument list is kept.
    void Count(const std::string& event) {
        // The event name is captured by copy because the listener outlives this call and the
        // caller's string.
        Vrel::VrelExtend::AddEventListener(holder, event, [this, event](Vrel::GameEvent& e) {
            ++sent[event];
            // Just the number of arguments is stored, not their values.
            lastArgs[event] = e.ArgCount();
        });
    }
    static std::shared_ptr<EquipData> Make(int32_t id) { return EquipManager::GetEquipmentById(id, true); }
    // Reads the set in effect now, which can be a trial's or a challenge's, while Slot reads the
    // saved set of a named hero. An empty part gives null.
    static std::shared_ptr<EquipData> Worn(EquipPart part) { return EquipManager::EquippedEquipment()[part]; }
    // Parts count from 1, so the weapon (1) is at index 0 and the helmet (2) at index 1. The
    // result is the worn uuid, 0 for an empty part, or -1 if the hero has no set.
    static int32_t Slot(RoleProfession hero, EquipPart part) {
        const auto parts = EquipManager::ProfessionParts(hero);
        return parts.empty() ? -1 : parts[static_cast<size_t>(part) - 1];
    }

    engine::GameObject* holder = nullptr;
    std::map<std::string, int> sent;
    std::map<std::string, size_t> lastArgs;
};

TEST_F(EquipOwnershipTest, ANewSaveOwnsAndWearsTheFirstWeaponOnce) {
    Start();
    auto& owned = EquipManager::OwnedEquipment().Infos();
    ASSERT_EQ(owned.size(), 1u);
    auto first = owned.begin()->second;
    EXPECT_EQ(first->Id(), EquipManager::kFirstWeapon);
    EXPECT_TRUE(first->isEquip);
    EXPECT_FALSE(first->isNewEquipID) << "cleared by equipping it";
    EXPECT_EQ(EquipManager::curProfession(), 101);
    EXPECT_EQ(Slot(101, EquipPart::Weapon), first->uuid);
    for (RoleProfession hero : RoleProfessions::All)
        EXPECT_EQ(EquipManager::ProfessionParts(hero).size(), 6u) << "every hero has a set: " << hero;
    EXPECT_EQ(Worn(EquipPart::Weapon), first);
    EXPECT_EQ(EquipManager::GetCurProfession(), 101);
    EXPECT_EQ(WeaponSystem::WeaponOfProfession(EquipManager::GetCurProfession()), WeaponType::Sword);

    // Later starts make no second one.
    const int32_t uuid = first->uuid;
    // The second restart starts from what the first one left in the save, so a weapon added on
    // every start would show up here.
    Restart();
    Restart();
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned.begin()->second->uuid, uuid);
    EXPECT_EQ(Worn(EquipPart::Weapon)->uuid, uuid);
    EXPECT_EQ(EquipManager::HaveEquipID(), (std::set<int32_t>{EquipManager::kFirstWeapon}));
}

TEST_F(EquipOwnershipTest, TheOldSingleSetMovesIntoTheHeroSetsOnce) {
    // A save of the single-set days: a bow and a helmet worn, the bow's level in the old field.
    ASSERT_TRUE(EquipManager::LoadTables());
    auto& owned = EquipManager::OwnedEquipment();
    const int32_t bow = owned.AddDefaultInfo(100001).at(0), helm = owned.AddDefaultInfo(231010).at(0);
    for (int32_t uuid : {bow, helm}) {
        auto item = owned.GetInfoByUuid(uuid);
        item->isEquip = true;
        item->lv = uuid == bow ? 30 : 0;
        item->Save();
    }
    // The old form maps a part number to a uuid, with 0 for an empty part.
    EquipManager::SetEquipPartItems({{1, bow}, {2, helm}, {3, 0}, {4, 0}, {5, 0}, {6, 0}});
    // Stop finds no manager here, so this is the first start on the old save.
    Restart();

    // The first round checks the move itself. The second runs the same checks after another start,
    // so a move that ran twice, or was not saved, would fail there.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first start" : "next start");
        EXPECT_EQ(EquipManager::curProfession(), 201) << "the old weapon's hero";
        EXPECT_EQ(Slot(201, EquipPart::Weapon), bow);
        EXPECT_EQ(Worn(EquipPart::Weapon)->uuid, bow);
        EXPECT_EQ(owned.GetInfoByUuid(bow)->Lv(), 30);
        // The level has left the old field: lv is 0 while Lv() still answers 30.
        EXPECT_EQ(owned.GetInfoByUuid(bow)->lv, 0);
        EXPECT_FALSE(owned.GetInfoByUuid(helm)->isEquip) << "only the weapon moves";
        for (const auto& [part, uuid] : EquipManager::equipPartItems()) EXPECT_EQ(uuid, 0) << part;
        EXPECT_EQ(owned.Infos().size(), 3u) << "the two old items and the first weapon";
        Restart();
    }
}

TEST_F(EquipOwnershipTest, FirstOwnershipFeedsTheCodexTheAchievementsAndTheUnlocks) {
    Start();
    Count("LockNewProfession");
    Count(EquipManager::kChangeEvent);
    // Bow heroes are given a purple bow when they unlock; an id without a row is skipped.
    ProfessionManager::GetOneTableData(201)->unlockEquip = {999, 132010};
    Vrel::test::LogCatcher log;
    // One call sets off a chain: the first bow opens hero 201, the unlock gives the purple bow
    // 132010, and that bow goes into the weapon slot of 201. The bow made here is not the one
    // worn.
    auto bow = Make(100001); // blue, profession 201
    ASSERT_TRUE(bow);
    EXPECT_TRUE(bow->isNewEquipID);
    EXPECT_TRUE(log.HasError("id:999装备不存在"));
    EXPECT_EQ(EquipManager::GetCollectRank(100001), 1) << "the codex takes a first blue at its start rank";
    EXPECT_EQ(EquipManager::GetCollectRank(132010), 3) << "and the unlock bow";
    // The blue bow made and the purple bow given count once each under their own quality. The
    // green first weapon adds to neither.
    EXPECT_EQ(AchievementManager::GetAchievementValue(AchievementType::DistinctBlueEquips), 1);
    EXPECT_EQ(AchievementManager::GetAchievementValue(AchievementType::DistinctPurpleEquips), 1);
    EXPECT_EQ(ProfessionManager::GetOpenProfession(), (std::vector<int32_t>{101, 201}));
    EXPECT_EQ(sent["LockNewProfession"], 1);
    const auto given = EquipManager::GetEquipDataByUUID(Slot(201, EquipPart::Weapon));
    ASSERT_TRUE(given);
    EXPECT_EQ(given->Id(), 132010) << "the unlock equipment is worn by its hero";
    EXPECT_EQ(Slot(101, EquipPart::Weapon), Worn(EquipPart::Weapon)->uuid) << "the worn set stays";

    // A second one of an id changes none of it.
    const int changes = sent[EquipManager::kChangeEvent];
    auto again = Make(100001);
    EXPECT_FALSE(again->isNewEquipID);
    EXPECT_EQ(EquipManager::GetCollectRank(100001), 1);
    EXPECT_EQ(AchievementManager::GetAchievementValue(AchievementType::DistinctBlueEquips), 1);
    EXPECT_EQ(sent["LockNewProfession"], 1);
    EXPECT_EQ(sent[EquipManager::kChangeEvent], changes + 1) << "a saved creation is announced";
    EXPECT_EQ(EquipManager::GetOneEquipCount(100001), 2);
    // The purple bow from the unlock starts at rank 3, which is the best owned.
    EXPECT_EQ(EquipManager::GetMaxEquipRank(), 3);
}

TEST_F(EquipOwnershipTest, AnUnsavedBatchIsKeptOnceItsCallerSavesTheIndex) {
    Start();
    auto row = EquipManager::GetEquipInfo(131010);
    // Without the index the records are stored but a restart does not find them.
    EquipManager::GetEquipByInfo(row, false);
    Restart();
    EXPECT_EQ(EquipManager::GetOneEquipCount(131010), 0);

    std::vector<int32_t> batch;
    for (int i = 0; i < 3; ++i) batch.push_back(EquipManager::GetEquipByInfo(row, false)->uuid);
    // One index write covers the whole batch, so a caller that makes many items can leave it to
    // the end.
    EquipManager::SaveOwnedIndex();
    Restart();
    // The item made before the first restart stays lost: saving the index later lists the three
    // new ones and does not bring the fourth back.
    EXPECT_EQ(EquipManager::GetOneEquipCount(131010), 3);
    for (int32_t uuid : batch) EXPECT_TRUE(EquipManager::GetEquipDataByUUID(uuid)) << uuid;
    // The reward path saves its index the same way.
    ASSERT_TRUE(RewardGrant::Grant(DataStruct::BoxUnit(DataStruct::BoxUnit::EquipById, 131010, 2), false));
    Restart();
    // Three from the batch and two from the reward.
    EXPECT_EQ(EquipManager::GetOneEquipCount(131010), 5);
}

TEST_F(EquipOwnershipTest, RankedRewardsArriveAtTheirRankAndLevelWithinTheCaps) {
    Start();
    // The wanted level is the smaller of the one asked for and rank * 20 + 40, with the rank
    // capped first. Purple at rank 6 allows 160, so 100 stays; blue asked for rank 10 gets 6 and
    // allows 160, so 150 stays; blue at rank 2 allows 80, so 150 becomes 80.
    struct Case {
        int32_t id, rank, lv, wantRank, wantLv;
    } cases[] = {
        {131010, 6, 100, 6, 100},   // purple, within both caps
        {131010, 20, 999, 14, 320}, // purple caps: rank 14, level 14 * 20 + 40
        {121010, 10, 150, 6, 150},  // blue rank cap 6 (level cap 160)
        {121010, 2, 150, 2, 80},    // level cap of the new rank
    };
    std::vector<int32_t> uuids;
    std::map<int32_t, int32_t> best;
    for (const auto& c : cases) {
        // The expected codex rank is a running maximum per id. For 121010 it is 6 after the third
        // case and stays 6 when the fourth brings the same id at rank 2.
        best[c.id] = std::max(best[c.id], c.wantRank);
        ASSERT_TRUE(
            RewardGrant::Grant(DataStruct::BoxUnit(DataStruct::BoxUnit::EquipWithRank, c.id, 1, c.rank, c.lv), false));
        std::shared_ptr<EquipData> item;
        // The loop ends on the last owned entry, which is the reward just granted; the id check
        // that follows would catch another order.
        for (const auto& [uuid, added] : EquipManager::OwnedEquipment().Infos()) item = added;
        EXPECT_EQ(item->Id(), c.id);
        EXPECT_EQ(item->EquipRank(), c.wantRank) << c.id << " rank " << c.rank;
        EXPECT_EQ(item->Lv(), c.wantLv) << c.id << " level " << c.lv;
        EXPECT_EQ(EquipManager::GetCollectRank(c.id), best[c.id]) << "the codex keeps the best rank";
        uuids.push_back(item->uuid);
    }
    Restart();
    // The uuids were gathered in the order of the cases, so index i joins the two. Ranks and
    // levels have to come back from the save as they were granted.
    for (size_t i = 0; i < uuids.size(); ++i) {
        auto item = EquipManager::GetEquipDataByUUID(uuids[i]);
        ASSERT_TRUE(item) << i;
        EXPECT_EQ(item->EquipRank(), cases[i].wantRank) << i;
        EXPECT_EQ(item->Lv(), cases[i].wantLv) << i;
    }
}

TEST_F(EquipOwnershipTest, EachHeroKeepsItsSetAndSwitchingSwapsThem) {
    Start();
    Count(EquipManager::kChangeEvent);
    auto sword = Worn(EquipPart::Weapon);
    auto bow = Make(100001);
    auto helm = Make(200000);
    // A bow equipped while the sword hero is current fills the bow hero's set.
    EXPECT_TRUE(EquipManager::EquipEquipment(bow, true, true));
    EXPECT_EQ(Slot(201, EquipPart::Weapon), bow->uuid);
    EXPECT_EQ(Slot(101, EquipPart::Weapon), sword->uuid);
    EXPECT_EQ(EquipManager::curProfession(), 101);
    EXPECT_EQ(EquipManager::GetCurProfession(), 101);
    EXPECT_EQ(lastArgs[EquipManager::kChangeEvent], 1u) << "announced with the item";

    // Another part goes to the current hero.
    EXPECT_TRUE(EquipManager::EquipEquipment(helm, true, false));
    EXPECT_EQ(Slot(101, EquipPart::Helmet), helm->uuid);
    // The sword and the helmet of hero 101; the bow in the other hero's set is not counted.
    EXPECT_EQ(EquipManager::EquipedCount(), 2);

    const int before = sent[EquipManager::kChangeEvent];
    EquipManager::SwitchProfession(201);
    EXPECT_EQ(sent[EquipManager::kChangeEvent], before + 1);
    EXPECT_EQ(Worn(EquipPart::Weapon), bow);
    // The helmet has not been taken down. It stays in the set of 101, and 201 has none, so it is
    // no longer worn for the current hero.
    EXPECT_EQ(Worn(EquipPart::Helmet), nullptr);
    EXPECT_EQ(EquipManager::GetCurProfession(), 201);
    EXPECT_EQ(EquipManager::GetWeaponTypeByCurEquipProfession(), WeaponType::Bow);
    EXPECT_FALSE(helm->IsCurProfesssionEquip());
    Restart();
    EXPECT_EQ(EquipManager::curProfession(), 201) << "saved";
    // After the restart the items are new objects, so uuids are compared instead of pointers.
    EXPECT_EQ(Worn(EquipPart::Weapon)->uuid, bow->uuid);
    EquipManager::SwitchProfession(101);
    EXPECT_EQ(Worn(EquipPart::Weapon)->uuid, sword->uuid);
    EXPECT_EQ(Worn(EquipPart::Helmet)->uuid, helm->uuid);
    EXPECT_TRUE(EquipManager::GetEquipDataByUUID(helm->uuid)->IsCurProfesssionEquip());

    // The star-up screen's hero is shown instead while it is set.
    EquipManager::SetRoleStarSwitchProfession(201);
    EXPECT_EQ(Worn(EquipPart::Weapon)->uuid, bow->uuid);
    // 0 lifts the override, and the set of hero 101 is shown again.
    EquipManager::SetRoleStarSwitchProfession(0);
    EXPECT_EQ(Worn(EquipPart::Weapon)->uuid, sword->uuid);
}

TEST_F(EquipOwnershipTest, EquippingTheWornItemAgainChangesNoSetButStillAnnouncesAndClearsTheMark) {
    Start();
    auto helm = Make(200000);
    ASSERT_TRUE(EquipManager::EquipEquipment(helm, false, false));
    // The first equipping may already have cleared the mark, so it is set by hand to show that
    // equipping the worn item clears it too.
    helm->isNewEquipID = true;
    Count(EquipManager::kChangeEvent);
    const auto set = EquipManager::ProfessionParts(101);
    // False means that no set changed. It does not mean that nothing happened: the event is still
    // sent and the mark still cleared.
    EXPECT_FALSE(EquipManager::EquipEquipment(helm, true, false));
    EXPECT_EQ(EquipManager::ProfessionParts(101), set);
    EXPECT_EQ(sent[EquipManager::kChangeEvent], 1);
    EXPECT_FALSE(helm->isNewEquipID);
}

TEST_F(EquipOwnershipTest, AnItemWornByTwoHeroesStaysEquippedUntilTheLastTakesItDown) {
    Start();
    auto ring = Make(500000);
    ASSERT_TRUE(EquipManager::EquipEquipmentProfession(101, EquipPart::Ring, ring));
    // The call names the hero, so the ring enters the set of 201 while 101 is current. One item
    // may stand in several sets, and its isEquip mark is shared between them.
    ASSERT_TRUE(EquipManager::EquipEquipmentProfession(201, EquipPart::Ring, ring));
    EXPECT_TRUE(ring->isEquip);
    EquipManager::TakeDownEquip(EquipPart::Ring); // the current hero's
    EXPECT_EQ(Slot(101, EquipPart::Ring), 0);
    EXPECT_TRUE(ring->isEquip) << "still in the bow hero's set";
    // This was the last set holding the ring, so the shared mark falls now and not at the first
    // removal.
    EquipManager::TakeDownEquipProfession(201, EquipPart::Ring);
    EXPECT_FALSE(ring->isEquip);

    // Taking an item out of every set at once, as before it is removed.
    auto helm = Make(200000);
    for (RoleProfession hero : {101, 202, 303}) EquipManager::EquipEquipmentProfession(hero, EquipPart::Helmet, helm);
    // Given an item instead of a part, the call empties the slot in whichever hero sets hold it.
    // The loop after it looks at every hero, not just the three that wore the helmet.
    EquipManager::TakeDownEquip(helm);
    for (RoleProfession hero : RoleProfessions::All) EXPECT_EQ(Slot(hero, EquipPart::Helmet), 0) << hero;
    EXPECT_FALSE(helm->isEquip);
    Restart();
    EXPECT_FALSE(EquipManager::GetEquipDataByUUID(helm->uuid)->isEquip) << "saved";
}

TEST_F(EquipOwnershipTest, TheWornSetIsTheTrialsInATrialAndTheChallengesInAChallengeRun) {
    Start();
    const auto own = Worn(EquipPart::Weapon);
    // Both weapons are previews that never enter the owned items, so neither can come from a
    // hero's saved set.
    const auto trialBow = EquipManager::GetEquipData(EquipManager::GetEquipInfo(132010));
    const auto challengeWand = EquipManager::GetEquipData(EquipManager::GetEquipInfo(133030));
    ProfessionManager::SetEquipTryUseID(2011);
    ProfessionManager::tryUseEquipDatas() = {trialBow};
    ChallengeModeManager::equipDatas()[EquipPart::Weapon] = challengeWand;
    // The first case shows that another mode leaves the hero's own set of six parts in use. The
    // last one sets both conditions and shows that the trial is asked before the challenge.
    struct Case {
        const char* name;
        bool tryOut;
        GameSchemaType mode;
        std::shared_ptr<EquipData> weapon;
        size_t parts;
        int32_t profession;
    } cases[] = {
        {"own set", false, GameSchemaType::EndlessDeepSchema, own, 6, 101},
        {"trial", true, GameSchemaType::NormalSchema, trialBow, 1, 201},
        {"challenge run", false, GameSchemaType::ChallengeModeSchma, challengeWand, 1, 303},
        {"trial in a challenge run", true, GameSchemaType::ChallengeModeSchma, trialBow, 1, 201},
    };
    for (const auto& c : cases) {
        GameManager::isInTryOut = c.tryOut;
        GameManager::gameSchemaType = c.mode;
        EXPECT_EQ(Worn(EquipPart::Weapon), c.weapon) << c.name;
        EXPECT_EQ(EquipManager::EquippedEquipment().size(), c.parts) << c.name;
        EXPECT_EQ(EquipManager::GetCurProfession(), c.profession) << c.name;
        // Slot reads the saved set directly, so this fails if a trial or challenge weapon is ever
        // written into it.
        EXPECT_EQ(Slot(101, EquipPart::Weapon), own->uuid) << c.name << ": the saved set is unchanged";
    }
    GameManager::isInTryOut = true;
    EXPECT_EQ(EquipManager::GetEquipmentStr(), "|132010_紫_1") << "one group per part of the trial set";
}

TEST_F(EquipOwnershipTest, TheEquipmentTextHasOneGroupPerPart) {
    Start();
    auto weapon = Worn(EquipPart::Weapon);
    // Rank 3 turns the green first weapon purple, and the text shows the colour of the rank, not
    // that of the table row.
    weapon->SetEquipRank(3);
    weapon->SetLv(25);
    // A worn part is written as id, colour and level, and an empty one as 0. The weapon and five
    // empty parts make six groups, in part order.
    EXPECT_EQ(EquipManager::GetEquipmentStr(), "|100000_紫_25|0|0|0|0|0");
    auto helm = Make(210000);
    EquipManager::EquipEquipment(helm, false, false);
    EXPECT_EQ(EquipManager::GetEquipmentStr(), "|100000_紫_25|210000_绿_1|0|0|0|0");
}

TEST_F(EquipOwnershipTest, OpenProfessionsAddTheirClassesAndTheGeneralOne) {
    ProfessionManager::OpenProfession(101);
    ProfessionManager::OpenProfession(201);
    // The open heroes come first, then the classes they belong to (101 gives 100, 201 gives 200),
    // and the general 0 last. Start is not called here, so the test alone decides which heroes are
    // open.
    EXPECT_EQ(EquipManager::GetOpenProfession(), (std::vector<int32_t>{101, 201, 100, 200, 0}));
    ProfessionManager::OpenProfession(102);
    // Hero 102 belongs to class 100, which is already listed and is not added twice.
    EXPECT_EQ(EquipManager::GetOpenProfession(), (std::vector<int32_t>{101, 102, 201, 100, 200, 0}))
        << "in table order";
    EXPECT_TRUE(EquipManager::IsProfessionOpen(200));
    EXPECT_TRUE(EquipManager::IsProfessionOpen(0));
    EXPECT_FALSE(EquipManager::IsProfessionOpen(300));
    ProfessionManager::CloseProfession(101);
    ProfessionManager::CloseProfession(201);
    ProfessionManager::CloseProfession(102);
    // With no hero open the classes vanish too, but the general profession remains.
    EXPECT_EQ(EquipManager::GetOpenProfession(), (std::vector<int32_t>{0}));
    EXPECT_EQ(EquipManager::GetEquipProfession(203), (std::vector<int32_t>{200, 0, 203}));
    // The weapon does not follow from the class: 101, 102 and 103 share class 100 and give a
    // sword, a hammer and a bow.
    const std::pair<int32_t, WeaponType> kinds[] = {
        {101, WeaponType::Sword}, {102, WeaponType::Hammer}, {103, WeaponType::Bow}, {201, WeaponType::Bow},
        {202, WeaponType::Bomb},  {303, WeaponType::Staff},  {0, WeaponType::Bow}};
    for (auto [profession, kind] : kinds)
        EXPECT_EQ(EquipManager::GetWeaponTypeByEnumType(profession), kind) << profession;
}

TEST_F(EquipOwnershipTest, RowListsFilterOpenRowsByDefinedValuesOnly) {
    ASSERT_TRUE(EquipManager::LoadTables());
    // Collects the row ids in the order the manager lists them; -1 leaves a filter open.
    auto ids = [](int32_t part, int32_t suit, int32_t profession, int32_t quality) {
        std::vector<int32_t> out;
        for (const auto& row : EquipManager::GetEquipmentInfoList(part, suit, profession, quality))
            out.push_back(row->Id());
        return out;
    };
    EXPECT_EQ(ids(-1, -1, -1, -1).size(), Vrel::StaticGroup<EquipInfo>::Infos().size()) << "every row is open";
    EXPECT_EQ(ids(2, 0, -1, 1), (std::vector<int32_t>{200000, 210000})) << "general-suit green helmets";
    EXPECT_EQ(ids(2, 0, -1, 3), (std::vector<int32_t>{})) << "the table has no purple general-suit helmet";
    // None of the four values is defined for its filter, so each one counts as open and the list
    // equals the unfiltered one. A 0 is undefined as a part, while as a suit or a profession it is
    // a real value and does filter.
    EXPECT_EQ(ids(0, 7, 150, 9), ids(-1, -1, -1, -1)) << "no defined member: any";
    EXPECT_EQ(ids(1, -1, 0, -1), (std::vector<int32_t>{})) << "0 is the general profession, and no weapon has it";
    // A closed row is left out.
    EquipManager::GetEquipInfo(210000)->open = 0;
    EXPECT_EQ(ids(2, 0, -1, 1), (std::vector<int32_t>{200000}));
}

TEST_F(EquipOwnershipTest, PreviewsAreNeitherOwnedNorSavedAndRiseWithinTheQualityCeiling) {
    Start();
    const size_t owned = EquipManager::OwnedEquipment().Infos().size();
    auto preview = EquipManager::GetEquipData(EquipManager::GetEquipInfo(131010));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->uuid, 0);
    EXPECT_FALSE(preview->isNewEquipID);
    EXPECT_EQ(preview->EquipRank(), 3);
    EXPECT_EQ(preview->Lv(), 1);
    ASSERT_EQ(preview->equipDeputySkills.size(), 3u);
    EXPECT_EQ(preview->equipDeputySkills[0].effectId, EquipManager::GetEquipInfo(131010)->effect1);
    // The preview is raised in place and the same object comes back, so a caller that needs the
    // old values must read them first.
    EXPECT_EQ(EquipManager::GetUpEquipData(preview, 10, 180), preview);
    EXPECT_EQ(preview->EquipRank(), 10);
    EXPECT_EQ(preview->Lv(), 180) << "the quality ceiling, not the rank's";
    // Values beyond the quality are cut, not refused: rank 99 becomes 14 and level 999 becomes
    // 320, the purple limits.
    EquipManager::GetUpEquipData(preview, 99, 999);
    EXPECT_EQ(preview->EquipRank(), 14);
    EXPECT_EQ(preview->Lv(), 320);
    // The same request that fits purple is cut for blue: rank 10 to 6 and level 180 to 160.
    auto blue = EquipManager::GetUpEquipData(EquipManager::GetEquipData(EquipManager::GetEquipInfo(121010)), 10, 180);
    EXPECT_EQ(blue->EquipRank(), 6);
    EXPECT_EQ(blue->Lv(), 160);
    EXPECT_EQ(EquipManager::GetUpEquipData(nullptr, 1, 1), nullptr);
    EXPECT_EQ(EquipManager::OwnedEquipment().Infos().size(), owned);
    EXPECT_EQ(EquipManager::GetCollectRank(131010), -1) << "a preview is no ownership";
    EXPECT_EQ(EquipManager::GetEquipmentById(1, true), nullptr) << "no such row";
}

TEST_F(EquipOwnershipTest, TheBestLevelAndRankAreReadFromTheSave) {
    Start();
    EXPECT_EQ(EquipManager::GetEquipMaxLv(), 0) << "nothing upgraded yet";
    EXPECT_EQ(EquipManager::GetMaxEquipRank(), 0) << "the first weapon is green";
    // The best level per part is written straight into the save, so no item has to be upgraded.
    // The answer is the largest value over the parts, here 75 of 40 and 75.
    Vrel::DataCoder::SaveValue("EquipPartMaxLvDic", std::map<int32_t, int32_t>{{2, 40}, {6, 75}});
    Make(131010);
    // The restart makes the manager take both answers from stored data, with the purple item
    // supplying rank 3.
    Restart();
    EXPECT_EQ(EquipManager::GetEquipMaxLv(), 75);
    EXPECT_EQ(EquipManager::GetMaxEquipRank(), 3);
}

} // namespace
