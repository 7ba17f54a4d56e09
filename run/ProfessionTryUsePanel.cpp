/*
 * Shows the trial offer of one hero: a free trial plus a list of pooled rows, each an equipment
 * trial paid by an ad or a ticket. Open shows the form and hands the offer to Init, which fills
 * the texts, sends the old rows back to the pool and adds one row per entry of the hero's table
 * data. Either start button writes its choice into the shared state of ProfessionManager and
 * GameManager, and then switches the profession. That order matters, because the switch takes only
 * the profession and the rest has to be in place by then. The templates at the end must be
 * registered before the first Open.
 */
#include "run/ProfessionTryUsePanel.h"

#include <algorithm>
#include <string>

#include "battle/screens/CardSelectPanel.h"
#include "battle/skills/ObjectPool.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipData.h"
#include "equipment/EquipInfoPanel.h"
#include "equipment/EquipItem.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "heroes/ProfessionManager.h"
#include "meta/daily/GuideManager.h"
#include "run/GameManager.h"
#include "services/analytics/EventTracker.h"
#include "services/net/DayImpression.h"
#include "shop/AdsTicketPanel.h"
#include "shop/ads/AdsManager.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;

namespace {

// Falls back to the number when a profession has no text, so events and day counters still tell
// heroes apart: 101 without a text becomes "101".
std::string ProfessionName(int32_t profession) {
    const char* text = ProfessionManager::ProfessionText(profession);
    return text ? text : std::to_string(profession);
}

// What both kinds of trial set before the run starts: where the offer came from.
void HandOver(int type, int giftIdx) {
    GameManager::tryoutType = type;
    GameManager::tryoutGiftIdx = giftIdx;
}

} // namespace

// ---- the offer ----

void ProfessionTryUsePanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void ProfessionTryUsePanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("roleProfession", roleProfession);
    v("tryoutType", tryoutType);
    v("tryoutGiftIdx", tryoutGiftIdx);
}

// The clicks are bound here and not in Init, which runs again on every Open. The handlers read the
// hero from the fields at click time, so a new Init needs no new binding.
void ProfessionTryUsePanel::Awake() {
    BaseUIForm::Awake();
    BindClick(btn_tryUse.get(), this, &ProfessionTryUsePanel::OnTryUseClick);
    BindClick(btn_close.get(), this, &ProfessionTryUsePanel::Close);
}

// A missing UIManager and a form that fails to open take the same logged path. The form is already
// open when Init fills it.
ProfessionTryUsePanel* ProfessionTryUsePanel::Open(int32_t profession, int kind, int giftIdx) {
    UIManager* ui = UIManager::GetInstance();
    auto* panel = ui ? ui->OpenUIForms<ProfessionTryUsePanel>(UIPanelType::ProfessionTryUsePanel) : nullptr;
    if (!panel) {
        engine::Log::Error("ProfessionTryUsePanel: the trial offer of " + std::to_string(profession) +
                           " could not open");
        return nullptr;
    }
    panel->Init(profession, kind, giftIdx);
    return panel;
}

// The sound sits in the override, so it plays for whoever closes the panel through this method,
// not just for the cancel button.
void ProfessionTryUsePanel::Close() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    BaseUIForm::Close();
}

