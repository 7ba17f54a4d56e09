#pragma once
#include <memory>
#include <optional>

#include "battle/cards/SkillInfo.h"

// The card table as the run's card work reads it.
class SkillManager {
public:
    static std::shared_ptr<SkillTableInfo> GetSkillInfo(SkillType type) {
        return SkillTableInfo::Find(static_cast<int32_t>(type));
    }
    // Fresh copies of the card's effects of level 1 or 2, in order; none for another level or an
    // unknown card.
    static std::optional<SkillInfoList> GetSkillEffect(SkillType type, int lv);
};
