/*
 * Shows which skill cards and props the player has collected, in two filtered codex lists reached
 * from a hub, with a detail card for a tapped skill. Opening a codex calls its Init, which splits
 * the visible table rows into all, collected and not collected. Two dropdowns then choose one of
 * these lists and narrow it by class or property, and a recycling list asks the panel to fill its
 * cells from the result. The cells read the collected state again each time they are filled. The
 * last part holds the builders for the node templates, which must be registered before a panel is
 * loaded.
 */
#include "battle/screens/CardCodexPanels.h"

#include <algorithm>
#include <optional>

#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/cards/SkillInfo.h"
#include "battle/skills/ObjectPool.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingScrollList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/ExTools.h"
#include "player/UserDataManager.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"
#include "ui/mainscene/RedPointsManager.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

namespace {

constexpr const char* kCollectedKey = "图鉴_已收集";
constexpr const char* kFilterSound = "button_click_1";

// The saved set may be absent; then nothing counts as collected.
bool Contains(Vrel::AutoSaveHashSet<int32_t>& set, int32_t type) {
    const auto& value = set.Value();
    return value && value->count(type) > 0;
}

// Without user data each card counts as not collected, so the codex can still list the table, all
// of it grey.
bool SkillCollected(SkillType type) {
    UserDataManager* data = UserDataManager::instance();
    return data && Contains(data->HaveCollectSkillTypes, static_cast<int32_t>(type));
}

bool PropCollected(PropType type) {
    UserDataManager* data = UserDataManager::instance();
    return data && Contains(data->HaveCollectPropTypes, static_cast<int32_t>(type));
}

// "<collected> n/m", re-localised on a language change.
void WriteCountLine(const Ref<engine::Text>& text, int collected, int total) {
    engine::Text* t = text.get();
    if (!t) return;
    // The callback outlives this call and may run after the text is destroyed, so it holds a Ref.
    // The two counts are captured by value: a later change in the collection shows only once this
    // function is called again.
    Ref<engine::Text> target(t);
    Vrel::ExTools::ToDynamicText(t, [target, collected, total] {
        if (engine::Text* x = target.get())
            x->setText(Vrel::VrelExtend::ToText(kCollectedKey) + " " + std::to_string(collected) + "/" +
                       std::to_string(total));
    });
}

// Replaces the options and selects the first one silently. No change handler runs, so the caller
// must set its own filter fields to match. The caption is refreshed by hand for the same reason.
// The keys are turned into text here, once, in the language of the moment.
void LabelOptions(const Ref<engine::Dropdown>& dropdown, std::initializer_list<const char*> keys) {
    engine::Dropdown* d = dropdown.get();
    if (!d) return;
    d->ClearOptions();
    std::vector<std::string> texts;
    for (const char* key : keys) texts.push_back(Vrel::VrelExtend::ToText(key));
    d->AddOptions(texts);
    d->SetValueWithoutNotify(0);
    d->RefreshShownValue();
}

// A card's profession class for the class filter; none for `All` and `None`.
std::optional<EquipSuit> SuitOf(JobType job) {
    switch (job) {
    case JobType::Melee: return EquipSuit::MeleeSuit;
    case JobType::Ranged: return EquipSuit::RangedSuit;
    case JobType::Spell: return EquipSuit::SpellSuit;
    case JobType::General: return EquipSuit::General;
    default: return std::nullopt;
    }
}

EquipSuit SuitOfCard(SkillType type) {
    const auto row = SkillTableInfo::Find(static_cast<int32_t>(type));
    // A card without a table row is classed as job 0.
    return CardManager::FormJobGetType(row ? row->job : 0);
}

PropProperty PropertyOf(PropType type) {
    const auto row = PropManager::GetPropInfo(type);
    // A prop without a row counts as Gain, so the Gain filter keeps it and the Curse filter drops
    // it.
    return row ? row->property : PropProperty::Gain;
}

void SetAlpha(const Ref<engine::Text>& text, float alpha) {
    if (engine::Text* t = text.get()) {
        engine::Color c = t->color();
        c.a = alpha;
        t->setColor(c);
    }
}

void SetGrey(const Ref<engine::Image>& image, bool grey) {
    // Clearing the grey sets no material at all, so an image that had another material of its own
    // does not get it back.
    if (engine::Image* i = image.get()) i->setMaterial(grey ? EngineHelper::GetImageGreyShader() : nullptr);
}

// Wires the panel's "BtnClose" to its close handler.
template <class P> void BindClose(P* panel, void (P::*fn)()) {
    if (engine::Transform* close = panel->transform()->FindDeep("BtnClose")) BindClick(close->gameObject(), panel, fn);
}

template <class P> void Listen(const Ref<engine::Dropdown>& dropdown, P* panel, void (P::*fn)(int)) {
    engine::Dropdown* d = dropdown.get();
    if (!d) return;
    // The dropdown keeps the listener, so it refers to the panel through a Ref and does nothing
    // once the panel is gone. The handler receives the option's index, counted from 0.
    Ref<P> self(panel);
    d->onValueChanged.AddListener([self, fn](int v) {
        if (P* p = self.get()) (p->*fn)(v);
    });
}

} // namespace

// ---- the codex cell ----

void CardItemBoxroom::Describe(engine::ComponentTypeInfo& info) { info.Inherits<CardItem>(); }

