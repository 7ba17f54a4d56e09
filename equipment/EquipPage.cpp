/*
 * Builds the equipment tab from pooled dividers, grids and slots, and gives a slot its pooled item
 * cell only while the slot lies near the visible window. Items come from EquipManager into
 * dataSuitDic, grouped by professionSuit; the filter narrows them into selectDataSuitDic, and
 * ResetEquip turns that into sections on screen. The dropdowns rebuild at once, while equipment
 * change events only raise a flag that LateUpdate consumes. Each rebuild empties the page first
 * and raises buildGeneration_, which delayed slot creation checks. EnterEquipPage prepares the
 * groups and filter options but draws nothing, so ResetEquip has to follow it.
 */
#include "equipment/EquipPage.h"

#include <algorithm>
#include <cmath>

#include "battle/skills/ObjectPool.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipData.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/tools/ExTools.h"
#include "heroes/ProfessionManager.h"
#include "heroes/RolePanelChange.h"
#include "run/CutlinePanel.h"
#include "ui/framework/EngineHelper.h"

using engine::GameObject;
using engine::Ref;
using Vrel::ExTools;
using Vrel::VrelExtend;

namespace {

// Logs and returns null when the pool or the object is missing, so callers test the result. The
// scale is set after parenting, so a reused object does not carry over an older one.
GameObject* FromPool(const char* name, engine::Transform* parent) {
    ObjectPool* pool = ObjectPool::GetInstance();
    GameObject* go = pool ? pool->GetObj(name) : nullptr;
    if (!go) {
        engine::Log::Error(std::string("EquipPage: no \"") + name + "\" in the pool");
        return nullptr;
    }
    EngineHelper::MyUISetParent(go, parent);
    go->transform()->setLocalScale({1, 1, 1});
    return go;
}

} // namespace

// ---- EquipCheckItem ----

void EquipCheckItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("canShow", canShow);
}

void EquipCheckItem::Awake() {
    if (!rectTransform) rectTransform = Ref<engine::RectTransform>(gameObject()->GetComponent<engine::RectTransform>());
}

// The unforced pass of each frame: it fetches or gives back the cell as the slot scrolls, but does
// not fill again a cell that is already there.
void EquipCheckItem::LateUpdate() { RefreshItemShow(false); }

// A positive delay keeps canShow false, so LateUpdate shows nothing until the callback runs. The
// callback is scheduled for a zero delay too; its forced refresh fills the cell with the new data
// even if LateUpdate or an earlier use already put one there.
void EquipCheckItem::Init(const std::shared_ptr<EquipData>& equipData, float delayTime) {
    data = equipData;
    canShow = delayTime <= 0;
    Ref<EquipCheckItem> self(this);
    VrelExtend::DelayCall(
        this, std::max(delayTime, 0.0f),
        [self] {
            if (auto* s = self.get()) {
                s->canShow = true;
                s->RefreshItemShow(true);
            }
        },
        false);
}

