// From the main page: the hero page, the hero screen's first artifact slot, the artifact screen's
// info page (its totals, filled slots and list printed) and its upgrade page.
#include <cstdio>

#include "app/HeadlessTaps.h"
#include "app/Roads.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "heroes/ArtifactManager.h"
#include "heroes/ArtifactPanel.h"
#include "heroes/ArtifactViews.h"
#include "heroes/RolePanel.h"
#include "ui/mainscene/MainUINode.h"

namespace app {
namespace {

using namespace taps;

// The separator depends on whether anything has been written yet, so leading empty texts add none:
// "", "5", "7" gives "5 / 7". No texts give an empty string.
std::string Joined(const std::vector<engine::Ref<engine::Text>>& texts) {
    std::string out;
    for (const auto& t : texts) out += (out.empty() ? "" : " / ") + TextOf(t);
    return out;
}

// The artifact screen, on top of the main page.
ArtifactPanel* Screen() {
    ArtifactPanel* p = ArtifactPanel::instance.get();
    // Null as soon as another pop-up covers the panel, so waits and taps built on this hold until
    // it is on top again.
    return MainPage() && p && Shown(p->gameObject()) && TopPopUp() == p ? p : nullptr;
}

// The hero screen, once the page slide has brought it in.
RolePanel* HeroScreen() {
    MainUINode* page = MainPage();
    RolePanel* hero = RolePanel::instance.get();
    // Needs an empty pop-up stack, while Screen() needs its panel on top of it, so the two never
    // answer at the same time.
    return page && hero && page->currentPageId == kHeroPage && Shown(hero->gameObject()) && !TopPopUp() ? hero
                                                                                                        : nullptr;
}

} // namespace

std::vector<Step> ArtifactRoad(const RoadOptions&) {
    // Only the list is built here. The lambdas look their panel up afresh on each call, so no
    // panel pointer is kept from one step to the next.
    return {
        WaitFor("the main page", MainPageCalm, kLook),
        TapOn("MainUINode", "the hero page's button", HeroPageButton),
        WaitFor(
            "the hero screen", [] { return HeroScreen() != nullptr; }, kLook),
        TapOn("RolePanel", "the first artifact slot",
              [] {
                  RolePanel* hero = HeroScreen();
                  // No hero screen, an empty slot list or an empty first reference all end as
                  // null, which means no target yet.
                  Artifact* slot = !hero || hero->artifacts.empty() ? nullptr : hero->artifacts.front().get();
                  return slot ? Ready(slot->btn_self.get()) : nullptr;
              }),
        WaitFor(
            "the artifact screen", [] { return Screen() != nullptr; }, kLook),
        TapOn("ArtifactPanel", "the upgrade tab",
              [] {
                  ArtifactPanel* screen = Screen();
                  // The upgrade tab is index 1, so at least two tabs must exist before it is read.
                  return screen && screen->gro_btn_types.size() > 1 ? Ready(screen->gro_btn_types[1].get()) : nullptr;
              })
            .Seen([] {
                ArtifactPanel* screen = Screen();
                int filled = 0;
                // A missing slot is not counted as filled but still counts in the total: six
                // slots, one missing and two showing img_unequip, print as "3 of 6" if the rest
                // hold an artifactDynamic.
                for (const auto& slot : screen->artifacts)
                    if (slot && slot->artifactDynamic && !Shown(slot->img_unequip.get())) ++filled;
                return Line("the artifact screen shows its info page: totals %s, %d of %zu slots filled, %d "
                            "artifacts listed",
                            Joined(screen->baseAttrTxts).c_str(), filled, screen->artifacts.size(),
                            static_cast<int>(screen->showList.size()));
            }),
        WaitFor(
            "the upgrade page", [] { return Screen() && Screen()->curPanelType == ArtifactPanelType::Upgrade; }, kLook),
        Say([] {
            // Read without a null check: the wait just before ends only once Screen() answers a
            // panel on its upgrade type.
            ArtifactPanel* screen = Screen();
            return "the artifact screen shows its upgrade page for \"" + TextOf(screen->txt_artifactName) + "\": \"" +
                   TextOf(screen->txt_attrTitle) + "\", values " + Joined(screen->txt_baseVals) + ", price " +
                   TextOf(screen->txt_prog);
        }),
        Say("the artifact road is done"),
    };
}

} // namespace app
