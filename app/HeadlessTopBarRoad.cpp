// On the main page: the top bar and the bottom badges read, then the level button's explanation,
// the add-power pop-up, and the add-coin and diamond buttons, which lead to the chest page (or the
// diamonds sell nothing on this channel).
#include <cstdio>

#include "app/HeadlessTaps.h"
#include "app/Roads.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "player/AddPowerPanel.h"
#include "player/LevelPanels.h"
#include "ui/mainscene/MainUINode.h"
#include "ui/mainscene/RedPointsManager.h"

namespace app {
namespace {

using namespace taps;

// The top bar, while the main page shows.
MainUIButtonNode* Bar() { return MainPage() ? MainUIButtonNode::instance.get() : nullptr; }

// A bottom button's badge as the player sees it: red, new, a green count, or none.
std::string Badge(int32_t idx) {
    BottomBtn* b = MainUIButtonNode::BottomButton(idx);
    if (!b) return "(no button)";
    if (b->goRedPoint && Shown(b->goRedPoint.get())) return "red";
    if (b->goNewRedPoint && Shown(b->goNewRedPoint.get())) return "new";
    if (b->goGreenPoint && Shown(b->goGreenPoint->gameObject())) return std::to_string(b->goGreenPoint->num);
    return "none";
}

std::string Report() {
    MainUIButtonNode& bar = *Bar();
    return Line("the top bar shows level %s, experience %s, coins %s, diamonds %s; bottom badges: chest %s, "
                "hero %s, fight %s, building %s, codex %s",
                TextOf(bar.accountLv).c_str(), TextOf(bar.lvSliderText).c_str(), TextOf(bar.coinNum).c_str(),
                TextOf(bar.diamondNum).c_str(), Badge(0).c_str(), Badge(1).c_str(), Badge(2).c_str(), Badge(3).c_str(),
                Badge(4).c_str());
}

// A button of the top bar, once nothing covers it.
std::function<engine::GameObject*()> BarButton(kit::Widget<engine::Button> MainUIButtonNode::*button) {
    return [button] {
        MainUIButtonNode* bar = Bar();
        return bar && !TopPopUp() ? Ready((bar->*button).get()) : nullptr;
    };
}

bool OnChestPage() {
    MainUINode* page = MainPage();
    return Bar() && page->currentPageId == MainUIButtonNode::kChestPage;
}

} // namespace

std::vector<Step> TopBarRoad(const RoadOptions&) {
    return {
        WaitFor(
            "the main page", [] { return Bar() && !TopPopUp(); }, kLook),
        TapOn("MainUIButtonNode", "the level button", BarButton(&MainUIButtonNode::btnLv)).Seen(Report),
        WaitFor(
            "the level explanation", [] { return Bar() && Top<LevelExplainPanel>(); }, kLook),
        Say("the level explanation is open"),
        TapOn("LevelExplainPanel", "the level explanation's close",
              [] {
                  auto* explain = Top<LevelExplainPanel>();
                  return explain ? Ready(explain->closeBtn.get()) : nullptr;
              }),
        TapOn("MainUIButtonNode", "the add-power button", BarButton(&MainUIButtonNode::btnAddPower)),
        WaitFor(
            "the add-power pop-up", [] { return Bar() && Top<AddPowerPanel>(); }, kLook),
        Say([] { return "the add-power pop-up is open: " + TextOf(Top<AddPowerPanel>()->gemCount); }),
        TapOn("AddPowerPanel", "the add-power pop-up's close",
              [] {
                  auto* power = Top<AddPowerPanel>();
                  return power ? Ready(power->closeBtn.get()) : nullptr;
              }),
        TapOn("MainUIButtonNode", "the add-coin button", BarButton(&MainUIButtonNode::btnAddCoin)),
        WaitFor("the chest page", OnChestPage, kLook),
        Say("the add-coin button shows the chest page"),
        When([] { return !Bar()->btnDiamond || !Bar()->btnDiamond->interactable(); },
             {Say("the diamond counter sells nothing on this channel"), Say("the top bar road is done"), End()}),
        TapOn("MainUIButtonNode", "the diamond counter", BarButton(&MainUIButtonNode::btnDiamond)),
        WaitFor("the chest page", OnChestPage, kLook),
        Say("the diamond counter shows the chest page"),
        Say("the top bar road is done"),
    };
}

} // namespace app
