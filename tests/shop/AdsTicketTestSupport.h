#pragma once
#include "engine/core/GameObject.h"
#include "shop/AdsTicketPanel.h"
#include "ui/framework/UIManager.h"

namespace shop_test {

// The ticket dialog on screen, or null.
inline AdsTicketPanel* TicketDialog() {
    UIManager* ui = UIManager::GetInstance();
    if (!ui) return nullptr;
    // The newest first: a closed dialog may still be on its way out.
    for (auto it = ui->_dicAllUIForms.rbegin(); it != ui->_dicAllUIForms.rend(); ++it)
        if (auto* panel = dynamic_cast<AdsTicketPanel*>(it->get()); panel && panel->gameObject()->activeInHierarchy())
            return panel;
    return nullptr;
}

// Spends the held ticket on the dialog, as the player's OK; false when no dialog shows.
inline bool SpendTicketOnDialog() {
    AdsTicketPanel* panel = TicketDialog();
    if (!panel) return false;
    panel->OnClick_Ok();
    return true;
}

} // namespace shop_test
