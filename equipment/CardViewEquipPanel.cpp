/*
 * Builds and drives the equipment codex: a filtered and sorted list of cells, the pop-up with the
 * collected totals, and the slot rows and total block used by the detail panel. CardViewEquipPanel
 * keeps the ids from LoadAll, and Rebuild turns them into showList whenever a filter changes. The
 * scroll list then calls RenderCell, and the cells read their collection state from EquipManager.
 * A slot row activates its bonus through EquipManager too, and the cells redraw on
 * kActivationEvent. The templates have to be registered before the panels are loaded, and
 * InstallCardViewEquipPanel connects the page's Init to CardViewSystemPanel.
 */
#include "equipment/CardViewEquipPanel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "battle/cards/SkillInfo.h"
#include "battle/screens/CardCodexPanels.h"
#include "battle/skills/ObjectPool.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingScrollList.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/DeputySkill.h"
#include "equipment/EquipData.h"
#include "equipment/EquipInfoPanel.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "meta/daily/GuideManager.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;
using Vrel::ExTools;
using Vrel::VrelExtend;

namespace {

constexpr int32_t kCannot = static_cast<int32_t>(EquipActivatedAttributeState::CannotActivate);
constexpr int32_t kCan = static_cast<int32_t>(EquipActivatedAttributeState::CanActivate);
constexpr int32_t kActivated = static_cast<int32_t>(EquipActivatedAttributeState::Activated);
constexpr const char* kFilterSound = "button_click_1";

// An index past the end leaves the old picture in place and logs the image's name and the list
// size. A negative number turned into size_t becomes huge and ends up in the same branch.
void SetSprite(const Ref<engine::Image>& image, const std::vector<std::string>& list, size_t i) {
    if (engine::Image* img = image.get()) {
        if (i < list.size())
            img->setSprite(list[i]);
        else
            engine::Log::Warning("equipment codex: no picture " + std::to_string(i) + " on " +
                                 img->gameObject()->name() + " (the list holds " + std::to_string(list.size()) + ")");
    }
}

void SetAlpha(engine::Graphic* g, float a) {
    if (!g) return;
    engine::Color c = g->color();
    c.a = a;
    g->setColor(c);
}

// Compare multiplies these results by powers of ten, which works only while they stay within -1 to
// 1.
int Sign(int64_t v) { return ExTools::GetSortValue(v); }

// Rank 0 counts as collected; a negative rank stands for an item not collected yet.
bool Collected(int32_t id) { return EquipManager::GetCollectRank(id) >= 0; }

// A missing row gives 0, which is below the first quality tab.
int32_t QualityOf(const EquipData& item) {
    auto row = item.StaticInfo();
    return row ? row->quality : 0;
}

} // namespace

// ---- value texts ----

CodexValueText CodexAttributeValue(SkillAttribute attribute, float value) {
    bool percent = false;
    // The first group is shown as a percentage, the second as a plain number. The value is not
    // scaled, so 5 gives "+5%" or "+5", and 2.5 gives "+2%" or "+2". An attribute in neither group
    // returns an empty result, so a new one has to be added here and in LabelKey.
    switch (static_cast<int32_t>(attribute)) {
    case 4:
    case 9:
    case 13:
    case 14:
    case 16:
    case 17:
    case 18:
    case 19: percent = true; break;
    case 0:
    case 1:
    case 5:
    case 6: break;
    default: return {};
    }
    // nearbyint rounds by the current mode, which is to nearest, ties to even.
    const auto n = static_cast<long long>(std::nearbyint(static_cast<double>(value)));
    return {"+" + std::to_string(n) + (percent ? "%" : ""), true};
}

// ---- bonus line ----

void EquipCardViewAdditionSingleEffectItem::Init(SkillAttribute attribute, float value) {
    if (engine::Image* img = icon.get())
        if (EquipManager* manager = EquipManager::instance())
            img->setSprite(manager->GetAdditionEffectSprite(attribute));
    if (auto shown = CodexAttributeValue(attribute, value); shown.known) Vrel::ExTools::SetText(valueTxt, shown.text);
}

// ---- slot row ----

void EquipCardViewAdditionEffectItem::Describe(engine::ComponentTypeInfo& info) {
    // Registered by name so that the animation clip's event can reach it; ShowActiveAni relies on
    // that call to run its stored action.
    info.Message<EquipCardViewAdditionEffectItem>("OnActiveAction", &EquipCardViewAdditionEffectItem::OnActiveAction);
}

void EquipCardViewAdditionEffectItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("index", index);
    v("dotSprList", dotSprList);
    v("conditionBgSprList", conditionBgSprList);
    v("effectBgSprList", effectBgSprList);
}

void EquipCardViewAdditionEffectItem::Awake() {
    if (engine::Button* b = dotBtn.get()) {
        // The listener belongs to the button, so it holds a Ref and checks it instead of trusting
        // that the row still exists. The other callbacks here follow the same pattern.
        Ref<EquipCardViewAdditionEffectItem> self(this);
        b->onClick.AddListener([self] {
            if (auto* row = self.get()) row->ActiceEffect();
        });
    }
}

