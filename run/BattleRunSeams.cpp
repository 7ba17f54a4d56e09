#include "run/BattleRunSeams.h"

#include <string>

#include "battle/BattleDataManager.h"
#include "battle/screens/BattleGamePanel.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/EnemyTableInfo.h"
#include "framework/VrelExtend.h"
#include "framework/text/TextFormat.h"
#include "meta/modes/SpecialModeManager.h"
#include "player/ItemType.h"
#include "ui/framework/UIManager.h"

namespace {

// Counts one kill of the timed-kill special mode; a special enemy also adds its bonus seconds.
void CountSpecialModeKill(CharacterBase& unit) {
    SpecialModeManager::SetArgs(0, SpecialModeManager::modeArgs[0] + 1);
    Vrel::VrelExtend::SendEvent(nullptr, "RefreshKillCount");
    if (!unit.enemyData || unit.enemyData->classification != EnemyClassification::Special) return;
    const int seconds = unit.enemyData->SpecialArgs;
    SpecialModeManager::addTime += static_cast<float>(seconds);
    if (BattleGamePanel* hud = BattleGamePanel::instance.get())
        hud->ShowSpecialTip(Vrel::TextFormat::Format(std::string("+ {0}s"), seconds));
}

} // namespace

void InstallBattleRunSeams() {
    // The icons fly to the HUD's medal counter, which shows the run's medals as they land. Only a
    // live panel manager shows them (a run without one makes none for it); the counter then shows
    // the count at once.
    BattleDataManager::calls.showGetItem = [](int itemType, int num) {
        if (UIManager* ui = UIManager::_instance.get())
            ui->ShowGetItem(static_cast<ItemType>(itemType), num);
        else if (BattleGamePanel* hud = BattleGamePanel::instance.get())
            hud->RefrshMedalNumShow();
    };
    CharacterBase::battleCalls.specialModeKill = CountSpecialModeKill;
}
