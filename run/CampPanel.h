#pragma once
#include "ui/framework/BaseUIForm.h"

// The camp room. Its card cells read the gold forge's price of the upgrade chosen last. Until its
// options exist the camp is left at once and the room passed.
class CampPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "CampPanel";
    int NeedCostCoin = 0;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;

    void Init();
};

void RegisterCampPanelTemplate();