// isInit is true for a fresh show and puts the animator back to idle. PlayActivated passes false,
// because it redraws the row in the middle of its own show. A null attribute draws the default
// info.
void EquipCardViewAdditionEffectItem::Init(std::shared_ptr<EquipActivatedAttribute> attribute, int idx, bool isInit) {
    if (isInit) AniIdel();
    activatedAttribute = std::move(attribute);
    index = idx;
    data = activatedAttribute ? activatedAttribute->GetAttributeInfo(idx) : EquipActivatedAttributeInfo{};
    const int32_t state = data.attributeState;
    kit::Show(dotImg.get(), state != kCannot);
    // The dot is hidden while the slot cannot be activated, so its list needs just two pictures: 0
    // for ready, 1 for activated.
    SetSprite(dotImg, dotSprList, state == kActivated ? 1 : 0);
    if (engine::Button* b = dotBtn.get()) b->setInteractable(state == kCan);
    // The state number is itself the index into the two background lists, which hold three
    // pictures each. The clamp keeps an unexpected state on the nearest one.
    SetSprite(conditionBgImg, conditionBgSprList, static_cast<size_t>(std::clamp(state, 0, 2)));
    SetSprite(effectBgImg, effectBgSprList, static_cast<size_t>(std::clamp(state, 0, 2)));
    // An unlock rank of 0 has a condition text without a rank; other ranks are put into the second
    // text by their coloured name.
    Vrel::ExTools::SetText(conditionTxt, data.unlockRank == 0
                                             ? VrelExtend::ToText("图鉴_装备图鉴_条件1")
                                             : Vrel::TextFormat::Format(VrelExtend::ToText("图鉴_装备图鉴_条件2"),
                                                                        DeputySkill::ColoredRankName(data.unlockRank)));
    kit::Show(canActivateGo, state == kCan);
    GameObject* parent = effectParent.get();
    if (!parent) return;
    // The old lines are gathered before the first one is recycled, because taking a child out of
    // the parent would shift the indices of those after it.
    std::vector<GameObject*> old;
    for (int i = 0; i < parent->transform()->childCount(); ++i)
        old.push_back(parent->transform()->GetChild(i)->gameObject());
    for (GameObject* line : old) ObjectPool::Recycle(line);
    ObjectPool* pool = ObjectPool::GetInstance();
    for (SkillAttribute a : data.skillSkillAttributeDic.keys) {
        GameObject* line = pool ? pool->GetObj(EquipCardViewAdditionSingleEffectItem::kPoolName) : nullptr;
        auto* item = line ? line->GetComponent<EquipCardViewAdditionSingleEffectItem>() : nullptr;
        // A pooled object that lacks the component goes back to the pool before leaving, so it is
        // not lost to later requests.
        if (!item) {
            engine::Log::Error("EquipCardViewAdditionEffectItem: no pooled bonus line; slot " + std::to_string(idx) +
                               " shows no bonus");
            if (line) ObjectPool::Recycle(line);
            return;
        }
        EngineHelper::MyUISetParent(line, parent->transform());
        // A pooled line can come back at another place among its siblings; moving it to the end
        // keeps the lines in the order of the attribute keys.
        line->transform()->SetAsLastSibling();
        item->Init(a, data.skillSkillAttributeDic.Get(a));
    }
}

int EquipCardViewAdditionEffectItem::lineCount() const {
    GameObject* parent = effectParent.get();
    int n = 0;
    // activeSelf adds 1 or 0, so inactive children do not count as lines.
    for (int i = 0; parent && i < parent->transform()->childCount(); ++i)
        n += parent->transform()->GetChild(i)->gameObject()->activeSelf();
    return n;
}

// Stores act until the clip's event calls OnActiveAction. A second call before that event replaces
// the stored action, and the first one is then dropped without running.
void EquipCardViewAdditionEffectItem::ShowActiveAni(std::function<void()> act) {
    activeAction = std::move(act);
    if (engine::Animator* a = animator.get(); a && a->runtimeAnimatorController()) {
        a->ResetTrigger("EquipLinkIdel"); // a pending idle would cut the clip before its event
        a->SetTrigger("EquipLinkActive");
    } else
        OnActiveAction(); // no clip to wait for
}

void EquipCardViewAdditionEffectItem::OnActiveAction() {
    // The action is moved out and the member cleared before the call, so a repeated event finds
    // nothing to run, and an action that starts another show does not have its new activeAction
    // wiped afterwards.
    auto act = std::move(activeAction);
    activeAction = nullptr;
    if (act) act();
}

namespace {
void FadeGroup(engine::CanvasGroup* g, float from, float to, std::function<void()> finishAct) {
    // Without a group there is nothing to fade, but the follow-up still runs so that a caller
    // waiting for it is not left hanging.
    if (!g) {
        if (finishAct) finishAct();
        return;
    }
    // An earlier fade on this group would go on writing its own alpha against the new one. Setting
    // from at once makes the fade start there, whatever alpha the stopped one had reached.
    engine::Tweens::Kill(g);
    g->setAlpha(from);
    auto tween = engine::UiTweens::Fade(g, to, EquipCardViewAdditionEffectItem::kFadeTime);
    // Keeps the fade running on unscaled time, like the row's animator, while the detail panel has
    // the game paused.
    tween->SetUpdate(true);
    if (finishAct) tween->OnComplete(std::move(finishAct));
}
} // namespace

void EquipCardViewAdditionEffectItem::ShowAni(std::function<void()> finishAct) {
    FadeGroup(group.get(), 0, 1, std::move(finishAct));
}

void EquipCardViewAdditionEffectItem::HideAni(std::function<void()> finishAct) {
    FadeGroup(group.get(), 1, 0, std::move(finishAct));
}

void EquipCardViewAdditionEffectItem::AniIdel() {
    if (engine::Animator* a = animator.get()) a->SetTrigger("EquipLinkIdel");
}

// The redraw waits for the clip's event, so the row keeps its ready look while the clip starts.
// Only then is the new state read, faded in and reported through onActivated.
void EquipCardViewAdditionEffectItem::PlayActivated() {
    Ref<EquipCardViewAdditionEffectItem> self(this);
    ShowActiveAni([self] {
        auto* row = self.get();
        if (!row) return;
        // Init takes the pointer by value, so it works on a copy and can move that back into the
        // same member.
        row->Init(row->activatedAttribute, row->index, false);
        row->ShowAni();
        if (row->onActivated) row->onActivated();
    });
}

void EquipCardViewAdditionEffectItem::ActiceEffect() {
    // The saved state, not the drawn one: a row still in its show may already be activated.
    const auto& states =
        activatedAttribute ? activatedAttribute->equipActivatedAttributeStates : std::vector<int32_t>{};
    if (index < 0 || static_cast<size_t>(index) >= states.size() || states[static_cast<size_t>(index)] != kCan) return;
    Vrel::MusicManager::PlaySoundA("Sound/ui_equip_activate");
    // The activation is stored before the show begins, so a second tap during the clip no longer
    // finds kCan in the check above.
    EquipManager::ActivationOneAttribute(activatedAttribute->Id(), index);
    PlayActivated();
    // afterActivate does not wait for the clip, while onActivated does. With a clip, afterActivate
    // normally comes first; without one, PlayActivated runs straight through and onActivated comes
    // first.
    if (afterActivate) afterActivate();
}

// ---- total block ----

std::string EquipCardViewAdditionTotalEffect::LabelKey(SkillAttribute attribute) {
    // Covers the same attributes as CodexAttributeValue. An attribute without a key gives an empty
    // string, which the total block shows as an empty line.
    switch (static_cast<int32_t>(attribute)) {
    case 0: return "角色详情_属性_血量";
    case 1: return "角色详情_属性_攻击";
    case 4: return "角色详情_属性_闪避";
    case 5: return "角色详情_属性_魔法防御";
    case 6: return "角色详情_属性_物理防御";
    case 9: return "角色详情_属性_免伤";
    case 13: return "角色详情_属性_暴击率";
    case 14: return "角色详情_属性_暴击伤害";
    case 16: return "角色详情_属性_水系伤害";
    case 17: return "角色详情_属性_火系伤害";
    case 18: return "角色详情_属性_土系伤害";
    case 19: return "角色详情_属性_风系伤害";
    default: return {};
    }
}

