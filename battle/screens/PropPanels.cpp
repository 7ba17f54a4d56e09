/*
 * Shows props to the player and applies the decision: one panel displays, sells, grants or removes
 * a prop, another lets the player pick one of several, and two kinds of cell open the first panel
 * when tapped. An opener calls Init with a mode and a callback; the mode picks the visible
 * controls, and a tap then runs through BtnOK, AdsOK or BreakGet to Finish, which closes the
 * panel, calls back and adds the prop last. For a list of gains the same panel steps from entry to
 * entry before it finishes. The second half builds the UI trees in code and registers them by
 * path, so the widgets used in the first half are the ones bound there.
 */
#include "battle/screens/PropPanels.h"

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/screens/CardSelectPanel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/save/DataCoder.h"
#include "framework/tools/ExTools.h"
#include "run/GamePackPropVariant.h"
#include "shop/AdsTicketPanel.h"
#include "shop/ads/AdsManager.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIDefine.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

namespace {

void Tip(const std::string& text) {
    if (UIManager* ui = UIManager::GetInstance()) ui->ShowTip(text, 1, 300);
}

std::string Localised(const std::string& id) { return Vrel::VrelExtend::ToText(id); }

// The gain tip: the localised format with the prop's localised name in place of "{0}".
void GainTip(const PropTableInfo& row) {
    // Only the first "{0}" is replaced, and the 3 below is its length. A format without the
    // placeholder gets the name appended, so the tip still names the prop.
    std::string text = Localised("飘分提示_获得");
    const std::string name = Localised(row.Name());
    if (const size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, name);
    else
        text += name;
    Tip(text);
}

void NotEnoughMedals() {
    Tip(Localised("飘分提示_奖牌不足"));
    Vrel::ExTools::FailButtonSound();
}

BattleDataManager* Run() { return BattleDataManager::instance.get(); }

// Without a battle run both this and Medals() give 0, so callers can show a number without testing
// for a run themselves.
int RemovalPrice() {
    BattleDataManager* run = Run();
    return run ? run->GetRemoveCurseMadelVelue() : 0;
}

int Medals() {
    BattleDataManager* run = Run();
    return run ? run->BattleMedal.Value() : 0;
}

// Accepts a null row and answers false, so callers can pass a looked-up row straight in.
bool IsCurse(const PropTableInfo* row) { return row && row->property == PropProperty::Curse; }

bool SkipCurseReady(const std::string& scene) { return AdsManager::IsAdsSceneReady(scene); }

void ShowNoun(const Ref<NounDescribeBtn>& btn, const PropTableInfo& row) {
    NounDescribeBtn* noun = btn.get();
    if (!noun) return;
    // The same button serves one prop after another, so its visibility is set both ways here: a
    // row without a noun hides what the previous row may have shown.
    kit::Show(Ref<GameObject>(noun->gameObject()), row.ShowNoun());
    noun->ResetNoun(row.nounDes);
}

// Null when there is no UI manager, which both cells test for. The panel returned still needs an
// Init call to receive its prop and mode.
PropInfoPanel* OpenInfoPanel() {
    UIManager* ui = UIManager::GetInstance();
    return ui ? ui->OpenUIForms<PropInfoPanel>(UIPanelType::PropInfoPanel) : nullptr;
}

} // namespace

// ---- the prop panel ----

void PropInfoPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    info.Message<PropInfoPanel>("BtnOK", &PropInfoPanel::BtnOK);
    info.Message<PropInfoPanel>("BreakGet", &PropInfoPanel::BreakGet);
}

// The base form's fields are visited before the panel's own. The shown rows, the callback and the
// pending-ad state are not visited; Init sets those anew.
void PropInfoPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("propValue", propValue);
    v("listIndex", listIndex);
    v("adsScence", adsScence);
    v("delayTime", delayTime);
    v("isGetcurse", isGetcurse);
}

void PropInfoPanel::Awake() {
    BaseUIForm::Awake();
    // The handlers hold a Ref and look the panel up on each tap instead of capturing the raw
    // pointer, so a tap that arrives after the panel is gone does nothing.
    Ref<PropInfoPanel> self(this);
    // Both controls go through AdsOK, which hands over to BtnOK in every mode but the ad offer.
    // The number matters only in that offer: 1 takes the curse, 2 skips it.
    OnButtonClick(btnOk.get(), [self] {
        if (PropInfoPanel* p = self.get()) p->AdsOK(1);
    });
    OnButtonClick(adsObject.get(), [self] {
        if (PropInfoPanel* p = self.get()) p->AdsOK(2);
    });
    BindClick(BtnClose.get(), this, &PropInfoPanel::Close);
    BindClick(closeNode.get(), this, &PropInfoPanel::BreakGet);
}

// None stands for "nothing to add" in NextOrFinish and Finish, so a panel without a row can never
// grant a prop.
PropType PropInfoPanel::shownType() const { return propShowInfo ? propShowInfo->type : PropType::None; }

