#include "battle/screens/BattleRunSeams.h"

#include <string>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/cards/PropManager.h"
#include "battle/screens/BattleGamePanel.h"
#include "battle/screens/FightScreenEvents.h"
#include "battle/screens/ItemShowLayout.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/EnemyTableInfo.h"
#include "engine/core/Log.h"
#include "framework/VrelExtend.h"
#include "framework/save/DataCoder.h"
#include "framework/text/TextFormat.h"
#include "map/arena/SpecialStage.h"
#include "meta/daily/AchievementManager.h"
#include "meta/daily/GuideManager.h"
#include "meta/modes/SpecialModeManager.h"
#include "meta/modes/SpecialModeShowPanel.h"
#include "player/ItemType.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/GameOverPanel.h"
#include "run/RevivePanel.h"
#include "run/RoomEventManager.h"
#include "run/TryOutOverPanels.h"
#include "services/sdk/SDKManager.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/UIManager.h"

namespace {

// The retry dialog of a death that offers no revive.
constexpr const char* kRetryTitleKey = "试用_重试_标题";
constexpr const char* kRetryTipsKey = "试用_重试_内容";
// The tutorial step of the boss room: a death before it keeps the run.
constexpr int kGuideBossStep = 7;
// Tutorial runs up to this line step retry a death instead of ending.
constexpr int kGuideRetryLineStep = 6;

// Counts one kill of the timed-kill special mode; a special enemy also adds its bonus seconds.
void CountSpecialModeKill(const fight::EnemyKilled& e) {
    SpecialStage::SetArgs(0, SpecialStage::args[0] + 1);
    Vrel::VrelExtend::SendEvent(nullptr, "RefreshKillCount");
    if (e.classification != static_cast<int>(EnemyClassification::Special)) return;
    SpecialStage::addTime += static_cast<float>(e.bonusSeconds);
    if (BattleGamePanel* hud = BattleGamePanel::instance.get())
        hud->ShowSpecialTip(Vrel::TextFormat::Format(std::string("+ {0}s"), e.bonusSeconds));
}

void ReviveHero() {
    if (auto* r = CharacterManager::instance.get())
        if (auto* hero = r->CurrentControllerPalyer.get()) hero->Resurgence();
}

// A death in a trial (or early in the battle tutorial) is retried: the dialog's one button brings
// the hero back.
void OfferRetry() {
    UIManager* ui = UIManager::GetInstance();
    auto* tips = ui ? ui->OpenUIForms<TipsPanel>(UIPanelType::TipsPanel) : nullptr;
    if (!tips) {
        engine::Log::Error("battle room: the retry dialog could not open; the hero is brought back at once");
        ReviveHero();
        return;
    }
    tips->SetCommonTips(kRetryTitleKey, kRetryTipsKey, "", "通用文本_按钮_确定", nullptr, [] { ReviveHero(); });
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
    void operator()(const fight::BattleRoomPassed&) const { RoomEventManager::Instance().PassOneRoom(-1, true); }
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
    // The fight counts by kind number; the keeper checks the kind and the run's mode.
    void operator()(const fight::DailyTask& e) const {
        AchievementManager::AddEveryDayTaskProgerss(static_cast<EveryDayTaskType>(e.task), e.num);
    }
    void operator()(const fight::Achievement& e) const {
        AchievementManager::AddAchievementValue(static_cast<AchievementType>(e.kind), e.num, true);
    }
    void operator()(const fight::HudItemStatus& e) const { ItemShowLayout::HudItemStatus(e.propId, e.itemEvent); }
    void operator()(const fight::HudItemValue& e) const {
        ItemShowLayout::HudItemValue(e.propId, e.text, e.format, e.autoFail, e.playAnim);
    }
    void operator()(const fight::GameTimePoint& e) const { ItemShowLayout::HudGameTimePoint(e.point); }
    // The tutorial has no cue for a hit yet.
    void operator()(const fight::GuideHeroHurt&) const {}
    void operator()(const fight::GuideHideJoystick&) const {}
    void operator()(const fight::ArtifactSlotChanged& e) const {
        auto* hud = Hud();
        if (!hud) return;
        if (e.remainCount >= 1) hud->SetBtnImage(e.index, e.icon);
        hud->SetArtifactRemainCount(e.index, e.remainCount);
    }
    // The timed-kill special mode counts the plain and special enemies slain.
    void operator()(const fight::EnemyKilled& e) const {
        if (e.removed || GameManager::gameSchemaType != GameSchemaType::SpecialModeSchema ||
            GameManager::curSpecialMode != 1)
            return;
        if (e.classification == static_cast<int>(EnemyClassification::Normal) ||
            e.classification == static_cast<int>(EnemyClassification::Special))
            CountSpecialModeKill(e);
    }
    // A death early in the battle tutorial keeps the run, resumed with full HP; any other death
    // makes the next start a new game.
    void operator()(const fight::HeroDied& e) const {
        const bool keepRun = UserDataManager::BattleGuideRuns() && GuideManager::stepNum < kGuideBossStep;
        GameManager::isNewGame = !keepRun;
        if (keepRun)
            if (auto* run = BattleDataManager::instance.get()) run->BattleCurHp.SetValue(e.fullHp);
        Vrel::DataCoder::SaveValue("IsNewGame", GameManager::isNewGame);
    }
    // The hero's death played out: a retry, or (the tutorial's boss room and the special mode have
    // no screen for it yet) the revive offer while one is left, spending it, else the loss.
    void operator()(const fight::HeroFell& e) const {
        auto* user = UserDataManager::instance();
        const int maxStep = user ? static_cast<int>(user->GuideMaxLineStep.Value()) : 0;
        const bool guide = UserDataManager::BattleGuideRuns();
        if ((guide && maxStep < kGuideRetryLineStep) || GameManager::isInTryOut) {
            OfferRetry();
        } else if (guide && GuideManager::stepNum == kGuideBossStep) {
        } else if (GameManager::gameSchemaType == GameSchemaType::SpecialModeSchema) {
        } else if (auto* run = BattleDataManager::instance.get(); !run || e.revivesLeft <= 0) {
            GameOverPanel::OpenAsLoss();
        } else {
            run->SetCanReviveNum(e.revivesLeft - 1);
            RevivePanel::Open();
        }
    }
    // The run saves the hero's HP and charges for a resumed room.
    void operator()(const fight::HeroHpChanged& e) const {
        if (auto* run = BattleDataManager::instance.get()) run->SetBattleCurHp(e.hp, e.maxHp);
    }
    void operator()(const fight::HeroChargesChanged& e) const {
        auto* run = BattleDataManager::instance.get();
        if (!run) return;
        run->ShieldNum.SetValue(e.shields);
        run->PassNum.SetValue(e.passes);
        run->RaidNum.SetValue(e.raids);
        run->WaitForWorkAddAtk.SetValue(e.waitForWorkAtk);
        run->SaveLifeCount.SetValue(e.saveLife);
        run->ResurgenceCount.SetValue(e.revives);
        run->AddAtkByPassRoom.SetValue(e.atkByPassRoom);
        run->AddReduceByPassRoom.SetValue(e.reduceByPassRoom);
    }
    // The tutorial's first arena: each cleared wave moves its guide on, the last one passes the room.
    void operator()(const fight::GuideArenaCleared& e) const {
        switch (GuideManager::progress) {
        case 3: GuideManager::SecondMonster(); break;
        case 4: GuideManager::ShowGuideArraw(); break;
        case 6: GuideManager::FinishAllMonster(); break;
        case 7:
            if (auto* registry = CharacterManager::instance.get()) registry->PassBattleRoom(e.stageType);
            break;
        default: break;
        }
    }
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

    void operator()(const fight::HudPropAdded& e) const {
        if (ItemShowLayout* strip = ItemShowLayout::instance.get()) strip->AddItem(e.propId, AttributeSource::Prop);
    }
    void operator()(const fight::HudPropGained& e) const {
        if (ItemShowLayout* strip = ItemShowLayout::instance.get())
            if (ItemBase* item = strip->GetItemByIdAndSource(e.propId, AttributeSource::Prop))
                strip->SetItemStatusByGameTimePoint(item, ::GameTimePoint::OnGet);
    }
    void operator()(const fight::HudPropRemoved& e) const {
        if (ItemShowLayout* strip = ItemShowLayout::instance.get()) strip->RemoveItem(e.propId, AttributeSource::Prop);
    }
    void operator()(const fight::ScreenBlind& e) const {
        if (auto* hud = Hud()) hud->Blind(engine::Color(e.r, e.g, e.b, e.a), e.duration);
    }
    void operator()(const fight::DeviceShake& e) const {
        SDKManager::ShakeDevice(static_cast<ShakeDeviceMode>(e.mode));
    }
};

} // namespace

// The fight drains through the run at a pass, before it goes on.
[[maybe_unused]] const bool kRunDrainSet = (FightEvents::SetRunDrain(&DrainFightEvents), true);

void DrainFightEvents() {
    FightEvents& events = FightEvents::Current();
    if (events.Empty()) return;
    Vrel::DataCoder::Group group;
    events.Drain([](const FightEvent& e) { std::visit(Apply{}, e); });
}