void EquipCardViewAdditionTotalEffect::Init(const SkillAttributeDic& equipAdditionTotalEffect) {
    for (const auto& line : effectTxtList) kit::Show(line.get(), false);
    size_t used = 0;
    for (SkillAttribute a : equipAdditionTotalEffect.keys) {
        const float value = equipAdditionTotalEffect.Get(a);
        if (value <= 0) continue;
        if (used >= effectTxtList.size()) {
            engine::Log::Warning("EquipCardViewAdditionTotalEffect: more bonuses than lines; attribute " +
                                 std::to_string(static_cast<int32_t>(a)) + " is not shown");
            // Goes on instead of stopping, so that each bonus left out is logged with its
            // attribute number.
            continue;
        }
        const Ref<engine::Text>& line = effectTxtList[used++];
        kit::Show(line.get(), true);
        const std::string key = LabelKey(a);
        Vrel::ExTools::SetText(line, key.empty() ? std::string()
                                                 : VrelExtend::ToText(key) + CodexAttributeValue(a, value).text);
    }
    kit::Show(noActiveTxt, used == 0);
}

// ---- collected mark ----

void CollectEquipItem::Fields(engine::FieldVisitor& v) { v("equipID", equipID); }

void CollectEquipItem::Init(int32_t id) {
    equipID = id;
    const int32_t rank = EquipManager::GetCollectRank(id);
    isCollect = rank >= 0;
    // For an item not collected equipRank keeps its earlier value, so isCollect has to be checked
    // before reading it.
    if (isCollect) equipRank = rank;
}

// ---- codex cell ----

void CardViewEquipItem::Describe(engine::ComponentTypeInfo& info) {
    info.Message<CardViewEquipItem>("OnClick", &CardViewEquipItem::OnClick);
}

void CardViewEquipItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("imgDownSprites", imgDownSprites);
    v("activeSprites", activeSprites);
}

void CardViewEquipItem::Awake() {
    // The tap area is found by name among the direct children; BuildCodexCell creates it as
    // "Button", and a template without it gives a cell that does not react.
    if (engine::Transform* button = transform()->Find("Button"))
        BindClick(button->gameObject(), this, &CardViewEquipItem::OnClick);
}

void CardViewEquipItem::OnDestroy() { listener_.reset(); }

bool CardViewEquipItem::collected() const { return Collected(equipID); }

// Runs again each time the list reuses this cell for another item. Null data gives id 0 and an
// empty name, and Refresh then returns without drawing.
void CardViewEquipItem::Init(std::shared_ptr<EquipData> data, int idx) {
    equipData = std::move(data);
    index = idx;
    equipID = equipData ? equipData->Id() : 0;
    Vrel::ExTools::SetText(txt_equipName, equipData ? VrelExtend::ToText(equipData->Name()) : std::string());
    Refresh();
    // The listener of the previous use is removed first; otherwise a reused cell would collect one
    // more listener, and one more redraw per event, with each Init.
    if (listener_) VrelExtend::RemoveEventListener(this, listener_);
    Ref<CardViewEquipItem> self(this);
    listener_ = VrelExtend::AddEventListener(this, EquipManager::kActivationEvent, [self](Vrel::GameEvent& e) {
        auto* cell = self.get();
        const int* id = e.Arg<int>(0);
        // The event carries the id of the activated item. It is compared with the cell's id at
        // that moment, so cells showing other items stay as they are.
        if (cell && id && *id == cell->equipID) cell->Refresh();
    });
}

void CardViewEquipItem::Refresh() {
    if (!equipData) return;
    ++redraws_;
    // Only the first cell of a row (index 0, 3, 6 and so on) shows the floor, which is drawn wide
    // enough for three cells. The 3 has to match the column count set in BuildCardViewEquipPanel.
    const bool floor = index % 3 == 0;
    kit::Show(img_DownFloor.get(), floor);
    // The floor lies under the whole row of three: its cell is drawn first.
    if (floor) transform()->SetAsFirstSibling();
    const bool have = collected();
    const int32_t quality = QualityOf(*equipData);
    if (EquipItem* cell = equipItem.get()) {
        cell->Init(equipData, false, false, false, false, false, false);
        cell->ShowHideLvTxt(false);
        if (!have) cell->ResetItemRray();
    }
    kit::Show(go_lockImg, !have);
    // The list holds two pictures per quality, collected first. Quality 2 gives 2 * 2 - 2 = 2 when
    // collected and 2 * 2 - 1 = 3 when not. Quality 0 is left out because the index would be
    // negative.
    if (quality >= 1) SetSprite(img_Down, imgDownSprites, static_cast<size_t>(quality * 2 - (have ? 2 : 1)));
    kit::Show(go_activate, have);
    kit::Show(txt_NotGet.get(), !have);
    if (!have) Vrel::ExTools::SetText(txt_NotGet, VrelExtend::ToText("图鉴_装备图鉴_未获得"));
    auto record = EquipManager::GetCollectRecord(equipID);
    // An item without a collect record has no states, so the loop below hides its dots.
    const std::vector<int32_t> states = record ? record->equipActivatedAttributeStates : std::vector<int32_t>{};
    for (size_t i = 0; i < activeNumImages.size(); ++i) {
        const bool slot = have && i < states.size();
        kit::Show(activeNumImages[i].get(), slot);
        // Picture 0 is the unlit dot and i + 1 the lit one of slot i, so an activated third slot
        // (i = 2) shows picture 3.
        if (slot) SetSprite(activeNumImages[i], activeSprites, states[i] == kActivated ? i + 1 : 0);
    }
    kit::Show(starNote, have);
    kit::Show(go_CanGctivateText, EquipManager::IsEquipCanActive(equipID));
}

// Called by Rebuild for the cells in view, so cells that come in later by scrolling appear without
// a fade. A running fade is stopped first, since quick filter changes can restart it before it
// ends.
void CardViewEquipItem::FadeIn() {
    engine::Image* floor = img_DownFloor.get();
    if (floor) {
        engine::Tweens::Kill(floor);
        SetAlpha(floor, 0);
        engine::UiTweens::Fade(floor, 1, kFadeInTime)->SetUpdate(true);
    }
    if (engine::CanvasGroup* shadow = img_DownShadow.get()) {
        engine::Tweens::Kill(shadow);
        shadow->setAlpha(0);
        engine::UiTweens::Fade(shadow, 1, kFadeInTime)->SetUpdate(true);
    }
}

