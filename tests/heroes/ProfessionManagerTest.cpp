/*
 * Exercises how heroes go from locked to open, how a try-out replaces the worn set, and how both
 * kinds of progress survive a restart. Hero states, table rows and flags are reached through
 * static calls, so a test typically edits a row, calls RefreshOpenStatus and reads the result back
 * through the fixture's helpers. Unlocking also touches EquipManager, because a hero's first
 * equipment is granted with it and owning a piece can itself unlock, which is why the fixture
 * keeps a live equipment object beside the profile.
 */
#include "heroes/ProfessionManager.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/BattleDataManager.h"
#include "engine/core/StateRegistry.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/AutoSaveList.h"
#include "framework/save/DataCoder.h"
#include "framework/text/StaticText.h"
#include "meta/modes/EndLessDeepManager.h"
#include "run/FightLoadout.h"
#include "run/GameManager.h"
#include "services/analytics/EventTracker.h"
#include "tests/framework/save/SaveTestSupport.h"
#include "tests/framework/tables/TableTestSupport.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/support/TestEnv.h"

namespace {

using player::test::ProfileTest;
using Status = ProfessionOpenStatus;

// The profile and the equipment as the game starts them; a restart is a new process on the same
// save.
class ProfessionManagerTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        StartEquipment();
    }
    // The flags and hooks are static and would leak into the next test. Clearing calls also drops
    // the try-out test's lambda, which refers to a local that is gone by now.
    void TearDown() override {
        StopEquipment();
        GameManager::isInTryOut = false;
        GameManager::tryOutProfession = ProfessionManager::kFirstProfession;
        ProfessionManager::calls = {};
        ProfileTest::TearDown();
    }
    void StartEquipment() {
        equipment = engine::GameObject::Create("EquipManager");
        engine::Object::DontDestroyOnLoad(equipment);
        equipment->AddComponent<EquipManager>();
        arpg::test::RunFrames(1);
    }
    // Destroys at once, so a following StartEquipment does not meet the old manager. The null
    // check lets a test stop the equipment itself and then call RestartAll, which stops it again.
    void StopEquipment() {
        if (equipment) engine::Object::DestroyImmediate(equipment);
        equipment = nullptr;
    }
    // The objects go before the saved state is reset and come back after it, so what a test reads
    // afterwards comes from the save and not from memory.
    void RestartAll() {
        StopEquipment();
        Drop();
        Vrel::test::RestartSave();
        engine::StateRegistry::ResetSaved();
        Create();
        StartEquipment();
    }
    void Count(const std::string& event) {
        Vrel::VrelExtend::AddEventListener(go, event, [this, event](Vrel::GameEvent&) { ++sent[event]; });
    }
    static Status StateOf(int32_t profession) {
        for (const auto& record : ProfessionManager::GetAllProfessionData())
            if (record->Profession() == profession) return record->Status();
        // Returning Locked keeps the test running, but the recorded failure still fails it, so a
        // missing record cannot pass for a locked hero.
        ADD_FAILURE() << "no record of " << profession;
        return Status::Locked;
    }
    static int32_t WeaponIdOf(int32_t profession) {
        // The first entry of a hero's parts is taken as the weapon. A hero without parts, or a
        // uuid that leads to no piece, gives 0.
        const auto parts = EquipManager::ProfessionParts(profession);
        auto item = parts.empty() ? nullptr : EquipManager::GetEquipDataByUUID(parts[0]);
        return item ? item->Id() : 0;
    }
    // No hero but `except` unlocks by a rule.
    static void RulesOffBut(int32_t except) {
        // Edits the loaded rows themselves. A hero unlocked earlier keeps its state although its
        // rule is now gone.
        for (const auto& record : ProfessionManager::GetAllProfessionData())
            if (record->Profession() != except) record->StaticInfo()->unlock = {0, 0};
    }

    engine::GameObject* equipment = nullptr;
    std::map<std::string, int> sent;
};

