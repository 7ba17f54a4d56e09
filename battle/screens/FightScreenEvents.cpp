/*
 * Turns fight events into calls on the screens and services, with one overload per event type.
 * Codex and analytics events go to player data and the tracker, reward events open a panel, and
 * arena events update the battle HUD. Handlers look up their UI target when they run and do
 * nothing if it is absent, so an event that arrives without its screen is dropped rather than kept
 * for later.
 */
#include "battle/screens/FightScreenEvents.h"

#include "battle/cards/CardManager.h"
#include "battle/screens/BattleGamePanel.h"
#include "battle/screens/OpenBoxPanel.h"
#include "battle/screens/PropPanels.h"
#include "framework/VrelExtend.h"
#include "framework/text/TextFormat.h"
#include "player/UserDataManager.h"
#include "run/ForgePanel.h"
#include "services/analytics/EventTracker.h"
#include "ui/framework/UIManager.h"

void ApplyScreenEvent(const fight::Tracked& e) { EventTracker::TrackEvent(e.name, e.value); }

void ApplyScreenEvent(const fight::CodexGained& e) {
    UserDataManager* data = UserDataManager::instance();
    if (!data) return;
    // The kind picks the list: Card records into the skill types, any other kind into the prop
    // types.
    CardManager::RecordCollected(
        e.kind == fight::CodexGained::Card ? data->HaveCollectSkillTypes : data->HaveCollectPropTypes, e.type);
}

void ApplyScreenEvent(const fight::TipShown& e) {
    // The text is copied into the lambda because a delayed tip runs after this call has returned,
    // when the event may be gone. The UIManager is looked up inside for the same reason.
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
    // The event carries no choices: they are read from CardManager::pendingReward, which must be
    // filled before this handler runs.
    if (auto* reveal = ui ? ui->OpenUIForms<OpenBoxPanel>(UIPanelType::OpenBoxPanel2) : nullptr)
        reveal->Init(CardManager::pendingReward.boxItems, nullptr, false);
}

void ApplyScreenEvent(const fight::PropsDrawn&) {
    UIManager* ui = UIManager::GetInstance();
    // As with the card choices, the gained props come from pendingReward, not from the event.
    if (auto* panel = ui ? ui->OpenUIForms<PropInfoPanel>(UIPanelType::PropInfoPanel) : nullptr)
        panel->Init(CardManager::pendingReward.gainedProps, nullptr);
}

void ApplyScreenEvent(const fight::CardUpgradesOffered& e) {
    UIManager* ui = UIManager::GetInstance();
    if (auto* forge = ui ? ui->OpenUIForms<ForgeMorePanel>(UIPanelType::ForgeMorePanel) : nullptr) forge->Init(e.count);
}

// ---- the arena's moments on the HUD ----

namespace {
// Fetched anew for each event and null while no battle panel exists, so callers must check it.
BattleGamePanel* Hud() { return BattleGamePanel::instance.get(); }
// The special mode's sub-modes whose waves the HUD announces.
constexpr int kTimedKill = 1;
constexpr int kWaveAfterWave = 3;
} // namespace

void ApplyScreenEvent(const fight::ArenaShown& e) {
    if (auto* hud = Hud()) {
        hud->EnemyGroupShow(e.createMonsterType);
        hud->BattleLimitShow(e.battleType);
    }
}

void ApplyScreenEvent(const fight::WaveCounter& e) {
    if (auto* hud = Hud()) hud->SetEnemyGroupTip(e.wave, e.maxWave);
}

void ApplyScreenEvent(const fight::LastWaveCame&) {
    if (auto* hud = Hud()) hud->HideEnemyGroup(true);
}

void ApplyScreenEvent(const fight::TimeRuleLeft& e) {
    // This countdown belongs to the battle's time rule; the one for the next wave goes to the
    // enemy group display instead.
    if (auto* hud = Hud()) hud->SetBattleLimitReminTime(e.seconds);
}

void ApplyScreenEvent(const fight::NextWaveIn& e) {
    if (auto* hud = Hud()) hud->SetEnemyGroupReminTime(e.seconds);
}

// The timed kill tells how many waves are left, wave after wave which wave this is.
void ApplyScreenEvent(const fight::SpecialModeWave& e) {
    auto* hud = Hud();
    if (!hud) return;
    // The first and last waves get no tip. With maxWave 5, wave 2 announces 3 left, wave 4
    // announces 1 and wave 5 nothing.
    if (e.subMode == kTimedKill && e.wave > 1 && e.wave != e.maxWave)
        hud->ShowSpecialTipTxtDelayHide(
            Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("魔法庭院_限时击杀_提示_次级信息"), e.maxWave - e.wave),
            1);
    // The last wave is announced here too, unlike in the timed kill; only the first is skipped.
    if (e.subMode == kWaveAfterWave && e.wave > 1)
        hud->ShowSpecialTipTxtDelayHide(
            Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("魔法庭院_车轮战_提示_次级信息"), e.wave), 1);
    // Runs for every sub-mode, even when no tip was shown, so the standing text follows the wave.
    hud->RefreshSpecialModeTxt();
}

void ApplyScreenEvent(const fight::SpecialModeCounters&) {
    if (auto* hud = Hud()) hud->RefreshSpecialModeTxt();
}

void ApplyScreenEvent(const fight::BossHpHidden&) {
    if (auto* hud = Hud()) hud->HideBossHp();
}

void ApplyScreenEvent(const fight::ArenaFinished&) {
    if (auto* hud = Hud()) {
        hud->HideBossHp();
        hud->HideEnemyGroup(false);
        hud->HideBattleLimit(false);
    }
}