void PropInfoPanel::Init(PropPanelType type, PropType propType, std::function<void()> okCallBack) {
    // Raised before any early return, so a skip still under way for the previous prop no longer
    // matches. If the skip captured 3, the counter is now 4 and the late reward is dropped.
    ++content_;
    adsPending_ = false;
    panelType = type;
    // An empty list is what makes inListMode() false. Entries left from an earlier list would make
    // TakeGain and BreakGet step through them instead of finishing.
    propShowInfoList.clear();
    listIndex = 0;
    propShowInfo = PropManager::GetPropInfo(propType);
    isGetcurse = false;
    OkCallBack = std::move(okCallBack);
    if (!propShowInfo) {
        engine::Log::Error("PropInfoPanel: no row " + std::to_string(static_cast<int>(propType)) + " in \"" +
                           PropTableInfo::kTablePath + "\"; the panel closes");
        OkCallBack = nullptr;
        BaseUIForm::Close();
        return;
    }
    // Only a gained curse with a ready ad scene is rolled for the offer: a roll of 0.25 is within
    // 0.4 and switches to GetCanAdsRemove, while 0.7 stays at Get. isGetcurse is set before the
    // roll, so even the losing roll hides closeNode in UpdateUI.
    if (IsCurse(propShowInfo.get()) && panelType == PropPanelType::Get && SkipCurseReady(adsScence)) {
        isGetcurse = true;
        if (engine::Random::Gameplay().Range(0.0f, 1.0f) <= kAdsSkipChance) panelType = PropPanelType::GetCanAdsRemove;
    }
    // The mode has to be final by now: UpdateUI picks the controls from it and SetPropInfo picks
    // the price from it.
    UpdateUI();
    SetPropInfo();
}

void PropInfoPanel::Init(const std::vector<PropType>& propTypes, std::function<void()> okCallBack) {
    ++content_;
    adsPending_ = false;
    panelType = PropPanelType::Get;
    listIndex = 0;
    propShowInfoList.clear();
    for (PropType t : propTypes) {
        // The list keeps the given order and any duplicates, but indices count the rows found.
        // Three types with an unknown second one give two entries, at 0 and 1.
        if (auto row = PropManager::GetPropInfo(t))
            propShowInfoList.push_back(std::move(row));
        else
            engine::Log::Error("PropInfoPanel: gained prop " + std::to_string(static_cast<int>(t)) +
                               " has no row in \"" + PropTableInfo::kTablePath + "\"; it is left out");
    }
    // Stored before the empty check, because Finish takes the callback from this member.
    OkCallBack = std::move(okCallBack);
    if (propShowInfoList.empty()) {
        engine::Log::Warning("PropInfoPanel: a gained list without props; the panel closes");
        Finish(PropType::None);
        return;
    }
    UpdateShow(0);
}

// Prepares one list entry; the index must lie inside the list, since at() throws otherwise. The
// mode and isGetcurse are reset each time because the previous entry may have been a curse with an
// ad offer, and each curse gets its own roll.
void PropInfoPanel::UpdateShow(int index) {
    isGetcurse = false;
    panelType = PropPanelType::Get;
    const auto& row = propShowInfoList.at(static_cast<size_t>(index));
    if (IsCurse(row.get()) && SkipCurseReady(adsScence)) {
        isGetcurse = true;
        if (engine::Random::Gameplay().Range(0.0f, 1.0f) <= kAdsSkipChance) panelType = PropPanelType::GetCanAdsRemove;
    }
    SetPropInfo2(index);
}

void PropInfoPanel::SetPropInfo2(int index) {
    // Set before UpdateUI, which reads isOpen from this row to choose the label.
    propShowInfo = propShowInfoList.at(static_cast<size_t>(index));
    UpdateUI();
    // Replaces the "use" label that UpdateUI gives a row whose isOpen is 1, so entries of a list
    // are always confirmed with the same word.
    Vrel::ExTools::AutoToText(btnOKText.get(), "通用文本_按钮_确定");
    if (panelType == PropPanelType::GetCanAdsRemove) {
        kit::Show(btnOk, true);
        kit::Show(adsObject, true);
    }
    kit::SetSprite(propIcon, propShowInfo->Icon());
    Vrel::ExTools::AutoToText(propName.get(), propShowInfo->Name());
    Vrel::ExTools::AutoToText(propExplain.get(), propShowInfo->Desc());
    // Needs no affordability check: the list modes are gains, and UpdateUI keeps the price node
    // hidden for them.
    propValue = CardManager::GetCurrentPrice(propShowInfo->type);
    Vrel::ExTools::SetText(propCoin.get(), std::to_string(propValue));
    ShowNoun(nounDescribeBtn, *propShowInfo);
}

