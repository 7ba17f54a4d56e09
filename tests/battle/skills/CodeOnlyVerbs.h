#pragma once
#include <set>
#include <string>
#include <utility>

// Script-callable verbs no script needs (class, verb): the game calls them itself (after a reload,
// for a result, as the room's hooks; a unit's begin script re-entering the room would start itself
// again).
inline const std::set<std::pair<std::string, std::string>> kCodeOnlyVerbs = {
    {"SkillTimer", "ClearCache"},
    {"SkillTimer", "GetSkillGroupClampDistanceById"},
    {"CharacterBase", "CallOnEnterMap"},
    {"CharacterBase", "CallOnFinishMap"},
};
