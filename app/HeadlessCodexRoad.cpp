// From the main page through the codices: the codex button, the skill codex with a class filter, a
// card's detail at level 2, closed again, then the prop codex with the curse filter, closed, then
// the equipment codex: the tab with a slot to activate, an item's detail where that slot is
// activated, the total pop-up, and the hub closed. Each step waits until its screen shows; what a
// screen shows (its count line and list) is printed once as the road reaches it.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/HeadlessTaps.h"
#include "app/Roads.h"
#include "battle/screens/CardCodexPanels.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingScrollList.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "equipment/CardViewEquipPanel.h"
#include "equipment/EquipData.h"
#include "equipment/EquipInfoPanel.h"
#include "ui/framework/UIPanelType.h"
#include "ui/mainscene/BtnLayer.h"
#include "ui/mainscene/MainUINode.h"

namespace app {
namespace {

using taps::TextOf;
using taps::Top;

// The option the road picks on each filter: the class "melee" and the kind "curses".
constexpr int kClassOption = 1;
constexpr int kKindOption = 2;

engine::GameObject* Live(engine::GameObject* go) { return taps::Tappable(go) && taps::TakesTaps(go) ? go : nullptr; }

engine::GameObject* CloseOf(BaseUIForm* panel) {
    engine::Transform* t = panel ? panel->transform()->FindDeep("BtnClose") : nullptr;
    return t ? Live(t->gameObject()) : nullptr;
}

engine::GameObject* DropdownOf(const engine::Ref<engine::Dropdown>& d) {
    return d && !d->isExpanded() ? Live(d->gameObject()) : nullptr;
}

// An option of an open dropdown's list.
engine::GameObject* OptionOf(const engine::Ref<engine::Dropdown>& d, int option, std::string& what) {
    engine::GameObject* list = d ? d->list() : nullptr;
    if (!list || option >= list->transform()->childCount()) return nullptr;
    engine::GameObject* item = list->transform()->GetChild(option)->gameObject();
    what = "the option \"" + (option < static_cast<int>(d->options.size()) ? d->options[option].text : "") + "\"";
    return Live(item);
}

// The codex button of the main page, once the page slide has brought it to rest on the screen.
engine::GameObject* MainPageCodexButton(engine::Vector3& last) {
    MainUINode* page = MainUINode::instance.get();
    if (!page || !taps::Shown(page->gameObject()) || taps::TopPopUp()) return nullptr;
    auto* layer = engine::GameObject::FindObjectOfType<BtnLayer>();
    engine::Transform* button = layer ? layer->transform()->FindDeep("cardViewBtn") : nullptr;
    if (!button) return nullptr;
    const engine::Vector3 at = button->position();
    const bool resting = at.x == last.x && at.y == last.y;
    last = at;
    if (!resting || at.x < 0 || at.y < 0 || at.x > static_cast<float>(engine::Screen::width()) ||
        at.y > static_cast<float>(engine::Screen::height()))
        return nullptr;
    return Live(button->gameObject());
}

std::string SkillScreen(CardBoxroomPanel* p) {
    return TextOf(p->textCollectedCount) + ", " + std::to_string(p->shown().size()) + " cards listed";
}

std::string PropScreen(CardViewPropPanel* p) {
    return TextOf(p->txt_collectNum) + ", " + std::to_string(p->scrollPropTypes.size()) + " props listed";
}

// The equipment codex: the tab shown, its count line, the list and the tabs with a red point.
std::string EquipScreen(CardViewEquipPanel* p) {
    std::string reds;
    for (size_t t = 0; t < p->redPoints.size(); ++t)
        if (p->redPoints[t] && p->redPoints[t]->activeSelf()) reds += (reds.empty() ? "" : ",") + std::to_string(t + 1);
    return "quality " + std::to_string(p->showEquipQualityType) + ", " + TextOf(p->textCollectedCount) + ", " +
           std::to_string(p->showList.size()) + " items listed, red points on " + (reds.empty() ? "none" : reds);
}

// The detail panel's bonus view: the item, each slot's state and the total block's lines.
std::string DetailScreen(EquipInfoPanel* p) {
    std::string slots;
    for (const auto& row : p->effectItemList)
        if (row && row->gameObject()->activeSelf())
            slots += (slots.empty() ? "" : " ") + std::to_string(row->data.attributeState);
    std::string total;
    if (auto* block = p->totalEffect.get())
        for (const auto& t : block->effectTxtList)
            if (t && t->gameObject()->activeSelf()) total += (total.empty() ? "" : ", ") + t->text();
    return "equipment " + std::to_string(p->equipData ? p->equipData->Id() : 0) + ", slot states " + slots +
           ", total " + (total.empty() ? "none" : total);
}

std::string TotalScreen(CardViewEquipAddEffectPanel* p) {
    std::string out;
    for (const auto& t : p->skillAttributeText) out += (out.empty() ? "" : " ") + TextOf(t);
    return out;
}

// A tap on a panel of the codex: `find` answers the target on the panel P on top (or the panel
// `panel` finds), `screen` what it shows, told once as the tap is found. The road holds there when
// the held panel is P and the tap is one the road may stop before.
template <class P> Step CodexTap(
    const std::string& what, std::function<engine::GameObject*(P&, Tap&)> find, std::function<std::string(P*)> screen,
    const std::string& holdOn, bool mayHold, std::function<P*()> panel = [] { return Top<P>(); }) {
    auto shown = std::make_shared<std::string>();
    return TapOn("the codex", what,
                 [=](Tap& tap) -> engine::GameObject* {
                     P* p = panel();
                     if (!p) return nullptr;
                     tap.where = UIPanelTypeName(p->uiPanelName);
                     engine::GameObject* target = find(*p, tap);
                     if (!target) return nullptr;
                     *shown = tap.where + ": " + screen(p);
                     // A window's last frame shows the held panel after its filter.
                     tap.hold = mayHold && !holdOn.empty() && tap.where == holdOn;
                     return target;
                 })
        .Seen([shown] { return "sees " + *shown; });
}

std::string HubScreen(CardViewSystemPanel* hub) {
    return std::string("the equipment red point ") +
           (hub->equipCardViewRedPoint && hub->equipCardViewRedPoint->activeSelf() ? "on" : "off");
}

std::string DetailCardScreen(BoxroomCardShowPanel* detail) {
    const CardItemBoxroom* card = detail->cardItem.get();
    return "card " + std::to_string(card ? card->skillType() : 0) + " at level " + (detail->isShowLv1 ? "1" : "2") +
           (card && card->IsCollected() ? "" : ", not collected");
}

Step HubTap(const std::string& what, std::function<engine::GameObject*(CardViewSystemPanel&)> button,
            const std::string& holdOn, bool mayHold) {
    return CodexTap<CardViewSystemPanel>(
        what, [button](CardViewSystemPanel& hub, Tap&) { return button(hub); }, HubScreen, holdOn, mayHold);
}

// A button of the hub.
std::function<engine::GameObject*(CardViewSystemPanel&)>
HubButton(kit::Widget<engine::GameObject> CardViewSystemPanel::*button) {
    return [button](CardViewSystemPanel& hub) { return Live((hub.*button).get()); };
}

EquipInfoPanel* ShownDetail() {
    // The detail panel shows over the codex without joining the pop-up stack.
    EquipInfoPanel* detail = EquipInfoPanel::instance.get();
    return detail && taps::Shown(detail->gameObject()) ? detail : nullptr;
}

} // namespace

std::vector<Step> CodexRoad(const RoadOptions& options) {
    const std::string& hold = options.codexHold;
    auto lastButtonAt = std::make_shared<engine::Vector3>(-1, -1, -1);
    return {
        TapOn("the main page", "the codex button", [lastButtonAt] { return MainPageCodexButton(*lastButtonAt); })

            .Seen([] { return std::string("sees the main page: its codex button"); }),
        HubTap("the skill codex", HubButton(&CardViewSystemPanel::btnSkill), hold, true),
        CodexTap<CardBoxroomPanel>(
            "the class filter", [](CardBoxroomPanel& p, Tap&) { return DropdownOf(p.dropdown2); }, SkillScreen, hold,
            false),
        CodexTap<CardBoxroomPanel>(
            "an option", [](CardBoxroomPanel& p, Tap& tap) { return OptionOf(p.dropdown2, kClassOption, tap.what); },
            SkillScreen, hold, false),
        CodexTap<CardBoxroomPanel>(
            "a card",
            [](CardBoxroomPanel& p, Tap& tap) -> engine::GameObject* {
                engine::RecyclingScrollList* list = p.list();
                const std::vector<int> cells = list ? list->visibleIndices() : std::vector<int>{};
                if (cells.empty() || cells.front() >= static_cast<int>(p.shown().size())) return nullptr;
                tap.what = "card " + std::to_string(static_cast<int>(p.shown()[cells.front()]));
                return Live(list->CellAt(cells.front()));
            },
            SkillScreen, hold, true),
        CodexTap<BoxroomCardShowPanel>(
            "the level-2 toggle",
            [](BoxroomCardShowPanel& p, Tap&) { return p.toggle ? Live(p.toggle->gameObject()) : nullptr; },
            DetailCardScreen, hold, false),
        CodexTap<BoxroomCardShowPanel>(
            "the close button", [](BoxroomCardShowPanel& p, Tap&) { return CloseOf(&p); }, DetailCardScreen, hold,
            true),
        CodexTap<CardBoxroomPanel>(
            "the close button", [](CardBoxroomPanel& p, Tap&) { return CloseOf(&p); }, SkillScreen, hold, false),
        HubTap("the prop codex", HubButton(&CardViewSystemPanel::btnProp), hold, false),
        CodexTap<CardViewPropPanel>(
            "the kind filter", [](CardViewPropPanel& p, Tap&) { return DropdownOf(p.dropdown2); }, PropScreen, hold,
            false),
        CodexTap<CardViewPropPanel>(
            "an option", [](CardViewPropPanel& p, Tap& tap) { return OptionOf(p.dropdown2, kKindOption, tap.what); },
            PropScreen, hold, false),
        CodexTap<CardViewPropPanel>(
            "the close button", [](CardViewPropPanel& p, Tap&) { return CloseOf(&p); }, PropScreen, hold, true),
        HubTap("the equipment codex", HubButton(&CardViewSystemPanel::btnEquip), hold, false),
        CodexTap<CardViewEquipPanel>(
            "a quality tab",
            [](CardViewEquipPanel& p, Tap& tap) -> engine::GameObject* {
                // The first tab with something to activate, as its red point shows.
                for (size_t t = 0; t < p.redPoints.size(); ++t)
                    if (p.redPoints[t] && p.redPoints[t]->activeSelf() && t < p.img_equipQualitys.size()) {
                        tap.what = "quality tab " + std::to_string(t + 1);
                        return Live(p.img_equipQualitys[t]->gameObject());
                    }
                return nullptr;
            },
            EquipScreen, hold, false),
        CodexTap<CardViewEquipPanel>(
            "an item",
            [](CardViewEquipPanel& p, Tap& tap) -> engine::GameObject* {
                engine::RecyclingScrollList* list = p.listComponent.get();
                const std::vector<int> cells = list ? list->visibleIndices() : std::vector<int>{};
                if (cells.empty() || cells.front() >= static_cast<int>(p.showList.size())) return nullptr;
                engine::GameObject* cell = list->CellAt(cells.front());
                engine::Transform* button = cell ? cell->transform()->Find("Button") : nullptr;
                tap.what = "equipment " + std::to_string(p.showList[cells.front()]->Id());
                return button ? Live(button->gameObject()) : nullptr;
            },
            EquipScreen, hold, false),
        CodexTap<EquipInfoPanel>(
            "a slot's dot",
            [](EquipInfoPanel& p, Tap& tap) -> engine::GameObject* {
                for (size_t i = 0; i < p.effectItemList.size(); ++i) {
                    auto* row = p.effectItemList[i].get();
                    if (row && row->gameObject()->activeSelf() && row->dotBtn && row->dotBtn->interactable()) {
                        tap.what = "the dot of slot " + std::to_string(i + 1);
                        return Live(row->dotBtn->gameObject());
                    }
                }
                return nullptr;
            },
            DetailScreen, hold, false, ShownDetail),
        CodexTap<EquipInfoPanel>(
            "the close button",
            [](EquipInfoPanel& p, Tap&) -> engine::GameObject* {
                // Once the activation show has redrawn the row and filled the total.
                const bool settled = std::none_of(p.effectItemList.begin(), p.effectItemList.end(),
                                                  [](const auto& r) { return r && r->activeAction; });
                return settled && p.btn_Close ? Live(p.btn_Close.get()) : nullptr;
            },
            DetailScreen, hold, false, ShownDetail),
        CodexTap<CardViewEquipPanel>(
            "the total button", [](CardViewEquipPanel& p, Tap&) { return Live(p.btnTotal.get()); }, EquipScreen, hold,
            false),
        CodexTap<CardViewEquipAddEffectPanel>(
            "the close button", [](CardViewEquipAddEffectPanel& p, Tap&) { return CloseOf(&p); }, TotalScreen, hold,
            false),
        CodexTap<CardViewEquipPanel>(
            "the close button", [](CardViewEquipPanel& p, Tap&) { return CloseOf(&p); }, EquipScreen, hold, true),
        HubTap(
            "the close button", [](CardViewSystemPanel& hub) { return CloseOf(&hub); }, hold, false),
        Say("the codex road is done"),
    };
}

bool CodexCanHoldOn(const std::string& panel) {
    for (UIPanelType type :
         {UIPanelType::CardViewSystemPanel, UIPanelType::CardBoxroomPanel, UIPanelType::BoxroomCardShowPanel,
          UIPanelType::CardViewPropPanel, UIPanelType::CardViewEquipPanel})
        if (panel == UIPanelTypeName(type)) return true;
    return false;
}

} // namespace app
