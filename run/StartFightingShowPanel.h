#pragma once
#include "ui/framework/BaseUIForm.h"

// The show of the hero's equipment at the start of a run. Until the show exists it closes at once.
class StartFightingShowPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "StartFightingShowPanel";

    static void Describe(engine::ComponentTypeInfo& info);

    void Init();
};

void RegisterStartFightingShowPanelTemplate();
