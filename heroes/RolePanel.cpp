#include "heroes/RolePanel.h"

#include "heroes/RoleManager.h"

void RolePanel::Awake() {
    if (!instance) instance = engine::Ref<RolePanel>(this);
}

void RolePanel::OnDestroy() {
    if (instance.get() == this) instance = {};
}

void RolePanel::ReStart() { RoleManager::Instance().GetCurAttributeVal(); }
