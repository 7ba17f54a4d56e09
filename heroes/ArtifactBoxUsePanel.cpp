/*
 * Lets the player spread the uses of a box over the items it offers, then spends the boxes and
 * grants the choice. Awake hooks up the list and buttons; Init then sets the limit and the offers
 * for one box and refills the list, whose callback hands each drawn cell its item. The chosen
 * counts live in the panel's useDict and rows keep none of their own, so a recycled cell can show
 * the right number again. Row taps change the counts through AddDictValue, which also redraws the
 * total.
 */
#include "heroes/ArtifactBoxUsePanel.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "battle/skills/ObjectPool.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingScrollList.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/save/DataCoder.h"
#include "framework/tools/ExTools.h"
#include "player/ItemManager.h"
#include "player/ItemTables.h"
#include "player/RewardDisplay.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"

using DataStruct::BoxUnit;
using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

namespace {

using UiSprite::kWhite;
constexpr const char* kRowPath = "UI/Artifact/ArtifactExchangeItem";

// Replaces the button's listeners instead of adding to them, so hooking up the same button twice
// still gives one call per tap. A null object or one without a Button is skipped.
void OnTap(const Ref<GameObject>& go, std::function<void()> fn) {
    if (auto* b = go ? go->GetComponent<engine::Button>() : nullptr) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(std::move(fn));
    }
}

} // namespace

// ---- ArtifactExchangeItem ----

void ArtifactExchangeItem::Awake() {
    // The handlers hold a Ref and look the row up at tap time, so a tap that arrives after the row
    // is gone does nothing.
    Ref<ArtifactExchangeItem> self(this);
    OnTap(btn_add, [self] {
        if (auto* r = self.get()) r->OnAdd();
    });
    OnTap(btn_sub, [self] {
        if (auto* r = self.get()) r->OnSub();
    });
}

// Runs again whenever the list draws this cell for another index, so it must overwrite everything
// tied to the previous item. The award cell is fetched once and then reused.
void ArtifactExchangeItem::Init(ArtifactBoxUsePanel* manager, ItemType type) {
    Manager = Ref<ArtifactBoxUsePanel>(manager);
    itemType = type;
    // The reward cell comes from the pool the first time the row is drawn.
    if (!awardItem && awardSlot)
        if (ObjectPool* pool = ObjectPool::GetInstance())
            if (GameObject* go = pool->GetObj(ShowAwardItem::kPoolName)) {
                EngineHelper::MyUISetParent(go, awardSlot->transform());
                awardItem = Ref<ShowAwardItem>(go->GetComponent<ShowAwardItem>());
            }
    if (ShowAwardItem* cell = awardItem.get()) cell->ShowInit(BoxUnit(BoxUnit::Item, ItemIds::Id(type), 1), 0);
    // Reads the count stored in the panel for the new item; without it a recycled cell would keep
    // the number of the item it showed before.
    RefreshCount();
}

// The limit applies to the total over all offers, not to this row: with maxNum 5 and 3 + 2 already
// chosen, a tap on any row's plus changes nothing.
void ArtifactExchangeItem::OnAdd() {
    Vrel::ExTools::ButtonClickSound();
    ArtifactBoxUsePanel* m = Manager.get();
    if (m && m->GetUseCount() < m->maxNum) m->AddDictValue(itemType, 1);
    RefreshCount();
}

void ArtifactExchangeItem::OnSub() {
    Vrel::ExTools::ButtonClickSound();
    ArtifactBoxUsePanel* m = Manager.get();
    // Testing for a positive count first keeps a minus tap on an unchosen item from adding a zero
    // entry to useDict.
    if (m && m->GetDictValue(itemType) > 0) m->AddDictValue(itemType, -1);
    RefreshCount();
}

void ArtifactExchangeItem::RefreshCount() {
    ArtifactBoxUsePanel* m = Manager.get();
    Vrel::ExTools::SetText(useCount, std::to_string(m ? m->GetDictValue(itemType) : 0));
}

// ---- ArtifactBoxUsePanel ----

void ArtifactBoxUsePanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

// The list callback and both button handlers capture a Ref to the panel and check it on each call,
// so they may outlive it. The callback also drops an index outside dataList.
void ArtifactBoxUsePanel::Awake() {
    BaseUIForm::Awake();
    Ref<ArtifactBoxUsePanel> self(this);
    if (engine::RecyclingScrollList* l = listComponent.get())
        l->renderCell = [self](GameObject* cell, int index) {
            ArtifactBoxUsePanel* p = self.get();
            auto* row = cell ? cell->GetComponent<ArtifactExchangeItem>() : nullptr;
            if (p && row && index >= 0 && index < static_cast<int>(p->dataList.size()))
                row->Init(p, p->dataList[static_cast<size_t>(index)]);
        };
    OnTap(useBtn, [self] {
        if (auto* p = self.get()) p->OnUseClick();
    });
    OnTap(closeBtn, [self] {
        if (auto* p = self.get()) p->OnCloseClick();
    });
}

