// The roads of a run on the chapter map and of the main page's hero page: the run itself, its HUD
// pack, its developer console, the equipment library and the hero packs.
#include <cstdio>
#include <memory>

#include "app/HeadlessTaps.h"
#include "app/Roads.h"
#include "app/RunAnswers.h"
#include "app/RunSteps.h"
#include "battle/screens/BattleGamePanel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "equipment/EquipData.h"
#include "equipment/EquipInfoPanel.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipPage.h"
#include "heroes/NewHeroUnlockPanel.h"
#include "heroes/RolePanelChange.h"
#include "heroes/UnlockHeroPackPanel.h"
#include "run/GameOverPanel.h"
#include "run/GamePackPanel.h"
#include "ui/devtools/Fps_Display.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/UiAnimWidgets.h"
#include "ui/mainscene/BtnLayer.h"
#include "ui/mainscene/MainUINode.h"

namespace app {
namespace {

using namespace taps;

// Frames the equipment page is searched for a cell before the road ends without one.
constexpr int kEquipLooks = 91;

// Folds the tap test into the pointer, so a finder can hand its result straight back: null means
// there is nothing to tap at this look.
engine::GameObject* Live(engine::GameObject* go) { return Tappable(go) ? go : nullptr; }

// The HUD's button, once the first fight is on and a tap on it lands.
engine::GameObject* HudButton(kit::Widget<engine::GameObject> BattleGamePanel::*button) {
    // This test has to come first, because the next line dereferences the panel's instance with no
    // check of its own.
    if (!FightOn()) return nullptr;
    engine::GameObject* go = Live((BattleGamePanel::instance.get()->*button).get());
    // Being tappable is not enough: a button covered by another panel is turned down here, so a
    // run counts as arrived only when a tap would really land.
    return go && OnTop(go) ? go : nullptr;
}

// A run started as on the chapter-map road, played until the first fight's HUD button takes taps;
// the hero fights by itself meanwhile.
Step RunToFirstFight(kit::Widget<engine::GameObject> BattleGamePanel::*button, std::function<void()> also = {}) {
    // Made once and captured by value below: the returned step outlives this function, so a
    // reference to this local would dangle.
    const auto steer = SteerHero();
    return Play("a run to its first fight", PlayChapterRun(false), [button] { return HudButton(button) != nullptr; })
        .Meanwhile([steer, also] {
            // The default for also is an empty std::function, and calling one throws, hence the
            // test. When given, it runs ahead of the steering.
            if (also) also();
            steer();
        });
}

// Asks merely that the page exists. Roads that go on to tap there wait for MainPageCalm instead.
Step WaitForMainPage() {
    return WaitFor("the main page", [] { return MainPage() != nullptr; });
}

// Null unless the main page is up, the strip exists and the current page is the hero page. The
// strip's instance alone would not tell whether the player is looking at it.
RolePanelChange* HeroPageStrip() {
    MainUINode* page = MainPage();
    RolePanelChange* change = RolePanelChange::Instance.get();
    return page && change && page->currentPageId == kHeroPage ? change : nullptr;
}

// Null until the library is actually shown, since the page object can be there while its tab is
// not the open one. Waits and finders poll this instead of keeping the pointer.
EquipPage* Library() {
    RolePanelChange* change = HeroPageStrip();
    EquipPage* equip = change ? change->equipPage.get() : nullptr;
    return equip && Shown(equip->gameObject()) ? equip : nullptr;
}

// Needs the library on show, as the result of Library() is used unchecked. With 3 item parents and
// 2 lines it gives "the equipment page shows 3 sections under 2 dividers", followed by rest.
std::string Sections(const char* rest) {
    EquipPage* equip = Library();
    return Line("the equipment page shows %zu sections under %zu dividers%s", equip->itemParentList.size(),
                equip->lineList.size(), rest);
}

// Reads the top panel unchecked, so it belongs on steps whose finder has itself required a
// GamePackPanel on top.
std::string PackPage() { return Line("the pack shows page %d", Top<GamePackPanel>()->currentPake); }

} // namespace

// A single step carries the whole road: PlayChapterRun picks the taps, while the medal note and
// the steering run alongside it.
std::vector<Step> ChapterMapRoad(const RoadOptions& options) {
    const auto steer = SteerHero();
    return {
        Play("the chapter run", PlayChapterRun(options.lookBeforeTap, options.chapter)).Meanwhile([steer] {
            NoteHudMedals();
            steer();
        }),
    };
}

// Joins two parts: reaching a fight whose pack button takes taps, then giving up through the pack.
// The second relies on the first, since its opening tap looks for that same button.
std::vector<Step> PackRoad(const RoadOptions&) {
    std::vector<Step> steps = {RunToFirstFight(&BattleGamePanel::backpackGO)};
    // std::vector has no += of its own; the project's headers supply the one that appends these
    // steps.
    steps += play::GiveUpFromPack([] { return HudButton(&BattleGamePanel::backpackGO); });
    steps.push_back(Say("the pack road is done: the run was given up"));
    return steps;
}

namespace play {

// Expects a fight in progress and ends on the main page. The caller supplies the way to find the
// pack button, and it is a function, not a pointer, so the button is looked up when the step runs.
std::vector<Step> GiveUpFromPack(std::function<engine::GameObject*()> packButton) {
    std::vector<Step> steps = {TapOn("BattleGamePanel", "the pack button", std::move(packButton)).Within(120)};
    // Its four tabs, each page told as the next tab is tapped.
    for (int tab = 0; tab < GamePackPanel::kPageCount; ++tab) {
        // The tab is captured by value because the finder runs long after the loop variable is
        // gone.
        Step step = TapOn("GamePackPanel", "tab " + std::to_string(tab), [tab]() -> engine::GameObject* {
            auto* pack = Top<GamePackPanel>();
            // The tab number indexes the panel's button list directly, so that list must hold at
            // least kPageCount entries.
            return pack ? Live(pack->btn_attributes[static_cast<size_t>(tab)]->gameObject()) : nullptr;
        });
        // The page told is the one the previous tap opened, so tab 0 has none to tell. With four
        // tabs, tabs 1 to 3 report the pages of tabs 0 to 2, and the give-up below reports that of
        // tab 3.
        if (tab > 0) step.Seen(PackPage);
        steps.push_back(std::move(step));
    }
    steps.push_back(TapOn("GamePackPanel", "the give-up", []() -> engine::GameObject* {
                        auto* pack = Top<GamePackPanel>();
                        // Found by object name at any depth under the panel. If the object is
                        // renamed, the finder keeps returning null and the give-up is never
                        // tapped.
                        engine::Transform* giveUp = pack ? pack->transform()->FindDeep("btn_giveUp") : nullptr;
                        engine::GameObject* button = giveUp ? Live(giveUp->gameObject()) : nullptr;
                        // The page strip slides first.
                        return button && OnTop(button) ? button : nullptr;
                    }).Seen(PackPage));
    steps.push_back(TapOn("TipsPanel", "its question's yes", [](Tap& tap) -> engine::GameObject* {
        auto* ask = Top<TipsPanel>();
        if (!ask) return nullptr;
        // The button's wording is known only once the question is open, so the label is filled in
        // at the tap, replacing the general one given above.
        tap.what = "\"" + ask->OkKey + "\"";
        return Live(ask->OKObject.get());
    }));
    steps.push_back(WaitForMainPage());
    return steps;
}

} // namespace play

// HoldDebugGateOpen is attached to both the run and the tap that follows, because work done
// meanwhile belongs to its own step and would end with the run.
std::vector<Step> ConsoleRoad(const RoadOptions&) {
    auto owned = std::make_shared<size_t>(0);
    return {
        RunToFirstFight(&BattleGamePanel::debugBtn, HoldDebugGateOpen),
        TapOn("BattleGamePanel", "the debug button", [] { return HudButton(&BattleGamePanel::debugBtn); })
            .Meanwhile(HoldDebugGateOpen),
        WaitFor("the console",
                [] {
                    // The callback is tested before it is called, so the wait simply goes on while
                    // none is set.
                    const auto& calls = BattleGamePanel::calls;
                    return calls.isFpsShown && calls.isFpsShown();
                }),
        Say("the console is shown"),
        // Headless the console's panel takes no clicks: its buttons are pressed by their labels.
        Do("press the console's top equipment",
           [] {
               // Counted before the press so that the line can tell the gain: 40 items before and
               // 46 after print 6.
               const size_t owned = EquipManager::OwnedEquipment().Infos().size();
               // The press takes nothing but a label, so the level has to be in place, as text,
               // beforehand.
               Fps_Display::Console().equipLv = "120";
               Fps_Display::Console().Press("获取高级装备");
               return "presses \"获取高级装备\" on the console: " +
                      std::to_string(EquipManager::OwnedEquipment().Infos().size() - owned) + " items at level 120";
           }),
        Do("press the console's clear-at-once",
           [] {
               // The label must match the console's own text exactly, as it is what picks the
               // button.
               Fps_Display::Console().Press("直接通关");
               return std::string("presses \"直接通关\" on the console");
           }),
        Pause(1),
        TapOn("GameOverPanel", "the result's way back",
              []() -> engine::GameObject* {
                  // Null until the result is the top panel, so the step keeps looking while the
                  // fight closes down.
                  auto* over = Top<GameOverPanel>();
                  return over ? Live(over->backBtn.get()) : nullptr;
              })
            .Seen([] { return Line("the result shows the run %s", Top<GameOverPanel>()->isDead ? "lost" : "won"); }),
        WaitForMainPage(),
        Say("the console road is done: the run was cleared at once"),
    };
}

// Each wait guards the steps after it: the hero page must be current before its strip is read, and
// the library shown before the scroll and the cell search.
std::vector<Step> EquipmentRoad(const RoadOptions&) {
    return {
        // The main page picks its start page a frame after it loads; the player looks first.
        WaitFor("the main page", MainPageCalm, kLook),
        TapOn("MainUINode", "the hero page's button", HeroPageButton),
        WaitFor("the hero page", [] { return HeroPageStrip() != nullptr; }),
        // The hero page opens on the profession tab: the equipment library is the strip's second tab.
        When([] { return HeroPageStrip()->changeType != RolePanelChange::kEquipTab; },
             {TapOn("RolePanelChange", "the equipment library's tab",
                    []() -> engine::GameObject* {
                        RolePanelChange* change = HeroPageStrip();
                        // The size is checked before index 1 is read: a strip with one item gives
                        // no tab, and one with two gives the second.
                        OpenCloseItem* tab =
                            change && change->ItemList.size() > 1 ? change->ItemList[1].get() : nullptr;
                        // While a pop-up is open the tab is left alone, so the tap is not spent on
                        // something beneath it.
                        return tab && !TopPopUp() ? Ready(tab->gameObject()) : nullptr;
                    })}),
        WaitFor("the equipment page", [] { return Library() != nullptr; }),
        // The library sits below the hero screen: the player scrolls down to it.
        Do("scroll down",
           [] {
               // Safe to dereference only because the wait just before needed the strip in order
               // to find the library.
               HeroPageStrip()->MoveToEnd();
               return std::string("scrolls the hero page down to the equipment library");
           }),
        Pause(1),
        TapOn("EquipPage", "the first equipment cell",
              []() -> engine::GameObject* {
                  // Goes through the grids in list order and their children in sibling order, and
                  // takes the first cell a tap would reach, which need not be the first one owned.
                  EquipPage* equip = Library();
                  if (!equip) return nullptr;
                  for (const auto& grid : equip->itemParentList) {
                      engine::GameObject* g = grid.get();
                      if (!g) continue;
                      for (int i = 0; i < g->transform()->childCount(); ++i) {
                          // A child may have no slot component, a slot no item, an item no button;
                          // each gap carries null down to the test below, and the search moves on
                          // to the next child.
                          auto* slot = g->transform()->GetChild(i)->gameObject()->GetComponent<EquipCheckItem>();
                          EquipItem* cell = slot ? slot->equipItem.get() : nullptr;
                          engine::Button* button = cell ? cell->equipBtn.get() : nullptr;
                          engine::GameObject* target = button ? button->gameObject() : nullptr;
                          if (Tappable(target) && OnTop(target)) return target;
                      }
                  }
                  return nullptr;
              })
            .Seen([] { return Sections(""); })
            // A hero who owns nothing beyond the worn set has no cell to open.
            .Within(
                kEquipLooks, [] { return Sections(" and no item to open; the equipment road is done"); }, true),
        WaitFor("the detail panel", [] { return MainPage() && Top<EquipInfoPanel>(); }),
        Say("the equipment road is done: the detail panel is open"),
    };
}

std::vector<Step> UnlockPacksRoad(const RoadOptions&) {
    // Shared, because the end condition is a lambda that may be copied and all copies must add to
    // one count. It grows only at calm looks and is not reset between them: if kLook were 3, calm,
    // calm, busy, calm would end the step at the fourth look.
    auto looks = std::make_shared<int>(0);
    return {
        // A new hero's pop-up is looked at and closed whenever it is due; the main page is looked at
        // before its side button.
        Play(
            "the main page",
            [](Tap& tap) -> engine::GameObject* {
                auto* hero = Top<NewHeroUnlockPanel>();
                engine::GameObject* close = hero ? hero->closeBtn.get() : nullptr;
                if (!Tappable(close) || !OnTop(close)) return nullptr;
                // Printed from the finder, before the tap is handed back, because the pop-up and
                // its profession are gone once it is closed.
                std::printf("player: the new hero pop-up presents %d (frame %d)\n", hero->roleProfession,
                            engine::Time::frameCount());
                tap.what = "the new hero pop-up's close button";
                // Play is not tied to one panel as TapOn is, so the finder names the panel itself.
                tap.where = "NewHeroUnlockPanel";
                return close;
            },
            [looks] { return MainPageCalm() && ++*looks >= kLook; }),
        TapOn("BtnLayer", "the hero pack button",
              []() -> engine::GameObject* {
                  // The scene is searched for the side buttons only when the main page is calm;
                  // otherwise the look ends here with null.
                  BtnLayer* side = MainPageCalm() ? engine::GameObject::FindObjectOfType<BtnLayer>() : nullptr;
                  engine::GameObject* button = side ? side->unlockPackBtn.get() : nullptr;
                  return Tappable(button) && TakesTaps(button) && OnTop(button) ? button : nullptr;
              })
            .Within(
                kLook * 3, [] { return std::string("the hero pack button is not shown"); }, false),
        // The pager: its cards and dots told, its right arrow tapped once when it can page, closed.
        WaitFor("the hero pack pager", [] { return Top<UnlockHeroPackPanel>() != nullptr; }),
        Say([] {
            // Relies on the wait just before for a pager on top. The index is told here and again
            // after the arrow, so the two lines show whether the page moved.
            auto* pager = Top<UnlockHeroPackPanel>();
            return "the hero pack pager shows " + std::to_string(pager->packs.size()) + " cards and " +
                   std::to_string(pager->points.size()) + " dots on page " + std::to_string(pager->index);
        }),
        When([] { return Ready(Top<UnlockHeroPackPanel>()->btn_right.get()) != nullptr; },
             {TapOn("UnlockHeroPackPanel", "the pager's right arrow",
                    [] {
                        // The condition above was judged once, while this finder runs at each
                        // look, so it fetches the pager afresh and allows for its absence.
                        auto* pager = Top<UnlockHeroPackPanel>();
                        return pager ? Ready(pager->btn_right.get()) : nullptr;
                    }),
              WaitFor("the hero pack pager", [] { return Top<UnlockHeroPackPanel>() != nullptr; })}),
        Say([] {
            auto* pager = Top<UnlockHeroPackPanel>();
            return "the hero pack pager is on page " + std::to_string(pager->index) + " of " +
                   std::to_string(pager->count);
        }),
        TapOn("UnlockHeroPackPanel", "the pager's close button",
              [] {
                  // Looked up anew, since the pager may have changed after the arrow's tap. The
                  // road then waits until no pop-up at all is left, not just this one.
                  auto* pager = Top<UnlockHeroPackPanel>();
                  engine::GameObject* close = pager ? pager->closeBtn.get() : nullptr;
                  return Tappable(close) && OnTop(close) ? close : nullptr;
              }),
        WaitFor("the pager to close", [] { return !TopPopUp(); }),
        Say("the hero unlock road is done"),
    };
}

} // namespace app
