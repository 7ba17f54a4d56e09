/*
 * Checks the equipment codex kept by EquipManager: for each equipment id a highest rank and one
 * state per bonus slot, 0 locked, 1 unlocked, 2 activated. The fixture loads the shipped tables,
 * reloads the records and runs the start-up pass, in that order, then writes two kinds of codex
 * event into a list of text lines. Tests raise ranks, activate slots and read back the states, the
 * summed bonuses, the badge questions and the events. Restart drops what is held in memory, so
 * that later reads have to come from the save.
 */
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/StateRegistry.h"
#include "engine/ui/Sprite.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipTables.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/StaticGroup.h"
#include "tests/framework/tables/TableTestSupport.h"
#include "tests/support/LevelLog.h"

namespace {

using arpg::test::LevelLog;
using States = std::vector<int32_t>;
using Sums = std::vector<std::pair<SkillAttribute, float>>;

// Shipped rows: a purple sword (codex slots unlock at ranks 3, 6, 9, 12: attack 30, critical rate
// 15, attack 75, attack in thousandths), a purple helmet (maximum HP 30, ...), a blue bow (ranks
// 1, 2, 4, 6) and a green helmet (two slots, both at rank 0).
constexpr int32_t kPurpleSword = 131010;
constexpr int32_t kPurpleHelmet = 231010;
constexpr int32_t kBlueBow = 122010;
constexpr int32_t kGreenHelmet = 210000;

// Follows the order of dic.keys and does not sort, so comparing the result with a Sums list checks
// the order of the attributes as well as their values.
Sums Pairs(const SkillAttributeDic& dic) {
    Sums out;
    for (SkillAttribute a : dic.keys) out.emplace_back(a, dic.Get(a));
    return out;
}

class EquipCodexTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, since the two calls below and the
        // tests all need the table rows.
        ASSERT_TRUE(EquipManager::LoadTables());
        // The reload comes before the start-up pass because that pass leaves records that are
        // already filled as they are.
        EquipManager::ReloadCollectRecords();
        EquipManager::InitAllCollectEquipSdgInfo();
        holder = engine::GameObject::Create("codex events");
        for (const char* name : {EquipManager::kActivationEvent, EquipManager::kCodexRedPointEvent})
            Vrel::VrelExtend::AddEventListener(holder, name, [this](Vrel::GameEvent& e) {
                // The recorded line is the event name, then the first int argument if there is
                // one, then " []" if the argument list exists but is empty. This gives
                // "ActivationEquipAttribute 131010" for an id and "RefreshCardViewRedPoint []" for
                // a refresh; an event sent without a list leaves the bare name.
                std::string line = e.Name();
                if (const int* id = e.Arg<int>(0)) line += " " + std::to_string(*id);
                if (e.Args() && e.Args()->empty()) line += " []";
                events.push_back(line);
            });
    }
    // Returns {-1} when the id has no record. No slot has that state, so a missing record can't be
    // taken for a record without slots, which gives an empty list.
    static States StatesOf(int32_t id) {
        auto record = EquipManager::GetCollectRecord(id);
        return record ? record->equipActivatedAttributeStates : States{-1};
    }
    // A new process on the same save.
    static void Restart() {
        // Nothing is filled again here: a test that needs the records of closed or new rows calls
        // InitAllCollectEquipSdgInfo after this.
        Vrel::test::RestartSave();
        engine::StateRegistry::ResetSaved();
    }

    engine::GameObject* holder = nullptr;
    // One line per event in the order received. Tests clear it just before the step they check.
    std::vector<std::string> events;
};