void CardViewEquipItem::OnClick() {
    // The cell passes on the record it shows, at the rank and level chosen by DisplayRecord, so
    // without one there is nothing to open.
    if (!equipData) return;
    ExTools::ButtonClickSound("button_click_2");
    UIManager* ui = UIManager::GetInstance();
    auto* detail = ui ? ui->OpenUIForms<EquipInfoPanel>(UIPanelType::EquipInfoPanel) : nullptr;
    if (!detail) {
        engine::Log::Error("CardViewEquipItem: the detail panel did not open");
        return;
    }
    detail->Init(equipData, EquipInfoPanelType::Codex);
}

// ---- codex page ----

void CardViewEquipPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    info.Message<CardViewEquipPanel>("OnClick_Total", &CardViewEquipPanel::OnClick_Total);
    info.Message<CardViewEquipPanel>("OnClick_Close", &CardViewEquipPanel::OnClick_Close);
}

void CardViewEquipPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("equipQualitySprites", equipQualitySprites);
}

namespace {
// Connects a dropdown to a panel method taking the chosen position. A dropdown missing from the
// template is skipped, and that filter then keeps its reset value.
template <class P> void ListenDropdown(const Ref<engine::Dropdown>& dropdown, P* panel, void (P::*fn)(int)) {
    engine::Dropdown* d = dropdown.get();
    if (!d) return;
    Ref<P> self(panel);
    d->onValueChanged.AddListener([self, fn](int v) {
        if (P* p = self.get()) (p->*fn)(v);
    });
}
} // namespace

void CardViewEquipPanel::Awake() {
    if (engine::RecyclingScrollList* l = listComponent.get()) {
        Ref<CardViewEquipPanel> self(this);
        // Has to be set before Rebuild gives the list a count, because the cells get their content
        // through this callback.
        l->renderCell = [self](GameObject* cell, int i) {
            if (auto* p = self.get()) p->RenderCell(cell, i);
        };
    }
    ListenDropdown(dropdown, this, &CardViewEquipPanel::OnSuitChange);
    ListenDropdown(dropdown2, this, &CardViewEquipPanel::OnJobChange);
    for (size_t t = 0; t < img_equipQualitys.size(); ++t) {
        if (!img_equipQualitys[t]) continue;
        Ref<CardViewEquipPanel> self(this);
        // Tabs count from 0 and qualities from 1, so the first tab stands for quality 1. The same
        // shift appears in Rebuild and RefreshTabs.
        const int quality = static_cast<int>(t) + 1;
        OnButtonClick(img_equipQualitys[t]->gameObject(), [self, quality] {
            if (auto* p = self.get()) p->OnQualityTab(quality);
        });
    }
    BindClick(btnTotal.get(), this, &CardViewEquipPanel::OnClick_Total);
    if (engine::Transform* close = transform()->FindDeep("BtnClose"))
        BindClick(close->gameObject(), this, &CardViewEquipPanel::OnClick_Close);
    BaseUIForm::Awake();
}

// The order matters: LoadAll ends in a Rebuild that reads the filters, so they are reset first.
// CheckGuide may switch the tab and needs the finished list, so it comes last.
void CardViewEquipPanel::Init() {
    ResetFilters();
    LoadAll();
    CheckGuide();
}

void CardViewEquipPanel::ResetFilters() {
    if (engine::Dropdown* d = dropdown.get()) {
        std::vector<std::string> options = {VrelExtend::ToText("图鉴_筛选_全部")};
        // OnSuitChange takes the option's position as the suit itself, with 0 for no filter. So
        // the options have to follow the enum without gaps, starting at 1.
        for (int s = static_cast<int>(ProfessionSuit::WeaponSkillBoost);
             s <= static_cast<int>(ProfessionSuit::UltimateAttackBoost); ++s)
            options.push_back(VrelExtend::ToText("equip_attribute_type_" + std::to_string(s)));
        d->ClearOptions();
        d->AddOptions(options);
        // Set without notifying, or OnSuitChange would play its click sound and might rebuild the
        // list while the filters are half reset.
        d->SetValueWithoutNotify(0);
        d->RefreshShownValue();
    }
    suitType = 0;
    if (engine::Dropdown* d = dropdown2.get()) {
        // The order is that of JobType: OnJobChange turns position i into the value i + 1, so a
        // moved or inserted entry would select the wrong job.
        std::vector<std::string> options;
        for (const char* key :
             {"图鉴_筛选_所有职业", "图鉴_筛选_近战", "图鉴_筛选_远程", "图鉴_筛选_法术", "图鉴_筛选_通用"})
            options.push_back(VrelExtend::ToText(key));
        d->ClearOptions();
        d->AddOptions(options);
        d->SetValueWithoutNotify(0);
        d->RefreshShownValue();
    }
    showJobType = JobType::All;
    showEquipQualityType = static_cast<int32_t>(EquipQuality::Purple);
    RefreshTabs();
}

// Keeps just the ids. Rebuild makes the records anew from them, so collection progress made since
// then shows up at the next filter change.
void CardViewEquipPanel::LoadAll() {
    allEquips.clear();
    // Part 0 and quality 0 name no member, so every open row comes back, in table order.
    for (const auto& row : EquipManager::GetEquipmentInfoList(0, -1, -1, 0))
        if (row) allEquips.push_back(row->Id());
    Rebuild();
}

// Each job matches exactly one suit, so the melee filter leaves out general items, which have
// their own option. An unknown job passes nothing and gives an empty list.
bool CardViewEquipPanel::PassesJob(JobType job, int32_t suit) {
    switch (job) {
    case JobType::All: return true;
    case JobType::Melee: return suit == static_cast<int32_t>(EquipSuit::MeleeSuit);
    case JobType::Ranged: return suit == static_cast<int32_t>(EquipSuit::RangedSuit);
    case JobType::Spell: return suit == static_cast<int32_t>(EquipSuit::SpellSuit);
    case JobType::General: return suit == static_cast<int32_t>(EquipSuit::General);
    default: return false;
    }
}