TEST_F(ProfessionManagerTest, TheFirstHeroOpensSilentlyAndTheOthersByTheirRules) {
    EXPECT_EQ(ProfessionManager::GetOpenProfession(), (std::vector<int32_t>{101}));
    EXPECT_EQ(StateOf(101), Status::Unlocked) << "no pop-up for the first hero";
    EXPECT_EQ(ProfessionManager::GetAllProfession().size(), 9u);
    Count(ProfessionManager::kLockNewProfessionEvent);

    // Set: difficulty 6, three endless runs, nothing paid. Each rule is tried just short of its
    // value, then at it.
    EndLessDeepManager::SetEndLessDeepdifficulty(6);
    user->UserPlayEndLessCount.SetValue(3);
    ASSERT_EQ(EventTracker::PayMoney(), 0.0f);
    struct Case {
        const char* name;
        int32_t profession, kind, shortValue, value;
    } cases[] = {
        {"difficulty above the value", 103, 1, 6, 5},
        {"endless runs at least the value", 102, 2, 4, 3},
        {"money paid at least the value", 203, 4, 1, 0},
    };
    int unlocked = 0;
    for (const auto& c : cases) {
        RulesOffBut(c.profession);
        auto row = ProfessionManager::GetOneTableData(c.profession);
        // With difficulty 6 the first case tries 6 > 6, which fails, then 6 > 5. The other two
        // include equality: 3 runs fail against 4 and pass against 3, and 0 paid fails against 1
        // and passes against 0.
        row->unlock = {c.kind, c.shortValue};
        ProfessionManager::RefreshOpenStatus();
        EXPECT_EQ(StateOf(c.profession), Status::Locked) << c.name;
        row->unlock = {c.kind, c.value};
        ProfessionManager::RefreshOpenStatus();
        EXPECT_EQ(StateOf(c.profession), Status::UnlockedUnseen) << c.name;
        // The count runs on across the cases, so each must add exactly one event, and the short
        // try none.
        EXPECT_EQ(sent[ProfessionManager::kLockNewProfessionEvent], ++unlocked) << c.name;
        ASSERT_FALSE(row->unlockEquip.empty());
        EXPECT_EQ(WeaponIdOf(c.profession), row->unlockEquip[0]) << c.name << ": initial equipment worn by its hero";
    }
    // Counts the three heroes opened above, which are still unseen; hero 101 was opened as already
    // seen and is left out.
    EXPECT_EQ(ProfessionManager::GetNewProfession(), 3);
    EXPECT_EQ(ProfessionManager::GetOpenProfession(), (std::vector<int32_t>{101, 102, 103, 203})) << "table order";

    // A rule of another kind never unlocks; the states and the equipment are saved.
    ProfessionManager::GetOneTableData(302)->unlock = {3, 0};
    ProfessionManager::RefreshOpenStatus();
    EXPECT_EQ(StateOf(302), Status::Locked);
    const int owned = static_cast<int>(EquipManager::OwnedEquipment().Infos().size());
    // The table's own rules after the restart: no further hero may qualify.
    EndLessDeepManager::SetEndLessDeepdifficulty(0);
    user->UserPlayEndLessCount.SetValue(0);
    RestartAll();
    EXPECT_EQ(ProfessionManager::GetOpenProfession(), (std::vector<int32_t>{101, 102, 103, 203}));
    EXPECT_EQ(StateOf(103), Status::UnlockedUnseen);
    EXPECT_EQ(static_cast<int>(EquipManager::OwnedEquipment().Infos().size()), owned) << "nothing granted twice";
}

TEST_F(ProfessionManagerTest, OwningAPieceUnlocksAndTheTableSwitchHidesAndBringsBack) {
    Count(ProfessionManager::kLockNewProfessionEvent);
    // 0 is no hero's number, so all rules are off and only the owned piece can unlock.
    RulesOffBut(0);
    ASSERT_TRUE(EquipManager::GetEquipmentById(132010, true)); // a bow, hero 201
    EXPECT_EQ(StateOf(201), Status::UnlockedUnseen) << "ownership, whatever the rule says";
    EXPECT_EQ(sent[ProfessionManager::kLockNewProfessionEvent], 1);

    auto row = ProfessionManager::GetOneTableData(201);
    // Hiding wins over the unlocked state and takes the hero out of both lists, leaving 8 of 9
    // offered. Switching back passes through Locked, which is why the unlock event is sent a
    // second time.
    row->isOpen = 0;
    ProfessionManager::RefreshOpenStatus();
    EXPECT_EQ(StateOf(201), Status::NotOpen) << "switched off although unlocked";
    EXPECT_EQ(ProfessionManager::GetAllProfession().size(), 8u);
    EXPECT_EQ(ProfessionManager::GetOpenProfession(), (std::vector<int32_t>{101}));
    row->isOpen = 1;
    ProfessionManager::RefreshOpenStatus();
    EXPECT_EQ(StateOf(201), Status::UnlockedUnseen) << "back locked, and unlocked again by the piece";
    EXPECT_EQ(sent[ProfessionManager::kLockNewProfessionEvent], 2);

    // Any other switch value keeps the hero offered but locked, even owning a piece.
    ProfessionManager::GetOneTableData(202)->isOpen = 2;
    // Granting a piece checks the heroes at once, without a RefreshOpenStatus call, so the switch
    // has to be set before it.
    ASSERT_TRUE(EquipManager::GetEquipmentById(132020, true));
    EXPECT_EQ(StateOf(202), Status::Locked);
    EXPECT_EQ(ProfessionManager::GetAllProfession().size(), 9u);
}