TEST_F(EquipCodexTest, SlotsFollowTheEffectListsAndUnlockByTheCodexRank) {
    EXPECT_EQ(StatesOf(kPurpleSword), (States{0, 0, 0, 0}));
    EXPECT_EQ(StatesOf(kGreenHelmet), (States{0, 0})) << "one slot per non-empty list";
    // The rank of an id never collected is -1, below the lowest unlock rank of 0. That is what
    // keeps the green helmet's slots locked until it is owned.
    EXPECT_EQ(EquipManager::GetCollectRank(kPurpleSword), -1);

    // First ownership of a purple item: its start rank opens slot 0 at once.
    auto& owned = EquipManager::OwnedEquipment();
    // AddDefaultInfo returns the uuids of the new items; the first one leads to the item itself.
    auto item = owned.GetInfoByUuid(owned.AddDefaultInfo(kPurpleSword).at(0));
    item->SetEquipRank(3);
    EquipManager::CollectOneEquip(*item);
    EXPECT_EQ(EquipManager::GetCollectRank(kPurpleSword), 3);
    EXPECT_EQ(StatesOf(kPurpleSword), (States{1, 0, 0, 0}));
    // True as long as at least one slot is in state 1, unlocked but not yet activated.
    EXPECT_TRUE(EquipManager::IsEquipCanActive(kPurpleSword));
    // Awakened to rank 6: slot 1 too.
    EquipManager::ChangeOneCollectEquip(kPurpleSword, 6);
    // Rank 6 reaches the unlock ranks 3 and 6 but not 9 and 12, hence two open slots.
    EXPECT_EQ(StatesOf(kPurpleSword), (States{1, 1, 0, 0}));
    // One refresh from CollectOneEquip and one from ChangeOneCollectEquip, both with an empty
    // argument list.
    EXPECT_EQ(events, (std::vector<std::string>{"RefreshCardViewRedPoint []", "RefreshCardViewRedPoint []"}));

    // Removing every item of the id keeps its codex rank and its slots.
    ASSERT_TRUE(owned.RemoveInfo(item));
    EXPECT_EQ(EquipManager::GetCollectRank(kPurpleSword), 6);
    EXPECT_EQ(StatesOf(kPurpleSword), (States{1, 1, 0, 0}));

    // A green item's slots both open at its only rank.
    EquipManager::ChangeOneCollectEquip(kGreenHelmet, 0);
    EXPECT_EQ(StatesOf(kGreenHelmet), (States{1, 1}));
}

TEST_F(EquipCodexTest, TheCodexRankNeverLowersYetEveryItemRefreshesTheBadges) {
    EquipManager::ChangeOneCollectEquip(kBlueBow, 4);
    // Rank 4 reaches the bow's unlock ranks 1, 2 and 4; the last slot waits for 6.
    EXPECT_EQ(StatesOf(kBlueBow), (States{1, 1, 1, 0}));
    const std::string saved = Vrel::test::StoredText(EquipManager::kCollectRankKey);
    events.clear();
    // One rank below the stored 4 and one equal to it. Neither changes the codex or its saved
    // text, yet each call sends a refresh, which makes the two events below.
    for (int32_t lower : {1, 4}) EquipManager::ChangeOneCollectEquip(kBlueBow, lower);
    EXPECT_EQ(EquipManager::GetCollectRank(kBlueBow), 4);
    EXPECT_EQ(StatesOf(kBlueBow), (States{1, 1, 1, 0}));
    EXPECT_EQ(events, (std::vector<std::string>{"RefreshCardViewRedPoint []", "RefreshCardViewRedPoint []"}));
    EXPECT_EQ(Vrel::test::StoredText(EquipManager::kCollectRankKey), saved);
}

