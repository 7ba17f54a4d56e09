/*
 * Fills one reward cell and settles it when tapped. An Init overload stores the parent panel, the
 * kind of reward and its payload, and SetItemInfo then picks icon and name from them. OnClick
 * settles the cell on the spot or opens a picker and hands it RemoveAction callbacks, so the cell
 * stays until the picker calls back. Remove and RemoveCurrentSkillCard both report position to the
 * parent before destroying the object, and taken_ closes the cell to whatever arrives later. Awake
 * connects the tap and the GetSkill event, which lets a cell go when its card was gained
 * elsewhere.
 */
#include "run/SettlementItem.h"

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/cards/SkillManager.h"
#include "battle/screens/CardSelectPanel.h"
#include "battle/screens/OpenBoxPanel.h"
#include "battle/screens/PropPanels.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/save/DataCoder.h"
#include "framework/tools/ExTools.h"
#include "player/ItemManager.h"
#include "player/ItemTables.h"
#include "player/ItemType.h"
#include "run/PurifyPanel.h"
#include "ui/framework/BaseUIForm.h"
#include "ui/framework/UIManager.h"

using engine::Ref;

namespace {

// Gives null when there is no UI manager, so callers test the result. A cell whose picker did not
// open is not marked taken and can be tapped again.
template <class T> T* Open(UIPanelType type) {
    UIManager* ui = UIManager::GetInstance();
    return ui ? ui->OpenUIForms<T>(type) : nullptr;
}

void Face(SettlementItem& cell, const std::string& icon, const std::string& nameId) {
    if (engine::Image* i = cell.ItemIcon.get()) i->setSprite(icon);
    Vrel::ExTools::AutoToText(cell.ItemName.get(), nameId);
}

// A name rebuilt on every language change.
void DynamicName(SettlementItem& cell, std::function<std::string()> make) {
    // The closure keeps a Ref to the text and not the cell, so a language change that finds the
    // text gone does nothing.
    const Ref<engine::Text> target = cell.ItemName;
    Vrel::ExTools::ToDynamicText(cell.ItemName.get(), [target, make = std::move(make)] {
        if (engine::Text* t = target.get()) t->setText(make());
    });
}

} // namespace

void SettlementItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("settlementItemType", settlementItemType);
    v("num", num);
    v("itemType", itemType);
}

void SettlementItem::Awake() {
    // The handlers hold a Ref and look the cell up on each call, because a tap or event may arrive
    // when the cell no longer exists.
    Ref<SettlementItem> self(this);
    OnButtonClick(gameObject(), [self] {
        if (SettlementItem* c = self.get()) c->OnClick();
    });
    Vrel::VrelExtend::AddEventListener(this, "GetSkill", [self](Vrel::GameEvent& e) {
        SettlementItem* c = self.get();
        const SkillType* gained = e.Arg<SkillType>(0);
        if (c && gained) c->RemoveCurrentSkillCard(*gained);
    });
}

void SettlementItem::Init(OpenBoxPanel* _parent, int _num, int _itemType) {
    parent = Ref<OpenBoxPanel>(_parent);
    settlementItemType = SettlementItemType::Object;
    num = _num;
    itemType = _itemType;
    SetItemInfo();
}

// The length of props decides both the face and the tap: one entry shows and offers that prop,
// several show the choice face and open the selection.
void SettlementItem::Init(OpenBoxPanel* _parent, SettlementItemType type, const std::vector<PropType>& props) {
    parent = Ref<OpenBoxPanel>(_parent);
    settlementItemType = type;
    num = 1;
    propTypes = props;
    SetItemInfo();
}

void SettlementItem::Init(OpenBoxPanel* _parent, const std::vector<SkillType>& skills, SettlementItemType type) {
    parent = Ref<OpenBoxPanel>(_parent);
    settlementItemType = type;
    num = 1;
    skillTypes = skills;
    SetItemInfo();
}

void SettlementItem::SetItemInfo() {
    switch (settlementItemType) {
    case SettlementItemType::Object: {
        const auto row = ItemManager::GetOneItem(itemType);
        if (engine::Image* i = ItemIcon.get()) i->setSprite(row ? row->Icon() : nullptr);
        const int count = num;
        const std::string nameId = row ? row->name : std::string();
        // Count and name id are captured by value, so the text does not follow later changes to
        // num. With num 30 the label reads "30 " plus the translated name; without a table row it
        // is just "30".
        DynamicName(*this, [count, nameId] {
            return nameId.empty() ? std::to_string(count)
                                  : std::to_string(count) + " " + Vrel::VrelExtend::ToText(nameId);
        });
        break;
    }
    case SettlementItemType::Prop:
        if (propTypes.size() == 1) {
            const auto row = PropManager::GetPropInfo(propTypes.front());
            if (engine::Image* i = ItemIcon.get()) i->setSprite(row ? row->Icon() : std::string());
            const std::string nameId = row ? row->Name() : std::string();
            DynamicName(*this, [nameId] { return Vrel::VrelExtend::ToText(nameId); });
        } else {
            Face(*this, kPropChoiceIcon, "UI_event_reward_5");
        }
        break;
    case SettlementItemType::Skill:
        if (skillTypes.size() == 1) {
            const auto row = SkillManager::GetSkillInfo(skillTypes.front());
            if (engine::Image* i = ItemIcon.get()) i->setSprite(row ? row->Icon() : std::string());
            // The closure shares ownership of the row, so NextName() can be asked again at each
            // rebuild, long after this function has returned.
            const std::shared_ptr<const SkillTableInfo> held = row;
            DynamicName(*this, [held] { return held ? Vrel::VrelExtend::ToText(held->NextName()) : std::string(); });
        } else {
            Face(*this, kSkillChoiceIcon, "UI_event_reward_3");
        }
        break;
    case SettlementItemType::RemoveCurse: Face(*this, kRemoveCurseIcon, "UI_event_reward_9"); break;
    case SettlementItemType::AllSkillChooseOne: Face(*this, kAnyCardIcon, "选择任意卡牌_标题"); break;
    default: break;
    }
}