void CardItemBoxroom::Refresh(float w, float h, SkillType type) {
    if (auto* rt = dynamic_cast<engine::RectTransform*>(transform())) rt->setSizeDelta({w, h});
    // The card inside keeps its shape: as tall as the cell, at most as wide as the list's slot,
    // and in the middle of the slot, so cards of every width read alike; it takes taps too.
    if (engine::Transform* card = transform()->Find(kCardChild)) {
        // Inside a list the slot is the list's cell width, or the cell's own width if that is
        // larger; outside a list the cell is its own slot.
        auto* list = gameObject()->GetComponentInParent<engine::RecyclingScrollList>();
        const float slot = list ? std::max(w, list->cellSize.x) : w;
        // The smaller ratio makes the card fit both ways. The lower bound matters when RenderCell
        // has no list rect: it then passes a height of 0 - 40 = -40, which would otherwise turn
        // the card upside down instead of shrinking it to nothing.
        const float scale = std::max(0.0f, std::min(slot / kCardWidth, h / kCardHeight));
        card->setLocalScale({scale, scale, 1});
        // The card is anchored to the cell's middle, so half the difference carries it to the
        // slot's middle: a cell 150 wide in a slot of 430 moves its card by 140, and a cell 430
        // wide by 0.
        if (auto* crt = dynamic_cast<engine::RectTransform*>(card)) crt->setAnchoredPosition({(slot - w) / 2, 0});
    }
    Init(nullptr, static_cast<int>(type), true, false);
}

void CardItemBoxroom::Init(ICardSelectManager* manager, int type, bool isShowNextName, bool /*showRecommend*/) {
    // The base Init comes first because the steps below read skillType() and skillShowInfo, and
    // the latter is used without a null check. The recommend flag is dropped: the base gets false
    // and the mark is hidden as well.
    CardItem::Init(manager, type, isShowNextName, false);
    SetIsHaveShow();
    if (engine::Image* mark = recommend.get()) kit::Show(Ref<GameObject>(mark->gameObject()), false);
    if (NounDescribeBtn* noun = nounDescribeBtn.get()) {
        // The button is shown or hidden on each Init, since a recycled cell may still carry the
        // state of its previous card.
        kit::Show(Ref<GameObject>(noun->gameObject()), skillShowInfo->ShowNoun());
        noun->ResetNoun(skillShowInfo->nounDes);
    }
}

// The flag is ignored: a codex card starts on its level 1 texts, whatever the caller asked for.
// The detail panel's toggle switches to level 2 later through SetInfoShowLv2.
void CardItemBoxroom::SetShowInfo(bool /*isShowNextName*/) {
    SetInfoShowLv1();
    SetShowInfo2();
}

void CardItemBoxroom::SetInfoShowLv1() {
    Vrel::ExTools::AutoToText(Name.get(), skillShowInfo->GetSkillName(1));
    Vrel::ExTools::AutoToText(describeText.get(), skillShowInfo->GetSkillDesc(1));
}

void CardItemBoxroom::SetInfoShowLv2() {
    Vrel::ExTools::AutoToText(Name.get(), skillShowInfo->GetSkillName(2));
    Vrel::ExTools::AutoToText(describeText.get(), skillShowInfo->GetSkillDesc(2));
}

bool CardItemBoxroom::IsCollected() const { return SkillCollected(static_cast<SkillType>(skillType())); }

// Writes both states in full, grey and half alpha or neither, because cells are reused: one that
// last showed a missing card must regain its colours when it gets a collected one.
void CardItemBoxroom::SetIsHaveShow() {
    const bool have = IsCollected();
    for (const auto& image : {BG, miniBg, Icon, skillTypeImage, minTypeImage, bg2, mask}) SetGrey(image, !have);
    SetAlpha(Name, have ? 1.0f : 0.5f);
    SetAlpha(describeText, have ? 1.0f : 0.5f);
}

// Cards not yet collected open the detail too, and the card in there greys itself by the same
// check. If the panel cannot be opened, the tap has no effect beyond its sound.
void CardItemBoxroom::ClickInCard() {
    Vrel::ExTools::ButtonClickSound(kFilterSound);
    UIManager* ui = UIManager::GetInstance();
    if (auto* detail = ui ? ui->OpenUIForms<BoxroomCardShowPanel>(UIPanelType::BoxroomCardShowPanel) : nullptr)
        detail->Init(static_cast<SkillType>(skillType()));
}

// ---- the skill card codex ----

void CardBoxroomPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    info.Message<CardBoxroomPanel>("OnClick_Close", &CardBoxroomPanel::OnClick_Close);
}

engine::RecyclingScrollList* CardBoxroomPanel::list() const { return listComponent.get(); }

void CardBoxroomPanel::Awake() {
    if (engine::RecyclingScrollList* l = list()) {
        // The list stores this callback and may call it late, hence the Ref. It has to be in place
        // before Init sets the count, which is when the list starts to ask for cells.
        Ref<CardBoxroomPanel> self(this);
        l->renderCell = [self](GameObject* cell, int index) {
            if (CardBoxroomPanel* p = self.get()) p->RenderCell(cell, index);
        };
    }
    Listen(dropdown, this, &CardBoxroomPanel::OnValueChange);
    Listen(dropdown2, this, &CardBoxroomPanel::OnValueChange2);
    BindClose(this, &CardBoxroomPanel::OnClick_Close);
    BaseUIForm::Awake();
}

// The hub calls this each time it opens the codex. The lists are cleared and built anew, so cards
// collected since the last opening move to the right list and both filters return to All.
void CardBoxroomPanel::Init() {
    allSkill.clear();
    collectSkill.clear();
    notCollectSkill.clear();
    SkillTableInfo::Find(0); // loads the table on first use
    for (const auto& [id, row] : Vrel::StaticGroup<SkillTableInfo>::Infos()) {
        // Hidden rows are left out of all three lists, so they do not count towards the total
        // either.
        if (!row || row->isShow != 1) continue;
        allSkill.push_back(row->type);
        (SkillCollected(row->type) ? collectSkill : notCollectSkill).push_back(row->type);
    }
    // Grey, blue, gold after every other quality; equal qualities keep table order.
    auto key = [](SkillType type) {
        const auto row = SkillTableInfo::Find(static_cast<int32_t>(type));
        const int q = row ? static_cast<int>(row->quality) : 0;
        // Qualities 3, 5, 1, 0 get the keys 3, 0, 1, 0 and so come out as 5, 0, 1, 3.
        return q >= 1 && q <= 3 ? q : 0;
    };
    // Sorting the three sources once is enough: the filters copy from them in order, so each
    // filtered list stays sorted.
    for (auto* cards : {&allSkill, &collectSkill, &notCollectSkill})
        std::stable_sort(cards->begin(), cards->end(), [&](SkillType a, SkillType b) { return key(a) < key(b); });
    // Empty resets the dropdowns without notifying, so CheckReset does not run and the list must
    // be filled explicitly here. It also reads the sizes of the lists built above for the count
    // line.
    Empty();
    ResetData(allSkill);
}

