/*
 * Checks how effect cells from the card, equipment, artifact and prop tables become
 * DataStruct::SkillInfo records, and how those records then count attacks, time idleness and
 * report on/off changes. Cells go either straight to SkillEffectParser, which throws
 * SkillEffectError on a malformed entry, or through the row types, whose table loading turns such
 * an error into log lines. Tests that check those lines create an Errors object before the load,
 * since it sees only what is logged while it lives. The later tests drive records by hand, clone
 * them, and finally load the real table files.
 */
#include "battle/cards/SkillInfo.h"

#include <gtest/gtest.h>

#include <climits>

#include "battle/cards/PropManager.h"
#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoLoader.h"
#include "heroes/ArtifactManager.h"

namespace {

// Returns the modifier by reference into the record, so the record must outlive the result. The
// count check does not stop the test, but a missing attribute makes at() throw, so a wrong record
// never yields a made-up modifier.
const AddAttributeInfo& Only(const DataStruct::SkillInfo& record, SkillAttribute attribute) {
    EXPECT_EQ(record.infos.Count(), 1u);
    return record.infos.dic.at(attribute);
}

// Collects error lines for as long as the object lives. The sink captures this, so the destructor
// has to remove it, or later logging would write into a dead object. For the same reason an
// instance must stay where it was built and not be copied.
class Errors {
public:
    Errors() {
        id_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) lines.emplace_back(line);
        });
    }
    ~Errors() { engine::Log::RemoveSink(id_); }
    std::vector<std::string> lines;

private:
    int id_ = 0;
};

// Takes the same route as a real table load: the JSON text is parsed and each field is handed to
// the row's own OnFieldLoadProgress, so the row decides what a bad cell does. The rows land in
// `into`; the return value is the loader's verdict on the whole group.
template <class T> bool Load(Vrel::InfoDictionary<int32_t, std::shared_ptr<T>>& into, const char* json) {
    const auto table = engine::OrderedJson::parse(json);
    return Vrel::StaticInfoLoader::ReloadIntDictFromJsonDataGroup<T>(
        into, table, [](Vrel::FieldLoadProgressInfo& p) { return p.ObjectInstance->OnFieldLoadProgress(p); }, "test");
}

} // namespace

