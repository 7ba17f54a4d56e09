#include "meta/modes/ChallengeEffectItem.h"

#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/tools/ExTools.h"

void ChallengeEffectItem::Fields(engine::FieldVisitor& v) {
    v("effectID", effectID);
    v("img_icon", img_icon);
    v("txt_name", txt_name);
}

void ChallengeEffectItem::Init(int effectId) {
    effectID = effectId;
    Vrel::ExTools::AutoToText(txt_name.get(), "挑战效果_名称_" + std::to_string(effectId));
}