void CardBoxroomPanel::Empty() {
    cardBoxroomLookType = CardBoxroomLookType::All;
    jobType = JobType::All;
    WriteCount(static_cast<int>(collectSkill.size()), static_cast<int>(allSkill.size()));
    // The option order is a contract with OnValueChange, which casts option i to the enum value i
    // + 1. A new option must take the same place here as its enumerator has there, and the range
    // check in the handler must grow with it.
    LabelOptions(dropdown, {"图鉴_筛选_全部", "图鉴_筛选_已收集", "图鉴_筛选_未收集"});
    // The same contract holds for JobType: these five options stand for the enum values 1 to 5.
    LabelOptions(dropdown2,
                 {"图鉴_筛选_所有职业", "图鉴_筛选_近战", "图鉴_筛选_远程", "图鉴_筛选_法术", "图鉴_筛选_通用"});
}

void CardBoxroomPanel::WriteCount(int collected, int total) { WriteCountLine(textCollectedCount, collected, total); }

void CardBoxroomPanel::ResetData(const std::vector<SkillType>& datas) {
    ++rebuilds_;
    // RenderCell reads this copy, so it must be replaced before the count changes. Being a copy,
    // it stays intact when CheckReset clears tempSkill.
    shown_ = datas;
    engine::RecyclingScrollList* l = list();
    if (!l) return;
    // Going through 0 drops the cells in use, so a new selection that happens to have the same
    // length as the old one is still drawn afresh. The scroll then returns to the start.
    l->SetCount(0);
    l->SetCount(static_cast<int>(shown_.size()));
    l->ScrollToIndex(0);
}

void CardBoxroomPanel::RenderCell(GameObject* cell, int index) {
    auto* item = cell ? cell->GetComponent<CardItemBoxroom>() : nullptr;
    // The list's index is checked against the data shown now; a cell that has no match is left as
    // it is.
    if (!item || index < 0 || index >= static_cast<int>(shown_.size())) return;
    engine::RecyclingScrollList* l = list();
    auto* view = l ? dynamic_cast<engine::RectTransform*>(l->transform()) : nullptr;
    // The 40 is the template's padding of 20 above and 20 below: a list 600 high gives cells of
    // 560.
    const float h = (view ? view->rect().height : 0) - 40;

    // Widths grow by 20 from cell to cell and start over after 15: index 0 gives 150, index 14
    // gives 430, index 15 gives 150 again. The widest equals the 430 of the template's cellSize,
    // which Refresh uses as the slot.
    item->Refresh(static_cast<float>(index % 15) * 20 + 150, h, shown_[static_cast<size_t>(index)]);
}

void CardBoxroomPanel::OnValueChange(int num) {
    Vrel::ExTools::ButtonClickSound(kFilterSound);
    // The old value must be saved before the new one is set, as CheckReset compares the two. An
    // index outside 0 to 2 leaves the filter unchanged.
    oldCardBoxroomLookType = cardBoxroomLookType;
    if (num >= 0 && num <= 2) cardBoxroomLookType = static_cast<CardBoxroomLookType>(num + 1);
    CheckReset();
}

void CardBoxroomPanel::OnValueChange2(int num) {
    Vrel::ExTools::ButtonClickSound(kFilterSound);
    oldJobType = jobType;
    if (num >= 0 && num <= 4) jobType = static_cast<JobType>(num + 1);
    CheckReset();
}

void CardBoxroomPanel::CheckReset() {
    // A handler saves the old value of its own filter only, so either pair may differ here. Both
    // are brought level just below, which makes a repeated call without a change return at this
    // line.
    if (jobType == oldJobType && cardBoxroomLookType == oldCardBoxroomLookType) return;
    oldJobType = jobType;
    oldCardBoxroomLookType = cardBoxroomLookType;
    tempSkill.clear();
    const std::vector<SkillType>* source = nullptr;
    switch (cardBoxroomLookType) {
    case CardBoxroomLookType::NoHave: source = &notCollectSkill; break;
    case CardBoxroomLookType::Have: source = &collectSkill; break;
    case CardBoxroomLookType::All: source = &allSkill; break;
    // The list and its count line stay as they were; only tempSkill has been emptied by now.
    default: engine::Log::Error("CheckReset Error"); return;
    }
    const std::optional<EquipSuit> suit = SuitOf(jobType);
    // No class to filter by: the chosen source is shown whole, and the count covers cards of all
    // classes.
    if (!suit) {
        tempSkill = *source;
        ResetData(*source);
        WriteCount(static_cast<int>(collectSkill.size()), static_cast<int>(allSkill.size()));
        return;
    }
    // The match is exact: under Melee the list holds cards of MeleeSuit alone, without those
    // classed as General.
    for (SkillType type : *source)
        if (SuitOfCard(type) == *suit) tempSkill.push_back(type);
    ResetData(tempSkill);
    UpdateText(*suit);
}

