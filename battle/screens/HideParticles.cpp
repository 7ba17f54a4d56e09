/*
 * Each frame sets the listed objects to match the UI: active when no panel is counted or no
 * manager exists, inactive otherwise; references that no longer resolve are skipped.
 */
#include "battle/screens/HideParticles.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "ui/framework/UIManager.h"

using engine::GameObject;

void HideParticles::Fields(engine::FieldVisitor& v) { v("particles", particles); }

void HideParticles::Update() {
    if (particles.empty()) return;
    // read without creating the manager: no manager means no panel open
    UIManager* ui = UIManager::_instance.get();
    const bool noPanel = !ui || ui->GetStaCurrentUIFormsCount() <= 0;
    for (auto& ref : particles) {
        GameObject* go = ref.get();
        if (!go) continue;
        if (noPanel) {
            if (!go->activeSelf()) go->SetActive(true);
        } else {
            go->SetActive(false);
        }
    }
}