void EquipCheckItem::RefreshItemShow(bool force) {
    if (!canShow) return;
    auto* page = GetComponentInParent<EquipPage>();
    RolePanelChange* manager = page ? page->manager.get() : nullptr;
    // The window is marked by two transforms in each list: top and bottom edge, then left and
    // right. Until all four exist the slot stays as it is, with or without a cell.
    if (!manager || manager->checkItemTopList.size() < 2 || manager->checkItemBottomList.size() < 2) return;
    auto* upper = manager->checkItemTopList[0].get();
    auto* lower = manager->checkItemTopList[1].get();
    auto* left = manager->checkItemBottomList[0].get();
    auto* right = manager->checkItemBottomList[1].get();
    if (!upper || !lower || !left || !right) return;
    const auto pos = transform()->position();
    const auto size = rectTransform ? rectTransform->size() : engine::Vector2{0, 0};
    // The window is widened by one slot size on every side, so cells appear before they scroll in.
    // With edges at y 500 and -500 and a slot 118 high, a slot at 610 keeps its cell (the limit is
    // 618) and one at 620 releases it.
    const bool visible = lower->position().y - size.y <= pos.y && pos.y <= upper->position().y + size.y &&
                         left->position().x - size.x <= pos.x && pos.x <= right->position().x + size.x;
    if (!visible) {
        Release();
        return;
    }
    if (!equipItem) {
        GameObject* go = FromPool(EquipItem::kPoolName, transform());
        auto* cell = go ? go->GetComponent<EquipItem>() : nullptr;
        // An object without an EquipItem goes straight back, since equipItem would not track it
        // and Release could not return it later.
        if (!cell) {
            if (go) ObjectPool::Recycle(go);
            return;
        }
        go->transform()->setLocalPosition({0, 0, 0});
        equipItem = Ref<EquipItem>(cell);
        // A cell fresh from the pool does not hold this slot's item yet, so it is filled even on
        // an unforced pass.
        force = true;
    }
    if (force) equipItem->Init(data, false, true, false, false, false, true);
}

// Clearing the reference makes the next visible pass fetch a new cell, and turns a second call
// into a no-op. Empty relies on that, because it reaches recorded slots twice.
void EquipCheckItem::Release() {
    if (auto* cell = equipItem.get()) ObjectPool::Recycle(cell->gameObject());
    equipItem = {};
}

// ---- EquipPage ----

void EquipPage::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("spriteBg", spriteBg);
    v("isFirstLook", isFirstLook);
    v("selectFilterIdx", selectFilterIdx);
    v("isEquipItemChange", isEquipItemChange);
}

void EquipPage::Awake() {
    packageSortType = PackageSortType::ByPart;
    Ref<EquipPage> self(this);
    // Only a flag is set here, so several changes within one frame cost a single rebuild in
    // LateUpdate.
    VrelExtend::AddEventListener(this, EquipManager::kChangeEvent, [self](Vrel::GameEvent&) {
        if (auto* p = self.get()) p->isEquipItemChange = true;
    });
    BindControls();
}

void EquipPage::BindControls() {
    // The bound mark is set only once both dropdowns exist, so a call that comes too early can be
    // repeated later. Binding twice would run each handler twice per choice.
    if (controlsBound_ || !dropdown || !equipFilter) return;
    controlsBound_ = true;
    Ref<EquipPage> self(this);
    dropdown->onValueChanged.AddListener([self](int i) {
        if (auto* p = self.get()) p->OnClick_Change(i);
    });
    equipFilter->onValueChanged.AddListener([self](int i) {
        if (auto* p = self.get()) p->OnClickFilter_Change(i);
    });
}

void EquipPage::LateUpdate() {
    if (!isEquipItemChange) return;
    // Order matters from here: the groups are read first, the filter index is then checked against
    // them, and only then are the sections built and the scroll moved.
    isEquipItemChange = false;
    RefreshDataSuitDic();
    RefreshSelectDataSuitDic(selectFilterIdx);
    ResetEquip();
    if (auto* m = manager.get()) m->MoveToStart();
}

int32_t EquipPage::Profession() const {
    auto* m = manager.get();
    auto* job = m ? m->jobPage.get() : nullptr;
    return job ? job->selectJob() : 0;
}