// The count follows the class but not the collected filter. With 10 cards in a class and 4 of them
// collected, the line reads 4/10 under each setting of the first dropdown, even while the list
// shows just the 6 missing ones.
void CardBoxroomPanel::UpdateText(EquipSuit equipSuit) {
    auto count = [equipSuit](const std::vector<SkillType>& cards) {
        return static_cast<int>(
            std::count_if(cards.begin(), cards.end(), [&](SkillType t) { return SuitOfCard(t) == equipSuit; }));
    };
    WriteCount(count(collectSkill), count(allSkill));
}

void CardBoxroomPanel::OnClick_Close() {
    Vrel::ExTools::ButtonClickSound("button_cancle");
    Close();
}

// ---- the detail card ----

void BoxroomCardShowPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    info.Message<BoxroomCardShowPanel>("OnClick_Close", &BoxroomCardShowPanel::OnClick_Close);
}

void BoxroomCardShowPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("isShowLv1", isShowLv1);
}

void BoxroomCardShowPanel::Awake() {
    if (engine::Toggle* t = toggle.get()) {
        Ref<BoxroomCardShowPanel> self(this);
        t->onValueChanged.AddListener([self](bool on) {
            if (BoxroomCardShowPanel* p = self.get()) p->ChangeToggle(on);
        });
    }
    BindClose(this, &BoxroomCardShowPanel::OnClick_Close);
    BaseUIForm::Awake();
}

// Brings card, flag and toggle to the same starting point, level 1 with the toggle off. The toggle
// is set without notifying, or reopening the panel after a look at level 2 would run ChangeToggle
// and play its sound.
void BoxroomCardShowPanel::Init(SkillType skillType) {
    if (CardItemBoxroom* card = cardItem.get()) card->Init(nullptr, static_cast<int>(skillType), false, false);
    isShowLv1 = true;
    if (engine::Toggle* t = toggle.get()) t->SetIsOnWithoutNotify(false);
}

void BoxroomCardShowPanel::ChangeToggle(bool isSelect) {
    // Toggle on means level 2, so the flag is the inverse of the argument. It is updated even when
    // no card is bound.
    isShowLv1 = !isSelect;
    Vrel::ExTools::ButtonClickSound(kFilterSound);
    CardItemBoxroom* card = cardItem.get();
    if (!card) return;
    if (isShowLv1)
        card->SetInfoShowLv1();
    else
        card->SetInfoShowLv2();
}

void BoxroomCardShowPanel::OnClick_Close() {
    Vrel::ExTools::CloseButtonSound();
    Close();
}

// ---- the prop codex ----

void CardViewPropItem::Init(PropType _propType) {
    propType = _propType;
    const auto row = Vrel::StaticGroup<PropTableInfo>::GetStaticInfoById(static_cast<int32_t>(propType));
    if (!row) {
        engine::Log::Error("CardViewPropItem: no row " + std::to_string(static_cast<int>(propType)) + " in \"" +
                           PropTableInfo::kTablePath + "\"; the cell shows it locked");
    }
    // True only when a row exists; the branch below relies on this when it reads the row without
    // another check.
    const bool collected = row && PropCollected(propType);
    // The picture is set for props not yet collected as well. They appear as a grey icon, with
    // just the name and description replaced by the locked text.
    if (engine::Image* i = img_prop.get()) i->setSprite(row ? row->Icon() : std::string());
    NounDescribeBtn* noun = nounDescribeBtn.get();
    if (collected) {
        Vrel::ExTools::AutoToText(txt_propName.get(), row->Name());
        Vrel::ExTools::AutoToText(txt_propDesc.get(), row->Desc());
        if (noun) {
            kit::Show(Ref<GameObject>(noun->gameObject()), row->ShowNoun());
            noun->ResetNoun(row->nounDes);
        }
    } else {
        Vrel::ExTools::AutoToText(txt_propName.get(), kLockedKey);
        Vrel::ExTools::AutoToText(txt_propDesc.get(), kLockedKey);
        if (noun) kit::Show(Ref<GameObject>(noun->gameObject()), false);
    }
    SetGrey(img_prop, !collected);
    SetGrey(img_bg, !collected);
    SetAlpha(txt_propName, collected ? 1.0f : 0.5f);
    SetAlpha(txt_propDesc, collected ? 1.0f : 0.5f);
}

void CardViewPropPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    info.Message<CardViewPropPanel>("OnClick_CLose", &CardViewPropPanel::OnClick_CLose);
}

void CardViewPropPanel::Awake() {
    Listen(dropdown, this, &CardViewPropPanel::OnClick_InitScroll);
    Listen(dropdown2, this, &CardViewPropPanel::OnClick_InitScroll2);
    BindClose(this, &CardViewPropPanel::OnClick_CLose);
    BaseUIForm::Awake();
}

// Rebuilds the lists from the table and the collected set at each opening. The dropdowns are
// relabelled silently, so the two filter fields are set by hand before the forced refresh at the
// end.
void CardViewPropPanel::Init() {
    scrollPropTypes.clear();
    collectProps.clear();
    notCollectProps.clear();
    allPropTypes.clear();
    PropManager::GetPropInfo(PropType::None); // loads the table on first use
    for (const auto& [id, row] : Vrel::StaticGroup<PropTableInfo>::Infos()) {
        if (!row || row->isShow != 1) continue;
        allPropTypes.push_back(row->type);
        (PropCollected(row->type) ? collectProps : notCollectProps).push_back(row->type);
    }
    // As in the skill codex, the handlers cast option i to the enum value i + 1, so the order of
    // both option lists must follow CardBoxroomLookType and PropShowType.
    LabelOptions(dropdown, {"图鉴_筛选_全部", "图鉴_筛选_已收集", "图鉴_筛选_未收集"});
    LabelOptions(dropdown2, {"图鉴_筛选_所有遗物", "图鉴_筛选_增益", "图鉴_筛选_诅咒"});
    WriteCount(static_cast<int>(collectProps.size()), static_cast<int>(allPropTypes.size()));
    showType = CardBoxroomLookType::All;
    propShowType = PropShowType::All;
    // Forced, because after a reopening the old filter values may already equal All and All, and
    // the comparison would then skip drawing the new lists.
    CheckReset(true);
}

