/*
 * Builds and drives two pop-ups for raising many items by one rank: proposed groups with ticks,
 * and the items that rose. Each panel hands its data to a list view, whose Init clears the old
 * rows and restarts the recycling list; CreateItems then makes the first rows and UpdateItem
 * refills them. A row's tick goes back to the view through a callback with the group's index. On
 * confirm the panel gathers the ticked groups, copies the mains, awakens them in one call and
 * opens the result with those copies. The templates are built in code and registered by path.
 */
#include "equipment/QuickAwakenPanel.h"

#include <algorithm>
#include <string>
#include <utility>

#include "battle/skills/ObjectPool.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipData.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipLayoutHelpers.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipOperationHelpers.h"
#include "equipment/EquipOperationPanel.h"
#include "framework/VrelExtend.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "player/RewardUnits.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/Tips.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;
using Vrel::ExTools;

namespace {

// A pooled row under parent at local x 0 (its y and z kept) and scale 1; null, logged, when the pool
// has none.
template <class Row> Row* PooledRow(const char* poolName, engine::Transform* parent, const std::string& owner) {
    ObjectPool* pool = ObjectPool::GetInstance();
    GameObject* go = pool && parent ? pool->GetObj(poolName) : nullptr;
    Row* row = go ? go->GetComponent<Row>() : nullptr;
    if (!row) {
        engine::Log::Error(owner + ": no pooled row \"" + std::string(poolName) + "\"; the list stops here");
        if (go) ObjectPool::Recycle(go);
        return nullptr;
    }
    // Parent first: scale and position are local, so they count only once the row hangs under the
    // list's content.
    EngineHelper::MyUISetParent(go, parent);
    engine::Transform* t = go->transform();
    t->setLocalScale({1, 1, 1});
    const engine::Vector3 at = t->localPosition();
    t->setLocalPosition({0, at.y, at.z});
    return row;
}

// The slide is stopped before the row goes back, or it would keep moving an object that may
// already serve another list. Rows whose object is gone are skipped, and the vector ends empty.
template <class Row> void RecycleRows(std::vector<Ref<Row>>& rows) {
    for (auto& row : rows)
        if (Row* r = row.get()) {
            engine::Tweens::Kill(r->transform());
            ObjectPool::Recycle(r->gameObject());
        }
    rows.clear();
}

// The "after" cells show a copy one rank up.
std::shared_ptr<EquipData> RankedUpCopy(const std::shared_ptr<EquipData>& item) {
    return item ? equip_ops::CopyAtRank(item, item->EquipRank() + 1) : nullptr;
}

void ShowCell(const Ref<EquipItem>& ref, const std::shared_ptr<EquipData>& item) {
    EquipItem* cell = ref.get();
    if (!cell) return;
    // Cells are reused, so a null item must hide the cell and a real one must switch it on again.
    cell->gameObject()->SetActive(item != nullptr);
    if (!item) return;
    cell->Init(item, false, false, false, false, false, true);
    // a cell in these lists only shows its item
    cell->ShowExtraBtn([] {}, false, false, nullptr);
}

void Bubble(const char* key, GameObject* at) {
    if (auto* ui = UIManager::Instance()) ui->ShowBubble(1, key, at, BubbleDir::Up, 350, TextAnchor::MiddleCenter);
}

template <class P> P* Open(UIPanelType type) {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->OpenUIForms<P>(type) : nullptr;
}

} // namespace

void RefreshOperationScreen() {
    if (EquipOperationPanel* panel = EquipOperationPanel::instance.get()) panel->RefreshShow();
}

// ---- QuickRowsList ----

void QuickRowsList::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("lastscrollbarValue", lastscrollbarValue);
}

// The height comes from the row template itself; 0 when the template or its RectTransform is
// missing.
float QuickRowsList::GetItemHeight() {
    GameObject* tpl = oneRowEquip.get();
    auto* rt = tpl ? dynamic_cast<engine::RectTransform*>(tpl->transform()) : nullptr;
    return rt ? rt->rect().height : 0;
}

