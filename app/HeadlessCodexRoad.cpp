#include "app/HeadlessCodexRoad.h"

#include <algorithm>
#include <cstdio>

#include "app/HeadlessTaps.h"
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

enum Stage {
    kMainPage,
    kHubSkill,
    kSkillClassOpen,
    kSkillClassPick,
    kSkillCard,
    kDetailLevel2,
    kDetailClose,
    kSkillClose,
    kHubProp,
    kPropKindOpen,
    kPropKindPick,
    kPropClose,
    kHubEquip,
    kEquipTab,
    kEquipCell,
    kEquipSlot,
    kEquipDetailClose,
    kEquipTotal,
    kEquipTotalClose,
    kEquipClose,
    kHubClose,
    kDone
};

// The option the road picks on each filter: the class "melee" and the kind "curses".
constexpr int kClassOption = 1;
constexpr int kKindOption = 2;

template <class P> P* Top() { return dynamic_cast<P*>(taps::TopPopUp()); }

std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->text() : std::string("(no text)"); }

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

} // namespace

bool CodexRoad::done() const { return stage_ >= kDone; }

bool CodexRoad::CanHoldOn(const std::string& panel) {
    for (UIPanelType type :
         {UIPanelType::CardViewSystemPanel, UIPanelType::CardBoxroomPanel, UIPanelType::BoxroomCardShowPanel,
          UIPanelType::CardViewPropPanel, UIPanelType::CardViewEquipPanel})
        if (panel == UIPanelTypeName(type)) return true;
    return false;
}

void CodexRoad::Report(const std::string& where, const std::string& screen) {
    if (seen_ == stage_) return;
    seen_ = stage_;
    std::printf("player: sees %s: %s (frame %d)\n", where.c_str(), screen.c_str(), engine::Time::frameCount());
}