TEST_F(EquipCodexTest, ActivationSavesSendsItsEventsAndAddsTheBonuses) {
    EquipManager::ChangeOneCollectEquip(kPurpleSword, 6);
    EquipManager::ChangeOneCollectEquip(kPurpleHelmet, 3);
    // Unlocked slots give no bonus before activation, and the total then has no keys at all rather
    // than keys with 0.
    EXPECT_TRUE(Pairs(EquipManager::GetAllCollectEquipAttributeDic()).empty());
    events.clear();

    // Slots count from 0, so this is the critical rate of 15. It is activated before slot 0 so
    // that the totals below can show slot order, not the order of activation.
    EquipManager::ActivationOneAttribute(kPurpleSword, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"ActivationEquipAttribute 131010", "RefreshCardViewRedPoint []"}));
    EXPECT_EQ(StatesOf(kPurpleSword), (States{1, 2, 0, 0}));
    EquipManager::ActivationOneAttribute(kPurpleSword, 0);
    EquipManager::ActivationOneAttribute(kPurpleHelmet, 0);
    // Rows in table order, slots in order; each attribute where it first appears.
    EXPECT_EQ(EquipManager::GetAllCollectEquipAttributes().size(), 3u);
    EXPECT_EQ(
        Pairs(EquipManager::GetAllCollectEquipAttributeDic()),
        (Sums{{SkillAttribute::Attack, 30.0f}, {SkillAttribute::CritRate, 15.0f}, {SkillAttribute::MaxHp, 30.0f}}));

    // A slot not yet unlocked, an activated one and a slot the id lacks change nothing.
    events.clear();
    {
        LevelLog warnings(engine::LogLevel::Warning);
        LevelLog errors(engine::LogLevel::Error);
        // A refusal because of the slot's state is a warning: slot 2 is still 0 and slot 0 is
        // already 2. An index past the four slots or an unknown id is an error. Hence two lines in
        // each log.
        EquipManager::ActivationOneAttribute(kPurpleSword, 2);
        EquipManager::ActivationOneAttribute(kPurpleSword, 0);
        EquipManager::ActivationOneAttribute(kPurpleSword, 4);
        EquipManager::ActivationOneAttribute(999, 0);
        ASSERT_EQ(warnings.Lines().size(), 2u);
        EXPECT_NE(warnings.Lines()[0].find("codex slot 2 of equipment 131010 is in state 0"), std::string::npos);
        ASSERT_EQ(errors.Lines().size(), 2u);
        EXPECT_NE(errors.Lines()[1].find("equipment 999 has no codex slot 0"), std::string::npos);
    }
    // A refused activation does not send even the badge refresh.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(StatesOf(kPurpleSword), (States{2, 2, 0, 0}));

    // The next process reads the same codex; the start-up pass leaves filled records alone.
    auto before = EquipManager::GetCollectRecord(kPurpleSword);
    Restart();
    EquipManager::InitAllCollectEquipSdgInfo();
    EXPECT_NE(EquipManager::GetCollectRecord(kPurpleSword), before);
    EXPECT_EQ(StatesOf(kPurpleSword), (States{2, 2, 0, 0}));
    EXPECT_EQ(StatesOf(kPurpleHelmet), (States{2, 0, 0, 0}));
    EXPECT_EQ(EquipManager::GetCollectRank(kPurpleSword), 6);
    EXPECT_EQ(EquipManager::GetCollectRank(kBlueBow), -1);
    EXPECT_EQ(
        Pairs(EquipManager::GetAllCollectEquipAttributeDic()),
        (Sums{{SkillAttribute::Attack, 30.0f}, {SkillAttribute::CritRate, 15.0f}, {SkillAttribute::MaxHp, 30.0f}}));
}

TEST_F(EquipCodexTest, OneItemsAttributesListEverySlotWithZeroUntilActivated) {
    // Slots with the same attribute share one key: slots 0 and 2 both give attack, so Attack comes
    // first and CritRate after it.
    EXPECT_EQ(Pairs(EquipManager::GetOneCollectEquipAttributesDic(kPurpleSword, 1)),
              (Sums{{SkillAttribute::Attack, 0.0f}, {SkillAttribute::CritRate, 0.0f}}));
    EquipManager::ChangeOneCollectEquip(kPurpleSword, 9);
    EquipManager::ActivationOneAttribute(kPurpleSword, 2);
    EquipManager::ActivationOneAttribute(kPurpleSword, 1);
    // Rank 9 opens slots 0 to 2, but slot 0 is not activated, so attack is 0 + 75 and not 105.
    EXPECT_EQ(Pairs(EquipManager::GetOneCollectEquipAttributesDic(kPurpleSword, 0)),
              (Sums{{SkillAttribute::Attack, 75.0f}, {SkillAttribute::CritRate, 15.0f}}));
    // A slot as the panels show it.
    const auto slot = EquipManager::GetCollectRecord(kPurpleSword)->GetAttributeInfo(1);
    EXPECT_EQ(Pairs(slot.skillSkillAttributeDic), (Sums{{SkillAttribute::CritRate, 15.0f}}));
    EXPECT_EQ(slot.attributeState, 2);
    EXPECT_EQ(slot.unlockRank, 6);
    EXPECT_TRUE(Pairs(EquipManager::GetOneCollectEquipAttributesDic(999, 0)).empty());
}