// The hero's fields and texts come first and the equipment rows last. Each early return below
// therefore leaves a working free trial with a shorter or empty list.
void ProfessionTryUsePanel::Init(int32_t profession, int type, int giftIdx) {
    // Raising the progress makes this condition false, so a second Init at the same tutorial step
    // does not close the guide again.
    if (GuideManager::stepNum == kGuideStep && GuideManager::progress == kGuideProgress) {
        GuideManager::progress = kGuideProgress + 1;
        GuideManager::CloseAll();
    }
    roleProfession = profession;
    tryoutType = type;
    tryoutGiftIdx = giftIdx;
    // The text keys end in the profession number: 101 gives "试用_标题_101" for the title.
    const std::string number = std::to_string(profession);
    Vrel::ExTools::AutoToText(txt_title.get(), "试用_标题_" + number);
    Vrel::ExTools::AutoToText(txt_desc.get(), "试用_基础试用描述_" + number);
    Vrel::ExTools::AutoToText(txt_tryTitle.get(), "试用_基础试用标题_" + number);

    ObjectPool* pool = ObjectPool::GetInstance();
    // The children are copied to a list first, since recycling may move a child out of the holder
    // and shift the indexes of the rest. This runs before the checks below, so rows of an earlier
    // hero are gone even when no new ones follow.
    if (engine::Transform* holder = itemTrans ? itemTrans->transform() : nullptr) {
        std::vector<GameObject*> old;
        for (int i = 0; i < holder->childCount(); ++i) old.push_back(holder->GetChild(i)->gameObject());
        for (GameObject* child : old) ObjectPool::Recycle(child);
    }
    // An ad that is not ready is an ordinary state, so nothing is logged and the list stays empty.
    if (!AdsManager::IsAdsSceneReady(kAdsScene)) return;
    const auto row = ProfessionManager::GetOneTableData(profession);
    if (!row) {
        engine::Log::Error("ProfessionTryUsePanel: \"" + std::string(ProfessionManager::kTableProfession) +
                           "\" has no row of " + number + "; no equipment trial is offered");
        return;
    }
    if (!pool) {
        engine::Log::Error("ProfessionTryUsePanel: the scene has no object pool; no equipment trial is offered");
        return;
    }
    // The template built below leaves professionTryUseItem unbound, so there the name comes from
    // kPoolName.
    const std::string name = professionTryUseItem ? professionTryUseItem->name() : ProfessionTryUseItem::kPoolName;
    for (size_t i = 0; i < row->tryUse.size(); ++i) {
        GameObject* go = pool->GetObj(name);
        auto* item = go ? go->GetComponent<ProfessionTryUseItem>() : nullptr;
        // One failure ends the list, but the rows already added stay. An object without the row
        // component goes back to the pool. The logged index equals the number of rows shown:
        // failing at i = 2 means two rows are up.
        if (!item) {
            engine::Log::Error("ProfessionTryUsePanel: no pooled \"" + name + "\"; the equipment trials stop at " +
                               std::to_string(i));
            if (go) ObjectPool::Recycle(go);
            return;
        }
        EngineHelper::MyUISetParent(go, itemTrans ? itemTrans->transform() : transform());
        go->SetActive(true);
        // The place is 1-based: tryUse[0] gets number 1. The row later counts its trials under
        // that place.
        item->Init(profession, row->tryUse[i], static_cast<int>(i) + 1, tryoutType, tryoutGiftIdx);
    }
}

// Writing 0 replaces the equipment trial id that an earlier paid trial may have left. The id and
// the origin are set before the profession is switched.
void ProfessionTryUsePanel::OnTryUseClick() {
    Vrel::ExTools::ButtonClickSound("button_click_1");
    ProfessionManager::SetEquipTryUseID(0);
    HandOver(tryoutType, tryoutGiftIdx);
    ProfessionManager::SwitchTryOutProfession(roleProfession);
    // The middle part is a fixed word here; a paid trial puts its tryUseID in the same place.
    EventTracker::TrackEvent("DifferentHero", ProfessionName(roleProfession) + "|普通|试用");
    MarkTriedToday(roleProfession);
}

// The key uses the profession's text, not its number, so a changed text starts a new counter.
std::string ProfessionTryUsePanel::DayCounterKey(int32_t profession) {
    return "TryOutProfession" + ProfessionName(profession);
}

// Free and paid trials share this counter, which works as a flag: trying the same hero both ways
// on one day still leaves it at 1.
void ProfessionTryUsePanel::MarkTriedToday(int32_t profession) {
    const std::string key = DayCounterKey(profession);
    if (DayImpression::GetTodaySubImpressions(key) == 0) DayImpression::GainTodaySubImpressionCount(key, 1);
}

// ---- one equipment trial ----

void ProfessionTryUseItem::Describe(engine::ComponentTypeInfo&) {}

// The table row and the equipment set are not visited; Init looks both up again from the trial id.
void ProfessionTryUseItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("roleProfession", roleProfession);
    v("tryUseID", tryUseID);
    v("star_sprites", star_sprites);
    v("adsScence", adsScence);
    v("tryoutType", tryoutType);
    v("tryoutGiftIdx", tryoutGiftIdx);
    v("number", number);
}

void ProfessionTryUseItem::Awake() { BindClick(btn_tryUse.get(), this, &ProfessionTryUseItem::OnLookAdTryUseClick); }

// The cell list grows and does not shrink. A pooled row that once showed six items and now needs
// four keeps all six, and Init hides the last two. Each pass adds a cell or returns, so the loop
// ends even without a template.
void ProfessionTryUseItem::EnsureCells(size_t count) {
    const GameObject* cell = engine::Resources::Load(EquipItem::kTemplatePath);
    while (equipItems.size() < count) {
        GameObject* made = cell ? engine::Instantiate(cell, equipRoot ? equipRoot->transform() : transform()) : nullptr;
        auto* item = made ? made->GetComponent<EquipItem>() : nullptr;
        if (!item) {
            engine::Log::Error(std::string("ProfessionTryUseItem: no equipment cell template \"") +
                               EquipItem::kTemplatePath + "\"; the trial set is not shown");
            return;
        }
        equipItems.emplace_back(item);
    }
}

