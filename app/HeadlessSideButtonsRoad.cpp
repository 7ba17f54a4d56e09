// On the fight page: the side buttons and their gates, the seven-day sign-in (day 1, then day 2
// after local midnight) and the fifty-draw event's steps.
#include <string>
#include <vector>

#include "app/HeadlessTaps.h"
#include "app/Roads.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "framework/events/TrustedClock.h"
#include "heroes/NewHeroUnlockPanel.h"
#include "meta/chests/FiftyBoxPanel.h"
#include "meta/chests/FiftyBoxSteps.h"
#include "meta/daily/GuideManager.h"
#include "meta/daily/SevenDaysInPanel.h"
#include "ui/mainscene/BtnLayer.h"
#include "ui/mainscene/FightingPanel.h"
#include "ui/mainscene/MainUINode.h"

namespace app {
namespace {

using namespace taps;

// Null on another page or before the fighting panel exists, so the steps below test it anew on
// each call instead of keeping the pointer.
BtnLayer* Layer() {
    MainUINode* page = MainPage();
    if (!page || page->currentPageId != BtnLayer::kFightPage) return nullptr;
    FightingPanel* fight = FightingPanel::instance.get();
    return fight ? fight->btnLayer.get() : nullptr;
}

// Each side button with its gate's answer, the shown ones first.
std::string SideButtons() {
    // Needs Layer() to be non-null, which the wait for the side columns just before this step
    // establishes.
    BtnLayer* l = Layer();
    struct Entry {
        const char* name;
        engine::GameObject* button;
        bool gate;
    };
    // Whether a button is on screen and whether its gate is open are read from separate places, so
    // the printed line can show them disagreeing, such as a button listed as hidden with "(gate
    // open)".
    const std::vector<Entry> entries = {
        {"seven-day sign-in", l->sevenDaySignInBtn.get(), GuideManager::IsOpenNewPlayerSign()},
        {"fifty-draw", l->fiftyBoxBtn.get(), GuideManager::IsOpen50Box()},
        {"offline earnings", l->offlineEarning.get(), GuideManager::IsOpenOffline()},
        {"daily sign-in", l->everyDaySignBtn.get(), GuideManager::IsOpenEveryDaySign()},
        {"daily tasks", l->evenryDayTask.get(), GuideManager::IsOpenEveryDayTask()},
        {"limited gifts", l->timeGiftBtn.get(), GuideManager::IsOpenLimitGift()},
        {"hero packs", l->unlockPackBtn.get(), GuideManager::IsOpenUnLockGift()},
        {"tower pass card", l->passCardLayerBtn.get(), GuideManager::IsOpenPassCard(1)},
        {"level pass card", l->passCardAccountLvBtn.get(), GuideManager::IsOpenPassCard(2)},
    };
    std::string shown, hidden;
    for (const Entry& e : entries) {
        // Visibility alone picks the list, and a null button counts as hidden because Shown
        // answers false for null. Two shown entries read "seven-day sign-in (gate open),
        // fifty-draw (gate open)".
        std::string& list = Shown(e.button) ? shown : hidden;
        list += std::string(list.empty() ? "" : ", ") + e.name + " (gate " + (e.gate ? "open" : "shut") + ")";
    }
    // An empty list is written as "none", so both halves of the line are there even when all
    // buttons fall on one side.
    return "the side buttons shown: " + (shown.empty() ? std::string("none") : shown) +
           "; hidden: " + (hidden.empty() ? std::string("none") : hidden);
}

// Null while another pop-up is stacked over the panel, which holds back the claim and close taps
// until that one is gone.
SevenDaysInPanel* SevenDays() { return Top<SevenDaysInPanel>(); }

// Days count from 1 and the items from 0, so day 2 reads itemsList[1]; `day` must be at least 1. A
// list still shorter than `day`, or an empty slot in it, gives null just like a button that a tap
// would not reach.
engine::GameObject* ClaimButton(int day) {
    SevenDaysInPanel* p = SevenDays();
    if (!p || static_cast<int>(p->itemsList.size()) < day || !p->itemsList[static_cast<size_t>(day - 1)])
        return nullptr;
    return Ready(p->itemsList[static_cast<size_t>(day - 1)]->buttonGet.get());
}

std::string FiftySteps() {
    std::string steps;
    // One copy of the states feeds both the count and the names, so the two agree within the line.
    const auto states = FiftyBoxSteps::States();
    for (FifityBoxState s : states) steps += std::string(steps.empty() ? "" : ", ") + FiftyBoxSteps::StateName(s);
    return Line("the fifty-draw panel shows %zu steps: %s", states.size(), steps.c_str());
}

} // namespace

// The order matters: claims need the seven-day panel on top, day 2 can be claimed only after day 1
// and a local midnight, and the fifty-draw button is reachable only once the pop-ups are closed.
// The lambdas capture nothing and look up pages and panels again on each call, so a panel closed
// between two steps leaves no stale pointer behind.
std::vector<Step> SideButtonsRoad(const RoadOptions&) {
    return {
        WaitFor("the main page", MainPageCalm, kLook),
        // The fight page is where the game starts; from another page its bottom button leads there.
        When([] { return MainPage()->currentPageId != BtnLayer::kFightPage; },
             {TapOn("MainUIButtonNode", "bottom button 2",
                    [] {
                        // MainPageCalm keeps the tap back while a pop-up covers the page; a null
                        // inner button is passed on to Ready, which answers null for it.
                        BottomBtn* b = MainUIButtonNode::BottomButton(BtnLayer::kFightPage);
                        return b && MainPageCalm() ? Ready(b->button.get()) : nullptr;
                    })}),
        Say("the fight page (bottom button 2) shows its side columns"),
        WaitFor(
            "the side columns", [] { return Layer() && !TopPopUp(); }, kLook),
        Say(SideButtons),
        WaitFor("trusted time", [] { return Vrel::TrustedClock::IsWebTimeAvailable(); }),
        TapOn("BtnLayer", "the seven-day button",
              [] { return Layer() ? Ready(Layer()->sevenDaySignInBtn.get()) : nullptr; }),
        WaitFor(
            "the seven-day panel", [] { return SevenDays() != nullptr; }, kLook),
        TapOn("SevenDaysInPanel", "day 1's claim", [] { return ClaimButton(1); }),
        WaitFor("day 1 claimed", [] { return SevenDaysInPanel::Signed() == 1; }),
        Say([] { return "claims seven-day day 1: " + SevenDaysInPanel::lastClaimText; }),
        WaitFor("local midnight", [] { return SevenDaysInPanel::Next() == 2 && ClaimButton(2); }),
        TapOn("SevenDaysInPanel", "day 2's claim", [] { return ClaimButton(2); }),
        WaitFor("day 2 claimed", [] { return SevenDaysInPanel::Signed() == 2; }),
        Say([] { return "claims seven-day day 2: " + SevenDaysInPanel::lastClaimText; }),
        When([] { return ShownPanel<NewHeroUnlockPanel>() != nullptr; },
             {WaitFor(
                  "the new hero", [] { return Top<NewHeroUnlockPanel>() != nullptr; }, kLook),
              TapOn("NewHeroUnlockPanel", "the new hero's close",
                    [] {
                        // The branch is entered when this panel is shown at any depth of the
                        // stack, but its close is tapped only while it is the topmost pop-up.
                        auto* hero = Top<NewHeroUnlockPanel>();
                        return hero ? Ready(hero->closeBtn.get()) : nullptr;
                    })}),
        TapOn("SevenDaysInPanel", "the seven-day panel's close",
              [] {
                  // Goes through SevenDays(), so a hero panel still lying on top delays this tap.
                  // Closing here is what lets the next wait, which asks for no pop-up at all, come
                  // true.
                  SevenDaysInPanel* p = SevenDays();
                  return p ? Ready(p->closeBtn.get()) : nullptr;
              }),
        WaitFor(
            "the side columns", [] { return Layer() && !TopPopUp(); }, kLook),
        TapOn("BtnLayer", "the fifty-draw button",
              [] { return Layer() ? Ready(Layer()->fiftyBoxBtn.get()) : nullptr; }),
        WaitFor(
            "the fifty-draw panel", [] { return Top<FiftyBoxPanel>() != nullptr; }, kLook),
        Say(FiftySteps),
        Say("the side-buttons road is done"),
    };
}

} // namespace app