// The hundreds digit picks the class look: 203 / 100 is 2, giving the ranged key, colour 0C571B
// and background 1. The table holds only 1xx to 3xx, so the default case serves 3xx. On false,
// look is left untouched.
bool EquipPage::HeaderOf(int32_t profession, HeaderLook& look) {
    static const std::map<int32_t, const char*> kNames{
        {101, "装备信息_提示_剑魂"},   {102, "装备信息_提示_圣骑"},   {103, "装备信息_提示_刺客"},
        {201, "装备信息_提示_猎魔者"}, {202, "装备信息_提示_爆破师"}, {203, "装备信息_提示_狩猎者"},
        {301, "装备信息_提示_召唤师"}, {302, "装备信息_提示_工程师"}, {303, "装备信息_提示_魔法师"},
    };
    auto it = kNames.find(profession);
    if (it == kNames.end()) return false;
    look.nameKey = it->second;
    switch (profession / 100) {
    case 1: look = {look.nameKey, "装备信息_提示_近战职业", "6D162B", 0}; break;
    case 2: look = {look.nameKey, "装备信息_提示_远程职业", "0C571B", 1}; break;
    default: look = {look.nameKey, "装备信息_提示_法系职业", "5C1463", 2}; break;
    }
    return true;
}

// The map sorts the suits by key, and the filter options and RefreshSelectDataSuitDic both count
// on that order. Inside a suit the manager's sort order is kept; items without a static row are
// left out.
EquipPage::SuitDic EquipPage::GetDataSuitDic() const {
    SuitDic groups;
    for (const auto& item : EquipManager::GetEquipPackageInfo(Profession(), packageSortType, false, SortType::Normal)) {
        auto row = item ? item->StaticInfo() : nullptr;
        if (row) groups[row->professionSuit].push_back(item);
    }
    return groups;
}

void EquipPage::RefreshDataSuitDic() { dataSuitDic = GetDataSuitDic(); }

void EquipPage::RefreshSelectDataSuitDic(int index) {
    // A filter left pointing past the groups (an equipment change removed one) goes back to all.
    if (index < 0 || static_cast<size_t>(index) > dataSuitDic.size()) index = 0;
    selectFilterIdx = index;
    // Set without notifying, as the listener would otherwise enter OnClickFilter_Change and
    // rebuild the page a second time.
    if (auto* f = equipFilter.get(); f && f->value() != index) f->SetValueWithoutNotify(index);
    if (index == 0) {
        selectDataSuitDic = dataSuitDic;
        return;
    }
    // Option 0 is "all", so option n is group n - 1. With suits 2, 5 and 7, index 2 selects suit
    // 5, while index 4 was already turned into 0 above. An empty dictionary also ends at 0, so
    // begin() here is a real entry.
    auto it = std::next(dataSuitDic.begin(), index - 1);
    selectDataSuitDic = {{it->first, it->second}};
}

void EquipPage::EnterEquipPage() {
    RefreshDataSuitDic();
    if (auto* f = equipFilter.get()) {
        f->ClearOptions();
        std::vector<std::string> options{VrelExtend::ToText("装备信息_筛选_全部装备")};
        // Options follow the map order after the "all" entry, which keeps option i + 1 matched to
        // the i-th group.
        for (const auto& [key, items] : dataSuitDic)
            options.push_back(VrelExtend::ToText("equip_attribute_type_" + std::to_string(key)));
        f->AddOptions(options);
        f->SetValueWithoutNotify(0);
        f->RefreshShownValue();
    }
    selectFilterIdx = 0;
    selectDataSuitDic = dataSuitDic;
}

