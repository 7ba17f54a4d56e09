/*
 * Pins down how text cells of the stage table become wave lists, battle types and effect records,
 * and how whole rows are accepted or refused. The cell tests call the static parsers directly, so
 * a failure points at one cell. The loader tests push small JSON tables through the row loader and
 * read the rows back from the static group, which is shared and keeps rows from one load to the
 * next. The last tests read shipped tables, so a change of data can fail them as well as a change
 * of code.
 */
#include "map/arena/StageTableInfo.h"

#include <gtest/gtest.h>

#include "battle/BattleDataManager.h"
#include "battle/buffs/BuffManager.h"
#include "battle/cards/SkillInfo.h"
#include "battle/units/EnemyTableInfo.h"
#include "engine/core/GameObject.h"
#include "engine/io/Json.h"
#include "framework/save/UniversalValueConverter.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoLoader.h"
#include "map/arena/SpecialStage.h"
#include "tests/framework/save/SaveTestSupport.h"

namespace {

using Waves = std::vector<std::pair<int32_t, float>>;

// Flattens the waves to plain pairs, which compare with == and keep their order, so a case can
// state its expected list inline.
Waves WavesOf(const StageBattleTypeInfo& info) {
    Waves out;
    for (const auto& w : info.createMonsterInfos) out.emplace_back(w.group, w.time);
    return out;
}

// Loads rows of our own through the table loader, as the shipped table would be.
bool LoadRows(const char* json) {
    // The callback hands each loading step to the row object itself, so the row's own checks take
    // part in the result. False means the load was refused, and the reason is then looked up in
    // the log.
    return Vrel::StaticInfoLoader::ReloadIntDictFromJsonDataGroup<StageTableInfo>(
        Vrel::StaticGroup<StageTableInfo>::Infos(), engine::OrderedJson::parse(json),
        [](Vrel::FieldLoadProgressInfo& p) { return p.ObjectInstance->OnFieldLoadProgress(p); }, "test");
}

// The one modifier a parsed record holds.
const AddAttributeInfo& Modifier(const DataStruct::SkillInfo& record) {
    // Precondition: the record holds at least one modifier. EXPECT_EQ reports a wrong count but
    // does not stop the function, and begin() is dereferenced right after it.
    EXPECT_EQ(record.infos.Count(), 1u);
    return record.infos.dic.begin()->second;
}

} // namespace

// The kind stands before the bar and the waves after it, split by semicolons; an Interval wave
// adds its time after a colon. "2|1:0;2:15;3:12.5" gives groups 1, 2 and 3 at 0, 15 and 12.5,
// while Normal and Continue waves get time 0. Kind 4 is kept as a bare number with an empty list
// and raises no error; refusing such a row is left to the loader.
TEST(StageTableInfoTest, WaveAndBattleCellsGiveKindsWavesAndTimes) {
    struct Case {
        const char* waves;
        CreateMonsterType kind;
        Waves want;
    };
    for (const auto& c : std::vector<Case>{
             {"1|5", CreateMonsterType::Normal, {{5, 0.0f}}},
             {"2|5:3", CreateMonsterType::Interval, {{5, 3.0f}}},
             {"3|1;2;3", CreateMonsterType::Continue, {{1, 0.0f}, {2, 0.0f}, {3, 0.0f}}},
             {"2|1:0;2:15;3:12.5", CreateMonsterType::Interval, {{1, 0.0f}, {2, 15.0f}, {3, 12.5f}}},
             {"4|1;2", static_cast<CreateMonsterType>(4), {}},
             {"4", static_cast<CreateMonsterType>(4), {}},
         }) {
        SCOPED_TRACE(c.waves);
        StageBattleTypeInfo info;
        // A leftover wave from before the call. It must be gone afterwards, even for kind 4, which
        // adds none of its own, so the parser has to replace the list and not append to it.
        info.createMonsterInfos = {{9, 9.0f}};
        StageTableInfo::ParseMonsterType(c.waves, info);
        EXPECT_EQ(info.createMonsterType, c.kind);
        EXPECT_EQ(WavesOf(info), c.want);
    }
    struct Battle {
        const char* cell;
        BattleType type;
        float seconds;
    };
    for (const auto& c : std::vector<Battle>{
             {"1", BattleType::Normal, 0.0f}, {"2|60", BattleType::Time, 60.0f}, {"3|45", BattleType::Live, 45.0f}}) {
        SCOPED_TRACE(c.cell);
        StageBattleTypeInfo info;
        // Starts at 7 so that type 1, which carries no seconds, shows that the parser sets the
        // time back to 0 and does not leave the old value standing.
        info.battleTypeTime = 7.0f;
        StageTableInfo::ParseBattleType(c.cell, info);
        EXPECT_EQ(info.battleType, c.type);
        EXPECT_FLOAT_EQ(info.battleTypeTime, c.seconds);
    }
}

