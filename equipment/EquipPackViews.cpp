/*
 * Shows lists of equipment as rows of cells in a scrolling list that reuses its row objects. A
 * view's Init picks the items and calls Refill, which cuts them into rows and hands the view to
 * the recycling list. CreateItems then takes row objects from the pool, and UpdateItem fills an
 * existing one with another row of data. Both rely on equipDataRows and oneRowEquips, which Refill
 * must reset before the list is set up. The two concrete views differ in the items they choose,
 * the marks their cells show and what they notify after rows change.
 */
#include "equipment/EquipPackViews.h"

#include <algorithm>
#include <string>

#include "battle/skills/ObjectPool.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipData.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "ui/framework/EngineHelper.h"
#include "ui/mainscene/RedPointsManager.h"

using engine::GameObject;
using engine::Ref;

// Starts a new row at each multiple of kCells, so only the last row can be short. With 4 cells to
// a row, 10 items would give rows of 4, 4 and 2; no items give no rows.
std::vector<EquipDataList> CutIntoEquipRows(const EquipDataList& items) {
    std::vector<EquipDataList> rows;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i % OneRowEquip::kCells == 0) rows.emplace_back();
        rows.back().push_back(items[i]);
    }
    return rows;
}

// ---- OneRowEquip ----

std::vector<EquipItem*> OneRowEquip::Init(const EquipDataList& items, bool isShowRedPoint, bool isShowNewRedPoint,
                                          bool isShowUpRedPoint, bool isShowJobConform) {
    return InitItemOneRowEquip(items, isShowRedPoint, isShowNewRedPoint, isShowUpRedPoint, isShowJobConform, false);
}

std::vector<EquipItem*> OneRowEquip::InitItemOneRowEquip(const EquipDataList& items, bool isShowRedPoint,
                                                         bool isShowNewRedPoint, bool isShowUpRedPoint,
                                                         bool isShowJobConform, bool isShowHaveEquip) {
    std::vector<EquipItem*> filled;
    for (size_t i = 0; i < goEquipItemsList.size(); ++i) {
        EquipItem* cell = goEquipItemsList[i].get();
        if (!cell) continue;
        const bool shown = i < items.size();
        // Rows are reused, so a cell may still be hidden or shown from its previous data; both
        // directions have to be set here.
        if (cell->gameObject()->activeSelf() != shown) cell->gameObject()->SetActive(shown);
        if (!shown) continue;
        cell->Init(items[i], isShowRedPoint, isShowNewRedPoint, isShowUpRedPoint, isShowJobConform, isShowHaveEquip,
                   true);
        filled.push_back(cell);
    }
    // Items beyond the last cell are dropped with a warning. CutIntoEquipRows avoids this as long
    // as the row has kCells cells.
    if (items.size() > goEquipItemsList.size())
        engine::Log::Warning("OneRowEquip '" + name() + "': " + std::to_string(items.size()) + " items for " +
                             std::to_string(goEquipItemsList.size()) + " cells; the rest are not shown");
    return filled;
}

// ---- the shared row handling ----

float EquipRowsView::GetItemHeight() {
    // The height is read from the row template, so it is known before any row exists. Without a
    // template or a RectTransform it is 0.
    GameObject* tpl = oneRowEquip.get();
    auto* rt = tpl ? dynamic_cast<engine::RectTransform*>(tpl->transform()) : nullptr;
    return rt ? rt->rect().height : 0;
}

void EquipRowsView::Refill(const EquipDataList& items) {
    // The old rows return to the pool first, because CreateItems appends to oneRowEquips and
    // UpdateItem addresses it by index; leftovers would shift every index.
    for (auto& row : oneRowEquips)
        if (OneRowEquip* r = row.get()) ObjectPool::Recycle(r->gameObject());
    oneRowEquips.clear();
    equipDataRows = CutIntoEquipRows(items);
    rowsCreated_ = 0;
    if (IndiniteScrollRect* list = reuse.get())
        list->Init(this);
    else
        engine::Log::Error(name() + ": no recycling list; the rows are not shown");
    // the list lays its content out this frame; the scroll position follows on the next
    Ref<EquipRowsView> self(this);
    Vrel::VrelExtend::DelayCall(
        this, 0,
        [self] {
            // The view may be gone by the time this runs. The scroll value is read now, not when
            // the call was queued, so the latest one counts.
            EquipRowsView* me = self.get();
            if (!me) return;
            if (engine::ScrollRect* s = me->scrollRect.get()) s->setVerticalNormalizedPosition(me->lastscrollbarValue);
        },
        false);
}