engine::GameObject* CodexRoad::Next(std::string& what, std::string& where) {
    engine::GameObject* target = nullptr;
    std::string screen;
    switch (stage_) {
    case kMainPage:
        where = "the main page";
        what = "the codex button";
        target = MainPageCodexButton(lastButtonAt_);
        screen = "its codex button";
        break;
    case kHubSkill:
    case kHubProp:
    case kHubEquip:
    case kHubClose:
        if (auto* hub = Top<CardViewSystemPanel>()) {
            where = UIPanelTypeName(hub->uiPanelName);
            screen = std::string("the equipment red point ") +
                     (hub->equipCardViewRedPoint && hub->equipCardViewRedPoint->activeSelf() ? "on" : "off");
            if (stage_ == kHubSkill) {
                what = "the skill codex";
                target = Live(hub->btnSkill.get());
            } else if (stage_ == kHubProp) {
                what = "the prop codex";
                target = Live(hub->btnProp.get());
            } else if (stage_ == kHubEquip) {
                what = "the equipment codex";
                target = Live(hub->btnEquip.get());
            } else {
                what = "the close button";
                target = CloseOf(hub);
            }
        }
        break;
    case kSkillClassOpen:
    case kSkillClassPick:
    case kSkillCard:
    case kSkillClose:
        if (auto* codex = Top<CardBoxroomPanel>()) {
            where = UIPanelTypeName(codex->uiPanelName);
            screen = SkillScreen(codex);
            if (stage_ == kSkillClassOpen) {
                what = "the class filter";
                target = DropdownOf(codex->dropdown2);
            } else if (stage_ == kSkillClassPick) {
                target = OptionOf(codex->dropdown2, kClassOption, what);
            } else if (stage_ == kSkillCard) {
                engine::RecyclingScrollList* list = codex->list();
                const std::vector<int> cells = list ? list->visibleIndices() : std::vector<int>{};
                if (!cells.empty() && cells.front() < static_cast<int>(codex->shown().size())) {
                    what = "card " + std::to_string(static_cast<int>(codex->shown()[cells.front()]));
                    target = Live(list->CellAt(cells.front()));
                }
            } else {
                what = "the close button";
                target = CloseOf(codex);
            }
        }
        break;
    case kDetailLevel2:
    case kDetailClose:
        if (auto* detail = Top<BoxroomCardShowPanel>()) {
            where = UIPanelTypeName(detail->uiPanelName);
            const CardItemBoxroom* card = detail->cardItem.get();
            screen = "card " + std::to_string(card ? card->skillType() : 0) + " at level " +
                     (detail->isShowLv1 ? "1" : "2") + (card && card->IsCollected() ? "" : ", not collected");
            if (stage_ == kDetailLevel2) {
                what = "the level-2 toggle";
                target = detail->toggle ? Live(detail->toggle->gameObject()) : nullptr;
            } else {
                what = "the close button";
                target = CloseOf(detail);
            }
        }
        break;
    case kPropKindOpen:
    case kPropKindPick:
    case kPropClose:
        if (auto* codex = Top<CardViewPropPanel>()) {
            where = UIPanelTypeName(codex->uiPanelName);
            screen = PropScreen(codex);
            if (stage_ == kPropKindOpen) {
                what = "the kind filter";
                target = DropdownOf(codex->dropdown2);
            } else if (stage_ == kPropKindPick) {
                target = OptionOf(codex->dropdown2, kKindOption, what);
            } else {
                what = "the close button";
                target = CloseOf(codex);
            }
        }
        break;
    case kEquipTab:
    case kEquipCell:
    case kEquipTotal:
    case kEquipClose:
        if (auto* codex = Top<CardViewEquipPanel>()) {
            where = UIPanelTypeName(codex->uiPanelName);
            screen = EquipScreen(codex);
            if (stage_ == kEquipTab) {
                // The first tab with something to activate, as its red point shows.
                for (size_t t = 0; t < codex->redPoints.size() && !target; ++t)
                    if (codex->redPoints[t] && codex->redPoints[t]->activeSelf() &&
                        t < codex->img_equipQualitys.size()) {
                        what = "quality tab " + std::to_string(t + 1);
                        target = Live(codex->img_equipQualitys[t]->gameObject());
                    }
            } else if (stage_ == kEquipCell) {
                engine::RecyclingScrollList* list = codex->listComponent.get();
                const std::vector<int> cells = list ? list->visibleIndices() : std::vector<int>{};
                if (!cells.empty() && cells.front() < static_cast<int>(codex->showList.size())) {
                    engine::GameObject* cell = list->CellAt(cells.front());
                    engine::Transform* button = cell ? cell->transform()->Find("Button") : nullptr;
                    what = "equipment " + std::to_string(codex->showList[cells.front()]->Id());
                    target = button ? Live(button->gameObject()) : nullptr;
                }
            } else if (stage_ == kEquipTotal) {
                what = "the total button";
                target = Live(codex->btnTotal.get());
            } else {
                what = "the close button";
                target = CloseOf(codex);
            }
        }
        break;
    case kEquipSlot:
    case kEquipDetailClose:
        // The detail panel shows over the codex without joining the pop-up stack.
        if (auto* detail = EquipInfoPanel::instance.get(); detail && taps::Shown(detail->gameObject())) {
            where = UIPanelTypeName(detail->uiPanelName);
            screen = DetailScreen(detail);
            if (stage_ == kEquipSlot) {
                for (size_t i = 0; i < detail->effectItemList.size() && !target; ++i) {
                    auto* row = detail->effectItemList[i].get();
                    if (row && row->gameObject()->activeSelf() && row->dotBtn && row->dotBtn->interactable()) {
                        what = "the dot of slot " + std::to_string(i + 1);
                        target = Live(row->dotBtn->gameObject());
                    }
                }
            } else {
                // Once the activation show has redrawn the row and filled the total.
                const bool settled = std::none_of(detail->effectItemList.begin(), detail->effectItemList.end(),
                                                  [](const auto& r) { return r && r->activeAction; });
                what = "the close button";
                target = settled && detail->btn_Close ? Live(detail->btn_Close.get()) : nullptr;
            }
        }
        break;
    case kEquipTotalClose:
        if (auto* total = Top<CardViewEquipAddEffectPanel>()) {
            where = UIPanelTypeName(total->uiPanelName);
            screen = TotalScreen(total);
            what = "the close button";
            target = CloseOf(total);
        }
        break;
    default: return nullptr;
    }
    if (!target) return nullptr;
    Report(where, screen);
    // A window's last frame shows the held panel after its filter.
    const bool hold = !holdOn_.empty() && where == holdOn_ &&
                      (stage_ == kSkillCard || stage_ == kPropClose || stage_ == kDetailClose || stage_ == kHubSkill ||
                       stage_ == kEquipClose);
    if (hold) return nullptr;
    ++stage_;
    return target;
}

} // namespace app