TEST_F(ProfessionManagerTest, TheEndOfARunOpensTheHeroesItQualifiesFor) {
    // The row asks for {2, 1}, at least one endless run, so the mode is set before the run object
    // exists. RefreshOpenStatus is not called here: ending the run has to bring the check with it.
    GameManager::gameSchemaType = GameSchemaType::EndlessDeepSchema;
    ASSERT_EQ(ProfessionManager::GetOneTableData(201)->unlock, (std::vector<int32_t>{2, 1}));
    auto* run = engine::GameObject::Create("Run")->AddComponent<BattleDataManager>();
    EXPECT_EQ(StateOf(201), Status::Locked);
    EndRunData(*run);
    EXPECT_EQ(StateOf(201), Status::UnlockedUnseen) << "one endless run played";
    engine::Object::DestroyImmediate(run->gameObject());
}

TEST_F(ProfessionManagerTest, UnlockProfessionOpensOnlyAnOfferedLockedHero) {
    Count(ProfessionManager::kLockNewProfessionEvent);
    // A direct unlock does not ask the row's rule but grants the same initial equipment. It
    // reports once: the repeat, the unknown number and the hero switched off send nothing.
    ProfessionManager::UnlockProfession(302);
    EXPECT_EQ(StateOf(302), Status::UnlockedUnseen);
    EXPECT_EQ(WeaponIdOf(302), ProfessionManager::GetOneTableData(302)->unlockEquip[0]);
    ProfessionManager::UnlockProfession(302);
    ProfessionManager::UnlockProfession(999);
    ProfessionManager::GetOneTableData(301)->isOpen = 0;
    ProfessionManager::UnlockProfession(301);
    // Still Locked and not NotOpen, because isOpen was edited without a RefreshOpenStatus to move
    // the state.
    EXPECT_EQ(StateOf(301), Status::Locked);
    EXPECT_EQ(sent[ProfessionManager::kLockNewProfessionEvent], 1);
}

TEST_F(ProfessionManagerTest, AHeroTryOutSetsUpItsSetSkillsAndMap) {
    Count(EquipManager::kChangeEvent);
    int started = 0;
    // This hook receives the call that starts the run, so the flags can be checked at that very
    // moment.
    ProfessionManager::calls.tryOutStartGame = [&] {
        ++started;
        EXPECT_TRUE(GameManager::isInTryOut) << "the flags are set before the run starts";
    };
    const auto owned = EquipManager::OwnedEquipment().Infos().size();
    const auto row = ProfessionManager::GetOneTableData(201);
    // With id 0 no equipment trial is chosen, and the set comes from the hero's own tryOutEquip
    // row.
    ProfessionManager::SetEquipTryUseID(0);
    ProfessionManager::SwitchTryOutProfession(201);
    EXPECT_EQ(GameManager::tryOutProfession, 201);
    EXPECT_EQ(sent[EquipManager::kChangeEvent], 1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ProfessionManager::GetProfessionTryUseCount(201), 1);

    const auto set = EquipManager::EquippedEquipment();
    ASSERT_EQ(set.size(), row->tryOutEquip.size()) << "four items give parts 1 to 4 only";
    // Position i fills part i + 1, so the order of the ids in the row decides where each piece
    // goes.
    for (size_t i = 0; i < row->tryOutEquip.size(); ++i) {
        const auto& item = set.at(static_cast<EquipPart>(i + 1));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->Id(), row->tryOutEquip[i]);
        EXPECT_EQ(item->Lv(), 1);
    }
    EXPECT_NE(EquipManager::EquippedEquipment().at(EquipPart::Weapon), set.at(EquipPart::Weapon)) << "new each call";
    EXPECT_EQ(EquipManager::OwnedEquipment().Infos().size(), owned) << "nothing of a try-out is owned";
    EXPECT_EQ(EquipManager::GetCurProfession(), 201);
    EXPECT_EQ(ProfessionManager::GetTryOutSkill(), row->tryOutSkill);
    EXPECT_EQ(ProfessionManager::GetCurTryOutProfessionMap(), row->tryOutMapId);

    // A 0 leaves its part empty.
    GameManager::tryOutProfession = 103;
    const auto dagger = ProfessionManager::GetTryOutEquippedEquipment();
    // All six parts have a key here and the one given as 0 holds a null piece, so a reader of the
    // map must test the pointer and not just the key.
    EXPECT_EQ(dagger.size(), 6u);
    EXPECT_FALSE(dagger.at(EquipPart::Helmet));
    EXPECT_TRUE(dagger.at(EquipPart::Weapon));
}