void PropInfoPanel::UpdateUI() {
    // A common starting state, from which each mode changes only what differs. It undoes what the
    // last mode showed, since the same panel is filled again and again.
    kit::Show(btnOk, true);
    kit::Show(adsObject, false);
    kit::Show(closeNode, false);
    // The per-mode differences: a null label leaves the text of btnOKText as it is, price shows
    // node2 with the medal cost, and close shows BtnClose, which leaves without the callback.
    struct Look {
        const char* label;
        bool price, close;
    };
    Look look{nullptr, false, false};
    switch (panelType) {
    case PropPanelType::Show: look = {"通用文本_按钮_确定", false, false}; break;
    case PropPanelType::Buy: look = {"通用文本_按钮_购买", true, true}; break;
    case PropPanelType::Get:
        look = {propShowInfo && propShowInfo->isOpen == 1 ? "通用文本_按钮_使用" : "通用文本_按钮_确定", false, false};
        // closeNode declines the gain. It is withheld for a curse whose ad scene was ready,
        // whichever way the roll went.
        kit::Show(closeNode, !isGetcurse);
        break;
    case PropPanelType::GetCanAdsRemove:
        look = {nullptr, false, false};
        kit::Show(adsObject, true);
        break;
    case PropPanelType::Delete: look = {"通用文本_按钮_删除", false, true}; break;
    case PropPanelType::CostDelete: look = {"通用文本_按钮_删除", true, true}; break;
    // A mode outside the list leaves the label, node2, node3 and BtnClose untouched.
    default: return;
    }
    if (look.label) Vrel::ExTools::AutoToText(btnOKText.get(), look.label);
    kit::Show(node2, look.price);
    kit::Show(BtnClose, look.close);
    kit::Show(node3, true);
}

void PropInfoPanel::SetPropInfo() {
    if (!propShowInfo) return;
    kit::SetSprite(propIcon, propShowInfo->Icon());
    Vrel::ExTools::AutoToText(propName.get(), propShowInfo->Name());
    Vrel::ExTools::AutoToText(propExplain.get(), propShowInfo->Desc());
    // The number shown here is also the one BtnOK later passes on as the cost, so the player pays
    // what was displayed. CostDelete uses the run's removal price; the other modes use the prop's
    // current price.
    propValue =
        panelType == PropPanelType::CostDelete ? RemovalPrice() : CardManager::GetCurrentPrice(propShowInfo->type);
    Vrel::ExTools::SetText(propCoin.get(), std::to_string(propValue));
    ShowNoun(nounDescribeBtn, *propShowInfo);
    CheckCanBuy();
}

// Only colours the price; the button stays usable and BtnOK checks again when tapped. An exact
// match is enough for a removal: at a price of 50, 50 medals pass and 49 do not.
void PropInfoPanel::CheckCanBuy() {
    if (!propShowInfo) return;
    const bool affordable = panelType == PropPanelType::CostDelete ? Medals() >= RemovalPrice()
                                                                   : PropManager::CanBuyProp(propShowInfo->type);
    if (engine::Text* t = propCoin.get()) t->setColor(affordable ? SystemDefine::CanBuy() : SystemDefine::NotCanBuy());
}

// Runs the confirm action of the current mode. Modes that break out of the switch end in Finish; a
// plain return leaves the panel open with its callback still waiting.
void PropInfoPanel::BtnOK() {
    if (adsPending_ || !propShowInfo) return;
    // A price and its prop (or a curse and its removal price) land together.
    Vrel::DataCoder::Group together;
    const PropType shown = shownType();
    // The prop that Finish is to add. It stays None when the prop is only shown or removed.
    PropType marked = PropType::None;
    switch (panelType) {
    case PropPanelType::Show: Vrel::ExTools::ButtonClickSound("button_cancle"); break;
    case PropPanelType::Buy:
        // Checked against the medals held now, not against the colour drawn earlier, since the
        // balance may have changed while the panel was open.
        if (!PropManager::CanBuyProp(shown)) {
            NotEnoughMedals();
            return;
        }
        GainTip(*propShowInfo);
        // Paid before the prop arrives, which happens at the very end of Finish. A shown price of
        // 80 is passed as -80.
        if (BattleDataManager* run = Run()) run->AddUserMedal(-propValue, true);
        marked = shown;
        Vrel::ExTools::ButtonClickSound("button_click_2");
        break;
    // TakeGain and SkipByAds finish or advance the panel themselves. Falling out of the switch
    // instead would run Finish a second time and repeat the callback.
    case PropPanelType::Get: TakeGain(); return;
    // A tap on btnOk during the offer does not come here, as AdsOK takes the curse itself; a
    // direct call of BtnOK in this mode skips it.
    case PropPanelType::GetCanAdsRemove: SkipByAds(); return;
    case PropPanelType::Delete:
        Tip(Localised("飘分提示_删除成功"));
        CardManager::RemoveProp(shown);
        Vrel::ExTools::ButtonClickSound("button_click_2");
        break;
    case PropPanelType::CostDelete: {
        if (Medals() < RemovalPrice()) {
            NotEnoughMedals();
            return;
        }
        Tip(Localised("飘分提示_删除成功"));
        CardManager::RemoveProp(shown);
        if (BattleDataManager* run = Run()) run->AddRemoveCurseMadel(propValue);
        Vrel::ExTools::ButtonClickSound("button_click_2");
        break;
    }
    default: return;
    }
    Finish(marked);
}

// Needs a row in propShowInfo, which BtnOK and AdsOK check before they call.
void PropInfoPanel::TakeGain() {
    GainTip(*propShowInfo);
    Vrel::ExTools::ButtonClickSound("button_click_2");
    // Read before moving on, because UpdateShow replaces propShowInfo with the next entry.
    const PropType taken = shownType();
    if (!inListMode()) {
        Finish(taken);
        return;
    }
    NextOrFinish(taken);
}