// Prepares the panel for one box and clears the choice made for the last one. A missing item row,
// a wrong id or missing offers is logged and leaves the panel open with nothing to use.
void ArtifactBoxUsePanel::Init(ItemType itemType) {
    itemData = ItemManager::GetOneItem(itemType);
    const int32_t id = ItemIds::Id(itemType);
    maxNum = 0;
    useDict.clear();
    dataList.clear();
    if (!itemData) {
        engine::Log::Error("ArtifactBoxUsePanel: item " + std::to_string(id) + " has no item row; nothing offered");
    } else if (itemData->useBase > 0) {
        // Whole uses only: 7 boxes held with a useBase of 2 give 3 uses, and one box stays over.
        // With a useBase of 0 or less maxNum stays 0.
        maxNum = static_cast<int32_t>(UserDataManager::GetItemCount(itemType) / itemData->useBase);
    }
    if (id < kFirstBox || id > kLastBox) {
        engine::Log::Error("ArtifactBoxUsePanel: item " + std::to_string(id) +
                           " is not an artifact box; nothing offered");
    } else if (auto misc = UIDataManager::GetMiscInfo(id + kOfferRowBase)) {
        dataList = misc->itemList;
        if (dataList.empty())
            engine::Log::Error("ArtifactBoxUsePanel: misc row " + std::to_string(id + kOfferRowBase) +
                               " has an empty itemList; the box offers nothing");
    } else {
        engine::Log::Error("ArtifactBoxUsePanel: misc row " + std::to_string(id + kOfferRowBase) +
                           " is missing; the box offers nothing");
    }
    if (engine::RecyclingScrollList* l = listComponent.get()) {
        // Going through zero makes the count change even when this box offers as many items as the
        // last one, say six and six.
        l->SetCount(0);
        l->SetCount(static_cast<int>(dataList.size()));
        l->ScrollToIndex(0);
    }
    if (itemData) {
        if (engine::Image* i = icon.get()) i->setSprite(itemData->Icon());
        if (engine::Text* t = itemName.get()) Vrel::ExTools::AutoToText(t, itemData->name);
        if (engine::Text* t = Explain.get()) Vrel::ExTools::AutoToText(t, itemData->Describe());
    }
    RefreshCounter();
}

// Sums in 64 bits before clamping to 0..maxNum, so the narrowing to 32 bits cannot overflow.
int32_t ArtifactBoxUsePanel::GetUseCount() const {
    int64_t sum = 0;
    for (const auto& [type, n] : useDict) sum += n;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, maxNum));
}

// Clamps this item's count alone to 0..maxNum; the limit on the total is tested by OnAdd before it
// calls here. A new item goes to the end of useDict, and one that drops back to 0 keeps its entry
// and its place. maxNum must not be negative, as std::clamp needs ordered bounds.
void ArtifactBoxUsePanel::AddDictValue(ItemType info, int32_t num) {
    auto it = std::find_if(useDict.begin(), useDict.end(), [info](const auto& e) { return e.first == info; });
    if (it == useDict.end()) it = useDict.insert(useDict.end(), {info, 0});
    it->second = std::clamp(it->second + num, 0, maxNum);
    RefreshCounter();
}

int32_t ArtifactBoxUsePanel::GetDictValue(ItemType info) const {
    for (const auto& [type, n] : useDict)
        if (type == info) return n;
    return 0;
}

bool ArtifactBoxUsePanel::CheckDictCanAdd() const { return GetUseCount() < maxNum; }

// Must follow every change of useDict or maxNum. With nothing chosen the button is only drawn grey
// with a fainter label; it still takes taps, and OnUseClick answers those with the fail sound.
void ArtifactBoxUsePanel::RefreshCounter() {
    const int32_t used = GetUseCount();
    Vrel::ExTools::SetText(useCountAndMaxCount, std::to_string(used) + "/" + std::to_string(maxNum));
    if (engine::Text* t = useBtnText.get()) {
        engine::Color c = engine::Color::white();
        if (used == 0) c.a = 0.7f;
        t->setColor(c);
    }
    if (engine::Image* i = useBtnImage.get())
        i->setMaterial(used == 0 ? EngineHelper::GetImageGreyShader() : std::shared_ptr<engine::Material>());
}

void ArtifactBoxUsePanel::OnUseClick() {
    const int32_t used = GetUseCount();
    if (used == 0 || !itemData) {
        Vrel::ExTools::ButtonFailSound();
        return;
    }
    std::vector<BoxUnit> units;
    // Entries taken back to 0 are still in useDict and must not become rewards of zero items.
    for (const auto& [type, n] : useDict)
        if (n > 0) units.emplace_back(BoxUnit::Item, ItemIds::Id(type), n);
    // Each use opens useBase boxes.
    const int64_t spend = static_cast<int64_t>(used) * std::max(itemData->useBase, 1);
    // The price counts boxes, not uses: 3 uses at a useBase of 2 spend 6 boxes. An empty result
    // means that nothing was opened, so the panel stays open with the choice intact.
    auto granted = ChestGrant::SpendAndGrant(itemData->type, spend, units);
    if (!granted) {
        engine::Log::Warning("ArtifactBoxUsePanel: " + std::to_string(spend) + " of box " +
                             std::to_string(static_cast<int32_t>(itemData->type)) + " are not held; nothing opened");
        Vrel::ExTools::ButtonFailSound();
        return;
    }
    Vrel::ExTools::ButtonClickSound();
    // The granted list is a local, so it is still there for the reward pop-up after the panel has
    // closed.
    Close();
    // The chest opening show is not built: the reward pop-up lists what the boxes gave.
    ChestGrant::ShowGranted(*granted);
}