void EquipPage::ResetEquip() {
    const int32_t profession = Profession();
    HeaderLook look;
    const bool known = HeaderOf(profession, look);
    // An unknown profession keeps the background and outline of the last known one, but its header
    // text becomes empty.
    if (known) {
        lastBackground_ = look.background;
        lastOutline_ = look.outline;
    }
    if (auto row = ProfessionManager::GetOneTableData(profession); row && icon && !row->icon.empty())
        icon->setSprite("UI/Profession/" + row->icon);
    if (auto* b = bg.get(); b && static_cast<size_t>(lastBackground_) < spriteBg.size())
        b->setSprite(spriteBg[lastBackground_]);
    if (auto* t = text.get()) {
        if (auto* outline = t->gameObject()->GetComponent<engine::Outline>(); outline && !lastOutline_.empty())
            if (auto c = engine::Color::ParseHtml(lastOutline_)) outline->effectColor = *c;
        Ref<engine::Text> target(t);
        const std::string nameKey = known ? look.nameKey : "", classKey = known ? look.classKey : "";
        // The keys are captured by value and the text through a Ref, so the callback depends
        // neither on the local look nor on the widget still existing.
        ExTools::ToDynamicText(t, [target, nameKey, classKey] {
            if (auto* x = target.get())
                x->setText(nameKey.empty()
                               ? ""
                               : "<size=23>" + VrelExtend::ToText(nameKey) + "</size> " + VrelExtend::ToText(classKey));
        });
    }
    if (auto* d = dropdown.get()) {
        d->ClearOptions();
        d->AddOptions({VrelExtend::ToText("装备信息_排序_部位"), VrelExtend::ToText("装备信息_排序_品质"),
                       VrelExtend::ToText("装备信息_排序_等级")});
        // The options were just replaced, so the selection is set again: option 0 on the first
        // build, later the current sort type, whose number doubles as the option index just as in
        // OnClick_Change.
        if (!sortCaptionSet_) {
            d->SetValueWithoutNotify(0);
            sortCaptionSet_ = true;
        } else {
            d->SetValueWithoutNotify(static_cast<int>(packageSortType));
        }
        d->RefreshShownValue();
    }
    // Both create steps append to the lists, so the old content has to go first. The library comes
    // last: it sits below the suits, and it clears isFirstLook, which the suit sections still
    // read.
    Empty();
    CreateCurrentEquip();
    CreateEquipLibrary();
}

// Works from the inside out: cells leave their slots, slots leave their grids, then the grids go
// back. In another order pooled objects would still hold children. The recorded slots are only
// released here, because they are recycled once as children of their grids.
void EquipPage::Empty() {
    ++buildGeneration_;
    for (auto& slot : professionEquipList)
        if (auto* go = slot.get())
            if (auto* s = go->GetComponent<EquipCheckItem>()) s->Release();
    for (auto& parent : itemParentList) {
        auto* go = parent.get();
        if (!go) continue;
        // Counts down so that a recycled child leaving the grid does not shift the indices still
        // to be visited.
        for (int i = go->transform()->childCount() - 1; i >= 0; --i) {
            auto* slot = go->transform()->GetChild(i)->gameObject();
            if (auto* s = slot->GetComponent<EquipCheckItem>()) s->Release();
            ObjectPool::Recycle(slot);
        }
        ObjectPool::Recycle(go);
    }
    for (auto& line : lineList)
        if (auto* go = line.get()) ObjectPool::Recycle(go);
    lineList.clear();
    itemParentList.clear();
    professionEquipList.clear();
}