// With three entries listIndex goes from 0 to 1 and 2, showing an entry each time; the third call
// makes it 3, which is past the end, so the panel finishes. A single prop has an empty list and
// finishes at once, which is how an ad skip of one curse ends. None as the argument means the
// entry was declined or skipped.
void PropInfoPanel::NextOrFinish(PropType marked) {
    Vrel::DataCoder::Group together;
    ++listIndex;
    if (inListMode() && listIndex < static_cast<int>(propShowInfoList.size())) {
        OpenUIAnim();
        UpdateShow(listIndex);
        // Each taken entry is the hero's before the next one is decided on.
        if (marked != PropType::None) CardManager::AddProp(marked, CardSource::SelfChosen);
        return;
    }
    Finish(marked);
}

void PropInfoPanel::Finish(PropType marked) {
    // The opener's step (a reward cell taken, a sale reported) lands with the gain.
    Vrel::DataCoder::Group together;
    // A copy, so the callable stays alive while it runs even if the callback fills this panel
    // again through Init and so replaces the member.
    auto ok = OkCallBack;
    // Closed before the callback, so a panel the opener reopens from there is not closed again by
    // this call. The base version is named to avoid the cancel sound of the override.
    BaseUIForm::Close();
    if (ok) ok();
    // Last, so the opener has moved on before the gain's own effects run.
    if (marked != PropType::None) CardManager::AddProp(marked, CardSource::SelfChosen);
}

void PropInfoPanel::AdsOK(int type) {
    if (panelType != PropPanelType::GetCanAdsRemove) {
        BtnOK();
        return;
    }
    // The offer bypasses BtnOK and its guard, so the same guard is repeated here. TakeGain relies
    // on the row being present, and a second tap must not start another skip.
    if (adsPending_ || !propShowInfo) return;
    if (type == 1)
        TakeGain();
    else
        SkipByAds();
}

// Starts the ad or ticket and returns; the outcome arrives in one of two callbacks. Until then
// adsPending_ makes BtnOK, AdsOK and BreakGet ignore taps, so the shown entry cannot change
// underneath the pending skip.
void PropInfoPanel::SkipByAds() {
    adsPending_ = true;
    // The panel's own animation waits while the ad or the ticket is decided.
    engine::Tweens::Pause(gameObject());
    Ref<PropInfoPanel> self(this);
    // Copied by value to remember which Init this skip belongs to; reading the member inside the
    // callback would compare it with itself.
    const int content = content_;
    // Shared by both outcomes: unlocks the taps, restarts the paused animation and returns the
    // panel, or null when it was destroyed in the meantime.
    auto resume = [self]() -> PropInfoPanel* {
        PropInfoPanel* p = self.get();
        if (!p) return nullptr;
        p->adsPending_ = false;
        engine::Tweens::Play(p->gameObject());
        return p;
    };
    RunAdOrTicket(
        adsScence,
        [resume, content] {
            PropInfoPanel* p = resume();
            if (!p) return;
            // The panel may have been filled again while the ad ran. The reward was for the
            // earlier curse, so it must not remove whatever is shown now.
            if (p->content_ != content) {
                engine::Log::Warning("PropInfoPanel: a curse skip arrived after the panel moved on; nothing skipped");
                return;
            }
            p->OnCurseSkipped();
        },
        [resume] { resume(); });
}

void PropInfoPanel::OnCurseSkipped() {
    Tip(Localised("通用文本_诅咒_删除诅咒") + ":" + Localised(propShowInfo->Name()));
    Vrel::ExTools::ButtonClickSound("button_click_2");
    // Passing None is what removes the curse: it was never added to the hero, so skipping means
    // moving on without adding it.
    NextOrFinish(PropType::None);
}

// In a list this declines just the shown entry and goes on to the next. For a single prop it
// finishes, so the opener's callback still runs, unlike with Close.
void PropInfoPanel::BreakGet() {
    if (adsPending_) return;
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (inListMode()) {
        NextOrFinish(PropType::None);
        return;
    }
    Finish(PropType::None);
}

void PropInfoPanel::Close() {
    Vrel::ExTools::ButtonClickSound("button_cancle");
    // OkCallBack is neither run nor cleared. The other ways out call the base version directly, so
    // this sound belongs to the close control alone.
    BaseUIForm::Close();
}

// ---- the prop picker ----

void PropSelectPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    info.Message<PropSelectPanel>("OnSelectPropClick", &PropSelectPanel::OnSelectPropClick);
    info.Message<PropSelectPanel>("OnCloseClick", &PropSelectPanel::OnCloseClick);
}

void PropSelectPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(btnSelect.get(), this, &PropSelectPanel::OnSelectPropClick);
    BindClick(btnSkip.get(), this, &PropSelectPanel::OnCloseClick);
    Ref<PropSelectPanel> self(this);
    // The event carries the index of a cell as its first argument. An event without it is logged
    // and ignored, since there would be no cell to keep selected.
    Vrel::VrelExtend::AddEventListener(this, kRefreshEvent, [self](Vrel::GameEvent& e) {
        PropSelectPanel* p = self.get();
        if (!p) return;
        if (const int* index = e.Arg<int>(0))
            p->RefreshPropList(*index);
        else
            engine::Log::Error(std::string("PropSelectPanel: \"") + kRefreshEvent + "\" without a cell index; ignored");
    });
}