TEST_F(ProfessionManagerTest, AnEquipmentTryOutWearsItsRaisedPiecesOnItsStage) {
    const auto trial = ProfessionManager::GetTryUseInfo(2012);
    ASSERT_TRUE(trial);
    auto ids = trial->equipment;
    // An id without a table row is logged as an error and left out, so the result is one shorter
    // than ids.
    ids.push_back(424242);
    Vrel::test::LogCatcher log;
    auto pieces = ProfessionManager::GetTryOutEquipDate(ids);
    EXPECT_TRUE(log.HasError("424242"));
    ASSERT_EQ(pieces.size(), trial->equipment.size());
    for (const auto& piece : pieces) {
        // Both values are capped: the rank by what the quality allows, the level by the piece's
        // own maximum. The lower of the try-out value and the cap applies.
        const int32_t cap = EquipManager::GetMaxEquipRank(piece->StaticInfo()->quality);
        EXPECT_EQ(piece->EquipRank(), std::min(ProfessionManager::kTryOutRank, cap)) << piece->Id();
        EXPECT_EQ(piece->Lv(), std::min(ProfessionManager::kTryOutLv, piece->CanUpgradMaxLv())) << piece->Id();
    }

    ProfessionManager::SetEquipTryUseID(2012);
    // The trial id picks the stage, while the worn pieces come from this list. They are handed out
    // as the same objects, which the comparison below checks; a hero try-out builds new ones on
    // each call.
    ProfessionManager::tryUseEquipDatas() = pieces;
    ProfessionManager::AddProfessionEquipTryUseCount(201, 2, 1);
    ProfessionManager::SwitchTryOutProfession(201);
    const auto set = EquipManager::EquippedEquipment();
    ASSERT_EQ(set.size(), pieces.size());
    for (const auto& piece : pieces) EXPECT_EQ(set.at(static_cast<EquipPart>(piece->StaticInfo()->parts)), piece);
    EXPECT_EQ(ProfessionManager::GetCurTryOutProfessionMap(), trial->stage);
}

TEST_F(ProfessionManagerTest, TryOutCountersAndTheTrialIdAreSaved) {
    ProfessionManager::AddProfessionTryUseCount(101, 1);
    ProfessionManager::AddProfessionTryUseCount(101, 1);
    ProfessionManager::AddProfessionTryUseCount(201, 1);
    // Counted by hero and trial number together. The saved key is a text for the hero, an
    // underscore and the number, so (101, 2) becomes 剑_2 and (303, 1) becomes 魔杖_1. Changing a
    // hero's text would cut off the counts already saved.
    ProfessionManager::AddProfessionEquipTryUseCount(101, 2, 1);
    ProfessionManager::AddProfessionEquipTryUseCount(303, 1, 4);
    ProfessionManager::SetEquipTryUseID(3011);
    RestartAll();
    EXPECT_EQ(ProfessionManager::GetProfessionTryUseCount(101), 2);
    EXPECT_EQ(ProfessionManager::GetProfessionTryUseCount(201), 1) << "independent counters";
    EXPECT_EQ(ProfessionManager::GetProfessionTryUseCount(102), 0);
    EXPECT_EQ(ProfessionManager::GetProfessionEquipTryUseCount(101, 2), 1);
    EXPECT_EQ(ProfessionManager::GetProfessionEquipTryUseCount(303, 1), 4);
    EXPECT_EQ(ProfessionManager::GetProfessionEquipTryUseCount(101, 1), 0);
    EXPECT_EQ(ProfessionManager::EquipTryUseID(), 3011);
    const auto saved =
        Vrel::DataCoder::LoadValue<std::unordered_map<std::string, int32_t>>(ProfessionManager::kEquipTryUseCountKey);
    EXPECT_EQ(saved, (std::unordered_map<std::string, int32_t>{{"剑_2", 1}, {"魔杖_1", 4}}));
}

