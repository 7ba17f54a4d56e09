#include "battle/cards/SkillManager.h"

std::optional<SkillInfoList> SkillManager::GetSkillEffect(SkillType type, int lv) {
    if (lv != 1 && lv != 2) return std::nullopt;
    auto row = GetSkillInfo(type);
    if (!row) return std::nullopt;
    SkillInfoList copies;
    for (const auto& record : lv == 1 ? row->effect1 : row->effect2) copies.push_back(record->Clone());
    return copies;
}
