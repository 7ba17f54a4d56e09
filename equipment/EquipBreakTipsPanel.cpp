/*
 * Fills and runs the confirmation dialog for a break-through, and builds its template. Init stores
 * the caller's action and writes the costs and the held amounts into two fixed rows of cells. The
 * action then leaves the dialog in one of two ways: OnOkClick takes it out and runs it, while
 * Close throws it away. The template builder adds the cells in index order, and Init relies on
 * that order to pair them with costs and held items.
 */
#include "equipment/EquipBreakTipsPanel.h"

#include <string>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/tools/ExTools.h"
#include "player/ItemManager.h"
#include "player/ItemTables.h"
#include "player/RewardUnits.h"
#include "player/UserDataManager.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

// The count is written even when the item has no table row, so a missing row costs only the icon.
void EquipBreakItem::Init(const ItemResource& itemResource) {
    if (auto row = ItemManager::GetOneItem(itemResource.itemType)) {
        if (auto* i = icon.get()) i->setSprite(row->Icon());
    } else {
        engine::Log::Error("EquipBreakItem: item " + std::to_string(ItemIds::Id(itemResource.itemType)) +
                           " has no item row; its icon stays empty");
    }
    if (auto* t = num.get()) t->setText(EngineHelper::LongNumberShow(itemResource.num));
}

void EquipBreakTipsPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    info.Message<EquipBreakTipsPanel>("OnOkClick", &EquipBreakTipsPanel::OnOkClick);
}

// The close button is bound to this class's Close, so it also drops the pending action; OK has its
// own handler.
void EquipBreakTipsPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(okBtn.get(), this, &EquipBreakTipsPanel::OnOkClick);
    BindClick(closeBtn.get(), this, &EquipBreakTipsPanel::Close);
}

// Replaces any action left from an earlier opening, so the dialog can be reused without being
// rebuilt.
void EquipBreakTipsPanel::Init(const std::vector<ItemResource>& itemResources, std::function<void()> okAction) {
    okAct = std::move(okAction);
    for (size_t i = 0; i < equipBreakItems.size(); ++i) {
        EquipBreakItem* cell = equipBreakItems[i].get();
        if (!cell) continue;
        // With two costs and three cells, cells 0 and 1 are shown and cell 2 is hidden. Hiding
        // matters on reuse, since a cell could otherwise keep a cost from the previous opening.
        const bool shown = i < itemResources.size();
        cell->gameObject()->SetActive(shown);
        if (shown) cell->Init(itemResources[i]);
    }
    if (itemResources.size() > equipBreakItems.size())
        engine::Log::Warning("EquipBreakTipsPanel: " + std::to_string(itemResources.size()) + " costs for " +
                             std::to_string(equipBreakItems.size()) + " cells; the rest are not shown");
    // The order here decides which held cell shows which item. The loop stops at the shorter of
    // the two lists.
    constexpr ItemType kHeld[] = {ItemType::Coin, ItemType::IntensifyStone, ItemType::BreakthroughStone};
    // Without user data the held amounts are shown as 0.
    auto* user = UserDataManager::instance();
    for (size_t i = 0; i < curItems.size() && i < std::size(kHeld); ++i)
        if (EquipBreakItem* cell = curItems[i].get()) cell->Init({kHeld[i], user ? user->GetItemNum(kHeld[i]) : 0});
}

void EquipBreakTipsPanel::OnOkClick() {
    // Taken first: the action may open another dialog that reuses this one.
    auto act = std::move(okAct);
    // A moved-from std::function is left in an unspecified state, so it is cleared explicitly. A
    // second click then finds no action to run.
    okAct = nullptr;
    if (act) act();
    Vrel::ExTools::ButtonClickSound("button_click_2");
    // Calls the base version directly, because this class's own Close would add the cancel sound
    // to the OK sound.
    BaseUIForm::Close();
}

void EquipBreakTipsPanel::Close() {
    Vrel::ExTools::CloseButtonSound("button_cancle");
    // Dropping the action also releases whatever it captured, instead of holding it until the next
    // Init.
    okAct = nullptr;
    BaseUIForm::Close();
}

// ---- template ----

namespace {

using UiSprite::kWhite;

// Builds one cell and returns its component, so the cost row and the held row share the same look
// and differ only in parent and position.
EquipBreakItem* Cell(UiNode& parent, const std::string& name, engine::Vector2 at) {
    UiNode cell = parent.Child(name);
    cell.Corner(TextAnchor::MiddleCenter, {160, 190}, at).Image(kWhite, {0.22f, 0.25f, 0.32f, 1});
    auto* c = cell.Add<EquipBreakItem>();
    kit::Bind(c->icon, cell.Child("icon").Corner(TextAnchor::UpperCenter, {120, 120}, {0, -10}).Image().NoRaycast());
    kit::Bind(c->num, cell.Child("num").Corner(TextAnchor::LowerCenter, {160, 50}, {0, 8}).Text("", 30).NoRaycast());
    return c;
}

std::shared_ptr<GameObject> BuildEquipBreakTipsPanel() {
    UiNode root, body;
    EquipBreakTipsPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::EquipBreakTipsPanel, root, body, p, 760, 720);
    body.Child(std::string(BaseUIForm::kI18nPrefix) + "装备信息_突破消耗")
        .Corner(TextAnchor::UpperCenter, {600, 70}, {0, -30})
        .Text("", 40);
    // The offsets for i = 0, 1 and 2 come to -200, 0 and 200, which centres three cells of width
    // 160 with gaps of 40. A different kCostCells would need a new formula to stay centred.
    for (int i = 0; i < EquipBreakTipsPanel::kCostCells; ++i)
        p->equipBreakItems.emplace_back(
            Cell(body, "equipBreakItem" + std::to_string(i), {static_cast<float>(-200 + 200 * i), 110}));
    UiNode held = body.Child("curItems");
    held.Corner(TextAnchor::MiddleCenter, {700, 200}, {0, -110}).Image(kWhite, {0, 0, 0, 0.25f});
    // Three cells, to match the three entries of kHeld in Init.
    for (int i = 0; i < 3; ++i)
        p->curItems.emplace_back(Cell(held, "curItem" + std::to_string(i), {static_cast<float>(-200 + 200 * i), 0}));
    UiNode ok = body.Child("okBtn");
    ok.Corner(TextAnchor::LowerCenter, {260, 90}, {0, 30}).Image(kWhite, {0.85f, 0.55f, 0.12f, 1}).Button();
    ok.Child(std::string(BaseUIForm::kI18nPrefix) + "通用文本_按钮_确定").Stretch().Text("", 32).NoRaycast();
    kit::Bind(p->okBtn, ok);
    kit::Bind(p->closeBtn, kit::CloseButton(body));
    // The template is left inactive, so a copy doesn't show before it is opened.
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

void RegisterEquipBreakTipsPanelTemplate() {
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::EquipBreakTipsPanel), BuildEquipBreakTipsPanel);
}