// Makes the record the codex shows for an id: at the best rank collected, or at the starting rank
// of its quality if none was, and at the level returned by CanUpgradMaxLv. Returns null when there
// is no item data, and Rebuild then leaves the id out.
std::shared_ptr<EquipData> CardViewEquipPanel::DisplayRecord(int32_t id) {
    auto row = EquipManager::GetEquipInfo(id);
    auto item = EquipManager::GetEquipData(row);
    if (!item) return nullptr;
    const int32_t best = EquipManager::GetCollectRank(id);
    const int32_t rank = best >= 0 ? best : EquipManager::GetInitEquipRank(row->quality);
    return EquipManager::GetUpEquipData(item, rank, item->CanUpgradMaxLv());
}

// A negative result puts a first. The order is collected, ready to activate, higher level, higher
// rank, then lower part, profession and id, then higher quality. Each rule weighs more than the
// ones after it together: if a is collected and b wins the rest, the sum is -10000000 + 1111111 =
// -8888889 and a still leads.
int CardViewEquipPanel::Compare(const std::shared_ptr<EquipData>& a, const std::shared_ptr<EquipData>& b) {
    auto ra = a->StaticInfo();
    auto rb = b->StaticInfo();
    const int part = Sign((ra ? ra->parts : 0) - (rb ? rb->parts : 0));
    const int profession = Sign((ra ? ra->profession : 0) - (rb ? rb->profession : 0));
    return Sign(Collected(b->Id()) - Collected(a->Id())) * 10000000 +
           Sign(EquipManager::IsEquipCanActive(b->Id()) - EquipManager::IsEquipCanActive(a->Id())) * 1000000 +
           Sign(b->Lv() - a->Lv()) * 100000 + Sign(b->EquipRank() - a->EquipRank()) * 10000 + part * 1000 +
           profession * 100 + Sign(int64_t{a->Id()} - b->Id()) * 10 + Sign(QualityOf(*b) - QualityOf(*a));
}

// Makes showList, the count text, the red points and the list's cells from the current filters.
// Callers change their filter first, then call this.
void CardViewEquipPanel::Rebuild() {
    ++rebuilds_;
    showList.clear();
    collectedCount = 0;
    for (int32_t id : allEquips) {
        auto row = EquipManager::GetEquipInfo(id);
        if (!row || row->quality != showEquipQualityType || !PassesJob(showJobType, row->suit)) continue;
        if (suitType != 0 && row->professionSuit != suitType) continue;
        if (auto record = DisplayRecord(id)) {
            showList.push_back(std::move(record));
            // Counts within the filtered list, so both numbers in the text follow the filters: 3
            // collected out of 12 listed gives 3/12.
            collectedCount += Collected(id);
        }
    }
    for (size_t t = 0; t < redPoints.size(); ++t) {
        const int32_t q = static_cast<int32_t>(t) + 1;
        // The chosen tab gets no red point, because its cells already carry their own marks; the
        // points lead to the other tabs.
        kit::Show(redPoints[t], q != showEquipQualityType && EquipManager::IsHaveEquipQualityCanActive(q));
    }
    std::stable_sort(showList.begin(), showList.end(), [](const auto& a, const auto& b) { return Compare(a, b) < 0; });
    Vrel::ExTools::SetText(textCollectedCount,
                           Vrel::TextFormat::Format("{0} {1}/{2}", VrelExtend::ToText("图鉴_已收集"),
                                                    std::to_string(collectedCount), std::to_string(showList.size())));
    engine::RecyclingScrollList* l = listComponent.get();
    if (!l) return;
    // Going through 0 first makes the list drop its cells, so they are filled again even when the
    // new count equals the old one.
    l->SetCount(0);
    l->SetCount(static_cast<int>(showList.size()));
    l->ScrollToIndex(0);
    // The fade comes after the scroll to the top, so that it reaches the cells the player now
    // sees.
    for (int i : l->visibleIndices())
        if (GameObject* cell = l->CellAt(i))
            if (auto* item = cell->GetComponent<CardViewEquipItem>()) item->FadeIn();
}

void CardViewEquipPanel::RenderCell(GameObject* cell, int i) {
    auto* item = cell ? cell->GetComponent<CardViewEquipItem>() : nullptr;
    // An index outside showList is ignored and the cell is left as it was.
    if (!item || i < 0 || i >= static_cast<int>(showList.size())) return;
    // CheckGuide looks for the first cell by the name "item_0", so this pattern has to stay the
    // same in both places.
    cell->setName("item_" + std::to_string(i));
    item->Init(showList[static_cast<size_t>(i)], i);
}

void CardViewEquipPanel::RefreshTabs() {
    // Quality 3 selects tab 2, while its picture has index 3, because picture 0 is the one for
    // tabs not chosen. The max keeps quality 0 from going below the first tab.
    const size_t selected = static_cast<size_t>(std::max(0, showEquipQualityType - 1));
    for (size_t t = 0; t < img_equipQualitys.size(); ++t) {
        const bool on = t == selected;
        SetSprite(img_equipQualitys[t], equipQualitySprites, on ? static_cast<size_t>(showEquipQualityType) : 0);
        if (t < txt_equipQualitys.size()) SetAlpha(txt_equipQualitys[t].get(), on ? 1.0f : 200.0f / 255.0f);
    }
}

void CardViewEquipPanel::OnSuitChange(int i) {
    ExTools::ButtonClickSound(kFilterSound);
    // Choosing the same entry again still clicks, but does not rebuild, which would throw the
    // player back to the top of the list.
    if (i == suitType) return;
    suitType = i;
    Rebuild();
}

void CardViewEquipPanel::OnJobChange(int i) {
    ExTools::ButtonClickSound(kFilterSound);
    const auto job = static_cast<JobType>(i + 1);
    if (job == showJobType) return;
    showJobType = job;
    Rebuild();
}

void CardViewEquipPanel::OnQualityTab(int quality) {
    ExTools::ButtonClickSound(kFilterSound);
    if (quality == showEquipQualityType) return;
    showEquipQualityType = quality;
    // The tabs depend on the quality alone, so the two dropdown handlers do not need this call.
    RefreshTabs();
    Rebuild();
}

void CardViewEquipPanel::OnClick_Total() {
    ExTools::ButtonClickSound("button_click_2");
    UIManager* ui = UIManager::GetInstance();
    auto* total = ui ? ui->OpenUIForms<CardViewEquipAddEffectPanel>(UIPanelType::CardViewEquipAddEffectPanel) : nullptr;
    if (total)
        total->Init();
    else
        engine::Log::Error("CardViewEquipPanel: the total pop-up did not open");
}

void CardViewEquipPanel::OnClick_Close() {
    ExTools::CloseButtonSound("button_cancle");
    Close();
}