void ArtifactBoxUsePanel::OnCloseClick() {
    Vrel::ExTools::CloseButtonSound();
    Close();
}

// ---- templates ----

namespace {

// Builds the row with an empty award slot, which Init fills from the pool when the row is first
// drawn. The root's 280 x 360 matches the cellSize set in BuildPanel; change both together.
std::shared_ptr<GameObject> BuildRow() {
    UiNode root;
    auto tpl = UiNode::Template("ArtifactExchangeItem", &root);
    root.Size(280, 360).Image(kWhite, {0.25f, 0.28f, 0.36f, 1});
    UiNode slot = root.Child("awardItem");
    slot.Corner(TextAnchor::UpperCenter, {180, 180}, {0, -20});
    auto* row = root.Add<ArtifactExchangeItem>();
    kit::Bind(row->awardSlot, slot);
    kit::Bind(row->useCount,
              root.Child("useCount").Corner(TextAnchor::LowerCenter, {100, 60}, {0, 40}).Text("0", 36).NoRaycast());
    UiNode sub = root.Child("btn_sub");
    sub.Corner(TextAnchor::LowerLeft, {70, 70}, {15, 35}).Image(kWhite, {0.85f, 0.55f, 0.12f, 1}).Button();
    sub.Child("label").Stretch().Text("-", 40).NoRaycast();
    kit::Bind(row->btn_sub, sub);
    UiNode add = root.Child("btn_add");
    add.Corner(TextAnchor::LowerRight, {70, 70}, {-15, 35}).Image(kWhite, {0.85f, 0.55f, 0.12f, 1}).Button();
    add.Child("label").Stretch().Text("+", 40).NoRaycast();
    kit::Bind(row->btn_add, add);
    return tpl;
}

std::shared_ptr<GameObject> BuildPanel() {
    UiNode body;
    ArtifactBoxUsePanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::ArtifactBoxUsePanel, body, p, 1000, 1400);
    kit::Bind(p->icon, body.Child("icon").Corner(TextAnchor::UpperLeft, {150, 150}, {40, -40}).Image().NoRaycast());
    kit::Bind(p->itemName, body.Child("itemName")
                               .Corner(TextAnchor::UpperLeft, {700, 60}, {220, -40})
                               .Text("", 40, TextAnchor::MiddleLeft)
                               .NoRaycast());
    kit::Bind(p->Explain, body.Child("Explain")
                              .Corner(TextAnchor::UpperLeft, {700, 100}, {220, -110})
                              .Text("", 28, TextAnchor::UpperLeft)
                              .NoRaycast());
    UiNode view = body.Child("list");
    view.Corner(TextAnchor::UpperCenter, {920, 860}, {0, -220}).Image(kWhite, {0, 0, 0, 0.25f});
    view.Scroll(true, false);
    auto* l = view.Add<engine::RecyclingScrollList>();
    // The row template is looked up by path here, so it has to be registered before this builder
    // runs.
    l->cellTemplate = Ref<GameObject>(engine::Resources::Load(kRowPath));
    l->cellSize = {280, 360};
    l->spacing = {20, 20};
    l->padding = {20, 20, 20, 20};
    // Three columns fill the 920 wide view exactly: 3 x 280 for cells, 2 x 20 for gaps and 2 x 20
    // for padding.
    l->columns = 3;
    p->listComponent = Ref<engine::RecyclingScrollList>(l);
    kit::Bind(p->useCountAndMaxCount, body.Child("useCountAndMaxCount")
                                          .Corner(TextAnchor::LowerCenter, {400, 60}, {0, 200})
                                          .Text("", 36)
                                          .NoRaycast());
    UiNode use = body.Child("useBtn");
    use.Corner(TextAnchor::LowerCenter, {300, 100}, {0, 60}).Image(kWhite, {0.85f, 0.55f, 0.12f, 1}).Button();
    kit::Bind(p->useBtn, use);
    // The same node serves as button and image, so RefreshCounter greys the button's own
    // background.
    kit::Bind(p->useBtnImage, use);
    kit::Bind(p->useBtnText,
              use.Child(std::string(BaseUIForm::kI18nPrefix) + "通用_使用").Stretch().Text("", 36).NoRaycast());
    kit::Bind(p->closeBtn, kit::CloseButton(body));
    return tpl;
}

} // namespace

// Call before the panel is first opened; the row goes first because the panel's builder loads it.
void RegisterArtifactBoxTemplates() {
    engine::Resources::RegisterTemplate(kRowPath, BuildRow);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::ArtifactBoxUsePanel), BuildPanel);
}