TEST(StageTableInfoTest, MalformedWaveAndBattleCellsAreConversionErrors) {
    // Each cell breaks one rule: no kind or no waves, a kind that is no number, an Interval wave
    // without a time or with two, an empty entry between semicolons, and a time on a Normal wave.
    // "1|2:3" fails although "2|2:3" has a valid shape, so the kind decides which wave form is
    // legal.
    for (const char* bad : {"", "1", "1|", "x|1", "2|1", "2|1:a", "2|1:2:3", "3|1;;2", "1|2:3", "3|1;x"}) {
        StageBattleTypeInfo info;
        EXPECT_THROW(StageTableInfo::ParseMonsterType(bad, info), Vrel::ConvertError) << bad;
    }
    // Types 2 and 3 need exactly one number after the bar, so "2", "2|" and "2|60|1" all fail. A
    // bare "0" is refused as well, unlike the effect cell, where "0" means no effects.
    for (const char* bad : {"", "2", "2|", "a|3", "2|x", "2|60|1", "0"}) {
        StageBattleTypeInfo info;
        EXPECT_THROW(StageTableInfo::ParseBattleType(bad, info), Vrel::ConvertError) << bad;
    }
}

TEST(StageTableInfoTest, EffectCellGivesStageOwnedRecordsPerTrigger) {
    EXPECT_TRUE(StageTableInfo::ParseAttribute("0", 2).empty());

    // An entry reads trigger:attribute|value type|value, with the trigger's arguments after
    // commas. The first entry fires at once with value type 1, so 150 becomes 150 / 1000 = 0.15.
    // The second has trigger 3 with arguments 4 and 1, and value type 0 keeps its 30 as written.
    // The second parameter, 3, is the stage kind that every record and modifier below must carry
    // as its id.
    const auto list = StageTableInfo::ParseAttribute("0:12|1|150;3,4,1:-20|0|30", 3);
    // Fatal on purpose: the lines below index list[0] and list[1].
    ASSERT_EQ(list.size(), 2u);
    for (const auto& record : list) {
        EXPECT_EQ(record->id, 3);
        EXPECT_EQ(record->attributeSource, AttributeSource::Skill);
        EXPECT_EQ(Modifier(*record).id, 3);
        EXPECT_EQ(Modifier(*record).attributeSource, AttributeSource::Skill);
    }
    ASSERT_TRUE(list[0]->infos.ContainsKey(SkillAttribute::Headshot));
    const auto& now = Modifier(*list[0]);
    EXPECT_EQ(list[0]->type, SkillTriggerType::Immediate);
    EXPECT_EQ(now.target, SkillAttrubeTarget::Self);
    EXPECT_FLOAT_EQ(now.value, 0.15f);
    EXPECT_EQ(now.roomNum, 1000);
    EXPECT_FALSE(now.hasAtkCountlimit);
    // A negative attribute goes to the opposing camp under its absolute id.
    ASSERT_TRUE(list[1]->infos.ContainsKey(SkillAttribute::IceOnHitChance));
    EXPECT_EQ(Modifier(*list[1]).target, SkillAttrubeTarget::Enemy);
    EXPECT_FLOAT_EQ(Modifier(*list[1]).value, 30.0f);

    // Thousandths for the two percent types only.
    for (auto [cell, want] : std::vector<std::pair<const char*, float>>{
             {"0:1|1|150", 0.15f}, {"0:1|2|150", 0.15f}, {"0:1|0|150", 150.0f}, {"0:1|3|150", 150.0f}}) {
        const auto one = StageTableInfo::ParseAttribute(cell, 1);
        ASSERT_EQ(one.size(), 1u) << cell;
        EXPECT_FLOAT_EQ(Modifier(*one[0]).value, want) << cell;
    }

    // The columns follow the trigger's arguments into the record. In "3,4,2,6" the 4 becomes
    // conditionNum, the 2 becomes both effectiveNum and the modifier's atkCount, and the 6 becomes
    // maxEffectNum; without the last argument maxEffectNum is 0. For trigger 4 the argument is a
    // time, so 2.5 lands in triggerTime, and for triggers 5 and 7 the single argument is the
    // maximum.
    struct Trigger {
        const char* cell;
        SkillTriggerType type;
        int32_t roomNum;
        bool atkLimit;
        int32_t atkCount;
        int32_t conditionNum, effectiveNum, maxEffectNum;
        float triggerTime;
    };
    for (const auto& c : std::vector<Trigger>{
             {"1:1|0|5", SkillTriggerType::InWall, 1, false, 0, 0, 0, 0, 0.0f},
             {"2:1|0|5", SkillTriggerType::OnWater, 1, false, 0, 0, 0, 0, 0.0f},
             {"3,4,2:1|0|5", SkillTriggerType::EveryXAttacksNextY, 1, true, 2, 4, 2, 0, 0.0f},
             {"3,4,2,6:1|0|5", SkillTriggerType::EveryXAttacksNextY, 1, true, 2, 4, 2, 6, 0.0f},
             {"4,2.5:1|0|5", SkillTriggerType::IdleLongerThanX, 1, false, 0, 0, 0, 0, 2.5f},
             {"5:1|0|5", SkillTriggerType::PerAttackUntilMove, 1, false, 0, 0, 0, 0, 0.0f},
             {"5,3:1|0|5", SkillTriggerType::PerAttackUntilMove, 1, false, 0, 0, 0, 3, 0.0f},
             // Lasts the room it fires in, as for cards: no rooms would drop it before it counted.
             {"6:1|0|5", SkillTriggerType::BattleStart, 1, false, 0, 0, 0, 0, 0.0f},
             {"7,2:1|0|5", SkillTriggerType::EachAttack, 1, false, 0, 0, 0, 2, 0.0f},
             {"8:1|0|5", SkillTriggerType::EachAttackUntilStop, 1, false, 0, 0, 0, 0, 0.0f},
         }) {
        SCOPED_TRACE(c.cell);
        const auto one = StageTableInfo::ParseAttribute(c.cell, 1);
        ASSERT_EQ(one.size(), 1u);
        const auto& r = *one[0];
        const auto& m = Modifier(r);
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(m.roomNum, c.roomNum);
        EXPECT_EQ(m.hasAtkCountlimit, c.atkLimit);
        EXPECT_EQ(m.atkCount, c.atkCount);
        EXPECT_EQ(r.conditionNum, c.conditionNum);
        EXPECT_EQ(r.effectiveNum, c.effectiveNum);
        EXPECT_EQ(r.maxEffectNum, c.maxEffectNum);
        EXPECT_FLOAT_EQ(r.triggerTime, c.triggerTime);
    }
}

