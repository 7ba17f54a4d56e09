#include "app/HeadlessHeroRoad.h"

#include <cstdio>

#include "app/HeadlessTaps.h"
#include "battle/screens/BattleGamePanel.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipOperationPanel.h"
#include "heroes/JobPage.h"
#include "heroes/PlayerInfoPanel.h"
#include "heroes/ProfessionManager.h"
#include "heroes/RolePanel.h"
#include "heroes/RolePanelChange.h"
#include "heroes/RoleStarUpPanel.h"
#include "run/ProfessionTryUsePanel.h"
#include "run/StartFightingShowPanel.h"
#include "run/TryOutOverPanels.h"
#include "ui/framework/UiAnimWidgets.h"
#include "ui/mainscene/MainUINode.h"

namespace app {
namespace {

enum Stage {
    kMainPage,
    kScreen,
    kStarUp,
    kStarUpClose,
    kInfo,
    kInfoClose,
    kOperation,
    kOperationClose,
    kJobTab,
    kJobCell,
    kJobPlay,
    kPlayed,
    kDone,
    // The trial road after the pop-up's try: the offer's free trial, the battle scene, the run-start
    // show, the fight, the result's OK, the main page again.
    kTryUse,
    kBattle,
    kShow,
    kFight,
    kOver,
    kTrialDone
};

// Frames the main page is looked at before the first tap.
constexpr int kLook = 30;
constexpr int32_t kHeroPage = 1;

template <class P> P* Top() { return dynamic_cast<P*>(taps::TopPopUp()); }

engine::GameObject* Ready(engine::GameObject* go) {
    return taps::Tappable(go) && taps::TakesTaps(go) && taps::OnTop(go) ? go : nullptr;
}

std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->text() : std::string("(no text)"); }

void Report(RolePanel& screen) {
    int worn = 0;
    for (const auto& cell : screen.alreadyEquipItems)
        if (cell && taps::Shown(cell->gameObject())) ++worn;
    std::string values;
    for (const auto& t : screen.baseAttributeList) values += (values.empty() ? "" : " / ") + TextOf(t);
    std::printf("player: the hero screen shows %d worn pieces, %zu artifact slots, \"%s\", values %s, pack page %d "
                "(frame %d)\n",
                worn, screen.artifacts.size(), TextOf(screen.txtFighting).c_str(), values.c_str(), screen.currentPage,
                engine::Time::frameCount());
}

} // namespace

bool HeroRoad::done() const { return stage_ == (trial_ ? kTrialDone : kDone); }

bool HeroRoad::fighting() const { return trial_ && stage_ >= kBattle && stage_ <= kFight; }

