#pragma once
#include <cstdint>

#include "ui/framework/BaseUIForm.h"

// The intro card of a special-mode run's sub-mode. Until the card exists it closes at once.
class SpecialModeShowPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "SpecialModeShowPanel";
    int32_t specialMode = 0;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;

    void Init(int _specialMode);
};

void RegisterSpecialModeShowPanelTemplate();
