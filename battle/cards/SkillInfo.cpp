/*
 * Parses the effect cells of the tables into records and keeps the counters that decide when a
 * record fires. A cell is split into entries at ";", and ParseEntry reads each one, with
 * ApplyTrigger handling the trigger's own arguments. A malformed entry throws SkillEffectError,
 * which the row loaders catch, leaving that level with an empty list. A well-formed entry naming
 * an unknown trigger, attribute or value type is logged and dropped alone. In battle,
 * SetCurStatus, TimeTick and AtkCount work on the limits parsed here.
 */
#include "battle/cards/SkillInfo.h"

#include <cmath>

#include "battle/cards/CardManager.h"
#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "framework/save/UniversalValueConverter.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/NumberText.h"

namespace {

using Vrel::NumberText;
using Vrel::UniversalValueConverter;

// The exception leaves the whole list, so entries already read from the same cell are lost with
// the bad one.
[[noreturn]] void Fail(std::string_view entry, const std::string& what) {
    throw SkillEffectError("entry \"" + std::string(entry) + "\": " + what);
}

int32_t Int(std::string_view part, std::string_view entry, const char* what) {
    int32_t n = 0;
    if (!NumberText::ParseInteger(part, n))
        Fail(entry, std::string(what) + " \"" + std::string(part) + "\" is not a whole number");
    return n;
}

float Float(std::string_view part, std::string_view entry, const char* what) {
    float n = 0.0f;
    if (!NumberText::ParseFloat(part, n, false))
        Fail(entry, std::string(what) + " \"" + std::string(part) + "\" is not a number");
    return n;
}

// Must be asked before splitting: a cell of "0" or "-" would otherwise be read as an entry and
// fail for having too few parts.
bool IsEmptyList(std::string_view cell) {
    const std::string_view s = engine::TrimAsciiWhitespace(cell);
    return s.empty() || s == "0" || s == "-";
}

// How one reader reads its entries, and where its cell came from.
struct EntryReader {
    int32_t ownerId = 0;
    int32_t lv = 0;
    AttributeSource source = AttributeSource::Skill;
    // Kept apart from the record's source because equipment differs: its records carry the
    // caller's source while their modifiers carry Skill.
    AttributeSource modifierSource = AttributeSource::Skill;
    // Card, prop and stage triggers take an optional maximum; equipment and artifact ones do not.
    bool readsMaximum = true;
    // Used just for the message about a left-out entry, and may be null. Like cell, it is borrowed
    // and must outlive the parse.
    const EffectCellOrigin* origin = nullptr;
    std::string_view cell;
};

// Trigger arguments and the record and modifier settings they give. Arguments after the ones
// the trigger reads are ignored.
void ApplyTrigger(DataStruct::SkillInfo& record, AddAttributeInfo& m, const std::vector<std::string_view>& args,
                  bool readsMaximum, std::string_view entry) {
    const size_t n = args.size();
    auto needs = [&](size_t count) {
        if (n < count)
            Fail(entry, "trigger " + std::to_string(static_cast<int>(record.type)) + " needs " + std::to_string(count) +
                            (count == 1 ? " argument" : " arguments") + ", has " + std::to_string(n));
    };
    auto optionalMax = [&](size_t at) {
        // With no maximum given, the record keeps its default. A maximum of 0 means no limit,
        // since AtkCount tests it only when it is above 0.
        if (!readsMaximum || n <= at) return;
        record.maxEffectNum = Int(args[at], entry, "maximum");
        if (record.maxEffectNum < 0) Fail(entry, "the maximum is negative");
    };
    switch (record.type) {
    case SkillTriggerType::Immediate: m.roomNum = 1000; break;
    case SkillTriggerType::InWall:
    case SkillTriggerType::OnWater: m.roomNum = 1; break;
    case SkillTriggerType::EveryXAttacksNextY:
        needs(2);
        record.conditionNum = Int(args[0], entry, "attack count");
        record.effectiveNum = Int(args[1], entry, "empowered attacks");
        // X of 0 would take the every-attack path and never count.
        if (record.conditionNum < 1) Fail(entry, "the attack count must be at least 1");
        if (record.effectiveNum < 0) Fail(entry, "a count is negative");
        optionalMax(2);
        m.roomNum = 1;
        m.hasAtkCountlimit = true;
        // The modifier gets the same number as the record: the record uses it to skip attacks
        // between firings, the modifier as its attack limit.
        m.atkCount = record.effectiveNum;
        break;
    case SkillTriggerType::IdleLongerThanX:
        needs(1);
        record.triggerTime = Float(args[0], entry, "idle seconds");
        if (record.triggerTime < 0.0f) Fail(entry, "the idle time is negative");
        m.roomNum = 1;
        break;
    case SkillTriggerType::PerAttackUntilMove:
    case SkillTriggerType::EachAttack:
    case SkillTriggerType::EachAttackUntilStop:
        optionalMax(0);
        m.roomNum = 1;
        break;
    case SkillTriggerType::BattleStart:
        // Lasts the room it fired in: a modifier of no rooms would be dropped before it counted.
        m.roomNum = 1;
        break;
    }
}

// One plain entry; null when it names a trigger, attribute or value type that does not exist (it
// is logged and left out, so no list is ever indexed with such a number).
SkillInfoPtr ParseEntry(std::string_view entry, const EntryReader& reader) {
    // Take "T,3,2:-4|P|200", where T is the trigger number and P a percentage type. The bars give
    // three parts, and the colon splits the first into "T,3,2" and "-4". The trigger arguments are
    // then 3 and 2, the modifier goes to attribute 4 of the enemy, and 200 becomes 0.2. Parts
    // after the third are ignored.
    const auto parts = UniversalValueConverter::Split(entry, '|');
    if (parts.size() < 3) Fail(entry, "needs trigger:attribute|valueType|value");
    const auto condition = UniversalValueConverter::Split(parts[0], ':');
    if (condition.size() < 2) Fail(entry, "the condition needs trigger:attribute");
    auto args = UniversalValueConverter::Split(condition[0], ',');
    const int32_t trigger = Int(args[0], entry, "trigger");
    // Drops the trigger number, so that args[0] is the trigger's first argument in ApplyTrigger.
    args.erase(args.begin());
    const int32_t attribute = Int(condition[1], entry, "attribute");
    const int32_t valueType = Int(parts[1], entry, "value type");
    float value = Float(parts[2], entry, "value");

    // Checked before the cast below, so a record's type is set only from a number inside the
    // enum's range.
    const bool knownTrigger = trigger >= 0 && trigger < kSkillTriggerTypeCount;
    auto record = std::make_shared<DataStruct::SkillInfo>();
    record->id = reader.ownerId;
    record->lv = reader.lv;
    record->attributeSource = reader.source;
    AddAttributeInfo m;
    m.id = reader.ownerId;
    m.attributeSource = reader.modifierSource;
    if (knownTrigger) {
        // The arguments are checked before the entry may be left out: a malformed entry stays an error.
        record->type = static_cast<SkillTriggerType>(trigger);
        ApplyTrigger(*record, m, args, reader.readsMaximum, entry);
    }

    std::string unknown;
    // Collects every unknown part, so one log line names them all.
    auto note = [&](const std::string& what) { unknown += (unknown.empty() ? "" : ", ") + what; };
    if (!knownTrigger) note("trigger type " + std::to_string(trigger) + " is unknown");
    // The sign chooses the side, so the range is symmetric: with a count of 10, -9 to 9 pass.
    // Attribute 0 cannot be aimed at the enemy, because "-0" reads as plain 0.
    if (attribute <= -kSkillAttributeCount || attribute >= kSkillAttributeCount)
        note("attribute " + std::to_string(attribute) + " is unknown");
    if (valueType < 0 || valueType >= kSkillAttributeTypeCount)
        note("value type " + std::to_string(valueType) + " is unknown");
    if (!unknown.empty()) {
        static const EffectCellOrigin kNowhere{"(no table)", "", ""};
        const EffectCellOrigin& o = reader.origin ? *reader.origin : kNowhere;
        engine::Log::Error("effect entry \"" + std::string(entry) + "\" left out: " + unknown + " (table \"" + o.table +
                           "\" row \"" + o.row + "\" column \"" + o.column + "\" cell \"" + std::string(reader.cell) +
                           "\")");
        return nullptr;
    }

    m.valueType = static_cast<SkillAttributeType>(valueType);
    // Percentages are written in thousandths.
    if (m.valueType == SkillAttributeType::PercentOfBase || m.valueType == SkillAttributeType::PercentOfTotal)
        value /= 1000.0f;
    m.value = value;
    m.target = attribute < 0 ? SkillAttrubeTarget::Enemy : SkillAttrubeTarget::Self;
    record->infos.Add(static_cast<SkillAttribute>(attribute < 0 ? -attribute : attribute), std::move(m));
    return record;
}

// A list of entries without upgrade prefixes.
SkillInfoList ParsePlainEntries(std::string_view cell, const EntryReader& reader) {
    SkillInfoList out;
    for (std::string_view entry : UniversalValueConverter::Split(cell, ';')) {
        entry = engine::TrimAsciiWhitespace(entry);
        // A trailing ";" leaves an empty entry.
        if (entry.empty()) continue;
        // Empty and left-out entries take no place in the list, so the index in an equipment
        // upgrade counts the records that were kept, not the entries written in the cell.
        if (auto record = ParseEntry(entry, reader)) out.push_back(std::move(record));
    }
    return out;
}

} // namespace

