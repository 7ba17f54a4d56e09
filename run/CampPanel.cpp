#include "run/CampPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "run/RoomEventManager.h"
#include "run/RunPanelTemplate.h"

void CampPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void CampPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("NeedCostCoin", NeedCostCoin);
}

void CampPanel::Init() {
    NeedCostCoin = 0;
    AnswerNextFrame(this, [this] {
        Close();
        RoomEventManager::Instance().PassOneRoom(-1, true);
    });
}

void RegisterCampPanelTemplate() { RegisterPlainRunPanel<CampPanel>(UIPanelType::CampPanel); }