void CardViewPropPanel::WriteCount(int collected, int total) { WriteCountLine(txt_collectNum, collected, total); }

void CardViewPropPanel::OnClick_InitScroll(int type) {
    Vrel::ExTools::ButtonClickSound(kFilterSound);
    oldShowType = showType;
    if (type >= 0 && type <= 2) showType = static_cast<CardBoxroomLookType>(type + 1);
    CheckReset(false);
}

void CardViewPropPanel::OnClick_InitScroll2(int type) {
    Vrel::ExTools::ButtonClickSound(kFilterSound);
    oldPropShowType = propShowType;
    if (type >= 0 && type <= 2) propShowType = static_cast<PropShowType>(type + 1);
    CheckReset(false);
}

void CardViewPropPanel::CheckReset(bool isUpdate) {
    if (!isUpdate && propShowType == oldPropShowType && showType == oldShowType) return;
    // The source is copied, not referenced, because the property filter below erases from
    // scrollPropTypes while the three source lists must stay complete for the next change.
    switch (showType) {
    case CardBoxroomLookType::NoHave: scrollPropTypes = notCollectProps; break;
    case CardBoxroomLookType::Have: scrollPropTypes = collectProps; break;
    case CardBoxroomLookType::All: scrollPropTypes = allPropTypes; break;
    default: break;
    }
    auto keepOnly = [this](PropProperty kind) {
        // Walking backwards lets an erase shift only entries that were already checked. For Gain,
        // Curse, Gain with Gain kept, index 2 stays, 1 is erased and 0 stays. The test comes
        // before the decrement takes effect, so an empty list never enters the loop and the
        // unsigned index is not used after wrapping.
        for (size_t i = scrollPropTypes.size(); i-- > 0;)
            if (PropertyOf(scrollPropTypes[i]) != kind) scrollPropTypes.erase(scrollPropTypes.begin() + i);
        UpdateText(kind);
    };
    switch (propShowType) {
    case PropShowType::Curse: keepOnly(PropProperty::Curse); break;
    case PropShowType::Gain: keepOnly(PropProperty::Gain); break;
    case PropShowType::All:
        WriteCount(static_cast<int>(collectProps.size()), static_cast<int>(allPropTypes.size()));
        break;
    default: break;
    }
    ++rebuilds_;
    // Comes last, since the scroll view fills its cells from scrollPropTypes, which is final only
    // now.
    InitScrollRect();
}

// Counts over the full lists rather than the one on screen, so the line shows collected and total
// for the property whatever the first dropdown says.
void CardViewPropPanel::UpdateText(PropProperty propProperty) {
    auto count = [propProperty](const std::vector<PropType>& props) {
        return static_cast<int>(
            std::count_if(props.begin(), props.end(), [&](PropType t) { return PropertyOf(t) == propProperty; }));
    };
    WriteCount(count(collectProps), count(allPropTypes));
}

void CardViewPropPanel::InitScrollRect() {
    // The panel hands itself over as the list's source: CreateItems supplies the cells, UpdateItem
    // refills one, and GetItemHeight and GetDownHigh give the sizes.
    if (IndiniteScrollRect* r = reuse.get()) r->Init(this);
}

void CardViewPropPanel::OnClick_CLose() {
    Vrel::ExTools::CloseButtonSound();
    Close();
}

float CardViewPropPanel::GetItemHeight() {
    GameObject* cell = cardViewPropItem.get();
    auto* rt = cell ? dynamic_cast<engine::RectTransform*>(cell->transform()) : nullptr;
    // Measured on the cell template, not on a live cell, so it works before any cell exists. The
    // template built below is 190 high; without a template the height is 0.
    return rt ? rt->rect().height : 0;
}

int CardViewPropPanel::GetDownHigh() { return static_cast<int>(GetItemHeight()); }

std::pair<std::vector<engine::Transform*>, int> CardViewPropPanel::CreateItems(int count) {
    cardViewPropItems.clear();
    std::vector<engine::Transform*> out;
    engine::Transform* parent = viewTrans.get();
    if (!parent) return {out, 0};
    ObjectPool* pool = ObjectPool::GetInstance();
    std::vector<GameObject*> old;
    // The children are gathered first, because recycling or destroying them can change the
    // parent's child list while it is being walked.
    for (int i = 0; i < parent->childCount(); ++i) old.push_back(parent->GetChild(i)->gameObject());
    for (GameObject* go : old) {
        if (pool)
            pool->RecycleObj(go);
        else
            engine::Object::Destroy(go);
    }
    GameObject* tpl = cardViewPropItem.get();
    // The pool is asked by the template's name, so the cells must be pooled under that same name;
    // kPoolName serves when no template is bound.
    const std::string name = tpl ? tpl->name() : CardViewPropItem::kPoolName;
    for (int i = 0; i < count; ++i) {
        GameObject* go = pool ? pool->GetObj(name) : nullptr;
        if (!go) {
            engine::Log::Error("CardViewPropPanel: no pooled cell \"" + name + "\"; the list shows " +
                               std::to_string(i) + " of " + std::to_string(count) + " cells");
            // The cells made so far are kept and returned, so the result can be shorter than
            // count.
            break;
        }
        EngineHelper::MyUISetParent(go, parent);
        // A pooled cell may keep scale and position from its last use. Scale, x and z are reset,
        // while y is kept.
        go->transform()->setLocalScale({1, 1, 1});
        const engine::Vector3 at = go->transform()->localPosition();
        go->transform()->setLocalPosition({0, at.y, 0});
        auto* item = go->GetComponent<CardViewPropItem>();
        if (item && i < static_cast<int>(scrollPropTypes.size())) item->Init(scrollPropTypes[static_cast<size_t>(i)]);
        // Added even if the component is missing, so that entry i here and transform i in the
        // result belong to the same cell; UpdateItem finds cells by that index.
        cardViewPropItems.emplace_back(item);
        out.push_back(go->transform());
    }
    return {out, 0};
}