// Returns as many rows as there is data for, at most count, and fewer if the pool or the parent is
// missing.
std::pair<std::vector<engine::Transform*>, int> EquipRowsView::CreateItems(int count) {
    std::vector<engine::Transform*> out;
    engine::Transform* parent = viewTrans.get();
    ObjectPool* pool = ObjectPool::GetInstance();
    const std::string poolName = OneRowEquip::kPoolName;
    for (int i = 0; i < count && i < static_cast<int>(equipDataRows.size()); ++i) {
        GameObject* go = pool && parent ? pool->GetObj(poolName) : nullptr;
        OneRowEquip* row = go ? go->GetComponent<OneRowEquip>() : nullptr;
        if (!row) {
            engine::Log::Error(name() + ": no pooled row \"" + poolName + "\"; the list shows " + std::to_string(i) +
                               " of " + std::to_string(count) + " rows");
            // An object that came without the row component goes back to the pool instead of being
            // left without an owner.
            if (go) ObjectPool::Recycle(go);
            break;
        }
        EngineHelper::MyUISetParent(go, parent);
        engine::Transform* t = go->transform();
        t->setLocalScale({1, 1, 1});
        const engine::Vector3 at = t->localPosition();
        // Being moved under a new parent can leave an offset on a pooled row, so x is set to 0.
        // Depth is also set to 0 unless the view asks to keep it.
        t->setLocalPosition({0, at.y, KeepsDepth() ? at.z : 0});
        FillRow(*row, equipDataRows[static_cast<size_t>(i)]);
        // Appended in the same order as out, so a row's position here is the itemIndex that
        // UpdateItem expects.
        oneRowEquips.emplace_back(row);
        out.push_back(t);
        ++rowsCreated_;
    }
    AfterCreate();
    return {out, 0};
}

// itemIndex names the row object and dataIndex the row of data: 0 and 5 put the sixth data row
// into the first object. If either is out of range, nothing is filled and AfterUpdate does not
// run.
void EquipRowsView::UpdateItem(int itemIndex, int dataIndex) {
    if (itemIndex < 0 || itemIndex >= static_cast<int>(oneRowEquips.size())) return;
    if (dataIndex < 0 || dataIndex >= static_cast<int>(equipDataRows.size())) return;
    if (OneRowEquip* row = oneRowEquips[static_cast<size_t>(itemIndex)].get())
        FillRow(*row, equipDataRows[static_cast<size_t>(dataIndex)]);
    AfterUpdate(itemIndex);
}

// ---- EquipPackView ----

void EquipPackView::Init(int pageNum, int equipPartNum, bool isShowAll) {
    // Page 0 covers all suits, and the other pages cover one suit each. equipPartNum counts from 0
    // while the parts in the tables count from 1, hence the + 1 in both calls.
    EquipDataList items;
    if (pageNum == 0) {
        items = isShowAll ? EquipManager::GetEquipPackageInfo(true)
                          : EquipManager::GetEquipPackageInfo(equipPartNum + 1, SortType::Normal, true);
    } else {
        // Pages 1 to 3 map straight to the suit of the same value; every other page falls back to
        // General.
        const auto suit = pageNum >= 1 && pageNum <= 3 ? static_cast<EquipSuit>(pageNum) : EquipSuit::General;
        items = isShowAll ? EquipManager::GetEquipPackageInfo(suit)
                          : EquipManager::GetEquipPackageInfo(suit, equipPartNum + 1);
    }
    // 1 is the top of a vertical scroll, so this list opens at its start each time.
    lastscrollbarValue = 1;
    if (GameObject* empty = nullShowImg.get()) empty->SetActive(items.empty());
    Refill(items);
}

void EquipPackView::FillRow(OneRowEquip& row, const EquipDataList& items) { row.Init(items, false, true, false, true); }

void EquipPackView::AfterCreate() { Vrel::VrelExtend::SendEvent(this, RedPointsManager::kEquipRefreshEvent); }

void EquipPackView::AfterUpdate(int itemIndex) {
    // Sends the event only for the last row object, so a pass over all rows asks for one red point
    // refresh instead of one per row.
    if (itemIndex == static_cast<int>(oneRowEquips.size()) - 1)
        Vrel::VrelExtend::SendEvent(this, RedPointsManager::kEquipRefreshEvent);
}

// ---- EquipPackForPartView ----