void PropSelectPanel::Init(const std::vector<PropType>& propTypes, std::function<void()> okCallBack,
                           std::function<void()> skipCallBack) {
    OkCallBack = std::move(okCallBack);
    SkipCallBack = std::move(skipCallBack);
    if (engine::Transform* parent = transCont.get()) {
        // The children are gathered first and destroyed afterwards, because destroying them while
        // walking would shift the remaining indices and pass some over.
        std::vector<GameObject*> doomed;
        for (int i = 0; i < parent->childCount(); ++i) doomed.push_back(parent->GetChild(i)->gameObject());
        // At once: the new cells are built in the same frame.
        for (GameObject* child : doomed) engine::Object::DestroyImmediate(child);
    }
    // The Refs of the destroyed cells are dropped too. Old entries would shift the new cells away
    // from the indices they are given below.
    gamePackPropVariants.clear();
    GameObject* tpl = propItem.get();
    // Even without cells both callbacks are already stored, so the skip control still lets the
    // player leave.
    if (!tpl || !transCont) {
        engine::Log::Error("PropSelectPanel: no cell template or cell row; no props shown");
    } else {
        for (size_t i = 0; i < propTypes.size(); ++i) {
            GameObject* go = engine::Instantiate(tpl, static_cast<engine::Transform*>(nullptr));
            EngineHelper::MyUISetParent(go, transCont.get());
            // The template is kept inactive, so its copies start hidden.
            go->SetActive(true);
            auto* cell = go->GetComponent<GamePackPropVariant>();
            if (!cell) {
                engine::Log::Error("PropSelectPanel: the cell template has no GamePackPropVariant");
                engine::Object::DestroyImmediate(go);
                // The remaining cells would be copied from the same template and fail the same
                // way.
                break;
            }
            // The index equals the cell's position in gamePackPropVariants, which is the numbering
            // RefreshPropList compares against.
            cell->InitPropItem(propTypes[i], static_cast<int>(i));
            gamePackPropVariants.emplace_back(cell);
        }
    }
    // Hides the description as long as no cell is selected.
    SetgoInfoPanel();
}

// Keeps at most one cell selected. With index 1 of three, cells 0 and 2 are cleared and cell 1
// keeps the flag it already has; nothing here sets that flag. All living cells are redrawn, as a
// cleared one must lose its highlight.
void PropSelectPanel::RefreshPropList(int index) {
    for (size_t i = 0; i < gamePackPropVariants.size(); ++i) {
        GamePackPropVariant* cell = gamePackPropVariants[i].get();
        if (!cell) continue;
        if (static_cast<int>(i) != index) cell->isSelect = false;
        cell->RefreshPropItem();
    }
    SetgoInfoPanel();
}

int PropSelectPanel::GetSelectPropType() const {
    for (const auto& ref : gamePackPropVariants)
        if (const GamePackPropVariant* cell = ref.get(); cell && cell->isSelect) return cell->propType;
    return -100;
}

void PropSelectPanel::SetgoInfoPanel() {
    const int selected = GetSelectPropType();
    // The -100 of an empty selection is caught before the lookup, so it is never cast to a prop
    // type and searched for.
    const auto row = selected == -100 ? nullptr : PropManager::GetPropInfo(static_cast<PropType>(selected));
    kit::Show(goInfoPanel, row != nullptr);
    if (!row) return;
    Vrel::ExTools::AutoToText(txtPropInfo.get(), row->Desc());
    ShowNoun(nounDescribeBtn, *row);
}

// Without a selection it only logs and stays open. Otherwise the opener is called back before the
// prop is added, the same order as in PropInfoPanel::Finish, though here the panel closes last.
void PropSelectPanel::OnSelectPropClick() {
    const int selected = GetSelectPropType();
    if (selected == -100) {
        engine::Log::Error("没有选择道具");
    } else {
        // Ties the opener's step and the new prop together, so they are stored as one.
        Vrel::DataCoder::Group together;
        auto ok = OkCallBack;
        if (ok) ok();
        CardManager::AddProp(static_cast<PropType>(selected), CardSource::SelfChosen);
        Vrel::ExTools::ButtonClickSound("button_click_2");
        BaseUIForm::Close();
    }
    SetgoInfoPanel();
}

void PropSelectPanel::OnCloseClick() {
    // Copied so that the callable survives its own run if the callback calls Init and replaces the
    // member.
    auto skip = SkipCallBack;
    if (skip) skip();
    Vrel::ExTools::ButtonClickSound("button_cancle");
    BaseUIForm::Close();
}

// ---- the store's prop cell ----

void PropItem::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<ManagerItem>();
    info.Message<PropItem>("OnClick", &PropItem::OnClick);
}

void PropItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("propPanelType", propPanelType);
    v("bgSprites", bgSprites);
}