// The two indices differ in kind: itemIndex picks one of the few live cells, dataIndex a prop in
// the filtered list. With 8 cells over 30 props, cell 0 may be refilled with prop 8 after
// scrolling. An index out of range is ignored and the cell keeps its content.
void CardViewPropPanel::UpdateItem(int itemIndex, int dataIndex) {
    if (itemIndex < 0 || itemIndex >= static_cast<int>(cardViewPropItems.size())) return;
    if (dataIndex < 0 || dataIndex >= static_cast<int>(scrollPropTypes.size())) return;
    if (CardViewPropItem* item = cardViewPropItems[static_cast<size_t>(itemIndex)].get())
        item->Init(scrollPropTypes[static_cast<size_t>(dataIndex)]);
}

// ---- the hub ----

void CardViewSystemPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    info.Message<CardViewSystemPanel>("OnOpenSkillCardViewClick", &CardViewSystemPanel::OnOpenSkillCardViewClick);
    info.Message<CardViewSystemPanel>("OnOpenPropCardViewClick", &CardViewSystemPanel::OnOpenPropCardViewClick);
    info.Message<CardViewSystemPanel>("OnOpenEquipCardViewClick", &CardViewSystemPanel::OnOpenEquipCardViewClick);
}

void CardViewSystemPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(btnSkill.get(), this, &CardViewSystemPanel::OnOpenSkillCardViewClick);
    BindClick(btnProp.get(), this, &CardViewSystemPanel::OnOpenPropCardViewClick);
    BindClick(btnEquip.get(), this, &CardViewSystemPanel::OnOpenEquipCardViewClick);
    BindClose(this, &CardViewSystemPanel::Close);
    // The event can arrive after the panel is gone, so the listener goes through a Ref.
    Ref<CardViewSystemPanel> self(this);
    Vrel::VrelExtend::AddEventListener(
        this, kRedPointEvent,
        [self](Vrel::GameEvent&) {
            if (CardViewSystemPanel* p = self.get()) p->RefreshRedPoint();
        },
        0);
}

// The event reports later changes only, so the first state is fetched here.
void CardViewSystemPanel::Start() { RefreshRedPoint(); }

void CardViewSystemPanel::RefreshRedPoint() {
    RedPointsManager* rules = RedPointsManager::instance.get();
    // Without the rules object the red point is hidden.
    kit::Show(equipCardViewRedPoint, rules && rules->CardViewEquipHaveRedPoint());
}

void CardViewSystemPanel::OnOpenSkillCardViewClick() {
    Vrel::ExTools::ButtonClickSound();
    UIManager* ui = UIManager::GetInstance();
    // Init follows each opening, even of a panel that existed before, so the codex picks up cards
    // collected in the meantime. The prop codex below is opened the same way.
    if (auto* codex = ui ? ui->OpenUIForms<CardBoxroomPanel>(UIPanelType::CardBoxroomPanel) : nullptr) codex->Init();
}

void CardViewSystemPanel::OnOpenPropCardViewClick() {
    Vrel::ExTools::ButtonClickSound();
    UIManager* ui = UIManager::GetInstance();
    if (auto* codex = ui ? ui->OpenUIForms<CardViewPropPanel>(UIPanelType::CardViewPropPanel) : nullptr) codex->Init();
}

void CardViewSystemPanel::OnOpenEquipCardViewClick() {
    Vrel::ExTools::ButtonClickSound();
    UIManager* ui = UIManager::GetInstance();
    BaseUIForm* codex = ui ? ui->OpenUIForms(UIPanelType::CardViewEquipPanel) : nullptr;
    if (!codex) {
        engine::Log::Error("CardViewSystemPanel: the equipment codex (CardViewEquipPanel) could not open");
        return;
    }
    // The equipment codex is known here just as a BaseUIForm, so its setup is left to a callback
    // set from elsewhere. If none is set, the panel opens without that step.
    if (initEquipCodex) initEquipCodex(codex);
}

void CardViewSystemPanel::Close() {
    Vrel::ExTools::CloseButtonSound();
    BaseUIForm::Close();
}

// ---- templates ----

