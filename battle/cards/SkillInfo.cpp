#include "battle/cards/SkillInfo.h"

#include <cmath>
#include <cstdlib>

#include "battle/cards/CardManager.h"
#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "framework/save/UniversalValueConverter.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/NumberText.h"

namespace {

using Vrel::NumberText;
using Vrel::UniversalValueConverter;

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

bool IsEmptyList(std::string_view cell) {
    const std::string_view s = engine::TrimAsciiWhitespace(cell);
    return s.empty() || s == "0" || s == "-";
}

// Trigger arguments and the record and modifier settings they give.
void ApplyTrigger(DataStruct::SkillInfo& record, AddAttributeInfo& m, const std::vector<std::string_view>& args,
                  std::string_view entry) {
    const size_t n = args.size();
    auto arity = [&](size_t lo, size_t hi) {
        if (n < lo || n > hi)
            Fail(entry, "trigger " + std::to_string(static_cast<int>(record.type)) + " takes " + std::to_string(lo) +
                            (lo == hi ? "" : " to " + std::to_string(hi)) + " arguments, not " + std::to_string(n));
    };
    auto optionalMax = [&] {
        arity(0, 1);
        if (n == 1) record.maxEffectNum = Int(args[0], entry, "maximum");
        if (record.maxEffectNum < 0) Fail(entry, "the maximum is negative");
    };
    switch (record.type) {
    case SkillTriggerType::Immediate:
        arity(0, 0);
        m.roomNum = 1000;
        break;
    case SkillTriggerType::InWall:
    case SkillTriggerType::OnWater:
        arity(0, 0);
        m.roomNum = 1;
        break;
    case SkillTriggerType::EveryXAttacksNextY:
        arity(2, 3);
        record.conditionNum = Int(args[0], entry, "attack count");
        record.effectiveNum = Int(args[1], entry, "empowered attacks");
        if (n == 3) record.maxEffectNum = Int(args[2], entry, "maximum");
        // X of 0 would take the every-attack path and never count.
        if (record.conditionNum < 1) Fail(entry, "the attack count must be at least 1");
        if (record.effectiveNum < 0 || record.maxEffectNum < 0) Fail(entry, "a count is negative");
        m.roomNum = 1;
        m.hasAtkCountlimit = true;
        m.atkCount = record.effectiveNum;
        break;
    case SkillTriggerType::IdleLongerThanX:
        arity(1, 1);
        record.triggerTime = Float(args[0], entry, "idle seconds");
        if (record.triggerTime < 0.0f) Fail(entry, "the idle time is negative");
        m.roomNum = 1;
        break;
    case SkillTriggerType::PerAttackUntilMove:
    case SkillTriggerType::EachAttack:
    case SkillTriggerType::EachAttackUntilStop:
        optionalMax();
        m.roomNum = 1;
        break;
    case SkillTriggerType::BattleStart:
        arity(0, 0);
        // Lasts the room it fired in: a modifier of no rooms would be dropped before it counted.
        m.roomNum = 1;
        break;
    }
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
    return std::to_string(static_cast<int32_t>(type));
}

namespace DataStruct {

TriggerStatus SkillInfo::Turned(bool curValue) {
    if (curValue && !lastStatus) return TriggerStatus::Add;
    if (!curValue && lastStatus) return TriggerStatus::Remove;
    return TriggerStatus::Keep;
}

TriggerStatus SkillInfo::SetCurStatus(bool curValue) {
    lastStatus = curStatus;
    curStatus = curValue;
    return Turned(curValue);
}

TriggerStatus SkillInfo::TimeTick(float deltaTime) {
    curTime += deltaTime;
    lastStatus = curStatus;
    curStatus = triggerTime <= curTime;
    return Turned(curStatus);
}

bool SkillInfo::AtkCount() {
    if (maxEffectNum > 0 && curEffectCount >= maxEffectNum) return false;
    if (conditionNum == 0) {
        if (type == SkillTriggerType::PerAttackUntilMove || type == SkillTriggerType::EachAttack ||
            type == SkillTriggerType::EachAttackUntilStop)
            ++curEffectCount;
        return true;
    }
    if (restEffectiveNum > 0) {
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

SkillInfoPtr SkillEffectParser::ParseEntry(std::string_view entry, int32_t ownerId, int32_t lv, AttributeSource source,
                                           AttributeSource modifierSource) {
    const auto parts = UniversalValueConverter::Split(entry, '|');
    if (parts.size() != 3) Fail(entry, "needs condition|valueType|value");
    const auto condition = UniversalValueConverter::Split(parts[0], ':');
    if (condition.size() != 2) Fail(entry, "the condition needs trigger:attribute");
    auto args = UniversalValueConverter::Split(condition[0], ',');
    const int32_t trigger = Int(args[0], entry, "trigger");
    if (trigger < 0 || trigger >= kSkillTriggerTypeCount)
        Fail(entry, "trigger " + std::to_string(trigger) + " is unknown");
    args.erase(args.begin());

    const int32_t attribute = Int(condition[1], entry, "attribute");
    if (std::abs(attribute) >= kSkillAttributeCount)
        Fail(entry, "attribute " + std::to_string(attribute) + " is unknown");
    const int32_t valueType = Int(parts[1], entry, "value type");
    if (valueType < 0 || valueType >= kSkillAttributeTypeCount)
        Fail(entry, "value type " + std::to_string(valueType) + " is unknown");

    auto record = std::make_shared<DataStruct::SkillInfo>();
    record->id = ownerId;
    record->lv = lv;
    record->attributeSource = source;
    record->type = static_cast<SkillTriggerType>(trigger);

    AddAttributeInfo m;
    m.id = ownerId;
    m.attributeSource = modifierSource;
    m.valueType = static_cast<SkillAttributeType>(valueType);
    m.value = Float(parts[2], entry, "value");
    // Percentages are written in thousandths.
    if (m.valueType == SkillAttributeType::PercentOfBase || m.valueType == SkillAttributeType::PercentOfTotal)
        m.value /= 1000.0f;
    m.target = attribute < 0 ? SkillAttrubeTarget::Enemy : SkillAttrubeTarget::Self;
    ApplyTrigger(*record, m, args, entry);
    record->infos.Add(static_cast<SkillAttribute>(std::abs(attribute)), std::move(m));
    return record;
}

SkillInfoList SkillEffectParser::ParseList(std::string_view cell, int32_t ownerId, int32_t lv, AttributeSource source) {
    SkillInfoList out;
    if (IsEmptyList(cell)) return out;
    for (std::string_view entry : UniversalValueConverter::Split(cell, ';')) {
        entry = engine::TrimAsciiWhitespace(entry);
        // A trailing ";" leaves an empty entry.
        if (entry.empty()) continue;
        out.push_back(ParseEntry(entry, ownerId, lv, source, source));
    }
    return out;
}

SkillInfoList SkillEffectParser::ParseEquipList(std::string_view cell, int32_t rowId, int32_t lv,
                                                AttributeSource recordSource) {
    SkillInfoList out;
    if (IsEmptyList(cell)) return out;
    for (std::string_view entry : UniversalValueConverter::Split(cell, ';')) {
        entry = engine::TrimAsciiWhitespace(entry);
        if (entry.empty()) continue;
        if (entry.front() != 'S') {
            out.push_back(ParseEntry(entry, rowId, lv, recordSource, AttributeSource::Skill));
            continue;
        }
        // "S<card>|<index>|" before an ordinary entry.
        const size_t bar1 = entry.find('|');
        const size_t bar2 = bar1 == std::string_view::npos ? bar1 : entry.find('|', bar1 + 1);
        if (bar2 == std::string_view::npos) Fail(entry, "an upgrade needs S<card>|<index>|<effect>");
        const int32_t card = Int(entry.substr(1, bar1 - 1), entry, "card");
        const int32_t index = Int(entry.substr(bar1 + 1, bar2 - bar1 - 1), entry, "effect index");
        if (index < 0) Fail(entry, "the effect index is negative");
        auto record = ParseEntry(entry.substr(bar2 + 1), rowId, lv, recordSource, AttributeSource::Skill);
        record->id = card;
        record->index = index;
        record->isSkillUp = true;
        out.push_back(std::move(record));
    }
    return out;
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

bool SkillTableInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (!progressInfo.IsFinished) return false;
    const int32_t owner = static_cast<int32_t>(type);
    auto parse = [&](const char* column, const std::string& cell, int32_t lv, SkillInfoList& into) {
        try {
            into = SkillEffectParser::ParseList(cell, owner, lv, AttributeSource::Skill);
        } catch (const SkillEffectError& e) {
            into.clear();
            engine::Log::Error(std::string("SkillTableInfo: table \"") + kTablePath + "\" row \"" + IdStr() +
                               "\" column \"" + column + "\": " + e.what() + "; id:" + std::to_string(owner) + "," +
                               column + "字段填写错误，请检查,出错数据 " + cell +
                               " (the card has no effects at this level)");
        }
    };
    parse("effect1", effect1Text, 1, effect1);
    parse("effect2", effect2Text, 2, effect2);
    return false;
}

template <class Row> static std::shared_ptr<Row> FindRow(int32_t id) {
    using Group = Vrel::StaticGroup<Row>;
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

bool SkillEffectInfo::SplitValue(int32_t intKey, std::string_view value) {
    SkillInfoList* into = Level(intKey);
    if (!into) return false;
    try {
        *into = SkillEffectParser::ParseEquipList(value, Id(), intKey);
        return true;
    } catch (const SkillEffectError& e) {
        into->clear();
        engine::Log::Error(std::string("SkillEffectInfo: table \"") + kTablePath + "\" row \"" + IdStr() +
                           "\" column \"effect" + std::to_string(intKey) + "\": " + e.what() + "; id:" + IdStr() +
                           ",请检查。 (" + std::string(value) + "; this level has no effects)");
        return false;
    }
}
