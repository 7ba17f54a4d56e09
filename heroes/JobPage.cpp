#include "heroes/JobPage.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "equipment/EquipManager.h"

void JobPage::Fields(engine::FieldVisitor& v) { v("selectJob", selectJob); }

void JobPage::Awake() {
    if (const auto worn = static_cast<int32_t>(EquipManager::curProfession()); worn > 0) selectJob = worn;
}

void JobPage::Init() {}

JobPage* JobPage::Build(engine::GameObject* root, RolePanelChange*) {
    return root ? root->AddComponent<JobPage>() : nullptr;
}