std::string SkillTypeName(SkillType type) {
    switch (type) {
    case SkillType::None: return "None";
    case SkillType::RangedFireEnchant: return "RangedFireEnchant";
    case SkillType::RangedWaterEnchant: return "RangedWaterEnchant";
    case SkillType::RangedEarthEnchant: return "RangedEarthEnchant";
    case SkillType::RangedWindEnchant: return "RangedWindEnchant";
    case SkillType::FullSalvo: return "FullSalvo";
    case SkillType::SoreLoser: return "SoreLoser";
    case SkillType::FlameJewel: return "FlameJewel";
    case SkillType::FrostJewel: return "FrostJewel";
    case SkillType::EarthJewel: return "EarthJewel";
    case SkillType::BraverInBattle: return "BraverInBattle";
    case SkillType::Deterrence: return "Deterrence";
    case SkillType::GuardianWeapon: return "GuardianWeapon";
    case SkillType::MeleeFireEnchant: return "MeleeFireEnchant";
    case SkillType::MeleeWaterEnchant: return "MeleeWaterEnchant";
    case SkillType::MeleeEarthEnchant: return "MeleeEarthEnchant";
    case SkillType::MeleeWindEnchant: return "MeleeWindEnchant";
    case SkillType::LeapSlash: return "LeapSlash";
    case SkillType::SavageCharge: return "SavageCharge";
    }
    // A value without a name prints as its number, so a log line still identifies the card.
    return std::to_string(static_cast<int32_t>(type));
}