namespace {

using UiSprite::kWhite;
constexpr float kListHeight = 600;

UiNode Label(UiNode& parent, const char* name, TextAnchor at, engine::Vector2 size, engine::Vector2 offset,
             int textSize) {
    UiNode t = parent.Child(name);
    t.Corner(at, size, offset).Text("", textSize).NoRaycast();
    return t;
}

engine::Dropdown* DropdownNode(UiNode& parent, const char* name, engine::Vector2 offset) {
    UiNode d = parent.Child(name);
    d.Corner(TextAnchor::UpperLeft, {440, 80}, offset).Image(kWhite, {0.28f, 0.3f, 0.38f, 1});
    UiNode caption = d.Child("Label");
    caption.Stretch(20, 20, 0, 0).Text("", 32, TextAnchor::MiddleLeft).NoRaycast();
    auto* dropdown = d.Add<engine::Dropdown>();
    // The dropdown writes its selected option into this text, so it must be bound before
    // LabelOptions refreshes the shown value.
    kit::Bind(dropdown->captionText, caption);
    dropdown->itemHeight = 70;
    dropdown->itemFontSize = 30;
    return dropdown;
}

// The codices' common head: title, count line, the two filters and the close button.
template <class P> void CodexHead(UiNode& body, P* p, const char* titleKey, Ref<engine::Text>& count) {
    // The text is left empty and the key travels in the node's name, behind the prefix.
    body.Child(std::string(BaseUIForm::kI18nPrefix) + titleKey)
        .Corner(TextAnchor::UpperCenter, {700, 90}, {0, -30})
        .Text("", 50)
        .NoRaycast();
    count = Ref<engine::Text>(
        Label(body, "countLine", TextAnchor::UpperCenter, {800, 60}, {0, -130}, 36).template Get<engine::Text>());
    // Each filter is 440 wide: the first spans 50 to 490 and the second 550 to 990, which leaves
    // 50 on either side of the 1040 wide panels.
    p->dropdown = Ref<engine::Dropdown>(DropdownNode(body, "dropdown", {50, -210}));
    p->dropdown2 = Ref<engine::Dropdown>(DropdownNode(body, "dropdown2", {550, -210}));
}

// The list's cell: the whole cell is the tap area; the card view sits in its middle ("card"), scaled
// to the cell by Refresh.
std::shared_ptr<GameObject> BuildBoxroomCell() {
    UiNode root;
    auto tpl = UiNode::Template("CardItemBoxroom", &root);
    root.Size(CardItemBoxroom::kCardWidth, CardItemBoxroom::kCardHeight);
    // The factory decides which component the shared card view gets. The cast back is valid only
    // because this one adds a CardItemBoxroom.
    auto* view = static_cast<CardItemBoxroom*>(MakeCardViewWith(
        root, +[](UiNode& n) -> CardItem* { return n.Add<CardItemBoxroom>(); }));
    engine::Transform* rt = root.go()->transform();
    // The parts are listed before the card node is created; otherwise the card would be among them
    // and be made its own parent. The list also keeps the walk steady while parts are moved.
    std::vector<engine::Transform*> parts;
    for (int i = 0; i < rt->childCount(); ++i) parts.push_back(rt->GetChild(i));
    UiNode card = root.Child(CardItemBoxroom::kCardChild);
    card.Corner(TextAnchor::MiddleCenter, {CardItemBoxroom::kCardWidth, CardItemBoxroom::kCardHeight})
        .Image(kWhite, {0.25f, 0.28f, 0.36f, 1});
    // With false the parts keep their local placement. The card has the same size as the root they
    // were laid out in, so the layout is unchanged, and Refresh can now scale them all through one
    // node.
    for (engine::Transform* part : parts) part->SetParent(card.go()->transform(), false);
    // Created after the parts were moved in, so it lies over them.
    UiNode mask = card.Child("mask");
    mask.Stretch().Image(kWhite, {0, 0, 0, 0.12f}).NoRaycast();
    kit::Bind(view->mask, mask);
    // The root's image is made invisible instead of being removed, because it still takes the taps
    // for the whole cell.
    if (auto* image = root.Get<engine::Image>()) image->setColor({1, 1, 1, 0});
    // The background is bound to the card again, so the grey of a missing card falls on the
    // visible panel and not on the transparent root.
    kit::Bind(view->BG, card);
    return tpl;
}

std::shared_ptr<GameObject> BuildCardBoxroomPanel() {
    UiNode body;
    CardBoxroomPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::CardBoxroomPanel, body, p, 1040, 1000);
    CodexHead(body, p, "图鉴_技能卡", p->textCollectedCount);
    UiNode view = body.Child("list");
    view.Corner(TextAnchor::UpperCenter, {980, kListHeight}, {0, -330}).Image(kWhite, {0, 0, 0, 0.25f});
    view.Scroll(false, true);
    auto* list = view.Add<engine::RecyclingScrollList>();
    // This load runs while the panel's template is being built, so the cell's template has to be
    // registered by then.
    list->cellTemplate = Ref<GameObject>(engine::Resources::Load(CardItemBoxroom::kTemplatePath));
    // The width matches the widest cell RenderCell makes, and the height is the list's 600 less
    // the padding of 20 above and below. With horizontal set and one column, the cards form a
    // single row that scrolls sideways.
    list->cellSize = {430, kListHeight - 40};
    list->spacing = {20, 0};
    list->padding = {20, 20, 20, 20};
    list->horizontal = true;
    list->columns = 1;
    p->listComponent = Ref<engine::RecyclingScrollList>(list);
    kit::CloseButton(body, "BtnClose");
    return tpl;
}

std::shared_ptr<GameObject> BuildBoxroomCardShowPanel() {
    UiNode body;
    BoxroomCardShowPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::BoxroomCardShowPanel, body, p, 700, 900);
    UiNode card = body.Child("cardItem");
    card.Corner(TextAnchor::UpperCenter, {300, 420}, {0, -80});
    // Here the card view sits directly on the node, without the inner "card" child that list cells
    // have. The panel therefore calls Init on it and not Refresh, and its size stays as laid out
    // here.
    p->cardItem = Ref<CardItemBoxroom>(static_cast<CardItemBoxroom*>(MakeCardViewWith(
        card, +[](UiNode& n) -> CardItem* { return n.Add<CardItemBoxroom>(); })));
    UiNode mask = card.Child("mask");
    mask.Stretch().Image(kWhite, {0, 0, 0, 0.12f}).NoRaycast();
    kit::Bind(p->cardItem->mask, mask);
    UiNode toggle = body.Child("toggle");
    toggle.Corner(TextAnchor::LowerCenter, {360, 90}, {0, 180}).Image(kWhite, {0.28f, 0.3f, 0.38f, 1});
    UiNode check = toggle.Child("check");
    check.Corner(TextAnchor::MiddleLeft, {60, 60}, {15, 0}).Image(kWhite, {0.95f, 0.75f, 0.2f, 1}).NoRaycast();
    toggle.Child(std::string(BaseUIForm::kI18nPrefix) + "图鉴_二级效果")
        .Stretch(90, 10, 0, 0)
        .Text("", 32, TextAnchor::MiddleLeft)
        .NoRaycast();
    // Starts off, in step with the level 1 texts that Init shows first.
    toggle.Toggle(false);
    auto* t = toggle.Get<engine::Toggle>();
    // As the toggle's graphic, the check mark is visible while the toggle is on, that is, at level
    // 2.
    t->graphic = Ref<engine::Graphic>(check.Get<engine::Image>());
    p->toggle = Ref<engine::Toggle>(t);
    kit::CloseButton(body, "BtnClose");
    return tpl;
}

