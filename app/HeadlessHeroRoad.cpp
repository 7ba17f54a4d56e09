// Through the hero page, from the main page: the hero screen (what it shows printed once), the
// star-up panel, the player info panel and the equipment operation panel, each opened by its button
// and closed again, then the profession tab, a playable hero's cell and its pop-up's play.
// The trial road goes from the main page straight to the profession tab, a hero other than the worn
// one and its pop-up's try, the trial offer's free trial, the run-start show and the trial fight,
// and its result's OK back to the main page.
#include <cstdio>
#include <memory>

#include "app/HeadlessTaps.h"
#include "app/Roads.h"
#include "app/RunAnswers.h"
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
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiAnimWidgets.h"
#include "ui/mainscene/MainUINode.h"

namespace app {
namespace {

using namespace taps;

// The hero screen, while the main page shows it.
RolePanel* HeroScreen() { return MainPage() ? RolePanel::instance.get() : nullptr; }

JobPage* Jobs() {
    RolePanelChange* change = MainPage() ? RolePanelChange::Instance.get() : nullptr;
    return change ? change->jobPage.get() : nullptr;
}

std::string Report() {
    RolePanel& screen = *HeroScreen();
    int worn = 0;
    for (const auto& cell : screen.alreadyEquipItems)
        if (cell && Shown(cell->gameObject())) ++worn;
    std::string values;
    for (const auto& t : screen.baseAttributeList) values += (values.empty() ? "" : " / ") + TextOf(t);
    return Line("the hero screen shows %d worn pieces, %zu artifact slots, \"%s\", values %s, pack page %d", worn,
                screen.artifacts.size(), TextOf(screen.txtFighting).c_str(), values.c_str(), screen.currentPage);
}

// A pop-up opened from the hero screen: looked at (its line said) and closed.
template <class P>
std::vector<Step> LookAndClose(const std::string& where, const std::string& name, std::function<std::string(P&)> line,
                               std::function<engine::GameObject*(P&)> close, const std::string& closeName) {
    return {
        WaitFor(name, [] { return MainPage() && Top<P>(); }),
        Say([line] { return line(*Top<P>()); }),
        TapOn(where, closeName,
              [close] {
                  P* panel = MainPage() ? Top<P>() : nullptr;
                  return panel ? close(*panel) : nullptr;
              }),
    };
}

// A button of the hero screen, once nothing covers it.
std::function<engine::GameObject*()> ScreenButton(std::function<engine::GameObject*(RolePanel&)> button) {
    return [button] {
        RolePanel* screen = HeroScreen();
        return screen && !TopPopUp() ? button(*screen) : nullptr;
    };
}

// The steps of both roads from the profession tab to the picked hero's pop-up.
std::vector<Step> ProfessionPage(bool trial, const std::shared_ptr<int>& picked) {
    return {
        TapOn("RolePanelChange", "the profession tab",
              []() -> engine::GameObject* {
                  RolePanelChange* change = MainPage() ? RolePanelChange::Instance.get() : nullptr;
                  if (TopPopUp() || !change || change->ItemList.empty() || !change->ItemList[0]) return nullptr;
                  return Ready(change->ItemList[0]->gameObject());
              }),
        WaitFor("the profession page", [] { return Jobs() && Shown(Jobs()->gameObject()); }),
        // The page sits below the hero screen: the player scrolls down to it first.
        Do("scroll down",
           [] {
               RolePanelChange::Instance->MoveToEnd();
               return std::string("scrolls the hero page down to the profession page");
           }),
        Pause(1),
        TapOn("JobPage", "a hero",
              [trial, picked](Tap& tap) -> engine::GameObject* {
                  JobPage* jobs = Jobs();
                  if (!jobs || !Shown(jobs->gameObject())) return nullptr;
                  for (const auto& ref : jobs->jobList) {
                      JobSelectItem* cell = ref.get();
                      const int state = cell ? cell->State() : -1;
                      const bool unlocked = state == static_cast<int>(ProfessionOpenStatus::Unlocked) ||
                                            state == static_cast<int>(ProfessionOpenStatus::UnlockedUnseen);
                      // A trial is offered for a hero other than the worn one, locked or not.
                      const bool wanted = trial
                                              ? (unlocked || state == static_cast<int>(ProfessionOpenStatus::Locked)) &&
                                                    cell->jobType != jobs->selectJob()
                                              : unlocked;
                      if (!wanted || !Ready(cell->gameObject())) continue;
                      *picked = cell->jobType;
                      tap.what = "hero " + std::to_string(cell->jobType);
                      return cell->gameObject();
                  }
                  return nullptr;
              })
            .Seen([] {
                JobPage* jobs = Jobs();
                int playable = 0;
                for (const auto& ref : jobs->jobList) {
                    const int state = ref ? ref->State() : -1;
                    playable += state == static_cast<int>(ProfessionOpenStatus::Unlocked) ||
                                state == static_cast<int>(ProfessionOpenStatus::UnlockedUnseen);
                }
                return Line("the profession page shows %zu heroes, %d playable; the worn hero is %d",
                            jobs->jobList.size(), playable, jobs->selectJob());
            }),
        // Play, or on the trial road the try.
        TapOn("JobPage", trial ? "the pop-up's try" : "the pop-up's play",
              [trial] {
                  JobPage* jobs = Jobs();
                  SelectPageScript* popup = jobs ? jobs->GetComponentInChildren<SelectPageScript>() : nullptr;
                  if (!popup || !Shown(popup->gameObject())) return static_cast<engine::GameObject*>(nullptr);
                  return Ready((trial ? popup->node2 : popup->node1).get());
              }),
    };
}

std::vector<Step> Joined(std::vector<std::vector<Step>> parts) {
    std::vector<Step> out;
    for (auto& part : parts)
        for (auto& step : part) out.push_back(std::move(step));
    return out;
}

} // namespace

std::vector<Step> HeroRoad(const RoadOptions&) {
    auto picked = std::make_shared<int>(0);
    return Joined({
        {
            WaitFor("the main page", MainPageCalm, kLook),
            TapOn("MainUINode", "the hero page's button", HeroPageButton),
            // The page slide and the pack's first fill settle first.
            WaitFor(
                "the hero screen",
                [] {
                    RolePanel* screen = HeroScreen();
                    return screen && MainPage()->currentPageId == kHeroPage && Shown(screen->gameObject()) &&
                           !TopPopUp();
                },
                kLook),
            TapOn("RolePanel", "the star-up button",
                  [] { return HeroScreen() ? Ready(HeroScreen()->roleUpBtn.get()) : nullptr; })
                .Seen(Report),
        },
        LookAndClose<RoleStarUpPanel>(
            "RoleStarUpPanel", "the star-up panel",
            [](RoleStarUpPanel&) { return std::string("the star-up panel is open"); },
            [](RoleStarUpPanel& p) { return Ready(p.closeBtn.get()); }, "the star-up panel's close"),
        {TapOn("RolePanel", "the player info button", ScreenButton([](RolePanel& screen) {
                   engine::Transform* t = screen.transform()->FindDeep("btnPlayerInfo");
                   return t ? Ready(t->gameObject()) : nullptr;
               }))},
        LookAndClose<PlayerInfoPanel>(
            "PlayerInfoPanel", "the player info panel",
            [](PlayerInfoPanel& p) {
                return "the player info panel is open: attack " + TextOf(p.textAtk) + ", max HP " + TextOf(p.textHp);
            },
            [](PlayerInfoPanel& p) { return Ready(p.closeBtn.get()); }, "the player info panel's close"),
        {TapOn("RolePanel", "the equipment operation button",
               ScreenButton([](RolePanel& screen) { return Ready(screen.equipOperationBtn.get()); }))},
        LookAndClose<EquipOperationPanel>(
            "EquipOperationPanel", "the equipment operation panel",
            [](EquipOperationPanel& p) {
                return "the equipment operation panel is open on tab " + std::to_string(p.equipOperationType);
            },
            [](EquipOperationPanel& p) { return p.returnBtn ? Ready(p.returnBtn->gameObject()) : nullptr; },
            "the operation panel's return"),
        ProfessionPage(false, picked),
        {
            WaitFor("the profession page", [] { return Jobs() != nullptr; }),
            Say([picked] {
                const bool effect = HeroScreen() && Shown(HeroScreen()->switchProfessionParticle.get());
                return "plays hero " + std::to_string(*picked) + "; the worn hero is " +
                       std::to_string(Jobs()->selectJob()) + (effect ? ", the switch effect shows" : "");
            }),
            Say("the hero road is done"),
        },
    });
}

std::vector<Step> TrialRoad(const RoadOptions&) {
    auto picked = std::make_shared<int>(0);
    // From the battle scene until the trial's result the hero fights.
    const auto steer = SteerHero();
    auto stage = std::make_shared<int>(0);
    return Joined({
        {
            WaitFor("the main page", MainPageCalm, kLook),
            TapOn("MainUINode", "the hero page's button", HeroPageButton),
        },
        ProfessionPage(true, picked),
        {
            WaitFor("the trial offer", [] { return Top<ProfessionTryUsePanel>() != nullptr; }),
            TapOn("ProfessionTryUsePanel", "the free trial",
                  [] {
                      auto* offer = Top<ProfessionTryUsePanel>();
                      return offer ? Ready(offer->btn_tryUse.get()) : nullptr;
                  })
                .Seen([] {
                    return Line("the trial offer of hero %d is open", Top<ProfessionTryUsePanel>()->roleProfession);
                }),
            // From the free trial on, whatever else comes up is answered as in a run, while the
            // battle scene, the run-start show and the fight are told as they come.
            Play(
                "the trial fight",
                [stage](Tap& tap) -> engine::GameObject* {
                    BaseUIForm* top = TopPopUp();
                    if (*stage == 0 && BattleGamePanel::instance.get()) {
                        std::printf("player: the battle scene is on (frame %d)\n", engine::Time::frameCount());
                        *stage = 1;
                    } else if (*stage == 1 && Top<StartFightingShowPanel>()) {
                        std::printf("player: the run-start show deals the trial set (frame %d)\n",
                                    engine::Time::frameCount());
                        *stage = 2;
                    } else if (*stage == 2) {
                        CharacterManager* registry = CharacterManager::instance.get();
                        const auto* enemies = registry ? registry->GetCanAtkCharacter(Camp::Enemy) : nullptr;
                        if (!top && enemies && !enemies->empty()) {
                            std::printf("player: the trial fight is on against %zu enemies (frame %d)\n",
                                        enemies->size(), engine::Time::frameCount());
                            *stage = 3;
                        }
                    }
                    if (!top) return nullptr;
                    tap.where = UIPanelTypeName(top->uiPanelName);
                    return AnswerRunPanel(top, tap);
                },
                [] { return Top<TryOutOverPanel>() != nullptr; })
                .Meanwhile(steer),
            Say("the trial is over").Meanwhile(steer),
            TapOn("TryOutOverPanel", "the trial result's OK",
                  [] {
                      auto* over = Top<TryOutOverPanel>();
                      return over ? Ready(over->btn_sure.get()) : nullptr;
                  })
                .Meanwhile(steer),
            WaitFor("the main page", MainPageCalm),
            Say("back on the main page"),
            Say("the trial road is done"),
        },
    });
}

} // namespace app