void QuickRowsList::Restart() {
    if (IndiniteScrollRect* list = reuse.get())
        list->Init(this);
    else
        engine::Log::Error(name() + ": no recycling list; its rows are not shown");
    // the list lays its content out this frame; the scroll position follows on the next
    lastscrollbarValue = std::clamp(lastscrollbarValue, 0.0f, 1.0f);
    // The call holds a Ref and a plain number, so it does nothing if the scroll view is gone by
    // the next frame.
    Ref<engine::ScrollRect> s = scrollRect;
    const float at = lastscrollbarValue;
    Vrel::VrelExtend::DelayCall(
        this, 0,
        [s, at] {
            if (auto* sr = s.get()) sr->setVerticalNormalizedPosition(at);
        },
        false);
}

// ---- OneRowAwaken ----

void OneRowAwaken::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("idx", idx);
}

void OneRowAwaken::Awake() {
    if (engine::Toggle* t = check.get()) {
        Ref<OneRowAwaken> self(this);
        t->onValueChanged.AddListener([self](bool) {
            if (auto* row = self.get()) row->CheckChange();
        });
    }
}

void OneRowAwaken::Init(int index, const EquipGroup& group, bool isSelect, std::function<void(int, bool)> act) {
    // the index and callback first: a reused row must report its new group
    idx = index;
    checkAct = std::move(act);
    // Set without notice: a normal set would run CheckChange, play the click sound and report a
    // tick the player did not make.
    if (engine::Toggle* t = check.get()) t->SetIsOnWithoutNotify(isSelect);
    const auto main = group.empty() ? nullptr : group.front();
    ShowCell(curEquipItem, main);
    ShowCell(nextEquipItem, RankedUpCopy(main));
    // Cell i shows group[i + 1], since slot 0 is the main. A group of three fills cells 0 and 1
    // and hides the other two.
    for (size_t i = 0; i < materialsItem.size(); ++i)
        ShowCell(materialsItem[i], i + 1 < group.size() ? group[i + 1] : nullptr);
    // This limits only what is drawn: with four cells a group of six warns about its five
    // materials, yet GetAllSelectMaterial still returns all five.
    if (group.size() > materialsItem.size() + 1)
        engine::Log::Warning("OneRowAwaken: " + std::to_string(group.size() - 1) + " materials for " +
                             std::to_string(materialsItem.size()) + " cells; the rest are not shown");
}

void OneRowAwaken::CheckChange() {
    ExTools::ButtonClickSound("button_click_3");
    engine::Toggle* t = check.get();
    if (checkAct && t) checkAct(idx, t->isOn());
}

// ---- QuickAwakenItemView ----

void QuickAwakenItemView::Init() {
    allEquipData = EquipManager::GetQuickEquipRankData(false);
    const int n = static_cast<int>(allEquipData.size());
    // The ticks are rebuilt to the size of the new groups before Restart, since rows read both by
    // the same index.
    isSelectList.assign(static_cast<size_t>(n), true);
    selectEquipIdx.clear();
    for (int i = 0; i < n; ++i) selectEquipIdx.push_back(i);
    // CreateItems appends to oneRowEquips, so old rows must leave first; otherwise a row's place
    // in it would not match the list's itemIndex.
    RecycleRows(oneRowEquips);
    Restart();
}

// Keeps two records in step: a flag per group and the list of ticked indices. The list is searched
// first so an index appears in it once, and a group ticked again goes to its end: 0, 1, 2 with 1
// taken off and put back becomes 0, 2, 1.
void QuickAwakenItemView::ChangeSelectList(int index, bool isSelect) {
    if (index < 0 || index >= static_cast<int>(isSelectList.size())) return;
    auto it = std::find(selectEquipIdx.begin(), selectEquipIdx.end(), index);
    if (it != selectEquipIdx.end() && !isSelect)
        selectEquipIdx.erase(it);
    else if (it == selectEquipIdx.end() && isSelect)
        selectEquipIdx.push_back(index);
    isSelectList[static_cast<size_t>(index)] = isSelect;
}