TEST(StageTableInfoTest, MalformedEffectCellIsLoggedWithTheStageKindAndCell) {
    // These errors spoil the whole cell: a missing value part, a trigger or value that is no
    // number, and trigger 3 with one argument where it needs two. The parser throws and also logs,
    // so both are checked, with a fresh catcher for each cell.
    for (const char* bad : {"0:12|1", "x:1|0|5", "0:1|0|abc", "3,4:1|0|5"}) {
        Vrel::test::LogCatcher log;
        EXPECT_THROW(StageTableInfo::ParseAttribute(bad, 2), Vrel::ConvertError) << bad;
        EXPECT_TRUE(log.HasError(std::string("id:2,attribute字段填写错误，请检查,出错数据 ") + bad)) << bad;
    }
    // An unknown trigger or value type leaves its entry out, naming the stage row.
    Vrel::test::LogCatcher log;
    // Value type 9 drops the first entry and trigger 99 the second, so one of three is left and
    // nothing is thrown. The third parameter, "7", is the row id that the message names.
    EXPECT_EQ(StageTableInfo::ParseAttribute("0:1|9|5;99:1|0|5;0:1|0|5", 2, "7").size(), 1u);
    EXPECT_TRUE(log.HasError("table \"table/table_stage\" row \"7\" column \"attribute\""));
}