TEST_F(ProfessionManagerTest, TheTrialGradeIsTheLastThresholdReached) {
    // Misc row 2201: 30, 60, 120 seconds.
    const std::pair<float, int32_t> cases[] = {{10, 0}, {30, 1}, {60, 2}, {119, 2}, {120, 3}, {999, 3}};
    // A time equal to a threshold already earns its grade, and 999 still gives 3 because no fourth
    // threshold follows.
    for (const auto& [time, grade] : cases)
        EXPECT_EQ(ProfessionManager::GetProfessionEquipTryUseScore(time), grade) << time;
}

TEST_F(ProfessionManagerTest, OlderSavesAreTakenOverOnce) {
    StopEquipment();
    {
        // Writes two older formats by hand: a list of open heroes, with the unknown number 999
        // among them, and trial counts keyed by hero number. The scope ends both save objects
        // before the restart reads the keys.
        Vrel::AutoSaveList<int32_t> open{ProfessionManager::kOpenProfessionKey, {}};
        open.Value()->assign({101, 201, 999});
        open.Save();
        Vrel::AutoSaveDict<std::string, int32_t> counts{ProfessionManager::kEquipTryUseCountKey, {}};
        (*counts.Value())["201_2"] = 3;
        (*counts.Value())["弓箭_2"] = 1;
        counts.Save();
    }
    RestartAll();
    EXPECT_EQ(StateOf(201), Status::Unlocked) << "an open hero of the older list was seen already";
    EXPECT_FALSE(Vrel::DataCoder::HasKey(ProfessionManager::kOpenProfessionKey));
    // 201_2 and 弓箭_2 mean the same hero and trial, so their counts are added: 3 + 1 = 4.
    EXPECT_EQ(ProfessionManager::GetProfessionEquipTryUseCount(201, 2), 4);
    // If the older list were read again, the next restart would reopen the hero closed here.
    ProfessionManager::CloseProfession(201);
    RestartAll();
    EXPECT_EQ(StateOf(201), Status::Locked) << "taken over once";
}

// The shipped tables hold together: one row per hero, pieces that exist in the parts they fill,
// offered trials with texts.
TEST_F(ProfessionManagerTest, TheTablesNameOnlyRowsThatExist) {
    // Trial names and descriptions are keys into the text table, which has to be loaded before
    // they are looked up below.
    Vrel::StaticText::Init();
    for (RoleProfession hero : RoleProfessions::All) {
        auto row = ProfessionManager::GetOneTableData(hero);
        ASSERT_TRUE(row) << hero;
        EXPECT_EQ(row->unlock.size(), 2u) << hero;
        // A 0 leaves its part empty and is skipped, but its position still counts: a piece at
        // index 2 must belong to part 3.
        for (size_t i = 0; i < row->tryOutEquip.size(); ++i) {
            if (row->tryOutEquip[i] == 0) continue;
            auto info = EquipManager::GetEquipInfo(row->tryOutEquip[i]);
            ASSERT_TRUE(info) << hero << " try-out piece " << row->tryOutEquip[i];
            EXPECT_EQ(info->parts, static_cast<int32_t>(i) + 1) << hero << " try-out piece " << info->Id();
        }
        for (int32_t id : row->unlockEquip) {
            auto info = EquipManager::GetEquipInfo(id);
            ASSERT_TRUE(info) << hero << " unlock piece " << id;
            EXPECT_EQ(info->profession, hero) << "an unlock piece is worn by its own hero: " << id;
        }
        EXPECT_FALSE(row->tryOutSkill.empty()) << hero;
        EXPECT_NE(row->tryOutMapId, 0) << hero;
        for (int32_t id : row->tryUse) {
            auto trial = ProfessionManager::GetTryUseInfo(id);
            ASSERT_TRUE(trial) << hero << " trial " << id;
            std::set<int32_t> parts;
            for (int32_t piece : trial->equipment) {
                auto info = EquipManager::GetEquipInfo(piece);
                ASSERT_TRUE(info) << "trial " << id << " piece " << piece;
                // insert reports false for a part already in the set, which would mean two pieces
                // of one trial in the same slot.
                EXPECT_TRUE(parts.insert(info->parts).second) << "trial " << id << ": one piece per part";
            }
            EXPECT_FALSE(Vrel::StaticText::GetText(trial->name).empty()) << trial->name;
            EXPECT_FALSE(Vrel::StaticText::GetText(trial->describe).empty()) << trial->describe;
            EXPECT_NE(trial->stage, 0) << id;
        }
    }
}

} // namespace