std::vector<std::shared_ptr<EquipData>> QuickAwakenItemView::GetAllAwakenEquip() const {
    std::vector<std::shared_ptr<EquipData>> mains;
    // Goes by the flags, not by selectEquipIdx, whose order follows the clicks.
    // GetAllSelectMaterial walks the groups the same way, so both results cover the same groups.
    for (size_t i = 0; i < allEquipData.size(); ++i)
        if (i < isSelectList.size() && isSelectList[i] && !allEquipData[i].empty())
            mains.push_back(allEquipData[i].front());
    return mains;
}

std::vector<std::shared_ptr<EquipData>> QuickAwakenItemView::GetAllSelectMaterial() const {
    std::vector<std::shared_ptr<EquipData>> materials;
    // The test for an empty group is what makes begin() + 1 valid; a group with only a main adds
    // nothing.
    for (size_t i = 0; i < allEquipData.size(); ++i)
        if (i < isSelectList.size() && isSelectList[i] && !allEquipData[i].empty())
            materials.insert(materials.end(), allEquipData[i].begin() + 1, allEquipData[i].end());
    return materials;
}

void QuickAwakenItemView::FillRow(OneRowAwaken& row, int dataIndex) {
    // dataIndex must be a valid group index; CreateItems and UpdateItem check it. The callback
    // holds a Ref, so a tick on a row that outlives the view is dropped.
    Ref<QuickAwakenItemView> self(this);
    row.Init(dataIndex, allEquipData[static_cast<size_t>(dataIndex)], isSelectList[static_cast<size_t>(dataIndex)],
             [self](int index, bool on) {
                 if (auto* view = self.get()) view->ChangeSelectList(index, on);
             });
}

std::pair<std::vector<engine::Transform*>, int> QuickAwakenItemView::CreateItems(int count) {
    std::vector<engine::Transform*> out;
    for (int i = 0; i < count && i < static_cast<int>(allEquipData.size()); ++i) {
        auto* row = PooledRow<OneRowAwaken>(OneRowAwaken::kPoolName, viewTrans.get(), name());
        // Stopping here, rather than skipping, keeps row i at place i in oneRowEquips, which
        // UpdateItem relies on.
        if (!row) break;
        FillRow(*row, i);
        oneRowEquips.emplace_back(row);
        engine::Transform* t = row->transform();
        out.push_back(t);
        const engine::Vector3 at = t->localPosition();
        // Rows start 800 units to the left and slide in one after another: row 0 at once, row 3
        // after 3 * 0.1 = 0.3 s, landing at 0.5 s.
        t->setLocalPosition({kSlideFrom, at.y, at.z});
        // The tween takes the row's transform as its target, which is what RecycleRows and
        // UpdateItem pass to Kill.
        engine::Tweens::LocalMoveX(t, 0, kSlideTime)
            ->SetDelay(kSlideStep * static_cast<float>(i))
            .SetUpdate(true)
            .SetTarget(t);
    }
    return {out, 0};
}

void QuickAwakenItemView::UpdateItem(int itemIndex, int dataIndex) {
    if (itemIndex < 0 || itemIndex >= static_cast<int>(oneRowEquips.size())) return;
    if (dataIndex < 0 || dataIndex >= static_cast<int>(allEquipData.size())) return;
    OneRowAwaken* row = oneRowEquips[static_cast<size_t>(itemIndex)].get();
    if (!row) return;
    engine::Transform* t = row->transform();
    // A row may be refilled while still sliding in. The slide is stopped and x set to 0 by hand,
    // or the row would stay where the slide left it; y is kept because it is the row's place in
    // the list.
    engine::Tweens::Kill(t);
    const engine::Vector3 at = t->localPosition();
    t->setLocalPosition({0, at.y, at.z});
    FillRow(*row, dataIndex);
}

// ---- QuickAwakenPanel ----

void QuickAwakenPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    info.Message<QuickAwakenPanel>("OnSureClick", &QuickAwakenPanel::OnSureClick);
    info.Message<QuickAwakenPanel>("OnCloseClick", &QuickAwakenPanel::OnCloseClick);
}

void QuickAwakenPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(sureBtn.get(), this, &QuickAwakenPanel::OnSureClick);
    BindClick(closeBtn.get(), this, &QuickAwakenPanel::OnCloseClick);
}

void QuickAwakenPanel::Init() {
    if (QuickAwakenItemView* view = quickAwakenItemView.get())
        view->Init();
    else
        engine::Log::Error("QuickAwakenPanel: no group list; nothing is proposed");
}

void QuickAwakenPanel::OnSureClick() {
    QuickAwakenItemView* view = quickAwakenItemView.get();
    const auto mains = view ? view->GetAllAwakenEquip() : std::vector<std::shared_ptr<EquipData>>{};
    // Covers a missing list as well as no ticks, so view is not null below this point.
    if (mains.empty()) {
        Bubble("飘分提示_觉醒", sureBtn.get());
        return;
    }
    ExTools::ButtonClickSound("button_click_2");
    std::vector<std::shared_ptr<EquipData>> before;
    // Copies must be taken before AwakenAndGrant changes the mains: the result list shows each
    // copy beside a version one rank higher, so a raised item would appear one rank too high.
    for (const auto& main : mains) before.push_back(std::static_pointer_cast<EquipData>(main->Clone()));
    const auto materials = view->GetAllSelectMaterial();
    // granted in the same saved change that removes the materials and raises the ranks: the pop-ups
    // after it only show the result
    const auto returned = AwakenAndGrant(mains, materials);
    RefreshOperationScreen();
    BaseUIForm::Close();
    if (auto* result = Open<QuickAwakenSucceedPanel>(UIPanelType::QuickAwakenSucceedPanel))
        result->Init(before);
    else
        engine::Log::Error("QuickAwakenPanel: the result list does not open");
    // Reached even when the result list does not open, since the items were granted earlier.
    ShowGrantedItems(returned);
}

void QuickAwakenPanel::OnCloseClick() {
    ExTools::ButtonClickSound("button_click_2");
    BaseUIForm::Close();
}

// ---- results ----

void OneRowAwakenSucceed::Init(const std::shared_ptr<EquipData>& before) {
    ShowCell(curEquipItem, before);
    // The second cell is worked out from the copy, not read from the raised item, so it holds for
    // a rise of exactly one rank.
    ShowCell(nextEquipItem, RankedUpCopy(before));
}

void QuickAwakenSuccessItemView::Init(const std::vector<std::shared_ptr<EquipData>>& items) {
    allEquipData = items;
    RecycleRows(oneRowEquips);
    Restart();
}

// Row i sits at place i as in the proposed list, but the rows appear in place with no slide, so
// UpdateItem has no tween to stop.
std::pair<std::vector<engine::Transform*>, int> QuickAwakenSuccessItemView::CreateItems(int count) {
    std::vector<engine::Transform*> out;
    for (int i = 0; i < count && i < static_cast<int>(allEquipData.size()); ++i) {
        auto* row = PooledRow<OneRowAwakenSucceed>(OneRowAwakenSucceed::kPoolName, viewTrans.get(), name());
        if (!row) break;
        row->Init(allEquipData[static_cast<size_t>(i)]);
        oneRowEquips.emplace_back(row);
        out.push_back(row->transform());
    }
    return {out, 0};
}

void QuickAwakenSuccessItemView::UpdateItem(int itemIndex, int dataIndex) {
    if (itemIndex < 0 || itemIndex >= static_cast<int>(oneRowEquips.size())) return;
    if (dataIndex < 0 || dataIndex >= static_cast<int>(allEquipData.size())) return;
    if (OneRowAwakenSucceed* row = oneRowEquips[static_cast<size_t>(itemIndex)].get())
        row->Init(allEquipData[static_cast<size_t>(dataIndex)]);
}

void QuickAwakenSucceedPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    info.Message<QuickAwakenSucceedPanel>("OnSureClick", &QuickAwakenSucceedPanel::OnSureClick);
}

void QuickAwakenSucceedPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(sureBtn.get(), this, &QuickAwakenSucceedPanel::OnSureClick);
}

void QuickAwakenSucceedPanel::OpenUIAnim() {
    BaseUIForm::OpenUIAnim();
    Vrel::MusicManager::PlaySoundA("Sound/equip_jx");
}

void QuickAwakenSucceedPanel::Init(const std::vector<std::shared_ptr<EquipData>>& items) {
    if (QuickAwakenSuccessItemView* view = quickAwakenItemView.get())
        view->Init(items);
    else
        engine::Log::Error("QuickAwakenSucceedPanel: no result list");
}

void QuickAwakenSucceedPanel::OnSureClick() {
    ExTools::ButtonClickSound("button_click_2");
    BaseUIForm::Close();
}

// ---- templates ----

namespace {

using UiSprite::kWhite;
constexpr float kRowWidth = 960;
constexpr float kRowHeight = 200;
constexpr float kCell = 160;
const engine::Color kOk{0.85f, 0.55f, 0.12f, 1};

Ref<EquipItem> CellAt(UiNode& parent, const std::string& name, float x) {
    UiNode cell = parent.Child(name);
    cell.Corner(TextAnchor::MiddleLeft, {kCell, kCell}, {x, 0});
    return Ref<EquipItem>(BuildEquipItemCell(cell));
}

void Arrow(UiNode& parent, float x) {
    parent.Child("arrow")
        .Corner(TextAnchor::MiddleLeft, {40, 40}, {x, 0})
        .Image(kWhite, {0.95f, 0.8f, 0.2f, 1})
        .NoRaycast();
}

// A row centred on its place: the list places rows by their middle.
UiNode RowRoot(const char* name, std::shared_ptr<GameObject>& tpl) {
    UiNode root;
    tpl = UiNode::Template(name, &root);
    root.Corner(TextAnchor::UpperCenter, {kRowWidth, kRowHeight}).Pivot(0.5f, 0.5f);
    return root;
}

std::shared_ptr<GameObject> BuildOneRowAwaken() {
    std::shared_ptr<GameObject> tpl;
    UiNode root = RowRoot(OneRowAwaken::kPoolName, tpl);
    auto* row = root.Add<OneRowAwaken>();
    UiNode tick = root.Child("check");
    tick.Corner(TextAnchor::MiddleLeft, {70, 70}, {10, 0}).Image(kWhite, {0.3f, 0.3f, 0.35f, 1});
    UiNode mark = tick.Child("checkmark");
    mark.Stretch(10, 10, 10, 10).Image(kWhite, {0.3f, 0.85f, 0.35f, 1}).NoRaycast();
    tick.Toggle(true);
    kit::Bind(row->check, tick);
    // Ties the checkmark image to the toggle, so it shows only while the tick is on.
    if (auto* t = row->check.get()) t->graphic = Ref<engine::Graphic>(mark.Get<engine::Image>());
    row->curEquipItem = CellAt(root, "curEquipItem", 90);
    // The first cell runs from 90 to 250, the arrow from 255 to 295 and the next cell from 300 to
    // 460, leaving the materials to start at 480.
    Arrow(root, 255);
    row->nextEquipItem = CellAt(root, "nextEquipItem", 300);
    for (int i = 0; i < OneRowAwaken::kMaterialCells; ++i)
        row->materialsItem.push_back(
            CellAt(root, "materialsItem" + std::to_string(i), 480 + 120 * static_cast<float>(i)));
    // At 0.7 a 160 cell is 112 wide and fits the 120 step between material cells. PooledRow resets
    // the scale of the row only, so this one survives reuse.
    for (auto& m : row->materialsItem)
        if (EquipItem* cell = m.get()) cell->transform()->setLocalScale({0.7f, 0.7f, 1});
    return tpl;
}

std::shared_ptr<GameObject> BuildOneRowAwakenSucceed() {
    std::shared_ptr<GameObject> tpl;
    UiNode root = RowRoot(OneRowAwakenSucceed::kPoolName, tpl);
    auto* row = root.Add<OneRowAwakenSucceed>();
    // Two cells with even margins in the 960 row: 220 before the first, and 580 + 160 = 740 leaves
    // 220 after the second.
    row->curEquipItem = CellAt(root, "curEquipItem", 220);
    Arrow(root, 440);
    row->nextEquipItem = CellAt(root, "nextEquipItem", 580);
    return tpl;
}

// A scroll list in the body with its recycling driver.
template <class View> View* ListIn(UiNode& body, const char* rowPath) {
    UiNode list = body.Child("scrollView");
    list.Corner(TextAnchor::UpperCenter, {kRowWidth, 1000}, {0, -140}).Image(kWhite, {0, 0, 0, 0.25f});
    auto* view = equip_layout::RowsList<View>(list, rowPath);
    return view;
}

void Title(UiNode& body, const char* key) {
    // The text key goes into the child's name after kI18nPrefix; the label itself is created
    // without wording.
    body.Child(std::string(BaseUIForm::kI18nPrefix) + key)
        .Corner(TextAnchor::UpperCenter, {700, 80}, {0, -40})
        .Text("", 44)
        .NoRaycast();
}

std::shared_ptr<GameObject> BuildQuickAwakenPanel() {
    UiNode root, body;
    QuickAwakenPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::QuickAwakenPanel, root, body, p, 1000, 1400);
    Title(body, "装备觉醒_按钮_一键觉醒");
    p->quickAwakenItemView = Ref<QuickAwakenItemView>(ListIn<QuickAwakenItemView>(body, OneRowAwaken::kTemplatePath));
    p->sureBtn = Ref<GameObject>(QuickPanelButton(body, "sureBtn", "通用文本_按钮_确定", {0, 60}, kOk));
    kit::Bind(p->closeBtn, kit::CloseButton(body));
    root.go()->SetActive(false);
    return tpl;
}