void PropItem::Awake() {
    Ref<PropItem> self(this);
    // A change of medals cannot alter the price, only whether it can be paid, so recolouring is
    // enough. A discount below changes the price itself and needs the full refresh.
    Vrel::VrelExtend::AddEventListener(this, "MedalChange", [self](Vrel::GameEvent&) {
        if (PropItem* c = self.get()) c->CheckCoinEnough();
    });
    Vrel::VrelExtend::AddEventListener(this, "GetDiscount", [self](Vrel::GameEvent&) {
        if (PropItem* c = self.get()) c->CheckCionState();
    });
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        button->onClick.AddListener([self] {
            if (PropItem* c = self.get()) c->OnClick();
        });
}

// Casts the stored component back to the owner's interface. The result is null when the owner is
// gone or was never a component, so callers have to test it.
ICardSelectManager* PropItem::parentManager() const { return dynamic_cast<ICardSelectManager*>(parentManager_.get()); }

PropType PropItem::propType() const { return propType_; }

void PropItem::Init(ICardSelectManager* manager, PropType type, PropPanelType panelType) {
    // A Ref can follow only engine components, so the interface pointer is cast across to one.
    // This lets the cell notice when its owner has been destroyed.
    parentManager_ = Ref<engine::Component>(dynamic_cast<engine::Component*>(manager));
    propType_ = type;
    propPanelType = panelType;
    propShowInfo = PropManager::GetPropInfo(type);
    if (!propShowInfo) {
        engine::Log::Error("PropItem: no row " + std::to_string(static_cast<int>(type)) + " in \"" +
                           PropTableInfo::kTablePath + "\"; the cell shows empty");
        // With no row neither store's rule applies, so the price text gets the colour for "cannot
        // buy".
        CheckCoinEnough();
        return;
    }
    Vrel::ExTools::AutoToText(itemName.get(), propShowInfo->Name());
    kit::SetSprite(icon, propShowInfo->Icon());
    CheckCionState();
}

// For a curse the price is what its removal costs, taken from the run, and not the prop's own
// price. The background follows the same split: index 1 for a curse, 0 for the rest.
// CheckCoinEnough comes last so the new price gets its colour.
void PropItem::CheckCionState() {
    if (!propShowInfo) return;
    const bool curse = IsCurse(propShowInfo.get());
    const int price = curse ? RemovalPrice() : CardManager::GetCurrentPrice(propType_);
    const size_t look = curse ? 1 : 0;
    // bgSprites is also handed to the field visitor and may hold fewer than two entries; the
    // background then stays as it is.
    if (look < bgSprites.size()) kit::SetSprite(bg, bgSprites[look]);
    Vrel::ExTools::SetText(coinText.get(), std::to_string(price));
    CheckCoinEnough();
}

void PropItem::CheckCoinEnough() {
    // Starts at false, so a prop that is neither a gain nor a curse is shown as not affordable.
    bool affordable = false;
    if (propShowInfo) {
        if (propShowInfo->property == PropProperty::Gain)
            affordable = PropManager::CanBuyProp(propType_);
        else if (propShowInfo->property == PropProperty::Curse)
            affordable = Run() && Run()->CanRemveCurse();
    }
    if (engine::Text* t = coinText.get()) t->setColor(affordable ? SystemDefine::CanBuy() : SystemDefine::NotCanBuy());
}

void PropItem::OnClick() {
    Vrel::ExTools::ButtonClickSound("button_click_1");
    PropInfoPanel* panel = OpenInfoPanel();
    if (!panel) return;
    Ref<PropItem> self(this);
    // Runs from Finish, after a purchase or removal went through. Leaving by BtnClose never calls
    // it, so the cell stays in the store.
    panel->Init(propPanelType, propType_, [self] {
        PropItem* cell = self.get();
        if (!cell) return;
        // The owner is told before the cell is destroyed, so it still receives a living one.
        if (ICardSelectManager* owner = cell->parentManager()) owner->SelectCard(cell);
        engine::Object::Destroy(cell->gameObject());
    });
}

// ---- the small prop icon ----

void PropMinItem::Describe(engine::ComponentTypeInfo& info) {
    info.Message<PropMinItem>("OnClick", &PropMinItem::OnClick);
}

void PropMinItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("propType", propType);
}

void PropMinItem::Awake() {
    if (auto* button = gameObject()->GetComponent<engine::Button>()) {
        Ref<PropMinItem> self(this);
        button->onClick.AddListener([self] {
            if (PropMinItem* m = self.get()) m->OnClick();
        });
    }
}

void PropMinItem::Init(int type) {
    // Stored before the lookup, so a tap on an icon without a row still opens the panel, which
    // logs the unknown type and closes itself.
    propType = type;
    const auto row = PropManager::GetPropInfo(static_cast<PropType>(type));
    if (!row) {
        engine::Log::Error("PropMinItem: no row " + std::to_string(type) + " in \"" + PropTableInfo::kTablePath +
                           "\"; the icon stays empty");
        return;
    }
    kit::SetSprite(icon, row->Icon());
}

void PropMinItem::OnClick() {
    if (PropInfoPanel* panel = OpenInfoPanel())
        panel->Init(PropPanelType::Show, static_cast<PropType>(propType), [] {});
}