namespace DataStruct {

// Compares the new state with lastStatus, so both callers must move curStatus there first.
// Starting from false, the states false, true, true, false give Keep, Add, Keep, Remove.
TriggerStatus SkillInfo::Turned(bool curValue) {
    if (curValue && !lastStatus) return TriggerStatus::Add;
    if (!curValue && lastStatus) return TriggerStatus::Remove;
    return TriggerStatus::Keep;
}

TriggerStatus SkillInfo::SetCurStatus(bool curValue) {
    // Saved before curStatus is overwritten; in the other order the two would be equal and no
    // change would ever be reported.
    lastStatus = curStatus;
    curStatus = curValue;
    return Turned(curValue);
}

// Adds the step before comparing, and the limit is inclusive. With a triggerTime of 1 and steps of
// 0.25, the fourth tick gives Add and later ones give Keep. Remove comes only once curTime has
// been set back below the limit.
TriggerStatus SkillInfo::TimeTick(float deltaTime) {
    curTime += deltaTime;
    lastStatus = curStatus;
    curStatus = triggerTime <= curTime;
    return Turned(curStatus);
}

// Tells whether this attack fires the record. With conditionNum 3, effectiveNum 2 and a maximum of
// 5, it fires on attack 3, lets attacks 4 and 5 pass as the empowered ones, counts 6 to 8 and
// fires again on 8. After the fifth firing, on attack 23, it returns false until curEffectCount is
// reset.
bool SkillInfo::AtkCount() {
    if (maxEffectNum > 0 && curEffectCount >= maxEffectNum) return false;
    // No attack count means firing on each call. Only the three per-attack types raise the effect
    // count here, so a maximum limits just those.
    if (conditionNum == 0) {
        if (type == SkillTriggerType::PerAttackUntilMove || type == SkillTriggerType::EachAttack ||
            type == SkillTriggerType::EachAttackUntilStop)
            ++curEffectCount;
        return true;
    }
    if (restEffectiveNum > 0) {
        // Empowered attacks use up the rest without advancing atkCount, so the next count starts
        // after them.
        --restEffectiveNum;
        return false;
    }
    if (++atkCount < conditionNum) return false;
    atkCount = 0;
    restEffectiveNum = effectiveNum;
    if (type == SkillTriggerType::EveryXAttacksNextY) ++curEffectCount;
    return true;
}

} // namespace DataStruct