// Wraps Remove for a picker to call later. The Ref covers a cell destroyed in the meantime, and
// taken_ covers a second call.
std::function<void()> SettlementItem::RemoveAction() {
    Ref<SettlementItem> self(this);
    return [self] {
        if (SettlementItem* c = self.get()) c->Remove();
    };
}

void SettlementItem::Remove() {
    if (taken_) return;
    // The panel counts this cell among its own while it decides.
    if (OpenBoxPanel* p = parent.get()) {
        // The position is reported first, so the check that follows already knows this reward is
        // gone.
        p->CellTaken(position);
        p->CheckIsNull();
    }
    taken_ = true;
    engine::Object::Destroy(gameObject());
}

void SettlementItem::OnClick() {
    if (taken_) return;
    Vrel::ExTools::ButtonClickSound("button_click_2");
    switch (settlementItemType) {
    case SettlementItemType::Object: {
        // Copied before Remove destroys the cell, so the payout below reads nothing from it.
        const int count = num;
        const bool medals =
            itemType == static_cast<int>(ItemType::Medal) || itemType == static_cast<int>(ItemType::DroppedMedal);
        // The cell's going (and, for the last one, the room's end) lands with its medals.
        Vrel::DataCoder::Group together;
        // Removing first sets taken_, so the medals are added with the cell already closed to
        // another tap.
        Remove();
        if (medals)
            if (BattleDataManager* run = BattleDataManager::instance.get()) run->AddUserMedal(count, true);
        break;
    }
    case SettlementItemType::Prop:
        if (propTypes.empty()) return;
        if (propTypes.size() == 1) {
            if (auto* panel = Open<PropInfoPanel>(UIPanelType::PropInfoPanel))
                panel->Init(PropPanelType::Get, propTypes.front(), RemoveAction());
        } else if (auto* panel = Open<PropSelectPanel>(UIPanelType::PropSelectPanel)) {
            // Taking and skipping get the same action: whichever the picker runs, the cell goes,
            // and if both run the second stops at taken_.
            panel->Init(propTypes, RemoveAction(), RemoveAction());
        }
        break;
    case SettlementItemType::Skill:
        if (skillTypes.empty()) return;
        if (auto* panel = Open<CardSelectPanel>(UIPanelType::CardSelectPanel))
            panel->Init(skillTypes.size() == 1 ? SelectPanelType::GiveOne : SelectPanelType::Common, skillTypes,
                        RemoveAction(), RemoveAction(), 1);
        break;
    case SettlementItemType::RemoveCurse:
        // With no curse to lift there is nothing to pick, so the player gets a tip and the cell
        // goes at once instead of holding up the panel.
        if (CardManager::GetCharacterProp(PropProperty::Curse).empty()) {
            if (UIManager* ui = UIManager::GetInstance())
                ui->ShowTip(Vrel::VrelExtend::ToText(kRemoveCurseTip), 1, 300);
            Remove();
            return;
        }
        if (auto* panel = Open<PurifyPanel>(UIPanelType::PurifyPanel))
            panel->Init(RemoveAction());
        else
            engine::Log::Error("SettlementItem: the purify panel (" +
                               std::to_string(static_cast<int>(UIPanelType::PurifyPanel)) +
                               ") is not available; the curse removal stays");
        break;
    case SettlementItemType::AllSkillChooseOne:
        if (skillTypes.empty()) return;
        if (auto* panel = Open<CardSelectPanel>(UIPanelType::CardSelectPanel))
            panel->Init(SelectPanelType::Common, skillTypes, RemoveAction(), RemoveAction(), 0);
        break;
    default: break;
    }
}

// Runs for every GetSkill event, whichever screen granted the card. Only a cell offering exactly
// that one card reacts: a cell holding {A} goes when A is gained, while one holding {A, B} waits
// for its own picker.
void SettlementItem::RemoveCurrentSkillCard(SkillType gained) {
    if (taken_ || skillTypes.size() != 1 || skillTypes.front() != gained) return;
    OpenBoxPanel* p = parent.get();
    if (p) p->CellTaken(position);
    // This cell is still in the count, so 1 means it is the last and the panel closes; with 3 the
    // panel just rechecks itself. taken_ is set before ClosePanel so that anything the closing
    // calls back into this cell stops at the guard.
    if (p && p->CellCount() < 2) {
        taken_ = true;
        p->ClosePanel();
    } else {
        if (p) p->CheckIsNull();
        taken_ = true;
    }
    engine::Object::Destroy(gameObject());
}