// Starts the activation tutorial on the first cell, if the step may start and some quality has an
// item to activate. The lowest such quality wins, and its tab is opened if needed.
void CardViewEquipPanel::CheckGuide() {
    if (!GuideManager::CanStartGuide(kGuideStep)) return;
    int32_t quality = 0;
    for (int32_t q = 1; q <= kQualities && quality == 0; ++q)
        if (EquipManager::IsHaveEquipQualityCanActive(q)) quality = q;
    if (quality == 0) return;
    if (quality != showEquipQualityType) {
        showEquipQualityType = quality;
        RefreshTabs();
        // Collected items that can be activated sort to the top, and Init has just cleared the
        // other filters, so item_0 is the right target.
        Rebuild();
    }
    UIManager* ui = UIManager::GetInstance();
    // Input is blocked until the delayed call, so the player cannot scroll or switch tabs before
    // the tutorial has taken hold of its button.
    if (ui) ui->ChangeCurrentCanvasGroupBlocksRaycasts(false);
    Ref<CardViewEquipPanel> self(this);
    VrelExtend::DelayCall(
        this, 0,
        [self] {
            // Input is released before anything is looked up, so it comes back even if the page or
            // its first cell is gone by then.
            if (UIManager* u = UIManager::GetInstance()) u->ChangeCurrentCanvasGroupBlocksRaycasts(true);
            auto* p = self.get();
            engine::RecyclingScrollList* l = p ? p->listComponent.get() : nullptr;
            engine::Transform* first = l ? l->transform()->FindDeep("item_0") : nullptr;
            engine::Transform* button = first ? first->Find("Button") : nullptr;
            if (button)
                GuideManager::SetGuideStep(kGuideStep, button->gameObject());
            else
                engine::Log::Warning("CardViewEquipPanel: the codex tutorial found no first cell");
        },
        false);
}

// ---- total pop-up ----

void CardViewEquipAddEffectPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void CardViewEquipAddEffectPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("skillAttributes", skillAttributes);
}

void CardViewEquipAddEffectPanel::Awake() {
    if (engine::Transform* close = transform()->FindDeep("BtnClose"))
        OnButtonClick(close->gameObject(), [self = Ref<CardViewEquipAddEffectPanel>(this)] {
            if (auto* p = self.get()) p->Close();
        });
    BaseUIForm::Awake();
}

void CardViewEquipAddEffectPanel::Init() {
    const SkillAttributeDic total = EquipManager::GetAllCollectEquipAttributeDic();
    // The two lists run in parallel, attribute i belonging to text i; if their lengths differ, the
    // surplus is ignored.
    for (size_t i = 0; i < skillAttributes.size() && i < skillAttributeText.size(); ++i) {
        const float sum = total.Get(static_cast<SkillAttribute>(skillAttributes[i]));
        const auto n = static_cast<long long>(std::nearbyint(static_cast<double>(sum)));
        Vrel::ExTools::SetText(skillAttributeText[i], "+" + std::to_string(n));
    }
}

void CardViewEquipAddEffectPanel::Close() {
    ExTools::CloseButtonSound("button_cancle");
    BaseUIForm::Close();
}

// ---- templates ----

