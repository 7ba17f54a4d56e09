// A chest's rewards: in the run's first fight the HUD's debug button shows the developer console,
// whose resource button gives an equipment chest and a challenge chest and whose clear-at-once ends
// the run; back on the main page the hero page's bag tab lists them. Each chest is tapped and used,
// and on its reward list an equipment (or an artifact's shards) cell is tapped: its info panel
// opens over the list and is closed, then the list is confirmed.
#include <cstdio>
#include <memory>

#include "app/HeadlessTaps.h"
#include "app/Roads.h"
#include "app/RunAnswers.h"
#include "battle/screens/BattleGamePanel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "equipment/EquipInfoPanel.h"
#include "heroes/ArtifactPanel.h"
#include "heroes/RolePanelChange.h"
#include "player/Backpack.h"
#include "player/ItemType.h"
#include "player/RewardDisplay.h"
#include "player/UserDataManager.h"
#include "run/GameOverPanel.h"
#include "ui/devtools/Fps_Display.h"
#include "ui/framework/UiAnimWidgets.h"
#include "ui/mainscene/MainUINode.h"

namespace app {
namespace {

using namespace taps;

// The chests the console gives: an equipment chest of the second quality, and the challenge chest
// whose first opening adds an artifact's shards.
struct Chest {
    int32_t item;
    const char* kind; // what the reward cell to tap shows
};
constexpr Chest kChests[] = {{201, "equipment"}, {601, "artifact"}};
constexpr int kChestCount = 2;

bool Wanted(const DataStruct::BoxUnit& unit, int chest) {
    if (chest == 0)
        return unit.type == DataStruct::BoxUnit::EquipById || unit.type == DataStruct::BoxUnit::EquipWithRank;
    return unit.type == DataStruct::BoxUnit::Artifact ||
           (unit.type == DataStruct::BoxUnit::Item && unit.id >= ItemIds::kArtifactShardFirst && unit.id <= 520);
}

const char* KindOf(const DataStruct::BoxUnit& unit) {
    if (Wanted(unit, 0)) return "equipment";
    return Wanted(unit, 1) ? "artifact" : "item";
}

struct Progress {
    bool anyWanted = false; // the reward list shows a cell of the chest's kind
    std::string list;       // what the reward list shows
    int opened = 0;         // info panels opened from a reward cell
};

bool ConsoleShown() {
    const auto& calls = BattleGamePanel::calls;
    return Fps_Display::instance && calls.isFpsShown && calls.isFpsShown();
}

// Presses the console's resource button for one of a chest.
std::string GiveChest(const Chest& chest) {
    Fps_Display* console = Fps_Display::instance;
    console->itemType = std::to_string(chest.item);
    console->itemNum = "1";
    console->Press("获取资源");
    return "presses \"获取资源\" on the console for item " + std::to_string(chest.item) + ": " +
           std::to_string(UserDataManager::GetItemCount(static_cast<ItemType>(chest.item))) + " held";
}

// The steps of one chest, from its cell in the bag to its reward list confirmed.
std::vector<Step> OpenChest(int which, const std::shared_ptr<Progress>& progress) {
    const Chest chest = kChests[which];
    auto looked = std::make_shared<bool>(false);
    return {
        WaitFor(
            "the bag",
            [] {
                RolePanelChange* change = RolePanelChange::Instance.get();
                ItemPage* bag = change ? change->itemPage.get() : nullptr;
                return bag && bag->content && !TopPopUp();
            },
            kLook),
        TapOn("ItemPage", "item " + std::to_string(chest.item) + "'s cell",
              [chest] {
                  RolePanelChange* change = RolePanelChange::Instance.get();
                  ItemPage* bag = change ? change->itemPage.get() : nullptr;
                  if (!bag || !bag->content || TopPopUp()) return static_cast<engine::GameObject*>(nullptr);
                  engine::Transform* cells = bag->content->transform();
                  for (int i = 0; i < cells->childCount(); ++i) {
                      auto* cell = cells->GetChild(i)->gameObject()->GetComponent<ConsumeItem>();
                      if (cell && cell->itemType == static_cast<ItemType>(chest.item))
                          if (engine::GameObject* target = Ready(cell->gameObject())) return target;
                  }
                  return static_cast<engine::GameObject*>(nullptr);
              })
            .Seen([chest] {
                return Line("the bag shows %d cells, item %d among them",
                            RolePanelChange::Instance->itemPage->content->transform()->childCount(), chest.item);
            })
            .Within(
                kLook * 7,
                [chest] { return Line("the bag shows no item %d to open; the chest road is done", chest.item); }, true),
        WaitFor(
            "the item detail", [] { return Top<BackItemShowPanel>() != nullptr; }, kLook),
        TapOn("BackItemShowPanel", "the detail's use",
              [] {
                  auto* detail = Top<BackItemShowPanel>();
                  return detail ? Ready(detail->useBtn.get()) : nullptr;
              })
            .Seen([] {
                auto* detail = Top<BackItemShowPanel>();
                return Line("the item detail shows \"%s\", %d to use", TextOf(detail->itemName).c_str(),
                            detail->useNum);
            }),
        WaitFor(
            "the reward list", [] { return Top<ShowRewardPanel>() != nullptr; }, kLook),
        // The first cell of the chest's kind; a cell still sliding in is waited for. Without one the
        // list is taken as it is.
        TapOn("ShowRewardPanel", std::string("the ") + chest.kind + " reward cell",
              [which, progress](Tap& tap) -> engine::GameObject* {
                  auto* list = Top<ShowRewardPanel>();
                  if (!list) return nullptr;
                  std::string kinds;
                  bool any = false;
                  engine::GameObject* target = nullptr;
                  for (const auto& ref : list->objectList) {
                      auto* cell = ref ? ref->GetComponent<ShowAwardItem>() : nullptr;
                      if (!cell) {
                          kinds += (kinds.empty() ? "" : ", ") + std::string("a lost cell");
                          continue;
                      }
                      kinds += (kinds.empty() ? "" : ", ") + std::string(KindOf(cell->boxUnit)) + " " +
                               std::to_string(cell->boxUnit.id) + " x" + std::to_string(cell->boxUnit.num);
                      if (!Wanted(cell->boxUnit, which)) continue;
                      any = true;
                      if (!target) target = Ready(cell->gameObject());
                  }
                  if (any && !target) return nullptr;
                  progress->anyWanted = any;
                  progress->list = std::to_string(list->objectList.size()) + " cells: " + kinds;
                  if (any) return target;
                  tap.what = "the reward list's confirm";
                  return Ready(list->confirmBtn.get());
              })
            .Seen([progress, chest] {
                return "the reward list shows " + progress->list +
                       (progress->anyWanted ? "" : Line("\nthe reward list has no %s cell to open", chest.kind));
            }),
        When([progress] { return progress->anyWanted; },
             {
                 WaitFor(
                     "an info panel",
                     [] { return Top<EquipInfoPanel>() != nullptr || Top<ArtifactInfoPanel>() != nullptr; }, kLook),
                 TapOn("an info panel", "the info panel's close",
                       [](Tap& tap) -> engine::GameObject* {
                           if (auto* equip = Top<EquipInfoPanel>()) {
                               tap.where = "EquipInfoPanel";
                               return Ready(equip->btn_Close.get());
                           }
                           auto* artifact = Top<ArtifactInfoPanel>();
                           engine::Transform* close = artifact ? artifact->transform()->FindDeep("BtnClose") : nullptr;
                           tap.where = "ArtifactInfoPanel";
                           return close ? Ready(close->gameObject()) : nullptr;
                       })
                     .Seen([progress] {
                         ++progress->opened;
                         if (auto* equip = Top<EquipInfoPanel>())
                             return Line("the equipment info panel opens over the reward list: \"%s\", %s",
                                         TextOf(equip->txt_EquipName).c_str(), TextOf(equip->txt_EquipRank).c_str());
                         return Line("the artifact info panel opens over the reward list: \"%s\"",
                                     TextOf(Top<ArtifactInfoPanel>()->txt_artifactName).c_str());
                     }),
                 WaitFor(
                     "the reward list", [] { return Top<ShowRewardPanel>() != nullptr; }, kLook),
                 Say("the info panel is closed, back on the reward list"),
                 TapOn("ShowRewardPanel", "the reward list's confirm",
                       [] {
                           auto* list = Top<ShowRewardPanel>();
                           return list ? Ready(list->confirmBtn.get()) : nullptr;
                       }),
             }),
    };
}

} // namespace

std::vector<Step> ChestRoad(const RoadOptions&) {
    auto progress = std::make_shared<Progress>();
    // Until the console is shown the debug gate is held open; until the first fight's debug button
    // the hero fights by itself.
    const auto steer = SteerHero();
    const auto gate = HoldDebugGateOpen;
    std::vector<Step> steps = {
        Play("a run to its first fight", PlayChapterRun(false),
             [] { return FightOn() && Ready(BattleGamePanel::instance->debugBtn.get()); })
            .Meanwhile([steer, gate] {
                gate();
                steer();
            }),
        TapOn("BattleGamePanel", "the debug button",
              [] {
                  BattleGamePanel* hud = BattleGamePanel::instance.get();
                  return hud ? Ready(hud->debugBtn.get()) : nullptr;
              })
            .Meanwhile(gate),
        WaitFor("the console", ConsoleShown).Meanwhile(gate),
        Say("the console is shown"),
        // Headless the console's panel takes no clicks: its buttons are pressed by their labels.
        Do("give the equipment chest", [] { return GiveChest(kChests[0]); }),
        Do("give the challenge chest", [] { return GiveChest(kChests[1]); }),
        Do("clear at once",
           [] {
               Fps_Display::instance->Press("直接通关");
               return std::string("presses \"直接通关\" on the console");
           }),
        Pause(1),
        WaitFor(
            "the result", [] { return Top<GameOverPanel>() != nullptr; }, kLook),
        TapOn("GameOverPanel", "the result's way back",
              [] {
                  auto* over = Top<GameOverPanel>();
                  return over ? Ready(over->backBtn.get()) : nullptr;
              }),
        WaitFor("the main page", MainPageCalm, kLook),
        TapOn("MainUINode", "the hero page's button", HeroPageButton),
        WaitFor(
            "the hero page",
            [] {
                MainUINode* page = MainPage();
                return RolePanelChange::Instance.get() && page && page->currentPageId == kHeroPage && !TopPopUp();
            },
            kLook),
        TapOn("RolePanelChange", "the bag's tab",
              [] {
                  RolePanelChange* change = RolePanelChange::Instance.get();
                  engine::GameObject* target = nullptr;
                  if (!change || TopPopUp()) return target;
                  for (size_t i = 0; i < change->ItemList.size() && i < change->itemChangeTypes.size(); ++i)
                      if (change->itemChangeTypes[i] == RolePanelChange::kBagTab && change->ItemList[i])
                          target = Ready(change->ItemList[i]->gameObject());
                  return target;
              }),
        // The bag sits below the hero screen: the player scrolls down to it.
        WaitFor("the bag's tab",
                [] {
                    RolePanelChange* change = RolePanelChange::Instance.get();
                    return change && change->changeType == RolePanelChange::kBagTab;
                }),
        Do("scroll down",
           [] {
               RolePanelChange::Instance->MoveToEnd();
               return std::string("scrolls the hero page down to the bag");
           }),
        Pause(1),
    };
    for (int which = 0; which < kChestCount; ++which)
        for (Step& step : OpenChest(which, progress)) steps.push_back(std::move(step));
    steps.push_back(WaitFor("the reward list to close", [] { return !TopPopUp(); }));
    steps.push_back(Say([progress] {
        return "the chest road is done: " + std::to_string(progress->opened) + " reward cells opened their info panels";
    }));
    return steps;
}

} // namespace app