TEST_F(EquipCodexTest, TheBadgeAsksOpenRowsOfAnyOrOneQuality) {
    EXPECT_FALSE(EquipManager::IsAllEquipHaveCanActive());
    EquipManager::ChangeOneCollectEquip(kBlueBow, 1);
    EXPECT_TRUE(EquipManager::IsAllEquipHaveCanActive());
    // Rank 1 opens the first slot of the bow, which is blue, quality 2. The purple rows, quality
    // 3, have nothing open yet.
    EXPECT_TRUE(EquipManager::IsHaveEquipQualityCanActive(2));
    EXPECT_FALSE(EquipManager::IsHaveEquipQualityCanActive(3));
    // This was the only slot in state 1. It goes to 2, and the badge goes with it.
    EquipManager::ActivationOneAttribute(kBlueBow, 0);
    EXPECT_FALSE(EquipManager::IsAllEquipHaveCanActive());

    // A closed row keeps its slots but raises no badge; rows closed at start get none.
    EquipManager::ChangeOneCollectEquip(kPurpleSword, 3);
    auto sword = Vrel::StaticGroup<EquipInfo>::GetStaticInfoById(kPurpleSword);
    auto helmet = Vrel::StaticGroup<EquipInfo>::GetStaticInfoById(kPurpleHelmet);
    // The sword got its slots while its row was open, so the question about one id still answers
    // true; the question about a quality skips closed rows. The helmet is closed for the start
    // below.
    sword->open = helmet->open = 0;
    EXPECT_TRUE(EquipManager::IsEquipCanActive(kPurpleSword));
    EXPECT_FALSE(EquipManager::IsHaveEquipQualityCanActive(3));
    // With the save wiped, the next start-up pass begins without records, and the closed helmet
    // ends up with an empty slot list.
    Vrel::DataCoder::RemoveAllKeys();
    Restart();
    EquipManager::InitAllCollectEquipSdgInfo();
    EXPECT_TRUE(StatesOf(kPurpleHelmet).empty());
    // Rank 14 is the highest purple rank and would open every slot if the record had any.
    EquipManager::ChangeOneCollectEquip(kPurpleHelmet, 14);
    EXPECT_FALSE(EquipManager::IsEquipCanActive(kPurpleHelmet));
}

TEST_F(EquipCodexTest, BonusPicturesByAttribute) {
    auto* go = engine::GameObject::Create("EquipManager");
    auto* manager = go->AddComponent<EquipManager>();
    for (int i = 0; i < 12; ++i) {
        // Each picture gets its own path, so the pointer comparisons below can tell which list
        // entry was returned.
        const std::string path = "test/codex_bonus_" + std::to_string(i);
        engine::Sprite::Register(path, {10, 10});
        manager->additionEffectSprList.push_back(engine::Sprite::Load(path));
    }
    // Pairs of attribute number and list index. The list does not follow the attribute numbers: 0
    // takes entry 1 and 1 takes entry 0, while 1, 2 and 387 share entry 0.
    const std::pair<int32_t, size_t> cases[] = {{0, 1},  {1, 0},  {2, 0},   {4, 5},   {5, 3},  {6, 2},  {9, 6},
                                                {13, 4}, {14, 7}, {16, 10}, {17, 11}, {18, 9}, {19, 8}, {387, 0}};
    for (const auto& [attribute, k] : cases)
        EXPECT_EQ(manager->GetAdditionEffectSprite(static_cast<SkillAttribute>(attribute)),
                  manager->additionEffectSprList[k])
            << attribute;
    // Entries 0 to 2 remain. Dodge, attribute 4, needs entry 5, so the result is null with one
    // warning instead of a read past the end.
    manager->additionEffectSprList.resize(3);
    LevelLog warnings(engine::LogLevel::Warning);
    EXPECT_EQ(manager->GetAdditionEffectSprite(SkillAttribute::Dodge), nullptr);
    ASSERT_EQ(warnings.Lines().size(), 1u);
    EXPECT_NE(warnings.Lines()[0].find("picture 5 for attribute 4"), std::string::npos);
    engine::Object::DestroyImmediate(go);
}

TEST_F(EquipCodexTest, EveryRowHasItsOwnCodexRowWithAnUnlockRankPerSlot) {
    std::set<int32_t> seen;
    for (const auto& [id, row] : Vrel::StaticGroup<EquipInfo>::Infos()) {
        // insert reports false for a value already in the set, so a second row that uses the same
        // codex row fails here with its id.
        EXPECT_TRUE(seen.insert(row->attribute).second) << id << " shares codex row " << row->attribute;
        const size_t slots = StatesOf(id).size();
        EXPECT_GE(slots, 1u) << id;
        EXPECT_EQ(row->attributeUnlock.size(), slots) << id;
        // Unlock ranks may repeat, as the green helmet's 0 and 0 do, but may not fall, so a later
        // slot never opens before an earlier one.
        EXPECT_TRUE(std::is_sorted(row->attributeUnlock.begin(), row->attributeUnlock.end())) << id;
    }
}

} // namespace