// An entry reads trigger:attribute|value type|value, with trigger parameters after commas.
// "0:1|1|100" is therefore Immediate, Attack, PercentOfBase and 100 / 1000 = 0.1. An Immediate
// modifier gets 1000 rooms, the other triggers in this table 1.
TEST(SkillEffectParserTest, EachTriggerGetsItsSettings) {
    struct Case {
        const char* cell;
        SkillTriggerType type;
        SkillAttribute attribute;
        SkillAttributeType valueType;
        float value;
        int roomNum;
        SkillAttrubeTarget target;
    };
    // The sign of the attribute picks the target and the sign of the value is kept apart from it:
    // "7:-2|0|-3" is Defense (2) on the Enemy, changed by -3. Type 3 is not scaled either, because
    // its value is a buff id: 5001 stays 5001.
    const Case cases[] = {
        {"0:1|1|100", SkillTriggerType::Immediate, SkillAttribute::Attack, SkillAttributeType::PercentOfBase, 0.1f,
         1000, SkillAttrubeTarget::Self},
        {"1:9|2|150", SkillTriggerType::InWall, SkillAttribute::DamageReduction, SkillAttributeType::PercentOfTotal,
         0.15f, 1, SkillAttrubeTarget::Self},
        {"2:8|0|2.5", SkillTriggerType::OnWater, SkillAttribute::MoveSpeed, SkillAttributeType::Fixed, 2.5f, 1,
         SkillAttrubeTarget::Self},
        {"4,2.5:1|1|200", SkillTriggerType::IdleLongerThanX, SkillAttribute::Attack, SkillAttributeType::PercentOfBase,
         0.2f, 1, SkillAttrubeTarget::Self},
        {"6:1|3|5001", SkillTriggerType::BattleStart, SkillAttribute::Attack, SkillAttributeType::AddBuffToSelf,
         5001.0f, 1, SkillAttrubeTarget::Self},
        {"7:-2|0|-3", SkillTriggerType::EachAttack, SkillAttribute::Defense, SkillAttributeType::Fixed, -3.0f, 1,
         SkillAttrubeTarget::Enemy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        auto list = SkillEffectParser::ParseList(c.cell, 1003, 2, AttributeSource::Skill);
        // Has to stop the test on failure, since list[0] is read next.
        ASSERT_EQ(list.size(), 1u);
        const auto& r = *list[0];
        EXPECT_EQ(r.id, 1003);
        EXPECT_EQ(r.lv, 2);
        EXPECT_EQ(r.attributeSource, AttributeSource::Skill);
        EXPECT_EQ(r.type, c.type);
        EXPECT_FALSE(r.isSkillUp);
        const auto& m = Only(r, c.attribute);
        EXPECT_EQ(m.id, 1003);
        EXPECT_EQ(m.valueType, c.valueType);
        EXPECT_FLOAT_EQ(m.value, c.value);
        EXPECT_EQ(m.roomNum, c.roomNum);
        EXPECT_EQ(m.target, c.target);
        // The attack limit belongs to EveryXAttacksNextY, which is not among these cases.
        EXPECT_FALSE(m.hasAtkCountlimit);
        EXPECT_EQ(m.atkCount, 0);
    }
    // The idle time is stored on the record, not on its modifier, so it is checked apart from the
    // table. The temporary list lives to the end of the statement, which keeps the record valid
    // while it is read.
    EXPECT_FLOAT_EQ(SkillEffectParser::ParseList("4,2.5:1|1|200", 1, 1, AttributeSource::Skill)[0]->triggerTime, 2.5f);
}

TEST(SkillEffectParserTest, AttackCountedEntriesListsAndEmptyCells) {
    // Every 4th attack lowers the opposing camp's move speed by 1 for the next 2 attacks.
    auto every = SkillEffectParser::ParseList("3,4,2:-8|0|-1", 7, 1, AttributeSource::Prop);
    ASSERT_EQ(every.size(), 1u);
    // "3,4,2" splits into trigger 3, X = 4 and Y = 2. With no fourth number the maximum stays 0,
    // which means no maximum when attacks are counted.
    EXPECT_EQ(every[0]->conditionNum, 4);
    EXPECT_EQ(every[0]->effectiveNum, 2);
    EXPECT_EQ(every[0]->maxEffectNum, 0);
    EXPECT_EQ(every[0]->attributeSource, AttributeSource::Prop);
    const auto& m = Only(*every[0], SkillAttribute::MoveSpeed);
    EXPECT_EQ(m.target, SkillAttrubeTarget::Enemy);
    EXPECT_EQ(m.attributeSource, AttributeSource::Prop);
    EXPECT_TRUE(m.hasAtkCountlimit);
    // The modifier's atkCount is Y, the number of attacks it lasts. It is a different field from
    // the record's own atkCount, which holds the progress towards X.
    EXPECT_EQ(m.atkCount, 2);
    EXPECT_EQ(m.roomNum, 1);
    // Where the maximum stands depends on the trigger: after X and Y for trigger 3, directly after
    // the trigger number for 5. Leaving it out, as for 8 here, gives 0.
    EXPECT_EQ(SkillEffectParser::ParseList("3,3,2,2:1|0|1", 1, 1, AttributeSource::Skill)[0]->maxEffectNum, 2);
    EXPECT_EQ(SkillEffectParser::ParseList("5,3:1|1|50", 1, 1, AttributeSource::Skill)[0]->maxEffectNum, 3);
    EXPECT_EQ(SkillEffectParser::ParseList("8:1|1|50", 1, 1, AttributeSource::Skill)[0]->maxEffectNum, 0);

    // The space before the second entry must be trimmed, or its trigger would not read as a
    // number.
    auto two = SkillEffectParser::ParseList("0:0|1|120; 0:2|0|3;", 1002, 1, AttributeSource::Skill);
    ASSERT_EQ(two.size(), 2u) << "entries split on ';', a trailing ';' adds nothing";
    EXPECT_TRUE(two[1]->infos.ContainsKey(SkillAttribute::Defense));
    for (const char* empty : {"0", "", "-"}) {
        EXPECT_TRUE(SkillEffectParser::ParseList(empty, 1, 1, AttributeSource::Skill).empty()) << empty;
        EXPECT_TRUE(SkillEffectParser::ParseEquipList(empty, 1, 1).empty()) << empty;
    }
}

// One malformed entry fails the whole call, even when a valid one stands before it, so a caller
// never receives part of a cell.
TEST(SkillEffectParserTest, EveryKindOfBadEntryThrowsNamingIt) {
    const char* bad[] = {
        "0:1|1",             // value missing
        "1|0|5",             // no attribute
        "x:1|0|5",           // trigger not a number
        "0:abc|0|5",         // attribute not a number
        "0:1|x|5",           // value type not a number
        "0:1|0|ten",         // value not a number
        "9:1|0|ten",         // an unknown trigger does not excuse a malformed value
        "0:99999999999|0|5", // attribute beyond any whole number
        "3,4:1|0|5;3:1|0|5", // X and Y missing in the second entry
        "3,0,1:1|0|5",       // X of 0 never counts
        "4:1|0|5",           // idle seconds missing
        "5,a:1|0|5",         // maximum not a number
    };
    for (const char* cell : bad) {
        SCOPED_TRACE(cell);
        EXPECT_THROW(SkillEffectParser::ParseList(cell, 1, 1, AttributeSource::Skill), SkillEffectError);
    }
    try {
        SkillEffectParser::ParseList("0:1|1|100;0:1|0|ten", 1, 1, AttributeSource::Skill);
    } catch (const SkillEffectError& e) {
        // The search text includes the quotation marks, so it matches only if the message quotes
        // the second entry by itself; quoting the whole cell would put the first entry after the
        // opening mark.
        EXPECT_NE(std::string(e.what()).find("\"0:1|0|ten\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("ten"), std::string::npos);
    }
}

// Equipment cells may put S<card>|<index>| before an ordinary entry. "S1003|0|7:1|0|5" strengthens
// card 1003 at index 0 with trigger 7, Attack, fixed 5, while 12 and 3 are the owning row and its
// level.
TEST(SkillEffectParserTest, EquipmentEntriesAndUpgrades) {
    auto list = SkillEffectParser::ParseEquipList("S1003|0|7:1|0|5;4,3:2|1|100", 12, 3);
    ASSERT_EQ(list.size(), 2u);
    const auto& up = *list[0];
    EXPECT_TRUE(up.isSkillUp);
    EXPECT_EQ(up.id, 1003) << "an upgrade names the card it strengthens";
    EXPECT_EQ(up.index, 0);
    EXPECT_EQ(up.lv, 3);
    EXPECT_EQ(up.type, SkillTriggerType::EachAttack);
    EXPECT_EQ(up.attributeSource, AttributeSource::Equipment);
    const auto& upMod = Only(up, SkillAttribute::Attack);
    EXPECT_FLOAT_EQ(upMod.value, 5.0f);
    // Two ids are in play: the record points at the strengthened card, the modifier at the
    // equipment row it came from. The sources differ too, Equipment on the record and Skill on the
    // modifier.
    EXPECT_EQ(upMod.id, 12);
    EXPECT_EQ(upMod.attributeSource, AttributeSource::Skill);

    const auto& idle = *list[1];
    EXPECT_FALSE(idle.isSkillUp);
    EXPECT_EQ(idle.id, 12);
    EXPECT_EQ(idle.attributeSource, AttributeSource::Equipment);
    // Without a prefix the record carries the row's own id. "4,3:2|1|100" waits 3 seconds and adds
    // 100 / 1000 = 0.1 of the base to Defense.
    EXPECT_FLOAT_EQ(idle.triggerTime, 3.0f);
    EXPECT_FLOAT_EQ(Only(idle, SkillAttribute::Defense).value, 0.1f);

    // In order: a prefix with no entry after it, a card id that is not a number, a negative index,
    // and an entry that lacks its value.
    for (const char* cell : {"S1003|0", "Sx|0|0:1|0|5", "S1003|-1|0:1|0|5", "S1003|0|0:1|0"}) {
        SCOPED_TRACE(cell);
        EXPECT_THROW(SkillEffectParser::ParseEquipList(cell, 12, 1), SkillEffectError);
    }
}

namespace {

// The two readers of artifact ranks and props, each as a table would call it.
enum class Reader { Artifact, Prop };
// These numbers come back in the expected error text (row "9", effect3, row "101"), so changing
// one means changing those strings as well.
constexpr int32_t kArtifactRow = 9;
constexpr int32_t kArtifactRank = 3;
constexpr int32_t kPropType = 101;

// The artifact path goes through a row as a table load would: it gets its id, splits the cell for
// one rank and reads that same rank back. Neither path catches SkillEffectError, so a malformed
// cell reaches the caller.
SkillInfoList Read(Reader reader, const char* cell) {
    if (reader == Reader::Prop) return PropTableInfo::ParseEffect(cell, kPropType);
    ArtifactTableInfo row;
    row.SetId(kArtifactRow);
    row.SplitValue(kArtifactRank, cell);
    return row.Effects(kArtifactRank);
}

// One expected record; `id` 0 stands for the reader's owner.
struct Want {
    // The defaults describe the cell "0:1|0|5", so a case spells out just what differs from it. In
    // the table below {{}} means one such default record, while {} means that no record is
    // expected.
    int32_t id = 0;
    int32_t index = 0;
    bool skillUp = false;
    SkillTriggerType type = SkillTriggerType::Immediate;
    SkillAttribute attribute = SkillAttribute::Attack;
    SkillAttrubeTarget target = SkillAttrubeTarget::Self;
    SkillAttributeType valueType = SkillAttributeType::Fixed;
    float value = 5.0f;
    int32_t roomNum = 1000;
    bool atkLimit = false;
    int32_t atkCount = 0;
    int32_t conditionNum = 0, effectiveNum = 0, maxEffectNum = 0;
    float triggerTime = 0.0f;
};

using T = SkillTriggerType;
using VT = SkillAttributeType;
constexpr auto kA = Reader::Artifact;
constexpr auto kP = Reader::Prop;

} // namespace

// Artifacts and props share one grammar but differ in what they keep. For "5,3:1|0|5" the artifact
// reader gives 1 room and no maximum, the prop reader 1000 rooms and a maximum of 3.
TEST(SkillEffectParserTest, ArtifactAndPropCellsReadTheGrammar) {
    struct Case {
        Reader reader;
        const char* cell;
        std::vector<Want> want;
        // Parts of the one error line an entry left out gives; none when empty.
        std::vector<const char*> leftOut = {};
    };
    // Shared because both readers must give the same result for "3,5,2:13|0|30": after 5 attacks,
    // the next 2 get a fixed 30 CritRate. Y appears twice, as the record's effectiveNum and the
    // modifier's atkCount.
    const Want everyFive{.type = T::EveryXAttacksNextY, .attribute = SkillAttribute::CritRate, .value = 30.0f,
                         .roomNum = 1, .atkLimit = true, .atkCount = 2, .conditionNum = 5, .effectiveNum = 2};
    // A longer example is "S12|3|4,1.5:2|2|50": skill 12, index 3, idle for 1.5 seconds, then
    // Defense by 50 / 1000 = 0.05 of the total.
    const Case cases[] = {
        // Entries in order, each with its trigger, attribute, value type and value.
        {kA, "0:1|1|200;3,5,2:13|0|30", {{.valueType = VT::PercentOfBase, .value = 0.2f}, everyFive}},
        {kP, "0:1|1|200;3,5,2:13|0|30", {{.valueType = VT::PercentOfBase, .value = 0.2f}, everyFive}},
        // The skill-up prefix (artifacts only): the record names the skill, its modifier the row.
        {kA, "S12|0|0:1|0|5", {{.id = 12, .skillUp = true}}},
        {kA, "S12|3|4,1.5:2|2|50",
         {{.id = 12, .index = 3, .skillUp = true, .type = T::IdleLongerThanX, .attribute = SkillAttribute::Defense,
           .valueType = VT::PercentOfTotal, .value = 0.05f, .roomNum = 1, .triggerTime = 1.5f}}},
        // Negative ids target the opposing camp under the absolute id.
        {kA, "0:-1|0|5", {{.target = SkillAttrubeTarget::Enemy}}},
        {kP, "7:-8|0|-1",
         {{.type = T::EachAttack, .attribute = SkillAttribute::MoveSpeed, .target = SkillAttrubeTarget::Enemy,
           .value = -1.0f}}},
        // Value types 1 and 2 are thousandths; 0 and 3 as written.
        {kA, "0:1|2|1500", {{.valueType = VT::PercentOfTotal, .value = 1.5f}}},
        {kP, "0:1|1|150", {{.valueType = VT::PercentOfBase, .value = 0.15f}}},
        {kA, "0:1|3|5001", {{.valueType = VT::AddBuffToSelf, .value = 5001.0f}}},
        {kP, "0:1|0|2.5", {{.value = 2.5f}}},
        // Triggers and their parameters: props read a maximum and keep per-attack modifiers the
        // whole run; artifacts read no maximum.
        {kA, "1:1|0|5", {{.type = T::InWall, .roomNum = 1}}},
        {kP, "2:1|0|5", {{.type = T::OnWater, .roomNum = 1}}},
        {kA, "3,4,2,6:1|0|5",
         {{.type = T::EveryXAttacksNextY, .roomNum = 1, .atkLimit = true, .atkCount = 2, .conditionNum = 4,
           .effectiveNum = 2}}},
        {kP, "3,4,2,6:1|0|5",
         {{.type = T::EveryXAttacksNextY, .roomNum = 1, .atkLimit = true, .atkCount = 2, .conditionNum = 4,
           .effectiveNum = 2, .maxEffectNum = 6}}},
        {kA, "5,3:1|0|5", {{.type = T::PerAttackUntilMove, .roomNum = 1}}},
        {kP, "5,3:1|0|5", {{.type = T::PerAttackUntilMove, .maxEffectNum = 3}}},
        {kP, "5:1|0|5", {{.type = T::PerAttackUntilMove}}},
        // One room for triggers 6 to 8 where no other count is given: no rooms would drop the
        // modifier before it counted.
        {kA, "6:1|0|5", {{.type = T::BattleStart, .roomNum = 1}}},
        {kP, "6:1|0|5", {{.type = T::BattleStart, .roomNum = 1}}},
        {kA, "7:1|0|5", {{.type = T::EachAttack, .roomNum = 1}}},
        {kA, "8,4:1|0|5", {{.type = T::EachAttackUntilStop, .roomNum = 1}}},
        {kP, "8,4:1|0|5", {{.type = T::EachAttackUntilStop, .maxEffectNum = 4}}},
        // Empty markers: "-", "" and "0" for artifacts; "0", "200" and "-" for props.
        {kA, "-", {}},
        {kA, "", {}},
        {kA, "0", {}},
        {kP, "0", {}},
        {kP, "200", {}},
        {kP, "-", {}},
        // Extra pieces are ignored; entries and cells are trimmed.
        {kA, "0:1|0|5|9", {{}}},
        {kP, "0:1:4|0|5", {{}}},
        {kA, "0,7,7,7,7:1|0|5", {{}}},
        {kP, "3,4,2,6,8:1|0|5",
         {{.type = T::EveryXAttacksNextY, .roomNum = 1, .atkLimit = true, .atkCount = 2, .conditionNum = 4,
           .effectiveNum = 2, .maxEffectNum = 6}}},
        {kP, " 0:1|0|5 ; ", {{}}},
        // Entries outside the enums are left out with their table, row and cell; the rest counts.
        {kA,
         "9:1|0|5;0:1|0|5",
         {{}},
         {"\"9:1|0|5\"", "trigger type 9", "table/table_ArtifactEquipment", "row \"9\"", "effect3", "9:1|0|5;0:1|0|5"}},
        {kA, "0:1|7|5", {}, {"value type 7", "effect3"}},
        {kA, "S12|0|0:1|4|5;0:2|0|5", {{.attribute = SkillAttribute::Defense}}, {"value type 4"}},
        {kA, "0:388|0|5", {}, {"attribute 388"}},
        {kP, "0:-388|0|5", {}, {"attribute -388", "table/table_props", "row \"101\"", "effect"}},
        {kP, "0:-2147483648|0|5", {}, {"attribute -2147483648"}},
        {kP, "-1:1|-1|5;0:1|0|5", {{}}, {"trigger type -1", "value type -1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reader == kA ? "artifact " : "prop ") + "\"" + c.cell + "\"");
        // Built afresh for each case and before the read, so the line count below covers this cell
        // alone.
        Errors errors;
        const SkillInfoList list = Read(c.reader, c.cell);
        ASSERT_EQ(list.size(), c.want.size());
        const bool artifact = c.reader == kA;
        const int32_t owner = artifact ? kArtifactRow : kPropType;
        for (size_t i = 0; i < list.size(); ++i) {
            const Want& w = c.want[i];
            const auto& r = *list[i];
            // A nonzero expected id marks a skill-up record, which names the skill; the other
            // records carry the row or prop type.
            EXPECT_EQ(r.id, w.id ? w.id : owner);
            // Artifact records take the rank as their level, while prop records have level 1.
            EXPECT_EQ(r.lv, artifact ? kArtifactRank : 1);
            EXPECT_EQ(r.index, w.index);
            EXPECT_EQ(r.isSkillUp, w.skillUp);
            EXPECT_EQ(r.attributeSource, artifact ? AttributeSource::Other : AttributeSource::Prop);
            EXPECT_EQ(r.type, w.type);
            EXPECT_EQ(r.conditionNum, w.conditionNum);
            EXPECT_EQ(r.effectiveNum, w.effectiveNum);
            EXPECT_EQ(r.maxEffectNum, w.maxEffectNum);
            EXPECT_FLOAT_EQ(r.triggerTime, w.triggerTime);
            // Stops the test with a clear message before Only would throw on the missing key.
            ASSERT_TRUE(r.infos.ContainsKey(w.attribute));
            const auto& m = Only(r, w.attribute);
            EXPECT_EQ(m.id, owner);
            // Even for a skill-up record the modifier keeps the owner's id. Artifact modifiers are
            // marked Skill although their record is marked Other; props use Prop for both.
            EXPECT_EQ(m.attributeSource, artifact ? AttributeSource::Skill : AttributeSource::Prop);
            EXPECT_EQ(m.target, w.target);
            EXPECT_EQ(m.valueType, w.valueType);
            EXPECT_FLOAT_EQ(m.value, w.value);
            EXPECT_EQ(m.roomNum, w.roomNum);
            EXPECT_EQ(m.hasAtkCountlimit, w.atkLimit);
            EXPECT_EQ(m.atkCount, w.atkCount);
        }
        if (c.leftOut.empty()) {
            // The streamed text is evaluated only when the check fails, and then there is a first
            // line to print.
            EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
            continue;
        }
        // One line per entry left out, even with two unknown numbers in it: "-1:1|-1|5" must
        // report its trigger type and its value type together.
        ASSERT_EQ(errors.lines.size(), 1u);
        for (const char* part : c.leftOut)
            EXPECT_NE(errors.lines[0].find(part), std::string::npos) << part << " in " << errors.lines[0];
    }
}

// An unknown enum number merely drops its entry, but broken structure throws. The same text can
// fall on either side: "200" means empty for props and is malformed for artifacts.
TEST(SkillEffectParserTest, ArtifactAndPropCellsThatBreakTheGrammarAreDataErrors) {
    const std::pair<Reader, const char*> bad[] = {
        {kA, "200"},           // not an empty marker for artifacts
        {kA, "S12|0"},         // a prefix with no entry
        {kP, "S12|0|0:1|0|5"}, // props have no skill-up prefix
        {kA, "3,4:1|0|5"},     // Y missing
        {kP, "4:1|0|5"},       // idle seconds missing
        {kA, "0:1|0|5;x"},     // a malformed second entry
    };
    for (const auto& [reader, cell] : bad)
        EXPECT_THROW(Read(reader, cell), SkillEffectError) << cell;

    // The readers' own lines, then where and what.
    {
        Vrel::InfoDictionary<int32_t, std::shared_ptr<PropTableInfo>> rows;
        Errors errors;
        // Loading through the table catches the parser's error: the load still succeeds and the
        // bad columns come out empty.
        ASSERT_TRUE(Load(rows, R"({"101": {"id": "101", "property": "1", "type": "101", "effect": "0:1|0",
            "icon": "amulet", "value": "30", "show": "x:6"}})"));
        const auto row = *rows.Find(101);
        EXPECT_TRUE(row->effect.empty());
        EXPECT_TRUE(row->skillItemEvents.empty());
        EXPECT_EQ(row->value, 30) << "the row keeps the rest";
        // Each bad column gives two lines, the reader's own message and then one that names table,
        // row and column; effect comes before show.
        ASSERT_EQ(errors.lines.size(), 4u);
        EXPECT_EQ(errors.lines[0], "id:101,effect字段填写错误，请检查,出错数据 0:1|0");
        EXPECT_NE(errors.lines[1].find("table \"table/table_props\" row \"101\" column \"effect\""), std::string::npos)
            << errors.lines[1];
        EXPECT_EQ(errors.lines[2], "道具显示效果填写错误.错误字段:x:6");
        EXPECT_NE(errors.lines[3].find("column \"show\""), std::string::npos) << errors.lines[3];
    }
    {
        Vrel::InfoDictionary<int32_t, std::shared_ptr<ArtifactTableInfo>> rows;
        Errors errors;
        // Unlike the prop row, a malformed artifact cell makes the whole load report failure. The
        // first entry of effect2 is valid; the value type "zero" in the second breaks it.
        EXPECT_FALSE(Load(rows, R"({"9": {"id": "9", "quality": "2", "star1": "1|2|3|4", "star2": "1|2|3|4",
            "star3": "1|2|3|4", "star4": "1|2|3|4", "star5": "1|2|3|4", "lvup": "1|1|1|1", "skill": "9",
            "effect1": "-", "effect2": "0:1|0|5;0:2|zero|5", "effect3": "-", "effect4": "-", "effect5": "-",
            "maxLv": "10"}})"));
        // Two lines is a lower bound, because the test fixes only the first two and leaves room
        // for more.
        ASSERT_GE(errors.lines.size(), 2u);
        EXPECT_EQ(errors.lines[0], "id:9,请检查。");
        EXPECT_NE(errors.lines[1].find("column effect2"), std::string::npos) << errors.lines[1];
        EXPECT_NE(errors.lines[1].find("zero"), std::string::npos) << errors.lines[1];
    }
}

// With X = 3 and Y = 2 the trigger fires on attack 3, attacks 4 and 5 are the empowered ones and
// do not count, and 6, 7, 8 lead to the next firing. The period is X + Y = 5, hence 3, 8, 13; a
// maximum of 2 drops the 13.
TEST(SkillInfoTest, EveryXAttacksNextYSkipsTheEmpoweredAttacksAndHonoursItsMaximum) {
    auto fired = [](int maxEffects) {
        DataStruct::SkillInfo r;
        r.type = SkillTriggerType::EveryXAttacksNextY;
        r.conditionNum = 3;
        r.effectiveNum = 2;
        r.maxEffectNum = maxEffects;
        std::vector<int> on;
        for (int attack = 1; attack <= 15; ++attack)
            if (r.AtkCount()) on.push_back(attack);
        return on;
    };
    EXPECT_EQ(fired(0), (std::vector<int>{3, 8, 13}));
    EXPECT_EQ(fired(2), (std::vector<int>{3, 8}));

    DataStruct::SkillInfo stacks;
    stacks.type = SkillTriggerType::PerAttackUntilMove;
    stacks.maxEffectNum = 3;
    int n = 0;
    // Adds up the true results: five attacks against a maximum of 3 count three times.
    // ResetCurEffectCount then opens the count again.
    for (int i = 0; i < 5; ++i) n += stacks.AtkCount();
    EXPECT_EQ(n, 3);
    stacks.ResetCurEffectCount();
    EXPECT_TRUE(stacks.AtkCount());
}

// SetCurStatus reports changes, not states. A new record starts switched off, so a first false is
// Keep, and repeating true does not add the modifier twice.
TEST(SkillInfoTest, StatusAndIdleTimerReportTheTurns) {
    DataStruct::SkillInfo r;
    EXPECT_EQ(r.SetCurStatus(false), TriggerStatus::Keep);
    EXPECT_EQ(r.SetCurStatus(true), TriggerStatus::Add);
    EXPECT_EQ(r.SetCurStatus(true), TriggerStatus::Keep);
    EXPECT_EQ(r.SetCurStatus(false), TriggerStatus::Remove);

    DataStruct::SkillInfo idle;
    idle.triggerTime = 0.5f;
    // Reaching the time exactly is enough: 0.25 + 0.25 equals 0.5, and these values are exact in
    // binary, so rounding cannot blur the comparison. After the reset, the next tick is below the
    // limit again and reports Remove once.
    EXPECT_EQ(idle.TimeTick(0.25f), TriggerStatus::Keep);
    EXPECT_EQ(idle.TimeTick(0.25f), TriggerStatus::Add);
    EXPECT_EQ(idle.TimeTick(0.25f), TriggerStatus::Keep);
    idle.ResetTimer();
    EXPECT_EQ(idle.TimeTick(0.25f), TriggerStatus::Remove);
}

// A record holds running state next to its settings, so a clone must carry over the progress (2 of
// 4 attacks) and then go its own way. Changing a modifier, adding one and counting an attack on
// the copy must all leave the original as it was.
TEST(SkillInfoTest, CloneSharesNothing) {
    auto original = SkillEffectParser::ParseList("3,4,2:-8|0|-1", 1012, 1, AttributeSource::Skill)[0];
    original->atkCount = 2;
    auto copy = original->Clone();
    EXPECT_EQ(copy->atkCount, 2);
    EXPECT_EQ(copy->conditionNum, 4);
    copy->infos.dic.at(SkillAttribute::MoveSpeed).value = 9.0f;
    copy->infos.Add(SkillAttribute::Attack, AddAttributeInfo{});
    copy->AtkCount();
    EXPECT_FLOAT_EQ(original->infos.dic.at(SkillAttribute::MoveSpeed).value, -1.0f);
    EXPECT_EQ(original->infos.Count(), 1u);
    EXPECT_EQ(original->atkCount, 2);
}

TEST(SkillTableInfoTest, ABadEffectCellIsLoggedAndTheRowKeepsTheRest) {
    Vrel::InfoDictionary<int32_t, std::shared_ptr<SkillTableInfo>> rows;
    Errors errors;
    ASSERT_TRUE(Load(rows, R"({"1001": {"id": "1001", "skillname": "Edge", "job": "100", "type": "1001",
        "quality": "2", "effect1": "0:1|1|100", "effect2": "0:1|1|oops", "icon": "edge", "front": "1002|1003",
        "value": "120", "isOpen": "1", "nounDes": "4"}})"));
    auto row = *rows.Find(1001);
    // Guards the two reads through effect1[0]. The record takes the row's id, and the column
    // number becomes its level.
    ASSERT_EQ(row->effect1.size(), 1u);
    EXPECT_EQ(row->effect1[0]->id, 1001);
    EXPECT_EQ(row->effect1[0]->lv, 1);
    EXPECT_TRUE(row->effect2.empty());
    EXPECT_EQ(row->quality, SkillQuality::Blue);
    EXPECT_EQ(row->front, (std::vector<SkillType>{static_cast<SkillType>(1002), static_cast<SkillType>(1003)}));
    EXPECT_EQ(row->value, 120);
    EXPECT_EQ(row->Icon(), "UI/SkillCard/edge");
    EXPECT_TRUE(row->ShowNoun());
    EXPECT_EQ(row->GetSkillDesc(2), "skill_des_1001_2");
    EXPECT_EQ(row->skillUpDesc(), "skill_des_1001_up");
    // The count also shows that the good columns logged nothing: both lines belong to effect2.
    ASSERT_EQ(errors.lines.size(), 2u);
    EXPECT_EQ(errors.lines[0], "id:1001,effect2字段填写错误，请检查,出错数据 0:1|1|oops");
    for (const char* part : {"table/table_skill", "1001", "effect2", "0:1|1|oops", "oops\" is not a number"})
        EXPECT_NE(errors.lines[1].find(part), std::string::npos) << part << " in " << errors.lines[1];
}

// Column effectN holds level N, so the entry in effect2 has level 2. A bad level is logged and
// left empty while the levels around it still load.
TEST(SkillTableInfoTest, EquipmentRowsParseEachLevelAndLogABadOne) {
    Vrel::InfoDictionary<int32_t, std::shared_ptr<SkillEffectInfo>> rows;
    Errors errors;
    ASSERT_TRUE(Load(rows, R"({"7": {"id": "7", "effect1": "-", "effect2": "0:1|1|50", "effect3": "0:1|1|x",
        "effect4": "S1003|0|0:1|0|5", "icon": ""}})"));
    auto row = *rows.Find(7);
    EXPECT_TRUE(row->effect1.empty());
    ASSERT_EQ(row->effect2.size(), 1u);
    EXPECT_EQ(row->effect2[0]->lv, 2);
    EXPECT_TRUE(row->effect3.empty());
    ASSERT_EQ(row->effect4.size(), 1u);
    EXPECT_TRUE(row->effect4[0]->isSkillUp);
    // The raw cell text is kept even though parsing it failed.
    EXPECT_EQ(row->tempEffect3, "0:1|1|x");
    EXPECT_EQ(row->Icon(), "");
    // The cell itself is valid, so the refusal comes from the level alone. It is silent too: the
    // exact line count below has no room for another error.
    EXPECT_FALSE(row->SplitValue(5, "0:1|1|50")) << "no fifth level";
    ASSERT_EQ(errors.lines.size(), 2u);
    EXPECT_EQ(errors.lines[0], "id:7,请检查。");
    for (const char* part : {"table/table_skillEffect", "\"7\"", "effect3", "0:1|1|x"})
        EXPECT_NE(errors.lines[1].find(part), std::string::npos) << part << " in " << errors.lines[1];
}

TEST(SkillTableInfoTest, TheShippedTablesLoadClean) {
    Errors errors;
    ASSERT_TRUE(Vrel::StaticGroup<SkillTableInfo>::ReloadFromJsonFile(SkillTableInfo::kTablePath));
    ASSERT_TRUE(Vrel::StaticGroup<SkillEffectInfo>::ReloadFromJsonFile(SkillEffectInfo::kTablePath));
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
    for (const auto& [id, row] : Vrel::StaticGroup<SkillTableInfo>::Infos()) {
        // Rows are keyed by id, so a row whose type differed from its id would not be found by its
        // card type.
        EXPECT_EQ(static_cast<int32_t>(row->type), id);
        EXPECT_FALSE(row->effect1.empty()) << id;
    }
}
