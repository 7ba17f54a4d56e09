/*
 * Turns a special-mode row's text cells into values a run can use. Fields reads the reward and the
 * two multiplier cells as plain strings. Once the row is finished, OnFieldLoadProgress parses them
 * into rewardBox and the two lists, which hold their defaults until then. The getters look up a
 * wave's attack factor in list 1 and its HP factor in list 2.
 */
#include "meta/modes/SpecialModeInfo.h"

#include "engine/core/Strings.h"
#include "framework/save/UniversalValueConverter.h"
#include "framework/tools/NumberText.h"

using Vrel::ConvertError;
using Vrel::NumberText;
using Vrel::UniversalValueConverter;

void SpecialModeInfo::Fields(engine::FieldVisitor& v) {
    v("mode", mode);
    v("difficulty", difficulty);
    v("stages", stages);
    v("reward", reward);
    v("fighting", fighting);
    v("monsterProperty1", monsterProperty1);
    v("monsterProperty2", monsterProperty2);
    Vrel::StaticInfo::Fields(v);
}

std::vector<MonsterProperty> SpecialModeInfo::ParseMonsterProperty(std::string_view cell) {
    std::vector<MonsterProperty> out;
    const std::string_view all = engine::TrimAsciiWhitespace(cell);
    if (all.empty() || all == "0" || all == "-") return out;
    // "1|1500;2|800" gives wave 1 the factor 1.5 and wave 2 the factor 0.8. Blank entries are
    // skipped, so a trailing ";" adds nothing.
    for (std::string_view entry : UniversalValueConverter::Split(all, ';')) {
        entry = engine::TrimAsciiWhitespace(entry);
        if (entry.empty()) continue;
        const auto parts = UniversalValueConverter::Split(entry, '|');
        MonsterProperty p;
        float thousandths = 0.0f;
        if (parts.size() != 2 || !NumberText::ParseInteger(engine::TrimAsciiWhitespace(parts[0]), p.idx) ||
            !NumberText::ParseFloat(engine::TrimAsciiWhitespace(parts[1]), thousandths, false))
            throw ConvertError("multiplier entry \"" + std::string(entry) + "\" is not wave|thousandths");
        p.addition = thousandths / 1000.0f;
        out.push_back(p);
    }
    return out;
}

bool SpecialModeInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (!progressInfo.IsFinished) return false;
    const std::string where = "special mode row " + IdStr() + ": ";
    const auto parts = UniversalValueConverter::Split(engine::TrimAsciiWhitespace(reward), '|');
    int32_t unit[3] = {};
    bool ok = parts.size() == 3;
    // Testing ok in the loop condition stops at the first part that is not a number, and keeps
    // parts from being indexed when there are not exactly three.
    for (size_t i = 0; ok && i < 3; ++i) ok = NumberText::ParseInteger(engine::TrimAsciiWhitespace(parts[i]), unit[i]);
    if (!ok) throw ConvertError(where + "reward \"" + reward + "\" is not type|id|num");
    rewardBox = DataStruct::BoxUnit(unit[0], unit[1], unit[2]);
    // The parser does not know its row, so its error is thrown again with the row id in front.
    try {
        monsterPropertyList1 = ParseMonsterProperty(monsterProperty1);
        monsterPropertyList2 = ParseMonsterProperty(monsterProperty2);
    } catch (const ConvertError& e) {
        throw ConvertError(where + e.what());
    }
    return false;
}

namespace {
float Addition(const std::vector<MonsterProperty>& list, int idx) {
    // The first entry wins when a wave is listed twice.
    for (const MonsterProperty& p : list)
        if (p.idx == idx) return p.addition;
    return 1.0f;
}
} // namespace

float SpecialModeInfo::GetMonsterPropertyAdditionAtk(int idx) const { return Addition(monsterPropertyList1, idx); }
float SpecialModeInfo::GetMonsterPropertyAdditionHp(int idx) const { return Addition(monsterPropertyList2, idx); }
