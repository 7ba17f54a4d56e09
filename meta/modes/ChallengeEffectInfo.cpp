/*
 * Loads challenge effect rows and finds them by id. Fields keeps the effect cell as plain text,
 * OnFieldLoadProgress turns that text into attribute changes, and Find reads the table before its
 * first lookup.
 */
#include "meta/modes/ChallengeEffectInfo.h"

#include "battle/cards/SkillInfo.h"
#include "engine/core/Log.h"
#include "framework/save/UniversalValueConverter.h"
#include "framework/tables/StaticGroup.h"

void ChallengeEffectInfo::Fields(engine::FieldVisitor& v) {
    v("icon", icon);
    v("type", type);
    v("effectID", effectID);
    v("effect", effectText);
    v("role", role);
    v("effectType", effectType);
    v("name", name);
    v("desc", desc);
    v("isOpen", isOpen);
    Vrel::StaticInfo::Fields(v);
}

bool ChallengeEffectInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    // Parsing waits for the finished row, because it needs both the cell text and the row id,
    // whichever of them is read first.
    if (!progressInfo.IsFinished) return false;
    const EffectCellOrigin origin{kTablePath, IdStr(), "effect"};
    try {
        effect = SkillEffectParser::ParseChallengeList(effectText, Id(), origin);
    } catch (const SkillEffectError& e) {
        const std::string text = SkillEffectParser::CellErrorText(Id(), "effect", effectText);
        SkillEffectParser::LogBadCell(text, origin, effectText, e.what(), "the table is not taken");
        // Rethrown as the table loader's own error type, with the same text that was logged.
        throw Vrel::ConvertError(text);
    }
    return false;
}

std::shared_ptr<ChallengeEffectInfo> ChallengeEffectInfo::Find(int32_t id) {
    using Group = Vrel::StaticGroup<ChallengeEffectInfo>;
    if (!Group::HasReloaded()) Group::ReloadFromJsonFile(kTablePath);
    return Group::GetStaticInfoById(id);
}