void EquipPackForPartView::Fields(engine::FieldVisitor& v) {
    EquipRowsView::Fields(v);
    v("equipOperationType", equipOperationType);
    v("isShowRedPoint", isShowRedPoint);
}

// Here equipPart is passed on unchanged, unlike in EquipPackView::Init, and -1 asks for all parts.
void EquipPackForPartView::Init(int type, int equipPart, bool isShowAll) {
    equipOperationType = type;
    allAwakenEquipDataList.clear();
    const int part = isShowAll ? -1 : equipPart;
    EquipDataList items;
    // Has to be settled before Refill, because FillRow reads it for each row; only the awaken tab
    // turns it on.
    isShowRedPoint = false;
    switch (static_cast<EquipOperationType>(type)) {
    case EquipOperationType::Awaken:
        items = EquipManager::GetEquipPackageInfo(part, SortType::Awaken, false);
        isShowRedPoint = true;
        break;
    case EquipOperationType::Resolve: items = EquipManager::GetCanResolveEquipByPart(part); break;
    case EquipOperationType::Reset: items = EquipManager::GetCanResetEquipByPart(part); break;
    case EquipOperationType::Link: break; // the link tab shows its frames instead
    case EquipOperationType::Transform: items = EquipManager::GetCanTransformEquipByPart(part); break;
    default: engine::Log::Error(name() + ": unknown operation tab " + std::to_string(type) + "; the list is empty");
    }
    if (GameObject* empty = nullImg.get()) empty->SetActive(items.empty());
    allAwakenEquipDataList = items;
    // The scroll position is carried over from before, so a refreshed list stays where the player
    // was; clamping keeps it in the range a normalized position allows.
    lastscrollbarValue = std::clamp(lastscrollbarValue, 0.0f, 1.0f);
    Refill(allAwakenEquipDataList);
}

// Covers only the cells of rows that exist now, not the whole list: items scrolled out of the
// recycled rows have no cell. Hidden cells of a short row are skipped.
std::vector<EquipItem*> EquipPackForPartView::GetAllEquip() const {
    std::vector<EquipItem*> cells;
    for (const auto& row : oneRowEquips) {
        OneRowEquip* r = row.get();
        if (!r) continue;
        for (const auto& c : r->goEquipItemsList)
            if (EquipItem* cell = c.get(); cell && cell->gameObject()->activeSelf()) cells.push_back(cell);
    }
    return cells;
}

void EquipPackForPartView::FillRow(OneRowEquip& row, const EquipDataList& items) {
    row.InitItemOneRowEquip(items, isShowRedPoint, false, false, false, true);
}

void EquipPackForPartView::AfterCreate() {
    // The callback is optional. The operation panel sets it in InitResolveData to bring the cells'
    // state up to date.
    if (createOrRefrshItemAct) createOrRefrshItemAct();
}

// Unlike EquipPackView, this notifies after every updated row, since any of them may now show a
// different item.
void EquipPackForPartView::AfterUpdate(int) {
    if (createOrRefrshItemAct) createOrRefrshItemAct();
}

// ---- template ----

namespace {

using engine::TextAnchor;
using engine::UiNode;

constexpr float kCellPitch = 190;

std::shared_ptr<GameObject> BuildOneRowEquip() {
    UiNode root;
    auto tpl = UiNode::Template(OneRowEquip::kPoolName, &root);
    // centred on its row: the list places rows by their middle
    root.Corner(TextAnchor::UpperCenter, {kCellPitch * OneRowEquip::kCells, 200}).Pivot(0.5f, 0.5f);
    auto* row = root.Add<OneRowEquip>();
    for (int i = 0; i < OneRowEquip::kCells; ++i) {
        UiNode cell = root.Child("EquipItem" + std::to_string(i));
        // Cells are 180 wide and placed 190 apart, which leaves a gap of 10; the first offsets are
        // 5, 195 and 385.
        cell.Corner(TextAnchor::MiddleLeft, {180, 180}, {5 + kCellPitch * static_cast<float>(i), 0});
        row->goEquipItemsList.emplace_back(BuildEquipItemCell(cell));
    }
    return tpl;
}

} // namespace

// Hands over the builder function under the template's path. The root is named kPoolName, the same
// name CreateItems asks the pool for.
void RegisterEquipPackViewTemplates() {
    engine::Resources::RegisterTemplate(OneRowEquip::kTemplatePath, BuildOneRowEquip);
}

KIT_WIDGET_TYPE_OPS(EquipPackView)
