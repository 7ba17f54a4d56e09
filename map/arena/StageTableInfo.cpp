/*
 * Turns rows of the stage table into wave lists, time rules and effect lists that the battle can
 * use. The text columns are first collected as plain strings; once the row is finished, the wave
 * and time cells are parsed together, while the effect cell is parsed as it arrives. A malformed
 * cell raises a ConvertError naming the column, so a row's parsed rules are replaced only when
 * both cells are good. The manager at the end loads the table and looks rows up by id.
 */
#include "map/arena/StageTableInfo.h"

#include "battle/BattleDataManager.h"
#include "battle/cards/SkillInfo.h"
#include "engine/core/Log.h"
#include "framework/save/UniversalValueConverter.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/NumberText.h"
#include "map/arena/SpecialStage.h"

namespace {

using Vrel::NumberText;
using Vrel::UniversalValueConverter;

[[noreturn]] void Fail(std::string_view column, std::string_view cell, const std::string& what) {
    throw Vrel::ConvertError(std::string(column) + " \"" + std::string(cell) + "\": " + what);
}

int32_t Int(std::string_view part, std::string_view column, std::string_view cell) {
    int32_t n = 0;
    if (!NumberText::ParseInteger(part, n)) Fail(column, cell, "\"" + std::string(part) + "\" is not a whole number");
    return n;
}

float Float(std::string_view part, std::string_view column, std::string_view cell) {
    float n = 0.0f;
    if (!NumberText::ParseFloat(part, n, false)) Fail(column, cell, "\"" + std::string(part) + "\" is not a number");
    return n;
}

} // namespace

// The bonus is added at each call and never stored, so a 60 second rule with addTime 15 reads 75
// in special mode and 60 elsewhere.
float StageBattleTypeInfo::BattleTypeTime() const {
    if (BattleDataManager::setup.schema == GameSchemaType::SpecialModeSchema)
        return battleTypeTime + SpecialStage::addTime;
    return battleTypeTime;
}

// Keep "type" ahead of "attribute": parsing the effects needs the owner type already filled in.
void StageTableInfo::Fields(engine::FieldVisitor& v) {
    v("chapter", chapter);
    v("type", type);
    v("floor", floor);
    v("scene", scene);
    v("monsterType", monsterType);
    v("battleType", battleType);
    v("attribute", attribute);
    Vrel::StaticInfo::Fields(v);
}

void StageTableInfo::ParseMonsterType(std::string_view cell, StageBattleTypeInfo& into) {
    constexpr std::string_view column = "monsterType";
    const size_t bar = cell.find('|');
    // Without a bar, find gives npos and substr takes the whole cell, so a lone number still
    // parses as the kind.
    const int32_t kind = Int(cell.substr(0, bar), column, cell);
    std::vector<CreateMonsterInfo> waves;
    // A kind outside this range skips wave parsing and leaves the list empty, which
    // OnFieldLoadProgress then rejects.
    const bool known = kind >= static_cast<int32_t>(CreateMonsterType::Normal) &&
                       kind <= static_cast<int32_t>(CreateMonsterType::Continue);
    if (known) {
        if (bar == std::string_view::npos || engine::TrimAsciiWhitespace(cell.substr(bar + 1)).empty())
            Fail(column, cell, "the waves after \"|\" are missing");
        const bool timed = kind == static_cast<int32_t>(CreateMonsterType::Interval);
        // For the timed kind, "3:5;4:8.5" gives group 3 with time 5 and group 4 with time 8.5;
        // other kinds list bare groups, as in "3;4".
        for (std::string_view wave : UniversalValueConverter::Split(cell.substr(bar + 1), ';')) {
            CreateMonsterInfo info;
            if (timed) {
                const auto parts = UniversalValueConverter::Split(wave, ':');
                if (parts.size() != 2)
                    Fail(column, cell, "the wave \"" + std::string(wave) + "\" is not group:seconds");
                info.group = Int(parts[0], column, cell);
                info.time = Float(parts[1], column, cell);
            } else {
                info.group = Int(wave, column, cell);
            }
            waves.push_back(info);
        }
    }
    // Written only after every wave has parsed, so a throw above leaves the target untouched.
    into.createMonsterType = static_cast<CreateMonsterType>(kind);
    into.createMonsterInfos = std::move(waves);
}

void StageTableInfo::ParseBattleType(std::string_view cell, StageBattleTypeInfo& into) {
    constexpr std::string_view column = "battleType";
    // A bare "1" has no time limit part; any other rule needs both halves, so "2|60" gives kind 2
    // with 60 seconds.
    if (engine::TrimAsciiWhitespace(cell) == "1") {
        into.battleType = BattleType::Normal;
        into.battleTypeTime = 0.0f;
        return;
    }
    const auto parts = UniversalValueConverter::Split(cell, '|');
    if (parts.size() != 2) Fail(column, cell, "needs \"1\" or type|seconds");
    const int32_t kind = Int(parts[0], column, cell);
    const float seconds = Float(parts[1], column, cell);
    into.battleType = static_cast<BattleType>(kind);
    into.battleTypeTime = seconds;
}

std::vector<std::shared_ptr<DataStruct::SkillInfo>>
StageTableInfo::ParseAttribute(std::string_view cell, int32_t ownerType, std::string_view row) {
    try {
        // The stage's effects follow the card rules, owned by the stage kind.
        return SkillEffectParser::ParseList(cell, ownerType, 0, AttributeSource::Skill,
                                            {kTablePath, std::string(row), "attribute"});
    } catch (const SkillEffectError& e) {
        // Logs the cell, then rethrows as ConvertError, the same type the other columns' parsers
        // raise.
        engine::Log::Error(SkillEffectParser::CellErrorText(ownerType, "attribute", cell));
        throw Vrel::ConvertError(std::string("attribute: ") + e.what());
    }
}

bool StageTableInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (progressInfo.IsFinished) {
        // Parsed into a local first, so a throw in either cell or the empty-wave check keeps the
        // previous stageBattleTypeInfo.
        StageBattleTypeInfo info;
        ParseMonsterType(monsterType, info);
        ParseBattleType(battleType, info);
        if (info.createMonsterInfos.empty())
            throw Vrel::ConvertError("stage " + IdStr() + " has no wave (monsterType \"" + monsterType + "\")");
        stageBattleTypeInfo = std::move(info);
        return false;
    }
    if (progressInfo.TableKey != "attribute") return false;
    // "type" comes before "attribute" in the field order, so the owner is known here.
    attributeEffect = ParseAttribute(progressInfo.TableValue, type, IdStr());
    // The raw text is kept beside the parsed effects, and only once parsing has succeeded.
    attribute = std::string(progressInfo.TableValue);
    return true;
}

void StageManager::Awake() {
    instance.Claim(this);
    LoadTable();
}

void StageManager::OnDestroy() { instance.Release(this); }

bool StageManager::LoadTable() {
    return Vrel::StaticGroup<StageTableInfo>::ReloadFromJsonFile(StageTableInfo::kTablePath, false);
}

std::shared_ptr<StageTableInfo> StageManager::Find(int32_t stageId) {
    using Group = Vrel::StaticGroup<StageTableInfo>;
    // Loads the table on demand, so a lookup does not depend on Awake having run.
    if (!Group::HasReloaded()) LoadTable();
    return Group::GetStaticInfoById(stageId);
}