std::shared_ptr<GameObject> BuildQuickAwakenSucceedPanel() {
    UiNode root, body;
    QuickAwakenSucceedPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::QuickAwakenSucceedPanel, root, body, p, 1000, 1400);
    Title(body, "装备觉醒_成功");
    p->quickAwakenItemView =
        Ref<QuickAwakenSuccessItemView>(ListIn<QuickAwakenSuccessItemView>(body, OneRowAwakenSucceed::kTemplatePath));
    p->sureBtn = Ref<GameObject>(QuickPanelButton(body, "sureBtn", "通用文本_按钮_确定", {0, 60}, kOk));
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

GameObject* QuickPanelButton(UiNode& body, const char* name, const char* key, engine::Vector2 at, engine::Color color) {
    UiNode b = body.Child(name);
    b.Corner(TextAnchor::LowerCenter, {260, 90}, at).Image(kWhite, color).Button();
    // The label stretches over the whole button and ignores raycasts, so a tap on the words
    // reaches the button.
    b.Child(std::string(BaseUIForm::kI18nPrefix) + key).Stretch().Text("", 32).NoRaycast();
    return b.go();
}

void RegisterQuickAwakenTemplates() {
    // Each builder is registered under the path its users ask for: the rows under the
    // kTemplatePath that ListIn also gets, the panels under the path of their UIPanelType.
    engine::Resources::RegisterTemplate(OneRowAwaken::kTemplatePath, BuildOneRowAwaken);
    engine::Resources::RegisterTemplate(OneRowAwakenSucceed::kTemplatePath, BuildOneRowAwakenSucceed);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::QuickAwakenPanel), BuildQuickAwakenPanel);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::QuickAwakenSucceedPanel),
                                        BuildQuickAwakenSucceedPanel);
}