// Card-style cells: the record and its modifier share one source, and triggers may carry a
// maximum. Throws SkillEffectError on a malformed entry, so the caller must catch it.
SkillInfoList SkillEffectParser::ParseList(std::string_view cell, int32_t ownerId, int32_t lv, AttributeSource source,
                                           const EffectCellOrigin& origin) {
    if (IsEmptyList(cell)) return {};
    return ParsePlainEntries(cell, EntryReader{ownerId, lv, source, source, true, &origin, cell});
}

namespace {
// Star-up and challenge lists: one owner per list at level 1, "200" also empty, no maximum.
SkillInfoList ParseOwnedList(std::string_view cell, int32_t owner, AttributeSource source,
                             const EffectCellOrigin& origin) {
    if (IsEmptyList(cell) || engine::TrimAsciiWhitespace(cell) == "200") return {};
    return ParsePlainEntries(cell, EntryReader{owner, 1, source, source, false, &origin, cell});
}
} // namespace

SkillInfoList SkillEffectParser::ParseStarUpList(std::string_view cell, int32_t level, const EffectCellOrigin& origin) {
    // The star level serves as the owner id, so the records of one level can be told from those of
    // another.
    return ParseOwnedList(cell, level, AttributeSource::HeroStarUp, origin);
}

SkillInfoList SkillEffectParser::ParseChallengeList(std::string_view cell, int32_t rowId,
                                                    const EffectCellOrigin& origin) {
    return ParseOwnedList(cell, rowId, AttributeSource::ChallengeMode, origin);
}

// Reads a cell that mixes ordinary effects with card upgrades, told apart by a leading "S".
// Ordinary ones belong to the row; upgrades are addressed to a card and are meant for
// StrengthenSkill.
SkillInfoList SkillEffectParser::ParseEquipList(std::string_view cell, int32_t rowId, int32_t lv,
                                                AttributeSource recordSource, const EffectCellOrigin& origin) {
    SkillInfoList out;
    if (IsEmptyList(cell)) return out;
    const EntryReader reader{rowId, lv, recordSource, AttributeSource::Skill, false, &origin, cell};
    for (std::string_view entry : UniversalValueConverter::Split(cell, ';')) {
        entry = engine::TrimAsciiWhitespace(entry);
        if (entry.empty()) continue;
        if (entry.front() != 'S') {
            if (auto record = ParseEntry(entry, reader)) out.push_back(std::move(record));
            continue;
        }
        // "S<card>|<index>|" before an ordinary entry.
        const size_t bar1 = entry.find('|');
        // A missing first bar is passed on as npos; npos + 1 would wrap to 0 and search from the
        // start.
        const size_t bar2 = bar1 == std::string_view::npos ? bar1 : entry.find('|', bar1 + 1);
        if (bar2 == std::string_view::npos) Fail(entry, "an upgrade needs S<card>|<index>|<effect>");
        const int32_t card = Int(entry.substr(1, bar1 - 1), entry, "card");
        const int32_t index = Int(entry.substr(bar1 + 1, bar2 - bar1 - 1), entry, "effect index");
        // Only the lower bound can be checked here. The upper one depends on the card's own list
        // and is tested in StrengthenSkill.
        if (index < 0) Fail(entry, "the effect index is negative");
        auto record = ParseEntry(entry.substr(bar2 + 1), reader);
        if (!record) continue;
        // Replaces the row id with the card, which StrengthenSkill matches on. The modifier inside
        // keeps the row id.
        record->id = card;
        record->index = index;
        record->isSkillUp = true;
        out.push_back(std::move(record));
    }
    return out;
}

std::string SkillEffectParser::CellErrorText(int32_t ownerId, std::string_view column, std::string_view cell) {
    return "id:" + std::to_string(ownerId) + "," + std::string(column) + "字段填写错误，请检查,出错数据 " +
           std::string(cell);
}

std::string SkillEffectParser::RowErrorText(std::string_view rowId) { return "id:" + std::string(rowId) + ",请检查。"; }

// Writes two lines: the caller's short text, then the exact table, row, column and cell with the
// reason and what follows from it.
void SkillEffectParser::LogBadCell(const std::string& text, const EffectCellOrigin& origin, std::string_view cell,
                                   std::string_view what, std::string_view outcome) {
    engine::Log::Error(text);
    engine::Log::Error("table \"" + origin.table + "\" row \"" + origin.row + "\" column \"" + origin.column +
                       "\" cell \"" + std::string(cell) + "\": " + std::string(what) + "; " + std::string(outcome));
}