namespace {

using UiSprite::kWhite;
// Both the cell template and the list's cellSize use these, so a change keeps them in step. kDots
// goes with activeSprites, which needs one unlit picture plus one per dot.
constexpr float kCellW = 300, kCellH = 380;
constexpr int kDots = 4;

// Makes an empty text that takes no taps, so it does not block the buttons under it, and returns
// it for the caller's field.
Ref<engine::Text> Label(UiNode& parent, const std::string& name, TextAnchor at, engine::Vector2 size,
                        engine::Vector2 offset, int textSize) {
    UiNode t = parent.Child(name);
    t.Corner(at, size, offset).Text("", textSize).NoRaycast();
    return Ref<engine::Text>(t.Get<engine::Text>());
}

// Named kPoolName, the name under which the slot row asks the pool for its lines. The value text
// starts at 50, just clear of the 44 wide icon.
std::shared_ptr<GameObject> BuildSingleEffectLine() {
    UiNode root;
    auto tpl = UiNode::Template(EquipCardViewAdditionSingleEffectItem::kPoolName, &root);
    root.Element(200, 50);
    auto* line = root.Add<EquipCardViewAdditionSingleEffectItem>();
    UiNode icon = root.Child("icon");
    icon.Corner(TextAnchor::MiddleLeft, {44, 44}).Image().NoRaycast();
    kit::Bind(line->icon, icon);
    line->valueTxt = Label(root, "valueTxt", TextAnchor::MiddleLeft, {150, 50}, {50, 0}, 28);
    return tpl;
}

// Children are added from back to front, so the floor lies lowest and the tap area, added last,
// covers the rest.
std::shared_ptr<GameObject> BuildCodexCell() {
    UiNode root;
    auto tpl = UiNode::Template("CardViewEquipItem", &root);
    root.Size(kCellW, kCellH);
    auto* item = root.Add<CardViewEquipItem>();
    // Pairs in the order of quality, collected before not collected; Refresh computes its index
    // from this layout.
    item->imgDownSprites = {"UI/CardView/base_green_have", "UI/CardView/base_green",       "UI/CardView/base_blue_have",
                            "UI/CardView/base_blue",       "UI/CardView/base_purple_have", "UI/CardView/base_purple"};
    item->activeSprites = {"UI/CardView/dot_off", "UI/CardView/dot_on_1", "UI/CardView/dot_on_2",
                           "UI/CardView/dot_on_3", "UI/CardView/dot_on_4"};
    // The floor spans the row of three from the first cell.
    UiNode floor = root.Child("img_DownFloor");
    // Three cells of 300 and the two gaps of 20 between them make 940. A change of the list's
    // spacing or column count needs a change here.
    floor.Corner(TextAnchor::LowerLeft, {kCellW * 3 + 40, 90}, {0, 0})
        .Image(kWhite, {0.2f, 0.22f, 0.3f, 1})
        .NoRaycast();
    kit::Bind(item->img_DownFloor, floor);
    UiNode shadow = root.Child("img_DownShadow");
    shadow.Corner(TextAnchor::LowerCenter, {240, 40}, {0, 60})
        .Image(kWhite, {0, 0, 0, 0.3f})
        .NoRaycast()
        .Group(1, false);
    kit::Bind(item->img_DownShadow, shadow);
    UiNode down = root.Child("img_Down");
    down.Corner(TextAnchor::LowerCenter, {260, 110}, {0, 40}).Image().NoRaycast();
    kit::Bind(item->img_Down, down);
    UiNode cell = root.Child("equipItem");
    cell.Corner(TextAnchor::UpperCenter, {180, 180}, {0, -30});
    item->equipItem = Ref<EquipItem>(BuildEquipItemCell(cell));
    UiNode lock = root.Child("go_lockImg");
    lock.Corner(TextAnchor::UpperCenter, {60, 60}, {0, -90}).Image(kWhite, {0.1f, 0.1f, 0.1f, 0.8f}).NoRaycast();
    kit::Bind(item->go_lockImg, lock);
    UiNode activate = root.Child("go_activate");
    activate.Corner(TextAnchor::LowerCenter, {240, 40}, {0, 110}).Horizontal(10, {}, TextAnchor::MiddleCenter);
    kit::Bind(item->go_activate, activate);
    for (int i = 0; i < kDots; ++i) {
        UiNode dot = activate.Child("dot" + std::to_string(i));
        dot.Element(30, 30).Image(kWhite).NoRaycast();
        item->activeNumImages.emplace_back(dot.Get<engine::Image>());
    }
    item->txt_NotGet = Label(root, "txt_NotGet", TextAnchor::LowerCenter, {260, 40}, {0, 110}, 26);
    UiNode can = root.Child("go_CanGctivateText");
    can.Corner(TextAnchor::UpperRight, {120, 40}, {0, 0}).Image(kWhite, {0.9f, 0.3f, 0.2f, 1}).NoRaycast();
    can.Child(std::string(BaseUIForm::kI18nPrefix) + "图鉴_装备图鉴_可激活").Stretch().Text("", 22).NoRaycast();
    kit::Bind(item->go_CanGctivateText, can);
    UiNode star = root.Child("starNote");
    star.Corner(TextAnchor::UpperLeft, {50, 50}, {10, -10}).Image(kWhite, {0.95f, 0.8f, 0.2f, 1}).NoRaycast();
    kit::Bind(item->starNote, star);
    item->txt_equipName = Label(root, "txt_equipName", TextAnchor::LowerCenter, {280, 40}, {0, 0}, 26);
    // The tap area over the whole cell (the equipment cell's own button would open another mode).
    root.Child("Button").Stretch().Image(kWhite, {1, 1, 1, 0}).Button();
    return tpl;
}

std::shared_ptr<GameObject> BuildCardViewEquipPanel() {
    UiNode body;
    CardViewEquipPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::CardViewEquipPanel, body, p, 1040, 1700);
    body.Child(std::string(BaseUIForm::kI18nPrefix) + "图鉴_装备")
        .Corner(TextAnchor::UpperCenter, {700, 90}, {0, -30})
        .Text("", 50)
        .NoRaycast();
    p->textCollectedCount = Label(body, "textCollectedCount", TextAnchor::UpperCenter, {800, 60}, {0, -120}, 36);
    p->dropdown = Ref<engine::Dropdown>(CodexFilterDropdown(body, "dropdown", {50, -190}));
    p->dropdown2 = Ref<engine::Dropdown>(CodexFilterDropdown(body, "dropdown2", {550, -190}));
    p->equipQualitySprites = {"UI/CardView/tab_off", "UI/CardView/tab_green", "UI/CardView/tab_blue",
                              "UI/CardView/tab_purple"};
    const char* tabKeys[] = {"图鉴_装备图鉴_绿色", "图鉴_装备图鉴_蓝色", "图鉴_装备图鉴_紫色"};
    // The tabs start at 50, 370 and 690 and are 300 wide, which leaves gaps of 20. Tab, text and
    // red point are added in the same pass, so one index fits all three lists.
    for (int t = 0; t < CardViewEquipPanel::kQualities; ++t) {
        UiNode tab = body.Child("img_equipQuality" + std::to_string(t));
        tab.Corner(TextAnchor::UpperLeft, {300, 80}, {50.0f + 320.0f * static_cast<float>(t), -290})
            .Image(kWhite)
            .Button();
        p->img_equipQualitys.emplace_back(tab.Get<engine::Image>());
        UiNode text = tab.Child("txt_equipQuality");
        text.Stretch().Text("", 32).NoRaycast();
        ExTools::AutoToText(text.Get<engine::Text>(), tabKeys[t]);
        p->txt_equipQualitys.emplace_back(text.Get<engine::Text>());
        UiNode red = tab.Child("redPoint");
        red.Corner(TextAnchor::UpperRight, {30, 30}, {5, 5}).Image(kWhite, {0.9f, 0.15f, 0.15f, 1}).NoRaycast();
        p->redPoints.emplace_back(red.go());
    }
    UiNode view = body.Child("list");
    view.Corner(TextAnchor::UpperCenter, {980, 1160}, {0, -390}).Image(kWhite, {0, 0, 0, 0.25f});
    view.Scroll(true, false);
    auto* list = view.Add<engine::RecyclingScrollList>();
    // Loads the cell template while the page is being built, so its path has to be registered by
    // then.
    list->cellTemplate = Ref<GameObject>(engine::Resources::Load(CardViewEquipItem::kTemplatePath));
    list->cellSize = {kCellW, kCellH};
    list->spacing = {20, 20};
    list->padding = {10, 10, 10, 10};
    // Three columns take 3 * 300 + 2 * 20 + 2 * 10 = 960 of the 980 wide view. The cells' floor
    // depends on this number as well.
    list->columns = 3;
    p->listComponent = Ref<engine::RecyclingScrollList>(list);
    p->btnTotal = Ref<GameObject>(
        ButtonNode(body, "btnTotal", TextAnchor::LowerCenter, {360, 90}, {0, 30}, "图鉴_装备图鉴_总加成", 32));
    kit::CloseButton(body, "BtnClose");
    return tpl;
}

std::shared_ptr<GameObject> BuildCardViewEquipAddEffectPanel() {
    UiNode body;
    CardViewEquipAddEffectPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::CardViewEquipAddEffectPanel, body, p, 800, 900);
    body.Child(std::string(BaseUIForm::kI18nPrefix) + "图鉴_装备图鉴_总加成")
        .Corner(TextAnchor::UpperCenter, {600, 80}, {0, -30})
        .Text("", 44)
        .NoRaycast();
    // The attributes the pop-up lists, each with its label.
    const int32_t listed[] = {0, 1, 6, 5, 13, 14, 4, 9};
    // Attribute, label and value text are added together, which keeps the pop-up's two lists
    // parallel. The rows go down in steps of 80, from -140 for the first to -700 for the eighth.
    for (size_t i = 0; i < std::size(listed); ++i) {
        const auto attribute = static_cast<SkillAttribute>(listed[i]);
        p->skillAttributes.push_back(listed[i]);
        const float y = -140.0f - 80.0f * static_cast<float>(i);
        body.Child(std::string(BaseUIForm::kI18nPrefix) + EquipCardViewAdditionTotalEffect::LabelKey(attribute))
            .Corner(TextAnchor::UpperLeft, {400, 70}, {80, y})
            .Text("", 32, TextAnchor::MiddleLeft)
            .NoRaycast();
        p->skillAttributeText.push_back(
            Label(body, "value" + std::to_string(i), TextAnchor::UpperRight, {240, 70}, {-80, y}, 32));
    }
    kit::CloseButton(body, "BtnClose");
    return tpl;
}

} // namespace