// Rows are reused from the pool, so everything an earlier trial set has to be overwritten here.
void ProfessionTryUseItem::Init(int32_t profession, int32_t id, int place, int type, int giftIdx) {
    roleProfession = profession;
    tryUseID = id;
    number = place;
    tryoutType = type;
    tryoutGiftIdx = giftIdx;
    // An earlier Init that found no table row leaves the grey button showing, so the normal button
    // is restored before the new lookup.
    kit::Show(btn_tryUse, true);
    kit::Show(btnHuiSe, false);
    if (auto* b = btn_tryUse ? btn_tryUse->GetComponent<engine::Button>() : nullptr) b->setInteractable(true);
    info = ProfessionManager::GetTryUseInfo(id);
    // Cleared before the lookup is checked, so a row without table data does not keep the
    // equipment of its former trial.
    equipDatas.clear();
    if (!info) {
        engine::Log::Error("ProfessionTryUseItem: \"" + std::string(ProfessionManager::kTableTryUse) +
                           "\" has no row " + std::to_string(id) + "; the trial cannot start");
        // The grey button takes the place of the start button. The null info also makes both click
        // handlers return early.
        kit::Show(btn_tryUse, false);
        kit::Show(btnHuiSe, true);
        return;
    }
    Vrel::ExTools::AutoToText(txt_name.get(), info->name);
    Vrel::ExTools::AutoToText(txt_desc.get(), info->describe);
    for (size_t i = 0; i < star_images.size(); ++i)
        if (engine::Image* star = star_images[i].get()) {
            // Difficulty 3 gives full stars at indexes 0 to 2 and empty ones at 3 and 4. Zero or
            // less leaves all empty, and 5 or more fills all five. The cast keeps the comparison
            // signed.
            const size_t look = static_cast<int>(i) < info->difficult ? 1 : 0;
            if (look < star_sprites.size()) star->setSprite(star_sprites[look]);
        }
    // The whole set is kept for the trial, while at most kCells of it are shown: with eight items,
    // six appear and all eight are handed over.
    equipDatas = ProfessionManager::GetTryOutEquipDate(info->equipment);
    EnsureCells(std::min<size_t>(equipDatas.size(), kCells));
    // Runs over every existing cell, not just the needed ones, so that surplus cells are switched
    // off.
    for (size_t i = 0; i < equipItems.size(); ++i) {
        EquipItem* cell = equipItems[i].get();
        if (!cell) continue;
        const bool used = i < equipDatas.size();
        cell->gameObject()->SetActive(used);
        if (!used) continue;
        // The click handler holds its own shared pointer, so the item stays alive after equipDatas
        // is refilled.
        const std::shared_ptr<EquipData> data = equipDatas[i];
        cell->Init(data, false, false, false, false, false, true);
        cell->ShowExtraBtn(
            [data] {
                Vrel::ExTools::ButtonClickSound("button_click_2");
                UIManager* ui = UIManager::GetInstance();
                if (auto* detail = ui ? ui->OpenUIForms<EquipInfoPanel>(UIPanelType::EquipInfoPanel) : nullptr)
                    detail->Init(data, EquipInfoPanelType::Show);
            },
            false, false, {});
    }
}

void ProfessionTryUseItem::OnLookAdTryUseClick() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (!info) return;
    // Payment may complete after this method has returned, so the callback holds a Ref and checks
    // it instead of capturing the bare pointer.
    Ref<ProfessionTryUseItem> self(this);
    // A held ticket pays in place of the ad; a failed ad only shows the ad service's tip.
    RunAdOrTicket(
        adsScence,
        [self] {
            if (auto* item = self.get()) item->LookAdsCallBack();
        },
        nullptr);
}

// Runs once the trial is paid for. The info is checked again because the row may have been filled
// anew since the click. The id, the equipment and the origin are all stored before the switch.
void ProfessionTryUseItem::LookAdsCallBack() {
    if (!info) return;
    ProfessionManager::SetEquipTryUseID(tryUseID);
    ProfessionManager::tryUseEquipDatas() = equipDatas;
    HandOver(tryoutType, tryoutGiftIdx);
    // Counted by hero and place in the offer, not by tryUseID.
    ProfessionManager::AddProfessionEquipTryUseCount(roleProfession, number, 1);
    ProfessionManager::SwitchTryOutProfession(roleProfession);
    EventTracker::TrackEvent("DifferentHero",
                             Vrel::TextFormat::Format("{0}|{1}|试用", ProfessionName(roleProfession), tryUseID));
    ProfessionTryUsePanel::MarkTriedToday(roleProfession);
}

// ---- templates ----