std::shared_ptr<GameObject> BuildPropCell() {
    UiNode root;
    auto tpl = UiNode::Template(CardViewPropItem::kPoolName, &root);
    // centred on its row: the list places cells by their middle
    root.Corner(TextAnchor::UpperCenter, {940, 190}).Pivot(0.5f, 0.5f).Image(kWhite, {0.25f, 0.28f, 0.36f, 1});
    auto* item = root.Add<CardViewPropItem>();
    // The root doubles as the background picture, so greying img_bg greys the whole row's backing.
    kit::Bind(item->img_bg, root);
    UiNode icon = root.Child("img_prop");
    icon.Corner(TextAnchor::MiddleLeft, {150, 150}, {20, 0}).Image().NoRaycast();
    kit::Bind(item->img_prop, icon);
    UiNode name = root.Child("txt_propName");
    name.Corner(TextAnchor::UpperLeft, {620, 56}, {190, -14}).Text("", 34, TextAnchor::MiddleLeft).NoRaycast();
    kit::Bind(item->txt_propName, name);
    UiNode desc = root.Child("txt_propDesc");
    desc.Corner(TextAnchor::UpperLeft, {620, 110}, {190, -72}).Text("", 26, TextAnchor::UpperLeft).NoRaycast();
    kit::Bind(item->txt_propDesc, desc);
    UiNode noun = root.Child("nounDescribeBtn");
    noun.Corner(TextAnchor::MiddleRight, {70, 70}, {-30, 0}).Image(kWhite, {0.3f, 0.6f, 0.9f, 1}).Button();
    item->nounDescribeBtn = Ref<NounDescribeBtn>(noun.Add<NounDescribeBtn>());
    return tpl;
}

std::shared_ptr<GameObject> BuildCardViewPropPanel() {
    UiNode body;
    CardViewPropPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::CardViewPropPanel, body, p, 1040, 1600);
    CodexHead(body, p, "图鉴_道具", p->txt_collectNum);
    UiNode view = body.Child("list");
    view.Corner(TextAnchor::UpperCenter, {980, 1240}, {0, -330}).Image(kWhite, {0, 0, 0, 0.25f});
    UiNode content = view.Scroll(true, false);
    p->reuse = Ref<IndiniteScrollRect>(view.Add<IndiniteScrollRect>());
    // CreateItems recycles or destroys each child it finds under this node, so nothing but cells
    // may be placed in it.
    p->viewTrans = Ref<engine::Transform>(content.go()->transform());
    p->cardViewPropItem = Ref<GameObject>(engine::Resources::Load(CardViewPropItem::kTemplatePath));
    kit::CloseButton(body, "BtnClose");
    return tpl;
}

std::shared_ptr<GameObject> BuildCardViewSystemPanel() {
    UiNode body;
    CardViewSystemPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::CardViewSystemPanel, body, p, 800, 1000);
    body.Child(std::string(BaseUIForm::kI18nPrefix) + "图鉴_标题")
        .Corner(TextAnchor::UpperCenter, {600, 90}, {0, -40})
        .Text("", 54)
        .NoRaycast();
    p->btnSkill = Ref<GameObject>(
        ButtonNode(body, "btnSkill", TextAnchor::UpperCenter, {520, 150}, {0, -200}, "图鉴_技能卡", 40));
    p->btnProp =
        Ref<GameObject>(ButtonNode(body, "btnProp", TextAnchor::UpperCenter, {520, 150}, {0, -400}, "图鉴_道具", 40));
    p->btnEquip =
        Ref<GameObject>(ButtonNode(body, "btnEquip", TextAnchor::UpperCenter, {520, 150}, {0, -600}, "图鉴_装备", 40));
    // A child of the button, so it stays on the button's corner if that moves. It ignores raycasts
    // so that a tap on it still reaches the button.
    UiNode red = UiNode(p->btnEquip.get()).Child("equipCardViewRedPoint");
    red.Corner(TextAnchor::UpperRight, {40, 40}, {10, 10}).Image(kWhite, {0.9f, 0.15f, 0.15f, 1}).NoRaycast();
    kit::Bind(p->equipCardViewRedPoint, red);
    kit::CloseButton(body, "BtnClose");
    return tpl;
}

} // namespace

// Gives code outside this unit the same dropdown as the two codices; the caller still has to fill
// in its options and add a listener.
engine::Dropdown* CodexFilterDropdown(UiNode& parent, const char* name, engine::Vector2 offset) {
    return DropdownNode(parent, name, offset);
}

// Only the builders are stored here; they run when a template is loaded. The panel builders load
// the cell templates in turn, so register them all before opening the first codex.
void RegisterCardCodexTemplates() {
    engine::Resources::RegisterTemplate(CardItemBoxroom::kTemplatePath, BuildBoxroomCell);
    engine::Resources::RegisterTemplate(CardViewPropItem::kTemplatePath, BuildPropCell);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::CardBoxroomPanel), BuildCardBoxroomPanel);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::BoxroomCardShowPanel), BuildBoxroomCardShowPanel);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::CardViewPropPanel), BuildCardViewPropPanel);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::CardViewSystemPanel), BuildCardViewSystemPanel);
}
