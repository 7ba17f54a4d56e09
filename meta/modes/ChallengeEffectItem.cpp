/*
 * Binds a challenge effect card to its id: Init stores the id and looks up the name text by it,
 * 挑战效果_名称_12 for 12.
 */
#include "meta/modes/ChallengeEffectItem.h"

#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/tools/ExTools.h"

void ChallengeEffectItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("effectID", effectID);
}

void ChallengeEffectItem::Init(int effectId) {
    effectID = effectId;
    Vrel::ExTools::AutoToText(txt_name.get(), "挑战效果_名称_" + std::to_string(effectId));
}

KIT_WIDGET_TYPE_OPS(ChallengeEffectItem)
