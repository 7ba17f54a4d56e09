/*
 * Plays the data of one run on a battle fixture with a real hero: its medals, revives, clock and
 * tallies, and the cards and effects it hands to the controlled hero. The tests fill the static
 * setup or the equipment, call the run's methods, then look at three places: the saved values, the
 * hero's skill controller and the queue of pending fight events. Values go through the save store,
 * so a second manager on a new object can stand for a restart. Order matters throughout: the setup
 * is filled before the run reads it, and upgrades are registered before the cards they strengthen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/cards/CardManager.h"
#include "battle/screens/BattleRunSeams.h"
#include "engine/core/StateRegistry.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/save/DataCoder.h"
#include "heroes/ProfessionManager.h"
#include "map/chapter/ChapterMapData.h"
#include "run/RoomEventManager.h"
#include "tests/battle/FightEventsProbe.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/framework/save/SaveTestSupport.h"
#include "tests/support/TestEnv.h"

using A = SkillAttribute;
using Vrel::test::LogCatcher;

namespace {

// Lets the tests write cards as their plain table numbers.
SkillType Card(int type) { return static_cast<SkillType>(type); }
// Puts the owned item into that part of the current hero's set.
void Wear(int part, int uuid) {
    EquipManager::EquipEquipmentProfession(EquipManager::curProfession(), static_cast<EquipPart>(part),
                                           EquipManager::GetEquipDataByUUID(uuid));
}

// Adds a run and a controlled hero to the battle scene, and counts the MedalChange events sent to
// the run's object.
class BattleDataManagerTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, because the manager and the hero used below come from it.
        BattleSceneFixture::SetUp();
        holder = engine::GameObject::Create("Run");
        run = holder->AddComponent<BattleDataManager>();
        hero = Hero();
        manager->SetControllPlayer(hero);
        hero->attributes.OwnBaseCopy();
        Vrel::VrelExtend::AddEventListener(holder, "MedalChange", [this](Vrel::GameEvent&) { ++medalEvents; });
    }
    void Set(A a, float v) {
        hero->attributes.Base()[a] = v;
        // A write to the base values reaches the hero's working attributes only through this
        // refresh.
        hero->RefreshAllAttributes();
    }

    engine::GameObject* holder = nullptr;
    BattleDataManager* run = nullptr;
    CharacterBase* hero = nullptr;
    int medalEvents = 0;
    // The gains that fly to the HUD and the daily-task progress the run data reported.
    static std::vector<std::pair<int, int>> Popups() {
        // Kept in the order sent, as pairs of item type and amount.
        std::vector<std::pair<int, int>> out;
        for (const auto& e : arpg::test::PendingFightEvents<fight::ItemGained>()) out.emplace_back(e.itemType, e.num);
        return out;
    }
    static std::map<int, int> Tasks() {
        std::map<int, int> out;
        // Adds up the events of one task, so several small reports read as one total. A task
        // without events reads as 0 through operator[].
        for (const auto& e : arpg::test::PendingFightEvents<fight::DailyTask>()) out[e.task] += e.num;
        return out;
    }
};

} // namespace

// 10 medals at +25 % are 12.5 and become 12, while at +35 % they are 13.5 and become 14: halves go
// to the even number. With CannotGainMedals set nothing is added and no event is sent.
TEST_F(BattleDataManagerTest, MedalGainsTakeTheBonusRoundedToEven) {
    struct Case {
        float bonus, cannotGain;
        int add, expected, events;
    };
    for (const Case& c : {Case{0.25f, 0, 10, 12, 1}, Case{0.35f, 0, 10, 14, 1}, Case{0.25f, 1, 10, 0, 0}}) {
        SCOPED_TRACE(c.bonus + c.cannotGain);
        run->SetCurMedal(0);
        medalEvents = 0;
        Set(A::AllMedalBonus, c.bonus);
        Set(A::CannotGainMedals, c.cannotGain);
        run->AddUserMedal(c.add, false);
        EXPECT_EQ(run->BattleMedal.Value(), c.expected);
        EXPECT_EQ(medalEvents, c.events);
    }
    // 12 + 14 from the two gains that went through; the blocked one adds nothing to the task. No
    // pop-up was queued because the second argument was false.
    EXPECT_EQ(Tasks()[12], 26) << "the collect-coins task counts the gains";
    EXPECT_TRUE(Popups().empty());

    Set(A::CannotGainMedals, 0);
    // The 25 % bonus of the last case is still set. It plays no part in the spend, which stops at
    // 0, but it turns the later gain of 4 into the 5 shown in the pop-up.
    run->SetCurMedal(300);
    medalEvents = 0;
    run->AddUserMedal(-500, true);
    EXPECT_EQ(run->BattleMedal.Value(), 0) << "spending never goes below 0";
    EXPECT_EQ(medalEvents, 1);
    EXPECT_TRUE(Popups().empty()) << "no pop-up for a spend";
    run->AddUserMedal(4, true);
    EXPECT_EQ(Popups(), (std::vector<std::pair<int, int>>{{6, 5}}));
}

// The price starts at 400: a discount of 0.2 makes it 320, and the endless factor 1.1 makes that
// 352.
TEST_F(BattleDataManagerTest, TheCursePriceTakesTheDiscountAndTheEndlessFactor) {
    run->InitRemoveCurseMadel();
    Set(A::ShopDiscount, 0.2f);
    EXPECT_EQ(run->GetRemoveCurseMadelVelue(), 320);
    BattleDataManager::setup.schema = GameSchemaType::EndlessDeepSchema;
    BattleDataManager::setup.endlessShopDiscount = 1.1f;
    EXPECT_EQ(run->GetRemoveCurseMadelVelue(), 352);
    // One medal short of 352, the closest amount that must still be refused.
    run->SetCurMedal(351);
    EXPECT_FALSE(run->CanRemveCurse());
    run->SetCurMedal(400);
    // The payment uses the price as it stood, and only then may the price grow by 25: 400 - 352
    // leaves 48. Raised first, the price would be 374 and leave 26.
    run->AddRemoveCurseMadel(25);
    EXPECT_EQ(run->BattleMedal.Value(), 48);
}

// Init clears the counters of the old run and sets the curse price back to 400, but leaves the HP
// alone. The second half fills the run again and reads it back through another manager.
TEST_F(BattleDataManagerTest, ARunStartsAfreshAndSurvivesARestart) {
    run->SetCurMedal(99);
    run->ShieldNum.SetValue(3);
    run->SetBattleCurHp(250, 520);
    BattleDataManager::setup.schema = GameSchemaType::ChallengeModeSchma;
    run->Init();
    EXPECT_EQ(run->CanReviveNum.Value(), 0) << "no revives in the challenge mode";
    EXPECT_EQ(run->BattleMedal.Value(), 0);
    EXPECT_EQ(run->ShieldNum.Value(), 0);
    EXPECT_EQ(run->RemoveCurseMadel.Value(), 400);
    EXPECT_TRUE(run->IsFirstTakeDamage.Value());
    EXPECT_EQ(run->BattleCurHp.Value(), 250) << "the HP is kept";
    EXPECT_EQ(run->BattleDataRecord.Value().size(), 3u);

    run->RecordBattleData(BattleDataManager::BattleDataType::Kills, 5);
    run->RecordBattleData(BattleDataManager::BattleDataType::Kills, 5);
    // Kills are stored under key 1. The two records add up to 10 in the tally and in the daily
    // task, which is read before the queue is cleared below.
    EXPECT_EQ(run->BattleDataRecord.Value().at(1), 10);
    EXPECT_EQ(Tasks()[5], 10);
    FightEvents::Current().Clear(); // the fixture hero's own HP report is no part of this run
    hero->AddResurgenceCount(2);
    DrainFightEvents(); // the room's drain saves the hero's charges
    run->AddUserMedal(7, false);
    // 25 frames of 0.1 s are 2.5 s, of which the clock has counted two whole seconds.
    arpg::test::RunFrames(25, 0.1f);
    EXPECT_NEAR(run->BattleTime.Value(), 2.0f, 1e-4f) << "the run clock steps by whole seconds";

    // A new process: a fresh manager reads the same run back from the save store.
    engine::Object::DestroyImmediate(holder);
    // Nothing is handed over from the first manager, so each value below can only have come from
    // the store. The medals are the 7 gained after Init, not the 99 from before it.
    auto* again = engine::GameObject::Create("Run2")->AddComponent<BattleDataManager>();
    EXPECT_EQ(again->BattleMedal.Value(), 7);
    EXPECT_EQ(again->ResurgenceCount.Value(), 2);
    EXPECT_EQ(again->BattleCurHp.Value(), 250);
    EXPECT_EQ(again->BattleDataRecord.Value().at(1), 10);
    EXPECT_EQ(again->CanReviveNum.Value(), 0);

    // The end of a run empties the unit registry.
    again->EndOneGame();
    EXPECT_TRUE(manager->players.empty());
}

// Cards travel in two steps: FillFightCards collects them from the worn equipment into the setup,
// then the run gives them to the hero that the manager controls at that moment.
TEST_F(BattleDataManagerTest, EquipmentAndTrialCardsGoToTheControlledHero) {
    auto* equipment = engine::GameObject::Create("Equipment")->AddComponent<EquipManager>();
    auto& owned = EquipManager::OwnedEquipment();
    int skillEvents = 0;
    Vrel::VrelExtend::AddEventListener(holder, "GetSkill", [&](Vrel::GameEvent&) { ++skillEvents; });
    // Sword weapon (card 1402); part 2 of no profession (general card 1004); part 3 of the sword's
    // class (melee card 1401); part 4 of the ranged class (ranged card 1012); part 5 empty.
    for (auto [part, row] : {std::pair{1, 131010}, {2, 210000}, {3, 331000}, {4, 432000}})
        Wear(part, owned.AddDefaultInfo(row).at(0));

    FillFightCards(BattleDataManager::setup);
    // Three cards from four worn parts: the ranged card 1012 of part 4 is left out while a sword
    // is worn. The others keep the order of the parts.
    EXPECT_EQ(BattleDataManager::setup.equipmentCards, (std::vector<int32_t>{1402, 1004, 1401}));
    run->AddEquipSkill();
    SkillController* cards = CardManager::GetSkillController(hero);
    ASSERT_TRUE(cards);
    EXPECT_EQ(cards->curSkillInfos.keys, (std::vector<SkillType>{Card(1402), Card(1004), Card(1401)}));
    for (SkillType type : cards->curSkillInfos.keys)
        EXPECT_EQ(cards->curSkillInfos.dic.at(type).source, CardSource::Equipment);
    // One GetSkill event for each card added.
    EXPECT_EQ(skillEvents, 3);

    // A trial's skills are chosen cards; one already held goes up a level.
    GameManager::tryOutProfession = 201;
    ProfessionManager::GetOneTableData(201)->tryOutSkill = {2001, 1402};
    FillFightCards(BattleDataManager::setup);
    run->AddTryOutSkill();
    // Card 2001 is new and comes in as a chosen card at level 1. Card 1402 was already there from
    // the weapon, so it rises to level 2 and keeps Equipment as its source.
    EXPECT_EQ(cards->curSkillInfos.dic.at(Card(2001)), (SkillInfoData{CardSource::SelfChosen, 1, 0}));
    EXPECT_EQ(cards->curSkillInfos.dic.at(Card(1402)), (SkillInfoData{CardSource::Equipment, 2, 0}));

    // No controlled hero: nothing is added and no event goes out.
    manager->SetControllPlayer(nullptr);
    EXPECT_FALSE(CardManager::AddSkill(Card(3001), CardSource::SelfChosen));
    // Three equipment cards and two trial cards; the refused card 3001 sent nothing.
    EXPECT_EQ(skillEvents, 5);

    engine::Object::DestroyImmediate(equipment->gameObject());
}

// The number passed to AddEquipDeputySkills picks the kind: 1 registers only upgrades of cards, 2
// only plain attribute effects, and 0 both. Each call adds to what the controller already holds.
TEST_F(BattleDataManagerTest, DeputySkillsGoInByKindAndLevelFromTheSecondEntryOn) {
    auto* equipment = engine::GameObject::Create("Equipment")->AddComponent<EquipManager>();
    auto& owned = EquipManager::OwnedEquipment();
    // Makes a fresh item of the row, replaces its deputy skills with the given ones and wears it.
    // An entry is an effect row and a level, and its position in the list counts.
    auto equip = [&](int part, int row, std::vector<EquipDeputySkill> deputies) {
        const int uuid = owned.AddDefaultInfo(row).at(0);
        owned.GetInfoByUuid(uuid)->equipDeputySkills = std::move(deputies);
        Wear(part, uuid);
    };
    // Effect rows: 1 attack +3/5/8/12 %, 2 max HP, 3 an upgrade of card 1003 at every level.
    equip(1, 100000, {{1, 4, {}}, {1, 2, {}}, {3, 1, {}}});
    // Part 2 gives nothing at all: its first entry is skipped by position, and the others have
    // level 5 of a four-level row, effect id 0 and level 0.
    equip(2, 200000, {{2, 1, {}}, {2, 5, {}}, {0, 3, {}}, {2, 0, {}}});
    FillFightCards(BattleDataManager::setup);
    // The controller begins without cards, so the counts below come from the deputy skills alone.
    SkillController* cards = CardManager::AddCharacterSkillController(hero);

    run->AddEquipDeputySkills(1);
    // Only the third entry of part 1 is an upgrade. The attack entry beside it is left for the
    // call with kind 2.
    ASSERT_EQ(cards->strengthenSkillInfos.size(), 1u);
    EXPECT_EQ(cards->strengthenSkillInfos[0]->id, 1003);
    EXPECT_TRUE(cards->skillTriggerAttributeInfos.empty());

    run->AddEquipDeputySkills(2);
    ASSERT_EQ(cards->skillTriggerAttributeInfos.size(), 1u) << "entry 0, level 5, id 0 and level 0 give nothing";
    const auto& plain = *cards->skillTriggerAttributeInfos[0];
    EXPECT_EQ(plain.id, 1);
    EXPECT_EQ(plain.lv, 2);
    // Level 2 of the attack row is 5 %, held as 0.05.
    EXPECT_FLOAT_EQ(plain.infos.dic.at(A::Attack).value, 0.05f);
    EXPECT_NE(&plain, SkillEffectInfo::Find(1)->effect2[0].get()) << "a copy, not the table's record";

    run->AddEquipDeputySkills(0);
    // Kind 0 registers both kinds once more, so each list goes from one entry to two.
    EXPECT_EQ(cards->strengthenSkillInfos.size(), 2u);
    EXPECT_EQ(cards->skillTriggerAttributeInfos.size(), 2u);

    engine::Object::DestroyImmediate(equipment->gameObject());
}

// An upgrade acts on a card only if it is registered first, so a run adds upgrades, then cards,
// then plain effects. The place of each entry in skillTriggerAttributeInfos shows that order, for
// a new run and for a resumed one.
TEST_F(BattleDataManagerTest, ARunRegistersUpgradesBeforeItsCardsAndPlainEffectsAfter) {
    auto* equipment = engine::GameObject::Create("Equipment")->AddComponent<EquipManager>();
    auto& owned = EquipManager::OwnedEquipment();
    const int uuid = owned.AddDefaultInfo(100000).at(0);
    // The empty first entry fills position 0, which gives no skill; the upgrade and the attack
    // effect follow it.
    owned.GetInfoByUuid(uuid)->equipDeputySkills = {{}, {3, 1, {}}, {1, 1, {}}};
    Wear(1, uuid);
    BattleDataManager::setup.roleStartMedal = 40;
    SkillController* cards = CardManager::AddCharacterSkillController(hero);

    // New run: the trial card 1003 is strengthened by the upgrade registered before it.
    GameManager::tryOutProfession = 201;
    ProfessionManager::GetOneTableData(201)->tryOutSkill = {1003};
    FillFightCards(BattleDataManager::setup);
    run->AddNewRunSkills(true);
    // The weapon's own card 1100 first, then the trial card.
    ASSERT_EQ(cards->skillTriggerAttributeInfos.size(), 3u);
    EXPECT_EQ(cards->skillTriggerAttributeInfos[0]->id, 1100);
    EXPECT_EQ(cards->skillTriggerAttributeInfos[1]->id, 1003);
    EXPECT_FLOAT_EQ(cards->skillTriggerAttributeInfos[1]->infos.dic.at(A::AttackSpeed).value, 0.1f);
    EXPECT_EQ(cards->skillTriggerAttributeInfos[2]->id, 1) << "the plain effect comes after every card";
    EXPECT_TRUE(cards->curSkillInfos.ContainsKey(Card(1100)));
    // The start medals are paid out together with the skills of a new run.
    EXPECT_EQ(run->BattleMedal.Value(), 40);

    // Resumed run: the saved cards come back between the two kinds, the trial card strengthened
    // again by the upgrade registered before it.
    CardManager::RemoveCharacterSkillController(hero);
    // Puts an empty controller in place of the old one, so whatever it holds afterwards was put
    // there by the resume.
    engine::Object::DestroyImmediate(cards);
    cards = CardManager::AddCharacterSkillController(hero);
    // Drops the events of the new run, so that the medal event checked at the end can only come
    // from the resume.
    FightEvents::Current().Clear();
    run->AddResumedRunSkills();
    // The weapon's own card 1100 first, then the trial card.
    ASSERT_EQ(cards->skillTriggerAttributeInfos.size(), 3u);
    EXPECT_EQ(cards->skillTriggerAttributeInfos[0]->id, 1100);
    EXPECT_EQ(cards->skillTriggerAttributeInfos[1]->id, 1003);
    EXPECT_FLOAT_EQ(cards->skillTriggerAttributeInfos[1]->infos.dic.at(A::AttackSpeed).value, 0.1f);
    EXPECT_EQ(cards->skillTriggerAttributeInfos[2]->id, 1);
    EXPECT_EQ(cards->curSkillInfos.keys, (std::vector<SkillType>{Card(1100), Card(1003)}));
    // A resumed run announces the 40 medals it has saved. Paid the start medals again, it would
    // report 80.
    EXPECT_EQ(arpg::test::PendingFightEvents<fight::MedalsChanged>(), std::vector<fight::MedalsChanged>{{40}});

    engine::Object::DestroyImmediate(equipment->gameObject());
}

// The run data reads the run's start and the hero's cards from the setup alone: no profile,
// equipment or hero manager is asked.
TEST_F(BattleDataManagerTest, ARunStartsFromTheLoadoutInItsSetup) {
    // No EquipManager is created here and FillFightCards is not called; every input is written
    // into the setup by hand.
    FightSetup& setup = BattleDataManager::setup;
    setup.maxSkillNum = 7;
    setup.payLevelRevives = 2;
    setup.playTimes = 1;
    setup.eventSeriesLv = {{1, 3}, {9, 4}};
    // The run knows series 1 and 2, the setup has levels for 1 and 9. Series 1 takes level 3,
    // series 2 loses its 5 and starts at 0, and series 9 is not taken in because the run does not
    // have it.
    run->BattleEventSeriesLv.SetValue({{1, 0}, {2, 5}});
    run->Init();
    EXPECT_EQ(run->BattleMaxSkillNum.Value(), 7);
    EXPECT_EQ(run->CanReviveNum.Value(), 3) << "the pay level's revives and one";
    EXPECT_EQ(run->BattleEventSeriesLv.Value(), (std::map<int32_t, int32_t>{{1, 3}, {2, 0}}))
        << "the run's series take the profile's levels, the others start at 0";
    EXPECT_EQ(run->RecommendSkillList.Value(), (std::vector<int32_t>{1012, 1306, 1003})) << "the bow's first run";

    setup.equipmentCards = {1402, 1004};
    setup.tryOutSkills = {2001};
    // An upgrade of card 1003; attack at level 2; a row the table lacks; a level that gives nothing.
    setup.deputySkills = {{1, 1, 3, 1}, {1, 2, 1, 2}, {2, 1, 99999, 1}, {2, 2, 1, 0}};
    setup.roleStartMedal = 40;
    SkillController* cards = CardManager::AddCharacterSkillController(hero);
    // Made before the skills are added, since the error is logged during that call.
    LogCatcher log;
    run->AddNewRunSkills(true);
    // Equipment cards come first in the order of the setup, then the trial card.
    EXPECT_EQ(cards->curSkillInfos.keys, (std::vector<SkillType>{Card(1402), Card(1004), Card(2001)}));
    EXPECT_EQ(cards->curSkillInfos.dic.at(Card(1402)).source, CardSource::Equipment);
    EXPECT_EQ(cards->curSkillInfos.dic.at(Card(2001)).source, CardSource::SelfChosen);
    ASSERT_EQ(cards->strengthenSkillInfos.size(), 1u);
    EXPECT_EQ(cards->strengthenSkillInfos[0]->id, 1003);
    ASSERT_FALSE(cards->skillTriggerAttributeInfos.empty());
    EXPECT_EQ(cards->skillTriggerAttributeInfos.back()->id, 1) << "the plain effect comes after every card";
    // The last entry is attack at level 2. The attack entry with level 0 left no trace, or it
    // would stand here instead.
    EXPECT_EQ(cards->skillTriggerAttributeInfos.back()->lv, 2);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "part 2 deputy skill 1 names effect row 99999"));
    EXPECT_EQ(run->BattleMedal.Value(), 40);
}

// A damaged or edited save with numbers at the ends of their types (and floats that are no
// number): each is refused on load with a warning naming its key, and the run goes on from the
// default, so no sum or conversion made with it can wrap (medals at the maximum plus a gain, a
// shield count plus the hero's own, a chapter × 10000, a room's row + 1, a kill tally plus one,
// seconds as a whole number).
TEST_F(BattleDataManagerTest, SavedNumbersOutsideTheirBoundsAreRefusedOnLoad) {
    static constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    using Run = BattleDataManager;
    // One damaged value: write puts it into the store under its key, and atDefault tells whether
    // the run fell back after loading it.
    struct Case {
        std::string key, logged; // the saved value as the warning names it
        std::function<void()> write;
        std::function<bool(Run&)> atDefault;
    };
    // For a plain whole number the default is 0. This holds for the curse price too, as Init,
    // which sets it to 400, is not called here.
    auto whole = [](std::string key, int32_t v, Vrel::AutoSaveValue<int32_t> Run::*f) {
        return Case{key, std::to_string(v), [=] { Vrel::DataCoder::SaveValue<int32_t>(key, v); },
                    [f](Run& r) { return (r.*f).Value() == 0; }};
    };
    auto real = [](std::string key, float v, std::string logged, Vrel::AutoSaveValue<float> Run::*f) {
        return Case{key, logged, [=] { Vrel::DataCoder::SaveValue<float>(key, v); },
                    [f](Run& r) { return (r.*f).Value() == 0.0f; }};
    };
    // One bad entry refuses the whole map: the harmless {2, 3} beside it is dropped as well, and
    // the tally loads empty.
    auto tally = [](std::string key, Vrel::AutoSaveValue<std::map<int32_t, int32_t>> Run::*f) {
        return Case{key, std::to_string(kMax) + " at 1",
                    [=] {
                        Vrel::DataCoder::SaveValue<std::map<int32_t, int32_t>>(key, {{1, kMax}, {2, 3}});
                    },
                    [f](Run& r) { return (r.*f).Value().empty(); }};
    };
    // Chapter and floor belong to RoomEventManager and fall back to 1 and 1, which give the joined
    // key 1 × 10000 + 1 = 10001.
    auto place = [](std::string key, int32_t v) {
        return Case{
            key, std::to_string(v), [=] { Vrel::DataCoder::SaveValue<int32_t>(key, v); },
            [](Run&) {
                return ChapterFloorKey(RoomEventManager::curChapter(), RoomEventManager::curFloor()).GetUnionKey() ==
                       10001;
            }};
    };
    // The remaining uses are saved one key per slot, with the slot number at the end of the key.
    auto uses = [](int slot, int32_t v) {
        const std::string key = "artifactRemainCount" + std::to_string(slot);
        return Case{key, std::to_string(v), [=] { Vrel::DataCoder::SaveValue<int32_t>(key, v); },
                    [slot](Run& r) { return r.artifactsRemainCount[static_cast<size_t>(slot)].Value() == 0; }};
    };
    // The maximum is put in the row, because a row has 1 added to it later. A room is logged as a
    // structure, so only its opening brace is compared.
    auto room = [](std::string key, Vrel::AutoSaveValue<OneMapRoomData> RoomEventManager::*f) {
        OneMapRoomData far(RoomType::NormalRoom, 1, kMax, 1, 3);
        return Case{key, "{", [=] { Vrel::DataCoder::SaveValue<OneMapRoomData>(key, far); },
                    [f](Run&) { return (RoomEventManager::Instance().*f).Value().row == 0; }};
    };
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The key in the store is not always the field's name: BattleNormalRoomMinTime is saved as
    // BattleNorRoomMinTime. Floor 10000 is the first one refused, as 9999 loads further down.
    const Case cases[] = {
        whole("BattleMedal", kMax, &Run::BattleMedal),
        whole("BattleMedal", kMin, &Run::BattleMedal),
        whole("RemoveCurseMadel", kMax, &Run::RemoveCurseMadel),
        place("curChapter", kMax),
        place("curChapter", kMin),
        place("curFloor", kMax),
        place("curFloor", 10000),
        whole("ShieldNum", kMax, &Run::ShieldNum),
        whole("PassNum", kMax, &Run::PassNum),
        whole("RaidNum", kMax, &Run::RaidNum),
        whole("WaitForWorkAddAtk", kMax, &Run::WaitForWorkAddAtk),
        whole("SaveLifeCount", kMax, &Run::SaveLifeCount),
        whole("ResurgenceCount", kMax, &Run::ResurgenceCount),
        whole("CanReviveNum", kMin, &Run::CanReviveNum),
        whole("BattleCurHp", kMin, &Run::BattleCurHp),
        room("PlayerEnterOneRoomData", &RoomEventManager::playerEnterOneRoomData),
        room("LastOneMapRoomData", &RoomEventManager::lastOneMapRoomData),
        uses(0, kMax),
        uses(1, kMin),
        real("BattleTime", 3e38f, "3e+38", &Run::BattleTime),
        real("BattleTime", kInf, "inf", &Run::BattleTime),
        real("BattleNorRoomMinTime", std::nanf(""), "nan", &Run::BattleNormalRoomMinTime),
        real("BattleMaxHp", -kInf, "-inf", &Run::BattleMaxHp),
        real("AddAtkByPassRoom", std::nanf(""), "nan", &Run::AddAtkByPassRoom),
        real("AddReduceByPassRoom", kInf, "inf", &Run::AddReduceByPassRoom),
        tally("BattleDataRecord", &Run::BattleDataRecord),
        tally("BattleOnceKillNum", &Run::BattleOnceKillNum),
        tally("TakeDamageCounts", &Run::TakeDamageCounts),
        tally("CauseDamageCounts", &Run::CauseDamageCounts),
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " = " + c.logged);
        c.write();
        // A new process reads the run back.
        engine::StateRegistry::ResetSaved();
        engine::Object::DestroyImmediate(holder);
        holder = engine::GameObject::Create("Run");
        run = holder->AddComponent<BattleDataManager>();
        // The catcher is made after the manager because a value is loaded when first read. The
        // warning therefore comes from the atDefault call, which must stay ahead of the check on
        // the log.
        LogCatcher log;
        EXPECT_TRUE(c.atDefault(*run));
        EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "key '" + c.key + "' holds " + c.logged));
        // Takes the damaged value out again; several cases share a key, and a later one must not
        // find what this one left.
        Vrel::DataCoder::RemoveKey(c.key);
    }
    // Values inside their bounds load as saved.
    Vrel::DataCoder::SaveValue<int32_t>("curFloor", 9999);
    // 40 is an ordinary tally, so it must come through unchanged; a check that refused too much
    // would fail here.
    Vrel::DataCoder::SaveValue<std::map<int32_t, int32_t>>("BattleDataRecord", {{1, 40}});
    engine::StateRegistry::ResetSaved();
    EXPECT_EQ(RoomEventManager::curFloor(), 9999);
    Vrel::DataCoder::RemoveKey("curFloor");
    // This manager is still the one from the last case, so the record is read from the store again
    // explicitly.
    run->BattleDataRecord.Reload();
    EXPECT_EQ(run->BattleDataRecord.Value().at(1), 40);
    // At the top of its bounds the count takes a gain and a loss without wrapping.
    run->SetUserMedal(BattleDataManager::kMedalRange.max);
    // The gain stops at the top of the range, so the count stays where it was.
    run->AddUserMedal(29, false);
    EXPECT_EQ(run->BattleMedal.Value(), BattleDataManager::kMedalRange.max);
    // The largest loss that can be written as a negated maximum; the count stops at 0 and does not
    // go below it.
    run->AddUserMedal(-kMax, false);
    EXPECT_EQ(run->BattleMedal.Value(), 0);
}
