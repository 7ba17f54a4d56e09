#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class Image;
class Text;
} // namespace engine

// The card of one challenge effect: its id and its name.
class ChallengeEffectItem : public kit::View {
public:
    static constexpr const char* kTypeName = "ChallengeEffectItem";

    int32_t effectID = 0;
    kit::Widget<engine::Image> img_icon{this};
    kit::Widget<engine::Text> txt_name{this};

    void Fields(engine::FieldVisitor& v) override;
    // Shows the effect: the name text of "挑战效果_名称_<id>".
    void Init(int effectId);
};
