#include "battle/screens/FightScreenEvents.h"

#include "battle/cards/CardManager.h"
#include "battle/screens/OpenBoxPanel.h"
#include "battle/screens/PropPanels.h"
#include "framework/VrelExtend.h"
#include "player/UserDataManager.h"
#include "run/ForgePanel.h"
#include "services/EventTracker.h"
#include "ui/framework/UIManager.h"

void ApplyScreenEvent(const fight::Tracked& e) { EventTracker::TrackEvent(e.name, e.value); }

void ApplyScreenEvent(const fight::CodexGained& e) {
    UserDataManager* data = UserDataManager::instance();
    if (!data) return;
    CardManager::RecordCollected(
        e.kind == fight::CodexGained::Card ? data->HaveCollectSkillTypes : data->HaveCollectPropTypes, e.type);
}

void ApplyScreenEvent(const fight::TipShown& e) {
    auto show = [text = e.text] {
        if (UIManager* ui = UIManager::GetInstance()) ui->ShowTip(text, 1, 300);
    };
    if (!e.later) {
        show();
        return;
    }
    // A delay of 0 runs in a later scheduler pass, after the panel that caused the tip is up.
    Vrel::VrelExtend::DelayCall(nullptr, 0, show, false);
}

// The choices are granted by an effect, not a room: no callback, the common look.
void ApplyScreenEvent(const fight::CardChoicesDrawn&) {
    UIManager* ui = UIManager::GetInstance();
    if (auto* reveal = ui ? ui->OpenUIForms<OpenBoxPanel>(UIPanelType::OpenBoxPanel2) : nullptr)
        reveal->Init(CardManager::pendingReward.boxItems, nullptr, false);
}

void ApplyScreenEvent(const fight::PropsDrawn&) {
    UIManager* ui = UIManager::GetInstance();
    if (auto* panel = ui ? ui->OpenUIForms<PropInfoPanel>(UIPanelType::PropInfoPanel) : nullptr)
        panel->Init(CardManager::pendingReward.gainedProps, nullptr);
}

void ApplyScreenEvent(const fight::CardUpgradesOffered& e) {
    UIManager* ui = UIManager::GetInstance();
    if (auto* forge = ui ? ui->OpenUIForms<ForgeMorePanel>(UIPanelType::ForgeMorePanel) : nullptr) forge->Init(e.count);
}
