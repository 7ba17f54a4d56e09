/*
 * Stores the sub-mode it is opened for and puts its own closing off to the next frame, so Init
 * returns before the panel closes. It is registered as a plain run panel.
 */
#include "meta/modes/SpecialModeShowPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "run/RunPanelTemplate.h"

void SpecialModeShowPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void SpecialModeShowPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("specialMode", specialMode);
}

void SpecialModeShowPanel::Init(int _specialMode) {
    specialMode = _specialMode;
    AnswerNextFrame(this, [this] { Close(); });
}

void RegisterSpecialModeShowPanelTemplate() {
    RegisterPlainRunPanel<SpecialModeShowPanel>(UIPanelType::SpecialModeShowPanel);
}
