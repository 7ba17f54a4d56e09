#include "run/StartFightingShowPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "run/RunPanelTemplate.h"

void StartFightingShowPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void StartFightingShowPanel::Init() {
    AnswerNextFrame(this, [this] { Close(); });
}

void RegisterStartFightingShowPanelTemplate() {
    RegisterPlainRunPanel<StartFightingShowPanel>(UIPanelType::StartFightingShowPanel);
}