TEST(StageTableInfoTest, TheLoaderBuildsRowsAndRefusesBadOnes) {
    // Row 7 has type 2 on purpose: the differing numbers show that the effect's id comes from the
    // stage kind and not from the row id.
    ASSERT_TRUE(LoadRows(R"({"7": {"id": "7", "chapter": "2", "type": "2", "floor": "3", "scene": "1002",
        "monsterType": "2|1:0;2:15", "battleType": "2|60", "attribute": "0:1|1|100"}})"));
    auto row = Vrel::StaticGroup<StageTableInfo>::GetStaticInfoById(7);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->scene, "1002");
    EXPECT_EQ(row->attribute, "0:1|1|100");
    EXPECT_EQ(row->stageBattleTypeInfo.createMonsterType, CreateMonsterType::Interval);
    EXPECT_EQ(WavesOf(row->stageBattleTypeInfo), (Waves{{1, 0.0f}, {2, 15.0f}}));
    EXPECT_EQ(row->stageBattleTypeInfo.battleType, BattleType::Time);
    ASSERT_EQ(row->attributeEffect.size(), 1u);
    EXPECT_EQ(row->attributeEffect[0]->id, 2) << "the effects are owned by the stage kind";

    struct Bad {
        const char* json;
        const char* logged;
    };
    // The first row parses without an exception, because kind 4 yields an empty list, and is
    // refused for having no wave. The other three fail inside a cell parser, and the loader has to
    // turn that into a false result plus a log line, not let the exception out.
    for (const auto& c : std::vector<Bad>{
             {R"({"8": {"id": "8", "type": "1", "scene": "1001", "monsterType": "4|1", "battleType": "1"}})",
              "stage 8 has no wave"},
             {R"({"9": {"id": "9", "type": "1", "scene": "1001", "monsterType": "3|1;x", "battleType": "1"}})",
              "monsterType \"3|1;x\""},
             {R"({"9": {"id": "9", "type": "1", "scene": "1001", "monsterType": "1|1", "battleType": "2"}})",
              "battleType \"2\""},
             {R"({"9": {"id": "9", "type": "1", "scene": "1001", "monsterType": "1|1", "battleType": "1",
                 "attribute": "0:1|1"}})",
              "id:1,attribute字段填写错误"},
         }) {
        SCOPED_TRACE(c.logged);
        Vrel::test::LogCatcher log;
        EXPECT_FALSE(LoadRows(c.json));
        EXPECT_TRUE(log.HasError(c.logged));
        // Row 7 comes from the good load at the top of the test, so that load has to run first.
        EXPECT_TRUE(Vrel::StaticGroup<StageTableInfo>::GetStaticInfoById(7)) << "the rows loaded before stay";
    }
}