void SkillTableInfo::Fields(engine::FieldVisitor& v) {
    v("skillname", skillname);
    v("job", job);
    v("type", type);
    v("quality", quality);
    v("elements", elements);
    // The effect cells are kept as text and parsed once the row is complete.
    v("effect1", effect1Text);
    v("effect2", effect2Text);
    v("icon", icon);
    v("front", front);
    v("mutex", mutex);
    v("value", value);
    v("isOpen", isOpen);
    v("defaultOpen", defaultOpen);
    v("isShow", isShow);
    v("nounDes", nounDes);
    Vrel::StaticInfo::Fields(v);
}

// Waits for the finished row, because parsing needs the type as owner id and the row id for
// messages, and either may be read after the effect cells.
bool SkillTableInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (!progressInfo.IsFinished) return false;
    // The owner is the card type, not the row id, since AddSkill and RemoveSkill look records up
    // by type.
    const int32_t owner = static_cast<int32_t>(type);
    auto parse = [&](const char* column, const std::string& cell, int32_t lv, SkillInfoList& into) {
        const EffectCellOrigin origin{kTablePath, IdStr(), column};
        try {
            into = SkillEffectParser::ParseList(cell, owner, lv, AttributeSource::Skill, origin);
        } catch (const SkillEffectError& e) {
            // A failed parse never reaches the assignment, so without this the list of an earlier
            // load would stay.
            into.clear();
            SkillEffectParser::LogBadCell(SkillEffectParser::CellErrorText(owner, column, cell), origin, cell, e.what(),
                                          "the card has no effects at this level");
        }
    };
    // Each column is caught separately, so a bad level 1 cell leaves level 2 usable.
    parse("effect1", effect1Text, 1, effect1);
    parse("effect2", effect2Text, 2, effect2);
    return false;
}

template <class Row> static std::shared_ptr<Row> FindRow(int32_t id) {
    using Group = Vrel::StaticGroup<Row>;
    // The table is loaded on the first lookup, so callers need no loading step of their own.
    if (!Group::HasReloaded()) Group::ReloadFromJsonFile(Row::kTablePath);
    return Group::GetStaticInfoById(id);
}

std::shared_ptr<SkillTableInfo> SkillTableInfo::Find(int32_t id) { return FindRow<SkillTableInfo>(id); }
std::shared_ptr<SkillEffectInfo> SkillEffectInfo::Find(int32_t id) { return FindRow<SkillEffectInfo>(id); }

int32_t SkillTableInfo::HeldLevel() const { return CardManager::GetSkillLv(type); }

void SkillEffectInfo::Fields(engine::FieldVisitor& v) {
    // The cells are kept as text and parsed once the row is complete.
    v("effect1", tempEffect1);
    v("effect2", tempEffect2);
    v("effect3", tempEffect3);
    v("effect4", tempEffect4);
    v("icon", icon);
    Vrel::StaticInfo::Fields(v);
}

bool SkillEffectInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (!progressInfo.IsFinished) return false;
    SplitValue(1, tempEffect1);
    SplitValue(2, tempEffect2);
    SplitValue(3, tempEffect3);
    SplitValue(4, tempEffect4);
    return false;
}

// The cast lets the const and non-const lookups share one switch. Nothing is changed through it,
// and the caller gets a pointer to const, or null for a level outside 1 to 4.
const SkillInfoList* SkillEffectInfo::Effects(int32_t lv) const {
    return const_cast<SkillEffectInfo*>(this)->Level(lv);
}

SkillInfoList* SkillEffectInfo::Level(int32_t lv) {
    switch (lv) {
    case 1: return &effect1;
    case 2: return &effect2;
    case 3: return &effect3;
    case 4: return &effect4;
    default: return nullptr;
    }
}

// Fills one level from its cell. False means an unknown level or a malformed cell; in the second
// case the error is logged and the level left empty. An empty cell gives true with an empty list.
bool SkillEffectInfo::SplitValue(int32_t intKey, std::string_view value) {
    SkillInfoList* into = Level(intKey);
    if (!into) return false;
    const EffectCellOrigin origin{kTablePath, IdStr(), "effect" + std::to_string(intKey)};
    try {
        *into = SkillEffectParser::ParseEquipList(value, Id(), intKey, AttributeSource::Equipment, origin);
        return true;
    } catch (const SkillEffectError& e) {
        into->clear();
        SkillEffectParser::LogBadCell(SkillEffectParser::RowErrorText(IdStr()), origin, value, e.what(),
                                      "this level has no effects");
        return false;
    }
}
