#include "battle/screens/BattleRunSeams.h"

#include <string>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/screens/BattleGamePanel.h"
#include "battle/screens/FightScreenEvents.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/EnemyTableInfo.h"
#include "framework/VrelExtend.h"
#include "framework/save/DataCoder.h"
#include "framework/text/TextFormat.h"
#include "map/arena/SpecialStage.h"
#include "meta/modes/SpecialModeShowPanel.h"
#include "player/ItemType.h"
#include "run/TryOutOverPanels.h"
#include "ui/framework/UIManager.h"

namespace {

// Counts one kill of the timed-kill special mode; a special enemy also adds its bonus seconds.
void CountSpecialModeKill(CharacterBase& unit) {
    SpecialStage::SetArgs(0, SpecialStage::args[0] + 1);
    Vrel::VrelExtend::SendEvent(nullptr, "RefreshKillCount");
    if (!unit.enemyData || unit.enemyData->classification != EnemyClassification::Special) return;
    const int seconds = unit.enemyData->SpecialArgs;
    SpecialStage::addTime += static_cast<float>(seconds);
    if (BattleGamePanel* hud = BattleGamePanel::instance.get())
        hud->ShowSpecialTip(Vrel::TextFormat::Format(std::string("+ {0}s"), seconds));
}

BattleGamePanel* Hud() { return BattleGamePanel::instance.get(); }

// One event of the fight, applied to the run and its screens.
struct Apply {
    // The events of the cards, props and views go to their screens.
    template <class E> void operator()(const E& e) const { ApplyScreenEvent(e); }
    void operator()(const fight::BossAppeared&) const {
        if (auto* hud = Hud()) hud->ShowBossHp(true);
    }
    void operator()(const fight::BossHpChanged&) const {
        if (auto* hud = Hud()) hud->UpateBossHp();
    }
    // A cleared trial arena ends the trial on its result.
    void operator()(const fight::TryOutCleared&) const { OpenTryOutResult(); }
    // The special mode's result screens are not built yet: its won room and its time-up open none.
    void operator()(const fight::SpecialModeCleared&) const {}
    void operator()(const fight::SpecialModeTimeUp&) const {}
    void operator()(const fight::MedalsChanged&) const {
        if (auto* hud = Hud()) hud->RefrshMedalNumShow();
    }
    // The icons fly to the HUD's medal counter, which shows the run's medals as they land. Only a
    // live panel manager shows them (a run without one makes none for it); the counter then shows
    // the count at once.
    void operator()(const fight::ItemGained& e) const {
        if (UIManager* ui = UIManager::_instance.get())
            ui->ShowGetItem(static_cast<ItemType>(e.itemType), e.num);
        else if (auto* hud = Hud())
            hud->RefrshMedalNumShow();
    }
    // No keeper of daily tasks and achievement progress is built yet: the events are their record.
    void operator()(const fight::DailyTask&) const {}
    void operator()(const fight::Achievement&) const {}
    // The intro card of a timed endless stage, after the panels queued before it.
    void operator()(const fight::SpecialModeIntro& e) const {
        UIManager* ui = UIManager::GetInstance();
        if (!ui) return;
        ui->AddAction(
            [subMode = e.subMode] {
                UIManager* u = UIManager::GetInstance();
                if (auto* intro = u ? u->OpenUIForms<SpecialModeShowPanel>(UIPanelType::SpecialModeShowPanel) : nullptr)
                    intro->Init(subMode);
            },
            0);
    }
};

} // namespace

void DrainFightEvents() {
    FightEvents& events = FightEvents::Current();
    if (events.Empty()) return;
    Vrel::DataCoder::Group group;
    events.Drain([](const FightEvent& e) { std::visit(Apply{}, e); });
}

void InstallBattleRunSeams() { CharacterBase::battleCalls.specialModeKill = CountSpecialModeKill; }