engine::GameObject* HeroRoad::Next(std::string& what, std::string& where) {
    if (trial_ && stage_ >= kTryUse) return NextOnTrial(what, where);
    MainUINode* page = MainUINode::instance.get();
    RolePanel* screen = RolePanel::instance.get();
    if (!page || !taps::Shown(page->gameObject())) return nullptr;
    engine::GameObject* target = nullptr;
    switch (stage_) {
    case kMainPage: {
        if (taps::TopPopUp() || ++looks_ < kLook) return nullptr;
        BottomBtn* b = MainUIButtonNode::BottomButton(kHeroPage);
        target = b && b->button ? Ready(b->button->gameObject()) : nullptr;
        what = "the hero page's button";
        where = "MainUINode";
        break;
    }
    case kScreen:
        // The page slide and the pack's first fill settle first.
        if (!screen || page->currentPageId != kHeroPage || !taps::Shown(screen->gameObject()) || taps::TopPopUp())
            return nullptr;
        if (++looks_ < kLook) return nullptr;
        Report(*screen);
        target = Ready(screen->roleUpBtn.get());
        what = "the star-up button";
        where = "RolePanel";
        break;
    case kStarUp:
        if (auto* star = Top<RoleStarUpPanel>()) {
            std::printf("player: the star-up panel is open (frame %d)\n", engine::Time::frameCount());
            target = Ready(star->closeBtn.get());
            what = "the star-up panel's close";
            where = "RoleStarUpPanel";
        }
        break;
    case kStarUpClose:
    case kInfoClose:
        if (taps::TopPopUp() || !screen) return nullptr;
        if (stage_ == kStarUpClose) {
            engine::Transform* t = screen->transform()->FindDeep("btnPlayerInfo");
            target = t ? Ready(t->gameObject()) : nullptr;
            what = "the player info button";
        } else {
            target = Ready(screen->equipOperationBtn.get());
            what = "the equipment operation button";
        }
        where = "RolePanel";
        break;
    case kInfo:
        if (auto* info = Top<PlayerInfoPanel>()) {
            std::printf("player: the player info panel is open: attack %s, max HP %s (frame %d)\n",
                        TextOf(info->textAtk).c_str(), TextOf(info->textHp).c_str(), engine::Time::frameCount());
            target = Ready(info->closeBtn.get());
            what = "the player info panel's close";
            where = "PlayerInfoPanel";
        }
        break;
    case kOperation:
        if (auto* op = Top<EquipOperationPanel>()) {
            std::printf("player: the equipment operation panel is open on tab %d (frame %d)\n", op->equipOperationType,
                        engine::Time::frameCount());
            target = op->returnBtn ? Ready(op->returnBtn->gameObject()) : nullptr;
            what = "the operation panel's return";
            where = "EquipOperationPanel";
        }
        break;
    case kOperationClose: {
        // The profession tab of the strip below the screen.
        RolePanelChange* change = RolePanelChange::Instance.get();
        if (taps::TopPopUp() || !change || change->ItemList.empty() || !change->ItemList[0]) return nullptr;
        target = Ready(change->ItemList[0]->gameObject());
        what = "the profession tab";
        where = "RolePanelChange";
        break;
    }
    case kJobTab: {
        RolePanelChange* change = RolePanelChange::Instance.get();
        JobPage* jobs = change ? change->jobPage.get() : nullptr;
        if (!jobs || !taps::Shown(jobs->gameObject())) return nullptr;
        // The page sits below the hero screen: the player scrolls down to it first.
        if (!scrolled_) {
            scrolled_ = true;
            change->MoveToEnd();
            std::printf("player: scrolls the hero page down to the profession page (frame %d)\n",
                        engine::Time::frameCount());
            return nullptr;
        }
        int playable = 0;
        JobSelectItem* pick = nullptr;
        for (const auto& ref : jobs->jobList) {
            JobSelectItem* cell = ref.get();
            const int state = cell ? cell->State() : -1;
            const bool unlocked = state == static_cast<int>(ProfessionOpenStatus::Unlocked) ||
                                  state == static_cast<int>(ProfessionOpenStatus::UnlockedUnseen);
            if (unlocked) ++playable;
            // A trial is offered for a hero other than the worn one, locked or not.
            const bool wanted = trial_ ? (unlocked || state == static_cast<int>(ProfessionOpenStatus::Locked)) &&
                                             cell->jobType != jobs->selectJob()
                                       : unlocked;
            if (wanted && !pick && Ready(cell->gameObject())) pick = cell;
        }
        if (!pick) return nullptr;
        std::printf("player: the profession page shows %zu heroes, %d playable; the worn hero is %d (frame %d)\n",
                    jobs->jobList.size(), playable, jobs->selectJob(), engine::Time::frameCount());
        target = pick->gameObject();
        what = "hero " + std::to_string(pick->jobType);
        where = "JobPage";
        picked_ = pick->jobType;
        break;
    }
    case kJobCell: {
        RolePanelChange* change = RolePanelChange::Instance.get();
        JobPage* jobs = change ? change->jobPage.get() : nullptr;
        SelectPageScript* popup = jobs ? jobs->GetComponentInChildren<SelectPageScript>() : nullptr;
        if (!popup || !taps::Shown(popup->gameObject())) return nullptr;
        // Play, or on the trial road the try.
        target = Ready((trial_ ? popup->node2 : popup->node1).get());
        what = trial_ ? "the pop-up's try" : "the pop-up's play";
        where = "JobPage";
        break;
    }
    case kJobPlay: {
        RolePanelChange* change = RolePanelChange::Instance.get();
        JobPage* jobs = change ? change->jobPage.get() : nullptr;
        if (!jobs) return nullptr;
        const bool effect = screen && taps::Shown(screen->switchProfessionParticle.get());
        std::printf("player: plays hero %d; the worn hero is %d%s (frame %d)\n", picked_, jobs->selectJob(),
                    effect ? ", the switch effect shows" : "", engine::Time::frameCount());
        std::printf("player: the hero road is done (frame %d)\n", engine::Time::frameCount());
        stage_ = kDone;
        return nullptr;
    }
    default: return nullptr;
    }
    if (!target) return nullptr;
    looks_ = 0;
    // The trial road goes from the main page straight to the profession tab, and from the try to its offer.
    stage_ = trial_ && stage_ == kMainPage ? kOperationClose : trial_ && stage_ == kJobCell ? kTryUse : stage_ + 1;
    return target;
}

engine::GameObject* HeroRoad::NextOnTrial(std::string& what, std::string& where) {
    engine::GameObject* target = nullptr;
    BaseUIForm* top = taps::TopPopUp();
    switch (stage_) {
    case kTryUse: {
        auto* offer = Top<ProfessionTryUsePanel>();
        if (!offer) return nullptr;
        std::printf("player: the trial offer of hero %d is open (frame %d)\n", offer->roleProfession,
                    engine::Time::frameCount());
        target = Ready(offer->btn_tryUse.get());
        what = "the free trial";
        where = "ProfessionTryUsePanel";
        break;
    }
    case kBattle:
        if (!BattleGamePanel::instance.get()) return nullptr;
        std::printf("player: the battle scene is on (frame %d)\n", engine::Time::frameCount());
        ++stage_;
        return nullptr;
    case kShow:
        if (!Top<StartFightingShowPanel>()) return nullptr;
        std::printf("player: the run-start show deals the trial set (frame %d)\n", engine::Time::frameCount());
        ++stage_;
        return nullptr;
    case kFight: {
        CharacterManager* registry = CharacterManager::instance.get();
        const auto* enemies = registry ? registry->GetCanAtkCharacter(Camp::Enemy) : nullptr;
        if (!top && enemies && !enemies->empty() && !fightTold_) {
            std::printf("player: the trial fight is on against %zu enemies (frame %d)\n", enemies->size(),
                        engine::Time::frameCount());
            fightTold_ = true;
        }
        auto* over = Top<TryOutOverPanel>();
        if (!over) return nullptr;
        std::printf("player: the trial is over (frame %d)\n", engine::Time::frameCount());
        target = Ready(over->btn_sure.get());
        what = "the trial result's OK";
        where = "TryOutOverPanel";
        break;
    }
    case kOver: {
        MainUINode* page = MainUINode::instance.get();
        if (!page || !taps::Shown(page->gameObject()) || top) return nullptr;
        std::printf("player: back on the main page (frame %d)\n", engine::Time::frameCount());
        std::printf("player: the trial road is done (frame %d)\n", engine::Time::frameCount());
        stage_ = kTrialDone;
        return nullptr;
    }
    default: return nullptr;
    }
    if (!target) return nullptr;
    ++stage_;
    return target;
}

} // namespace app