// ---- templates ----

namespace {

using UiSprite::kWhite;
const engine::Color kPanelColour{0.13f, 0.15f, 0.2f, 0.96f};
const engine::Color kButtonColour{0.85f, 0.55f, 0.12f, 1};

// A button with a label text; the label is returned through `label` when asked.
GameObject* PanelButton(UiNode& parent, const char* name, TextAnchor at, engine::Vector2 size, engine::Vector2 offset,
                        const char* i18nKey, engine::Text** label = nullptr) {
    UiNode b = parent.Child(name);
    b.Corner(at, size, offset).Image(kWhite, kButtonColour).Button();
    // A fixed label binds by its name; a label the panel sets itself does not.
    UiNode text = b.Child(label ? std::string("label") : std::string(BaseUIForm::kI18nPrefix) + i18nKey);
    text.Stretch().Text(label ? Vrel::VrelExtend::ToText(i18nKey) : "", 32).NoRaycast();
    // Handed out for labels whose text changes with the mode, so the panel can rewrite them later.
    if (label) *label = text.Get<engine::Text>();
    return b.go();
}

NounDescribeBtn* NounButton(UiNode& parent, TextAnchor at, engine::Vector2 offset) {
    UiNode b = parent.Child("nounDescribeBtn");
    b.Corner(at, {60, 60}, offset).Image(kWhite, {0.3f, 0.5f, 0.8f, 1}).Button();
    b.Child("mark").Stretch().Text("?", 34).NoRaycast();
    // Sits on the button's own object, because ShowNoun shows and hides the whole button through
    // the component's gameObject().
    return b.Add<NounDescribeBtn>();
}

std::shared_ptr<GameObject> BuildPropInfoPanel() {
    UiNode root;
    PropInfoPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::PropInfoPanel, root, p);
    UiNode body = root.Child(BaseUIForm::kMainChild);
    body.Corner(TextAnchor::MiddleCenter, {900, 1000}).Image(kWhite, kPanelColour);

    UiNode frame = body.Child("node3");
    frame.Corner(TextAnchor::UpperCenter, {840, 560}, {0, -30}).Image(kWhite, {0, 0, 0, 0.25f});
    kit::Bind(p->node3, frame);
    kit::Bind(p->propIcon, frame.Child("propIcon").Corner(TextAnchor::UpperCenter, {220, 220}, {0, -30}).Image());
    kit::Bind(p->propName, frame.Child("propName").Corner(TextAnchor::UpperCenter, {800, 60}, {0, -270}).Text("", 40));
    kit::Bind(p->propExplain, frame.Child("propExplain")
                                  .Corner(TextAnchor::UpperCenter, {780, 200}, {0, -340})
                                  .Text("", 30, TextAnchor::UpperCenter));
    p->nounDescribeBtn = Ref<NounDescribeBtn>(NounButton(frame, TextAnchor::UpperRight, {-20, -20}));

    // The price text is a child of node2, so UpdateUI hides the cost by switching this one node.
    UiNode price = body.Child("node2");
    price.Corner(TextAnchor::LowerCenter, {300, 60}, {0, 260});
    kit::Bind(p->node2, price);
    kit::Bind(p->propCoin, price.Child("propCoin").Stretch().Text("", 36));

    // Only this button's label is asked for: UpdateUI changes it between confirm, buy, use and
    // delete, while the other two buttons keep a fixed text.
    engine::Text* okLabel = nullptr;
    p->btnOk = Ref<GameObject>(
        PanelButton(body, "btnOk", TextAnchor::LowerCenter, {280, 100}, {0, 120}, "通用文本_按钮_确定", &okLabel));
    p->btnOKText = Ref<engine::Text>(okLabel);
    p->adsObject = Ref<GameObject>(
        PanelButton(body, "adsObject", TextAnchor::LowerRight, {260, 100}, {-40, 120}, "道具_按钮_看广告跳过"));
    p->closeNode =
        Ref<GameObject>(PanelButton(body, "closeNode", TextAnchor::LowerLeft, {220, 90}, {40, 125}, "道具_按钮_放弃"));
    kit::Bind(p->BtnClose, kit::CloseButton(body, "BtnClose"));
    root.go()->SetActive(false);
    return tpl;
}

// The selectable cell of the prop picker.
void MakePackPropCell(UiNode& cell) {
    cell.Image(kWhite, {0.25f, 0.28f, 0.35f, 1}).Button();
    auto* c = cell.Add<GamePackPropVariant>();
    kit::Bind(c->bg, cell);
    c->bgSprites = {"UI/PropCard/bg_relic", "UI/PropCard/bg_curse"};
    UiNode glow = cell.Child("selectEffect");
    // The glow and the other decorations take no raycasts, so a tap on them reaches the cell's
    // button.
    glow.Stretch(-8, -8, -8, -8).Image(kWhite, {1, 0.85f, 0.3f, 0.5f}).NoRaycast();
    glow.go()->SetActive(false);
    kit::Bind(c->selectEffect, glow);
    kit::Bind(c->icon, cell.Child("icon").Corner(TextAnchor::UpperCenter, {160, 160}, {0, -20}).Image().NoRaycast());
    kit::Bind(c->propName,
              cell.Child("propName").Corner(TextAnchor::LowerCenter, {220, 60}, {0, 20}).Text("", 28).NoRaycast());
}