GameObject* EquipPage::AddSection(int type, const std::string& titleKey, const EquipDataList& items, bool recordSlots) {
    auto* parent = equipParent.get();
    if (!parent) return nullptr;
    if (GameObject* line = FromPool(kLinePool, parent)) {
        if (auto* row = line->GetComponent<CutOffLineItem>()) row->Init(type, titleKey);
        lineList.emplace_back(line);
    }
    GameObject* grid = FromPool(kGridPool, parent);
    if (!grid) return nullptr;
    itemParentList.emplace_back(grid);
    float h = 0, s = 0;
    if (auto* g = grid->GetComponent<engine::GridLayoutGroup>()) {
        h = g->cellSize().y;
        s = g->spacing().y;
    }
    // Rounds up: 11 items give (11 + 4) / 5 = 3 rows. With the template's 118 cells and 12 spacing
    // the height is 3 * 118 + 2 * 12 = 378; no items give height 0 and leave just the divider.
    const int rows = static_cast<int>((items.size() + kColumns - 1) / kColumns);
    if (auto* r = grid->GetComponent<engine::RectTransform>())
        r->setSizeDelta({kGridWidth, rows > 0 ? h * static_cast<float>(rows) + static_cast<float>(rows - 1) * s : 0});
    const bool stagger = isFirstLook;
    Ref<EquipPage> self(this);
    Ref<GameObject> gridRef(grid);
    const int generation = buildGeneration_;
    for (size_t j = 0; j < items.size(); ++j) {
        auto item = items[j];
        auto make = [self, gridRef, item, recordSlots, generation] {
            auto* p = self.get();
            auto* g = gridRef.get();
            // A delayed slot can come due after the page or grid is gone, hidden or emptied; in
            // each case it is dropped before anything is taken from the pool.
            if (!p || !g || !g->activeInHierarchy() || p->buildGeneration_ != generation) return;
            GameObject* slot = FromPool(kSlotPool, g->transform());
            auto* check = slot ? slot->GetComponent<EquipCheckItem>() : nullptr;
            if (!check) return;
            check->Init(item, 0);
            if (recordSlots) p->professionEquipList.emplace_back(slot);
        };
        // On the first look the slots appear one after another: item 0 at once, item 2 after 0.10
        // seconds. Later builds create all of them immediately.
        if (stagger && j > 0)
            VrelExtend::DelayCall(this, kStagger * static_cast<float>(j), make, false);
        else
            make();
    }
    return grid;
}

void EquipPage::CreateCurrentEquip() {
    for (const auto& [key, items] : selectDataSuitDic)
        AddSection(0, "equip_attribute_type_" + std::to_string(key), items, true);
}

void EquipPage::CreateEquipLibrary() {
    AddSection(1, "装备信息_提示_装备仓库",
               EquipManager::GetEquipPackageInfo(Profession(), packageSortType, true, SortType::Normal), false);
    // Cleared only after every section of this build has chosen its stagger.
    isFirstLook = false;
}

// An index outside 0 to 2 keeps the sort type but still rebuilds. The filter choice survives, and
// unlike a filter change the scroll is not moved.
void EquipPage::OnClick_Change(int index) {
    if (index >= 0 && index <= 2) packageSortType = static_cast<PackageSortType>(index);
    RefreshDataSuitDic();
    RefreshSelectDataSuitDic(selectFilterIdx);
    ResetEquip();
}

void EquipPage::OnClickFilter_Change(int index) {
    RefreshSelectDataSuitDic(index);
    ResetEquip();
    if (auto* m = manager.get()) m->MoveToStart();
}

// ---- pool templates ----

namespace {

using engine::TextAnchor;
using engine::UiNode;

// The height starts at 0 because AddSection sets it per section, reading cell size and spacing
// from this layout. Five cells and four gaps take 5 * 118 + 4 * 12 = 638, which fits the width of
// 640; a larger cell or gap needs a wider grid.
std::shared_ptr<GameObject> BuildGrid() {
    UiNode root;
    auto tpl = UiNode::Template(EquipPage::kGridPool, &root);
    root.Corner(TextAnchor::UpperCenter, {EquipPage::kGridWidth, 0});
    root.Grid({118, 118}, {12, 12}, EquipPage::kColumns);
    return tpl;
}

std::shared_ptr<GameObject> BuildSlot() {
    UiNode root;
    auto tpl = UiNode::Template(EquipPage::kSlotPool, &root);
    root.Corner(TextAnchor::MiddleCenter, {118, 118}).Pivot(0.5f, 0.5f);
    root.Add<EquipCheckItem>();
    return tpl;
}

} // namespace

// The grid's path differs from kGridPool, the name FromPool asks for; the template itself carries
// that pool name.
void RegisterEquipPageTemplates() {
    engine::Resources::RegisterTemplate("UI/Pool/EquipPageGrid", BuildGrid);
    engine::Resources::RegisterTemplate("UI/Pool/EquipCheckItem", BuildSlot);
}

KIT_WIDGET_TYPE_OPS(EquipPage)