namespace {

using UiSprite::kWhite;
constexpr const char* kStarEmpty = "UI/TryUse/star_empty";
constexpr const char* kStarFull = "UI/TryUse/star_full";

// The root is named kPoolName, the name the panel asks the pool for. Its layout element repeats
// the 940 by 330 size so the vertical list keeps the row's height.
std::shared_ptr<GameObject> BuildTryUseItem() {
    using engine::TextAnchor;
    using engine::UiNode;
    UiNode root;
    auto tpl = UiNode::Template(ProfessionTryUseItem::kPoolName, &root);
    root.Size(940, 330).Element(940, 330).Image(kWhite, {0.16f, 0.18f, 0.24f, 1});
    auto* item = root.Add<ProfessionTryUseItem>();
    kit::Bind(item->txt_name, root.Child("txt_name").Corner(TextAnchor::UpperLeft, {560, 60}, {20, -10}).Text("", 34));
    kit::Bind(item->txt_desc, root.Child("txt_desc")
                                  .Corner(TextAnchor::UpperLeft, {900, 50}, {20, -70})
                                  .Text("", 24, TextAnchor::MiddleLeft)
                                  .NoRaycast());
    UiNode stars = root.Child("stars");
    stars.Corner(TextAnchor::UpperRight, {300, 60}, {-20, -10}).Horizontal(10);
    for (int i = 0; i < 5; ++i)
        item->star_images.emplace_back(stars.Child("star" + std::to_string(i + 1))
                                           .Element(50, 50)
                                           .Image(kStarEmpty)
                                           .NoRaycast()
                                           .Get<engine::Image>());
    // The order is fixed: Init picks index 0 for an empty star and 1 for a full one.
    item->star_sprites = {kStarEmpty, kStarFull};
    UiNode cells = root.Child("equipRoot");
    cells.Corner(TextAnchor::LowerLeft, {660, 180}, {20, 20}).Horizontal(10);
    kit::Bind(item->equipRoot, cells);
    item->btn_tryUse = Ref<GameObject>(
        ButtonNode(root, "btn_tryUse", TextAnchor::LowerRight, {220, 90}, {-20, 20}, "试用_按钮_看广告试用", 28));
    UiNode grey = root.Child("btnHuiSe");
    // Same corner, size and offset as the start button, so Init can swap the two by visibility
    // alone.
    grey.Corner(TextAnchor::LowerRight, {220, 90}, {-20, 20}).Image(kWhite, {0.4f, 0.4f, 0.4f, 1}).Active(false);
    kit::Bind(item->btnHuiSe, grey);
    return tpl;
}

std::shared_ptr<GameObject> BuildTryUsePanel() {
    using engine::TextAnchor;
    using engine::UiNode;
    UiNode body;
    ProfessionTryUsePanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::ProfessionTryUsePanel, body, p, 1000, 1600);
    kit::Bind(p->txt_title, body.Child("txt_title").Top(90, 20).Text("", 44));
    UiNode basic = body.Child("basic");
    basic.Corner(TextAnchor::UpperCenter, {940, 260}, {0, -120}).Image(kWhite, {0.2f, 0.22f, 0.3f, 1});
    p->txt_tryTitle =
        Ref<engine::Text>(basic.Child("txt_tryTitle").Top(60, 10).Text("", 34).NoRaycast().Get<engine::Text>());
    kit::Bind(p->txt_desc, basic.Child("txt_desc").Stretch(20, 260, 80, 20).Text("", 26).NoRaycast());
    p->btn_tryUse = Ref<GameObject>(
        ButtonNode(basic, "btn_tryUse", TextAnchor::LowerRight, {220, 90}, {-20, 20}, "试用_按钮_免费试用", 28));
    UiNode list = body.Child("itemTrans");
    // Three rows of 330 with two gaps of 20 take 1030 of the 1050 height; a fourth would run past
    // it.
    list.Corner(TextAnchor::UpperCenter, {940, 1050}, {0, -400}).Vertical(20, {}, TextAnchor::UpperCenter);
    kit::Bind(p->itemTrans, list);
    kit::Bind(p->btn_close, kit::BackButton(body, "btn_close", TextAnchor::LowerCenter, "通用文本_按钮_取消"));
    return tpl;
}

} // namespace

// The panel is registered under the path of the same UIPanelType that Open passes, and the row
// under the path that ends in its pool name.
void RegisterProfessionTryUseTemplates() {
    for (const char* path : {kStarEmpty, kStarFull}) engine::Sprite::Register(path, {48, 48});
    engine::Resources::RegisterTemplate(ProfessionTryUseItem::kTemplatePath, BuildTryUseItem);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::ProfessionTryUsePanel), BuildTryUsePanel);
}