std::shared_ptr<GameObject> BuildPropSelectPanel() {
    UiNode root;
    PropSelectPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::PropSelectPanel, root, p);
    UiNode body = root.Child(BaseUIForm::kMainChild);
    body.Corner(TextAnchor::MiddleCenter, {1000, 1000}).Image(kWhite, kPanelColour);

    UiNode row = body.Child("transCont");
    row.Corner(TextAnchor::UpperCenter, {960, 340}, {0, -60})
        .Horizontal(30, {20, 20, 20, 20}, TextAnchor::MiddleCenter);
    p->transCont = Ref<engine::Transform>(row.go()->transform());
    // Placed in the body and not in transCont: Init destroys all children of that row before it
    // builds new cells, and the template would go with them.
    UiNode cellTpl = body.Child("propItem");
    cellTpl.Corner(TextAnchor::MiddleCenter, {240, 280}).Element(240, 280);
    MakePackPropCell(cellTpl);
    cellTpl.go()->SetActive(false);
    kit::Bind(p->propItem, cellTpl);

    UiNode info = body.Child("goInfoPanel");
    info.Corner(TextAnchor::MiddleCenter, {900, 240}, {0, -100}).Image(kWhite, {0, 0, 0, 0.3f});
    kit::Bind(p->goInfoPanel, info);
    kit::Bind(p->txtPropInfo, info.Child("txtPropInfo").Stretch(20, 80, 10, 10).Text("", 30, TextAnchor::MiddleLeft));
    p->nounDescribeBtn = Ref<NounDescribeBtn>(NounButton(info, TextAnchor::MiddleRight, {-10, 0}));

    p->btnSelect = Ref<GameObject>(
        PanelButton(body, "btnSelect", TextAnchor::LowerCenter, {280, 100}, {0, 80}, "通用文本_按钮_确定"));
    p->btnSkip =
        Ref<GameObject>(PanelButton(body, "btnSkip", TextAnchor::LowerLeft, {200, 90}, {40, 85}, "道具_按钮_放弃"));
    root.go()->SetActive(false);
    return tpl;
}

// A store cell: background, icon, name and price; curses and relics differ only in their look.
std::shared_ptr<GameObject> BuildPropItem(const char* path, engine::Color colour) {
    UiNode root;
    auto tpl = UiNode::Template(path, &root);
    // The button has to be on the root, next to PropItem, since Awake looks for it on the cell's
    // own object and a cell without it would not react to taps.
    root.Size(240, 320).Element(240, 320).Image(kWhite, colour).Button();
    auto* c = root.Add<PropItem>();
    kit::Bind(c->bg, root);
    // The order matters: CheckCionState takes index 0 for ordinary props and index 1 for curses.
    c->bgSprites = {"UI/PropCard/bg_relic", "UI/PropCard/bg_curse"};
    kit::Bind(c->icon, root.Child("icon").Corner(TextAnchor::UpperCenter, {160, 160}, {0, -20}).Image().NoRaycast());
    kit::Bind(c->itemName,
              root.Child("itemName").Corner(TextAnchor::MiddleCenter, {220, 50}, {0, -50}).Text("", 26).NoRaycast());
    kit::Bind(c->coinText,
              root.Child("coinText").Corner(TextAnchor::LowerCenter, {200, 50}, {0, 15}).Text("", 30).NoRaycast());
    return tpl;
}

std::shared_ptr<GameObject> BuildPropMinItem() {
    UiNode root;
    auto tpl = UiNode::Template(PropMinItem::kTemplatePath, &root);
    // As with the store cell, the button shares the object with the component, where
    // PropMinItem::Awake looks it up.
    root.Size(100, 100).Element(100, 100).Image(kWhite, {0.2f, 0.2f, 0.25f, 1}).Button();
    auto* m = root.Add<PropMinItem>();
    kit::Bind(m->icon, root.Child("icon").Stretch(8, 8, 8, 8).Image().NoRaycast());
    return tpl;
}

} // namespace

// Registers the builders, not finished objects. The two lambdas are needed because BuildPropItem
// takes a path and a colour while a registered builder takes no arguments.
void RegisterPropPanelTemplates() {
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::PropInfoPanel), BuildPropInfoPanel);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::PropSelectPanel), BuildPropSelectPanel);
    engine::Resources::RegisterTemplate(PropItem::kTemplatePath, [] {
        return BuildPropItem(PropItem::kTemplatePath, {0.25f, 0.3f, 0.4f, 1});
    });
    // The curse store's cell differs from the other only in its path and tint; which background
    // and price it shows is decided from the prop's row in Init.
    engine::Resources::RegisterTemplate(PropItem::kCurseTemplatePath, [] {
        return BuildPropItem(PropItem::kCurseTemplatePath, {0.35f, 0.18f, 0.3f, 1});
    });
    engine::Resources::RegisterTemplate(PropMinItem::kTemplatePath, BuildPropMinItem);
}