// The detail panel's slot row and total block, built into its bonus view.
EquipCardViewAdditionEffectItem* BuildCodexSlotRow(UiNode& parent, const std::string& name, engine::Vector2 at) {
    // Builds the row without content; EquipCardViewAdditionEffectItem::Init gives it an attribute
    // and index. Across the 820 width the dot takes 10 to 90, the condition 100 to 360 and the
    // bonus 370 to 810.
    UiNode row = parent.Child(name);
    row.Corner(TextAnchor::UpperCenter, {820, 130}, at).Group();
    auto* item = row.Add<EquipCardViewAdditionEffectItem>();
    kit::Bind(item->group, row);
    item->dotSprList = {"UI/CardView/link_dot_off", "UI/CardView/link_dot_on"};
    item->conditionBgSprList = {"UI/CardView/cond_bg_0", "UI/CardView/cond_bg_1", "UI/CardView/cond_bg_2"};
    item->effectBgSprList = {"UI/CardView/effect_bg_0", "UI/CardView/effect_bg_1", "UI/CardView/effect_bg_2"};
    UiNode cond = row.Child("conditionBgImg");
    cond.Corner(TextAnchor::MiddleLeft, {260, 120}, {100, 0}).Image().NoRaycast();
    kit::Bind(item->conditionBgImg, cond);
    item->conditionTxt = Label(cond, "conditionTxt", TextAnchor::MiddleCenter, {250, 110}, {0, 0}, 24);
    UiNode effect = row.Child("effectBgImg");
    effect.Corner(TextAnchor::MiddleLeft, {440, 120}, {370, 0}).Image().NoRaycast();
    kit::Bind(item->effectBgImg, effect);
    UiNode lines = effect.Child("effectParent");
    lines.Stretch(10, 10, 10, 10).Horizontal(10);
    kit::Bind(item->effectParent, lines);
    UiNode dot = row.Child("dotBtn");
    // The button's own image is transparent and serves to catch taps, so the area stays 80 wide
    // while the visible dot is a smaller child that can be hidden on its own.
    dot.Corner(TextAnchor::MiddleLeft, {80, 80}, {10, 0}).Image(kWhite, {1, 1, 1, 0}).Button();
    kit::Bind(item->dotBtn, dot);
    UiNode dotImg = dot.Child("dotImg");
    dotImg.Stretch(10, 10, 10, 10).Image().NoRaycast();
    kit::Bind(item->dotImg, dotImg);
    UiNode can = row.Child("canActivateGo");
    can.Corner(TextAnchor::UpperLeft, {120, 30}, {0, 0}).Image(kWhite, {0.9f, 0.3f, 0.2f, 1}).NoRaycast();
    can.Child(std::string(BaseUIForm::kI18nPrefix) + "图鉴_装备图鉴_可激活").Stretch().Text("", 20).NoRaycast();
    kit::Bind(item->canActivateGo, can);
    auto* animator = row.Add<engine::Animator>();
    animator->controllerPath = EquipCardViewAdditionEffectItem::kAnimator;
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime; // the detail panel pauses the game
    item->animator = Ref<engine::Animator>(animator);
    return item;
}

// The lines argument is the limit on bonuses shown at once; Init logs those beyond it.
EquipCardViewAdditionTotalEffect* BuildCodexTotalBlock(UiNode& parent, engine::Vector2 at, int lines) {
    UiNode block = parent.Child("totalEffect");
    block.Corner(TextAnchor::UpperCenter, {820, 260}, at).Image(kWhite, {0, 0, 0, 0.2f});
    auto* total = block.Add<EquipCardViewAdditionTotalEffect>();
    UiNode none = block.Child("noActiveTxt");
    none.Stretch().NoRaycast();
    none.Child(std::string(BaseUIForm::kI18nPrefix) + "图鉴_装备图鉴_未激活").Stretch().Text("", 28).NoRaycast();
    kit::Bind(total->noActiveTxt, none);
    UiNode grid = block.Child("effectTxtList");
    // Two columns of 380 and a gap of 20 fill the inner width of 780. Three rows need 170 of the
    // inner height of 220, while a fourth would need 230.
    grid.Stretch(20, 20, 20, 20).Grid({380, 50}, {20, 10}, 2);
    for (int i = 0; i < lines; ++i) {
        UiNode line = grid.Child("effectTxt" + std::to_string(i));
        line.Text("", 26, TextAnchor::MiddleLeft).NoRaycast();
        total->effectTxtList.emplace_back(line.Get<engine::Text>());
    }
    return total;
}

// Has to run before the codex is opened or a slot row asks for bonus lines, since pages, cells and
// lines are found by these paths.
void RegisterCardViewEquipTemplates() {
    engine::Resources::RegisterTemplate(EquipCardViewAdditionSingleEffectItem::kTemplatePath, BuildSingleEffectLine);
    engine::Resources::RegisterTemplate(CardViewEquipItem::kTemplatePath, BuildCodexCell);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::CardViewEquipPanel), BuildCardViewEquipPanel);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::CardViewEquipAddEffectPanel),
                                        BuildCardViewEquipAddEffectPanel);
}

void InstallCardViewEquipPanel() {
    CardViewSystemPanel::initEquipCodex = [](BaseUIForm* form) {
        // The codex frame hands over a plain BaseUIForm, so the type is checked; a different form
        // is logged and stays without Init.
        if (auto* page = dynamic_cast<CardViewEquipPanel*>(form))
            page->Init();
        else
            engine::Log::Error("CardViewSystemPanel: the equipment codex panel is not a CardViewEquipPanel");
    };
}

KIT_WIDGET_TYPE_OPS(EquipCardViewAdditionEffectItem)

KIT_WIDGET_TYPE_OPS(EquipCardViewAdditionTotalEffect)