TEST(StageTableInfoTest, BattleTypeTimeGrowsOnlyInSpecialMode) {
    StageBattleTypeInfo info;
    StageTableInfo::ParseBattleType("3|45", info);
    SpecialStage::addTime = 5.0f;
    BattleDataManager::setup.schema = GameSchemaType::EndlessDeepSchema;
    // The parsed 45 seconds are never changed. The bonus is added when the time is read: 45 in
    // endless mode, 45 + 5 = 50 in special mode, and 52.5 once addTime has grown to 7.5.
    EXPECT_FLOAT_EQ(info.BattleTypeTime(), 45.0f);
    BattleDataManager::setup.schema = GameSchemaType::SpecialModeSchema;
    EXPECT_FLOAT_EQ(info.BattleTypeTime(), 50.0f);
    SpecialStage::addTime += 2.5f;
    EXPECT_FLOAT_EQ(info.BattleTypeTime(), 52.5f);
    // Both values are static and outlive the test, so they are put back for the tests that run
    // after it.
    BattleDataManager::setup = {};
    SpecialStage::addTime = 0;
}

TEST(StageTableInfoTest, TheShippedTableLoadsEveryStageWithWavesAndAScene) {
    auto* first = engine::GameObject::Create("Stages")->AddComponent<StageManager>();
    // A second manager must not take over the static instance, since StageManager::Find is used
    // below without naming a manager.
    engine::GameObject::Create("Stages again")->AddComponent<StageManager>();
    EXPECT_EQ(StageManager::instance.get(), first) << "the first manager stays";
    const auto& rows = Vrel::StaticGroup<StageTableInfo>::Infos();
    // The ids must be integers, because the lookups and the loop over the rows below use int32_t
    // keys. A table keyed by strings would end the test here.
    ASSERT_FALSE(Vrel::StaticGroup<StageTableInfo>::IsStrId());
    for (int32_t id : {10101, 10102, 10103, 10104, 10105, 10106, 50105}) EXPECT_TRUE(StageManager::Find(id)) << id;
    for (const auto& [id, row] : rows) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(row->stageBattleTypeInfo.createMonsterInfos.empty());
        EXPECT_FALSE(row->scene.empty());
    }
    const auto timed = StageManager::Find(10103);
    EXPECT_EQ(timed->stageBattleTypeInfo.createMonsterType, CreateMonsterType::Interval);
    EXPECT_EQ(timed->stageBattleTypeInfo.battleType, BattleType::Time);
    EXPECT_EQ(StageManager::Find(10106)->type, 2);
    EXPECT_EQ(StageManager::Find(10105)->type, 3);
    // An id that has no row gives an empty result, so callers can test what Find returns.
    EXPECT_FALSE(StageManager::Find(1));
}

TEST(StageTableInfoTest, TheArenaRowsOfOtherTablesShip) {
    ASSERT_TRUE(BuffManager::LoadTable());
    // The thunder bomb's pull: drawn in and slowed while it lasts.
    const auto pull = Vrel::StaticGroup<BuffTableInfo>::GetStaticInfoById(105);
    ASSERT_TRUE(pull);
    const auto& onAdd = pull->Events(BuffPoint::Add);
    // Fatal because the order matters below: the draw comes first and the slow-down second. The
    // slow-down is a negative MoveSpeed value, and the positive duration makes the pull end.
    ASSERT_EQ(onAdd.size(), 2u);
    EXPECT_EQ(onAdd[0].eventType, BuffEvent::Draw);
    EXPECT_EQ(onAdd[1].buffAttribute, SkillAttribute::MoveSpeed);
    EXPECT_LT(onAdd[1].value, 0.0f);
    EXPECT_GT(pull->duration, 0.0f);
    // The orb hall's blessing heals a little on an interval until the room ends.
    const auto blessing = Vrel::StaticGroup<BuffTableInfo>::GetStaticInfoById(174);
    ASSERT_TRUE(blessing);
    ASSERT_EQ(blessing->Events(BuffPoint::Unit).size(), 1u);
    EXPECT_EQ(blessing->Events(BuffPoint::Unit)[0].eventType, BuffEvent::ReplyHpByMaxHp);
    EXPECT_FLOAT_EQ(blessing->unit, 2.0f);
    EXPECT_EQ(blessing->roomNum, 1);
    ASSERT_TRUE(EnemyManager::LoadTable());
    const auto fallback = Vrel::StaticGroup<EnemyTableInfo>::GetStaticInfoById(1131);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->type, EnemyType::Normal);
    EXPECT_FALSE(fallback->isTrap);
}
