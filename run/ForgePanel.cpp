/*
 * Runs the card upgrade screens: one where the player picks cards, a camp variant that charges
 * medals, and one that draws the cards at random. In the first two a tapped card opens the confirm
 * view, and confirming adds the skill and starts the forging clip. The clip's events come back
 * through relay components: one redraws the card at its new level, another ends the forging and
 * shows the text and the button. If the clip can't play, the panels call these two steps
 * themselves. The builders at the end create the panels in code, with node names the methods rely
 * on.
 */
#include "run/ForgePanel.h"

#include <algorithm>
#include <limits>
#include <string>
#include <type_traits>

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/SkillInfo.h"
#include "battle/cards/SkillManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/save/DataCoder.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "meta/daily/GuideManager.h"
#include "run/CampPanel.h"
#include "run/RunPanelTemplate.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiAnimWidgets.h"
#include "ui/framework/UiSprites.h"
#include "ui/startup/MyScreen.h"

using engine::GameObject;
using engine::Ref;

namespace {

constexpr int kForgeGuideStep = 115;

void ShowAll(const std::vector<Ref<GameObject>>& list, bool shown) {
    for (const auto& go : list) kit::Show(go, shown);
}

CardItem* ViewOf(ManagerItem* script) { return dynamic_cast<CardItem*>(script); }

void ShowCard(const Ref<CardItem>& view, ICardSelectManager* owner, int type, bool nextLevel) {
    if (CardItem* v = view.get()) v->Init(owner, type, nextLevel, false);
}

} // namespace

// ---- ForgePanel ----

void ForgePanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void ForgePanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("forgetCount", forgetCount);
}

void ForgePanel::Awake() {
    BaseUIForm::Awake();
    // The clip's events reach the relay on this node. Without the link back to the panel the
    // forging would not end and the panel's clicks would stay blocked.
    if (GameObject* node = ForgetNode2.get())
        if (auto* relay = node->GetComponent<ForgeAniScript>()) relay->Manager = Ref<ForgePanel>(this);
}

void ForgePanel::Init(int count, std::function<void()> action, bool campMode) {
    actionClose = std::move(action);
    const int upgradable = static_cast<int>(CardManager::GetCanUpgradeSkill().size());
    // Capped at the number of upgradable cards: a count of 3 with 2 such cards becomes 2.
    forgetCount = std::min(count, upgradable);
    chosen_ = 0;
    forging_ = false;
    // The two close buttons exclude each other. The top right one just closes, the lower right one
    // also runs the close action.
    kit::Show(topRight, campMode);
    kit::Show(downRight, !campMode);
    // Empty and CreateCard are replaced by the gold variant, so this sequence builds either list.
    // The old list has to go first, or its cards would stay beside the new ones; the pop comes
    // last because it works on the views CreateCard collected.
    Empty();
    CreateCard();
    RefreshTips();
    PopTitle(titleNode.get());
    PopCards();
}

void ForgePanel::RefreshTips() {
    Ref<engine::Text> target = Tips;
    // The text is handed over as a function, so the label and the run data are looked up when it
    // runs, not now; it stops if the label is gone.
    Vrel::ExTools::ToDynamicText(Tips.get(), [target] {
        engine::Text* t = target.get();
        if (!t) return;
        BattleDataManager* run = BattleDataManager::instance.get();
        t->setText(Vrel::VrelExtend::ToText(kHeldCardsText) + std::to_string(CardManager::GetSkill().keys.size()) +
                   "/" + std::to_string(run ? run->BattleMaxSkillNum.Value() : 0));
    });
}

void ForgePanel::PopCards() {
    // The cards come in one after another: the first after 0.15 s, the second after 0.25 s, the
    // third after 0.35 s. A view without the expected parts is passed over and takes no slot in
    // time.
    float delay = 0.15f;
    for (const auto& view : packCardList) {
        CardItem* v = view.get();
        if (!v) continue;
        GameObject* holder = v->gameObject();
        // The view may sit in a holder with its badge and info row.
        if (engine::Transform* parent = holder->transform()->parent())
            if (parent->gameObject()->transform()->Find("ButtonImage")) holder = parent->gameObject();
        engine::Transform* card = holder->transform()->Find("card");
        engine::Transform* badge = holder->transform()->Find("ButtonImage");
        engine::Transform* info = holder->transform()->Find("DownInfo");
        if (badge) badge->gameObject()->SetActive(false);
        if (!card || !badge) continue;
        // The full scale is noted before the card is shrunk to zero, since it is both the tween's
        // target and the value the kill handler restores.
        const engine::Vector3 scale = card->localScale();
        card->setLocalScale({0, 0, 0});
        auto grow = engine::Tweens::Scale(card, scale, 0.15f);
        grow->SetEase(engine::Ease::InOutCubic);
        auto seq = engine::Tweens::NewSequence();
        seq->AppendInterval(delay).Append(grow);
        const engine::Vector3 infoScale = info ? info->localScale() : engine::Vector3{1, 1, 1};
        if (info) {
            info->setLocalScale({0, 0, 0});
            auto unfold = engine::Tweens::Scale(info, infoScale, 0.2f);
            unfold->SetEase(engine::Ease::InOutCubic);
            // Joined to the card's growth, so both start after the delay; the row takes 0.2 s
            // against the card's 0.15 s.
            seq->Join(unfold);
        }
        // Runs on unscaled time, as the open panel pauses the game and a scaled tween would leave
        // the cards at zero size.
        seq->SetUpdate(true).SetTarget(card->gameObject());
        // The handler keeps references it checks again, because rebuilding the list can destroy
        // the cards while they are still popping.
        const Ref<GameObject> cardGo(card->gameObject()), badgeGo(badge->gameObject());
        const Ref<GameObject> infoGo(info ? info->gameObject() : nullptr);
        // However the pop ends, the card and its row are whole and the badge shows.
        seq->OnKill([cardGo, badgeGo, infoGo, scale, infoScale] {
            if (GameObject* b = badgeGo.get()) b->SetActive(true);
            if (GameObject* c = cardGo.get()) c->transform()->setLocalScale(scale);
            if (GameObject* i = infoGo.get()) i->transform()->setLocalScale(infoScale);
        });
        delay += 0.1f;
    }
}

void ForgePanel::SetSlotLook(int look) {
    for (const auto& slot : changeImageShows)
        if (ChangeImageShow* c = slot.get()) c->SetShow(static_cast<ShowImageType>(look));
}

void ForgePanel::Empty() {
    // The background picture is a child of the same node and has to survive, so it is excluded by
    // name.
    DestroyChildrenBut(Content.get(), kBackgroundNode);
    ShowAll(ShowList, false);
    SetSlotLook(static_cast<int>(ShowImageType::UnpricedCard));
    packCardList.clear();
    kit::Show(ForgetNode, false);
    kit::Show(ForgetNode2, false);
}

GameObject* ForgePanel::NewCardObject() {
    GameObject* tpl = templateObject.get();
    if (!tpl || !Content) {
        engine::Log::Error(std::string(kTypeName) + ": no card template or card parent; no cards shown");
        return nullptr;
    }
    // The clone starts without a parent and inactive like its template, so it is put under Content
    // and then switched on.
    GameObject* go = engine::Instantiate(tpl, static_cast<engine::Transform*>(nullptr));
    EngineHelper::MyUISetParent(go, Content->transform());
    go->SetActive(true);
    return go;
}

void ForgePanel::CreateCard() {
    // One clone per upgradable card, in the order CardManager gives. The first failure ends the
    // loop, because each further clone comes from the same template and would fail alike.
    for (SkillType type : CardManager::GetCanUpgradeSkill()) {
        GameObject* go = NewCardObject();
        if (!go) return;
        auto* view = go->GetComponentInChildren<ReplaceCardItem>(true);
        if (!view) {
            engine::Log::Error("ForgePanel: the card template has no ReplaceCardItem");
            engine::Object::DestroyImmediate(go);
            return;
        }
        view->Init(this, static_cast<int>(type), false, false);
        packCardList.emplace_back(view);
    }
}

void ForgePanel::SelectCard(ManagerItem* script) {
    if (GuideManager::stepNum == kForgeGuideStep && GuideManager::progress == 2) GuideManager::CloseAll();
    if (CardItem* view = ViewOf(script)) ShowConfirm(view->skillType());
}

void ForgePanel::ShowConfirm(int type) {
    // A tap while a card is being forged must not swap chosen_, which the clip's events still
    // read. Zero stands for no choice, so it is refused too.
    if (forging_ || type <= 0) return;
    chosen_ = type;
    Vrel::MusicManager::PlaySoundMustPlay("Sound/ui_show");
    kit::Show(ForgetNode, true);
    ShowCard(cardNow, this, type, false);
    ShowCard(cardNext, this, type, true);
    if (auto row = SkillTableInfo::Find(type)) Vrel::ExTools::AutoToText(skillExplain.get(), row->skillUpDesc());
}

void ForgePanel::BtnCloseForget() {
    if (forging_) return;
    Vrel::ExTools::CloseButtonSound();
    kit::Show(ForgetNode, false);
    // With no choice left, a stray confirm does nothing.
    chosen_ = 0;
}

void ForgePanel::BtnOKForget() {
    if (forging_ || chosen_ <= 0) return;
    Vrel::ExTools::ButtonClickSound("button_click_2");
    kit::Show(ForgetNode, false);
    kit::Show(ForgetNode2, true);
    // Drawn before AddSkill, so the clip starts on the card at its old level; ForgetAniCallBack
    // draws it again once the skill is raised.
    ShowCard(cardItem, this, chosen_, false);
    // Set before either way of finishing: ForgetAniOverCallBack returns at once when it is false,
    // and the count would not go down.
    forging_ = true;
    CardManager::AddSkill(static_cast<SkillType>(chosen_), CardSource::SelfChosen);
    engine::Animator* clip = animator.get();
    if (!clip || !clip->HasState(0, kForgeState)) {
        // Without the clip nothing would ever end the forging: end it now.
        engine::Log::Error(std::string(kTypeName) + ": no \"Forget\" clip to play; the forging ends at once");
        ForgetAniCallBack();
        ForgetAniOverCallBack();
        return;
    }
    clip->Play(kForgeState, 0, 0);
}

void ForgePanel::ForgetAniCallBack() {
    if (chosen_ > 0) ShowCard(cardItem, this, chosen_, false);
}

void ForgePanel::ForgetAniOverCallBack() {
    // A repeated end event is ignored, so one forging takes one off the count.
    if (!forging_) return;
    forging_ = false;
    ShowAll(ShowList, true);
    --forgetCount;
    if (auto row = SkillTableInfo::Find(chosen_)) Vrel::ExTools::AutoToText(skillExplain2.get(), row->Desc());
}

void ForgePanel::OnClick_OK() {
    if (forging_) return;
    Vrel::ExTools::ButtonClickSound("button_click_2");
    // The count already went down when the forging ended. With 2 allowed, the first OK finds 1 and
    // goes back to the list, the second finds 0 and closes.
    if (forgetCount <= 0) {
        Close();
        // A copy is called, so the action may start this panel anew and replace actionClose while
        // it runs.
        if (auto action = actionClose) action();
    }
    ResetBack();
}

void ForgePanel::ResetBack() {
    chosen_ = 0;
    kit::Show(ForgetNode, false);
    kit::Show(ForgetNode2, false);
    // The list is built afresh because the raised card may have no further level and then drops
    // out of GetCanUpgradeSkill. Unlike Init, this plays no pop.
    Empty();
    CreateCard();
    RefreshTips();
}

void ForgePanel::OnClick_TopRight() {
    if (forging_) return;
    Vrel::ExTools::CloseButtonSound();
    Close();
}

void ForgePanel::OnClik_Close() {
    if (forging_) return;
    Vrel::ExTools::CloseButtonSound();
    Close();
    if (auto action = actionClose) action();
}

// ---- GoldForgePanel ----

void GoldForgePanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<ForgePanel>(); }

void GoldForgePanel::Awake() {
    ForgePanel::Awake();
    Ref<GoldForgePanel> self(this);
    Vrel::VrelExtend::AddEventListener(
        this, "MedalChange",
        [self](Vrel::GameEvent&) {
            if (GoldForgePanel* p = self.get()) p->RefreshMedals();
        },
        0);
}

void GoldForgePanel::Init(CampPanel* camp, std::function<void()> action, bool campMode) {
    // Must be set before Init, because CreateCard hands it to each card view.
    manager = Ref<CampPanel>(camp);
    // The largest int leaves the cap to the number of upgradable cards, so medals are the real
    // limit.
    Init(std::numeric_limits<int>::max(), std::move(action), campMode);
    RefreshMedals();
}

void GoldForgePanel::Init(int count, std::function<void()> action, bool campMode) {
    // Declaring an Init with other parameters in this class hides the base's; this keeps the plain
    // form callable here.
    ForgePanel::Init(count, std::move(action), campMode);
}

void GoldForgePanel::RefreshMedals() {
    BattleDataManager* run = BattleDataManager::instance.get();
    Vrel::ExTools::SetText(coinText.get(), std::to_string(run ? run->BattleMedal.Value() : 0));
}

void GoldForgePanel::Empty() {
    // The base sets the unpriced look, so the priced one has to come after it.
    ForgePanel::Empty();
    SetSlotLook(static_cast<int>(ShowImageType::PricedCard));
}

void GoldForgePanel::CreateCard() {
    for (SkillType type : CardManager::GetCanUpgradeSkill()) {
        GameObject* go = NewCardObject();
        if (!go) return;
        auto* view = go->GetComponentInChildren<CardItem_ShopVariant>(true);
        if (!view) {
            engine::Log::Error("GoldForgePanel: the card template has no CardItem_ShopVariant");
            engine::Object::DestroyImmediate(go);
            return;
        }
        view->Init(manager.get(), this, static_cast<int>(type), false, false);
        packCardList.emplace_back(view);
    }
}

void GoldForgePanel::SelectCard(ManagerItem* script) {
    if (GuideManager::stepNum == kForgeGuideStep && GuideManager::progress == 2) {
        GuideManager::CloseRectGuide();
        GuideManager::CloseBubble();
    }
    if (CardItem* view = ViewOf(script)) ShowConfirm(view->skillType());
}

void GoldForgePanel::BtnOKForget() {
    // The base makes the same test, but after the payment below. Without it here a second tap
    // during the clip would cost medals and raise nothing.
    if (forging_ || chosen_ <= 0) return;
    CampPanel* camp = manager.get();
    const int price = camp ? camp->NeedCostCoin : 0;
    // Short of medals, the method leaves before anything changes, so the confirm view stays open
    // and the choice stands.
    if (!SkillManager::CanBuySkill(price)) {
        if (UIManager* ui = UIManager::GetInstance())
            ui->ShowTip(Vrel::VrelExtend::ToText(kNoMedalsTip), 1, 300, false);
        return;
    }
    // The price and the upgrade land together.
    Vrel::DataCoder::Group together;
    if (BattleDataManager* run = BattleDataManager::instance.get()) run->AddUserMedal(-price, true);
    ForgePanel::BtnOKForget();
    // Comes last, after the price was read from the camp, and still inside the group, which lasts
    // to the end of the method.
    if (camp) camp->UpgradeCardOne();
}

// ---- ForgeMorePanel ----

void ForgeMorePanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void ForgeMorePanel::Awake() {
    BaseUIForm::Awake();
    if (engine::Animator* clip = animator.get())
        if (auto* relay = clip->gameObject()->GetComponent<ForgeAniScript1>())
            relay->Manager = Ref<ForgeMorePanel>(this);
}

void ForgeMorePanel::Init(int count, std::function<void()> callback) {
    shown_ = false;
    cardItemsAni.clear();
    const std::vector<SkillType> upgradable = CardManager::GetCanUpgradeSkill();
    // Limits the request to what exists; the loop below would not end if it wanted more distinct
    // cards than there are. A negative count becomes 0.
    const size_t wanted = static_cast<size_t>(std::clamp(count, 0, static_cast<int>(upgradable.size())));
    std::vector<SkillType> drawn;
    while (drawn.size() < wanted) {
        // Repeats are thrown away and drawn again: with cards A, B and C and 2 wanted, draws of B,
        // B, A give B and A.
        const SkillType pick = Vrel::ExTools::Random(upgradable);
        if (std::find(drawn.begin(), drawn.end(), pick) == drawn.end()) drawn.push_back(pick);
    }
    // Stored ahead of the empty case, because Finish calls it.
    closeCallback = std::move(callback);
    if (drawn.empty()) {
        engine::Log::Warning("ForgeMorePanel: no card to upgrade; the panel closes");
        Finish();
        return;
    }
    skillStatusInfos.clear();
    for (SkillType type : drawn) skillStatusInfos.push_back(SkillTableInfo::Find(static_cast<int>(type)));

    for (const auto& object : cardObjects)
        if (GameObject* go = object.get()) {
            // A card that OnClik_OK slid away still sits off to the right, so reopening puts it
            // back at the origin.
            go->SetActive(false);
            go->transform()->setLocalPosition({0, 0, 0});
        }
    const size_t shown = std::min(drawn.size(), cardObjects.size());
    for (size_t i = 0; i < shown; ++i) kit::Show(cardObjects[i], true);
    cardItems.clear();
    // Gathered by active state, so it depends on the loop above. From here on the views are paired
    // with the drawn cards by index.
    for (const auto& object : cardObjects)
        if (GameObject* go = object.get(); go && go->activeSelf())
            if (auto* view = go->GetComponentInChildren<CardItem>(true)) cardItems.emplace_back(view);
    ShowAll(ShowList, false);
    Vrel::ExTools::AutoToText(buttonText.get(), drawn.size() == 1 ? "通用文本_按钮_确定" : "通用文本_按钮_下一个");
    for (size_t i = 0; i < cardItems.size() && i < drawn.size(); ++i)
        ShowCard(cardItems[i], nullptr, static_cast<int>(drawn[i]), false);

    engine::Animator* clip = animator.get();
    const bool playable = clip && clip->HasState(0, ForgePanel::kForgeState);
    if (playable) clip->Play(ForgePanel::kForgeState, 0, 0);
    // The views were filled before this, so they start at the old level and change when the clip
    // calls ForgetAniCallBack.
    for (SkillType type : drawn) CardManager::AddSkill(type, CardSource::SelfChosen);
    if (!playable) {
        engine::Log::Error("ForgeMorePanel: no \"Forget\" clip to play; the cards show at once");
        ForgetAniCallBack();
        ForgetAniOverCallBack();
    }
}

void ForgeMorePanel::ForgetAniCallBack() {
    for (size_t i = 0; i < cardItems.size() && i < skillStatusInfos.size(); ++i)
        if (skillStatusInfos[i]) ShowCard(cardItems[i], nullptr, static_cast<int>(skillStatusInfos[i]->type), false);
}

void ForgeMorePanel::ForgetAniOverCallBack() {
    if (shown_) return;
    shown_ = true;
    ShowAll(ShowList, true);
    // Paging takes views off this copy from the back, while cardItems stays whole.
    cardItemsAni = cardItems;
    if (!cardItemsAni.empty())
        if (CardItem* last = cardItemsAni.back().get(); last && last->skillShowInfo)
            Vrel::ExTools::AutoToText(skillExplain.get(), last->skillShowInfo->Desc());
}

void ForgeMorePanel::OnClik_OK() {
    if (!shown_) return;
    if (engine::Button* b = buttonOK.get(); b && !b->interactable()) return;
    Vrel::ExTools::ButtonClickSound("button_click_2");
    // With three cards, the first tap slides off the third and the text turns to the second; the
    // next tap slides off the second and the label changes to confirm; the last tap ends here.
    if (cardItemsAni.size() <= 1) {
        Finish();
        return;
    }
    Ref<CardItem> top = cardItemsAni.back();
    cardItemsAni.pop_back();
    if (CardItem* last = cardItemsAni.back().get(); last && last->skillShowInfo)
        Vrel::ExTools::AutoToText(skillExplain.get(), last->skillShowInfo->Desc());
    if (cardItemsAni.size() == 1) Vrel::ExTools::AutoToText(buttonText.get(), "通用文本_按钮_确定");
    CardItem* view = top.get();
    if (!view) return;
    // The card object (the view or the holder it sits in) slides off to the right.
    GameObject* object = view->gameObject();
    for (const auto& o : cardObjects)
        if (o && view->transform()->IsChildOf(o->transform())) object = o.get();
    engine::Transform* t = object->transform();
    // Blocked while a card slides, so quick taps can't take the next card. The kill handler frees
    // the button instead of the completion one, which would not run if the slide were cut short.
    if (engine::Button* b = buttonOK.get()) b->setInteractable(false);
    auto slide =
        engine::Tweens::LocalMoveX(t, t->localPosition().x + MyScreen::canvasLocalWidth + kSlideMargin, kSlideTime);
    slide->SetEase(engine::Ease::Linear);
    slide->SetUpdate(true).SetTarget(object);
    const Ref<GameObject> held(object), layout(content);
    const Ref<engine::Button> button = buttonOK;
    slide->OnComplete([held, layout] {
        // Hidden first, then laid out again, so the remaining cards close up without counting this
        // one.
        if (GameObject* g = held.get()) g->SetActive(false);
        Vrel::ExTools::LayoutHGroupRefresh(layout.get());
    });
    slide->OnKill([button] {
        if (engine::Button* b = button.get()) b->setInteractable(true);
    });
}

void ForgeMorePanel::Finish() {
    Close();
    if (auto action = closeCallback) action();
}

// ---- relays ----

namespace {
void ForgeSound() { Vrel::MusicManager::PlaySoundMustPlay("Sound/event_camp_rankup"); }
void CardUpSound() { Vrel::MusicManager::PlaySoundMustPlay("Sound/ui_kpsj"); }
} // namespace

template <class Forge> void ForgeAniRelay<Forge>::DescribeRelay(engine::ComponentTypeInfo& info) {
    // The clip's events call these methods by the names given here, so a changed name would cut
    // the event off from the panel.
    info.Message("AniCallBack", &ForgeAniRelay::AniCallBack);
    info.Message("PlaySound", &ForgeAniRelay::PlaySound);
    info.Message("PlaySound2", &ForgeAniRelay::PlaySound2);
    info.Message("PlaySound3", &ForgeAniRelay::PlaySound3);
    info.Message("AniOverCallBack", &ForgeAniRelay::AniOverCallBack);
}
template <class Forge> void ForgeAniRelay<Forge>::Fields(engine::FieldVisitor& v) { v("Manager", Manager); }
template <class Forge> void ForgeAniRelay<Forge>::AniCallBack() {
    if (Forge* p = Manager.get()) p->ForgetAniCallBack();
}
template <class Forge> void ForgeAniRelay<Forge>::PlaySound() {
    if (Manager) ForgeSound();
}
template <class Forge> void ForgeAniRelay<Forge>::PlaySound3() {
    if (Manager) CardUpSound();
}
template <class Forge> void ForgeAniRelay<Forge>::AniOverCallBack() {
    if (Forge* p = Manager.get()) p->ForgetAniOverCallBack();
}
// The template's bodies live in this source file, so the two kinds that are used have to be
// instantiated here for other files to link.
template class ForgeAniRelay<ForgePanel>;
template class ForgeAniRelay<ForgeMorePanel>;

// ---- templates ----

namespace {

using engine::TextAnchor;
using engine::UiNode;
using UiSprite::kWhite;

// One card of the list: the card view under "card", the upgrade badge and the level row.
void BuildListCard(UiNode& body, bool priced, ForgePanel* p) {
    UiNode holder = body.Child("templateObject");
    holder.Corner(TextAnchor::MiddleCenter, {300, 500}).Element(300, 500);
    // PopCards finds "card", "ButtonImage" and "DownInfo" by name under this holder, so the names
    // here and there must match.
    UiNode card = holder.Child("card");
    card.Corner(TextAnchor::UpperCenter, {300, 420});
    if (priced)
        MakeCardShopVariantView(card);
    else
        MakeCardView(card, true);
    holder.Child("ButtonImage")
        .Corner(TextAnchor::UpperRight, {64, 64}, {10, 10})
        .Image(kWhite, {0.95f, 0.75f, 0.2f, 1})
        .NoRaycast();
    holder.Child("DownInfo").Corner(TextAnchor::LowerCenter, {300, 60}).Text("Lv1 > Lv2", 26).NoRaycast();
    // Kept inactive, as it is just the pattern; NewCardObject switches its clones on.
    holder.go()->SetActive(false);
    kit::Bind(p->templateObject, holder);
}

// The card views of the confirm and forging views: shown only, never chosen.
Ref<CardItem> ShownCard(UiNode& parent, const char* name, engine::Vector2 at) {
    UiNode card = parent.Child(name);
    card.Corner(TextAnchor::MiddleCenter, {300, 420}, at);
    CardItem* view = MakeCardView(card, false);
    card.Get<engine::Button>()->setInteractable(false);
    return Ref<CardItem>(view);
}

template <class P> std::shared_ptr<GameObject> BuildForge(UIPanelType type, bool priced) {
    UiNode body;
    P* p = nullptr;
    auto tpl = kit::PanelRoot(type, body, p, 0, 0);
    body.Image(kWhite, {0.07f, 0.07f, 0.1f, 0.95f});
    UiNode title = body.Child("titleNode");
    title.Top(110, 30);
    title.Child("I18n_房间营地_锻造标题").Stretch().Text("", 44);
    kit::Bind(p->titleNode, title);
    kit::Bind(p->Tips, body.Child("Tips").Corner(TextAnchor::UpperCenter, {700, 50}, {0, -150}).Text("", 28));

    UiNode content = body.Child("Content");
    content.Corner(TextAnchor::UpperCenter, {1000, 1300}, {0, -220}).Grid({300, 500}, {20, 20});
    // Carries the name Empty spares. It ignores the layout, or the grid would give it a cell and
    // shift the cards.
    UiNode background = content.Child(ForgePanel::kBackgroundNode);
    background.Stretch().Image(kWhite, {0, 0, 0, 0.2f}).NoRaycast();
    background.Add<engine::LayoutElement>()->setIgnoreLayout(true);
    kit::Bind(p->Content, content);
    BuildListCard(body, priced, p);

    // The slot pictures: priced and unpriced.
    UiNode slot = body.Child("slotLook");
    slot.Corner(TextAnchor::UpperLeft, {80, 80}, {40, -40});
    auto* look = slot.Add<ChangeImageShow>();
    kit::Bind(look->one, slot.Child("priced").Stretch().Image(kWhite, {0.9f, 0.7f, 0.2f, 1}));
    kit::Bind(look->two, slot.Child("unpriced").Stretch().Image(kWhite, {0.5f, 0.5f, 0.6f, 1}));
    p->changeImageShows = {Ref<ChangeImageShow>(look)};

    UiNode confirm = body.Child("ForgetNode");
    confirm.Stretch().Image(kWhite, {0, 0, 0, 0.9f});
    p->cardNow = ShownCard(confirm, "cardNow", {-200, 200});
    p->cardNext = ShownCard(confirm, "cardNext", {200, 200});
    kit::Bind(p->skillExplain,
              confirm.Child("skillExplain").Corner(TextAnchor::MiddleCenter, {800, 160}, {0, -160}).Text("", 28));
    ForgePanel* base = p;
    BindClick(kit::BackButton(confirm, "BtnCloseForget", TextAnchor::LowerLeft, "通用文本_按钮_取消").go(), base,
              &ForgePanel::BtnCloseForget);
    // Virtual: the camp's forge pays first.
    BindClick(ButtonNode(confirm, "BtnOKForget", TextAnchor::LowerRight, "通用文本_按钮_确定"), base,
              &ForgePanel::BtnOKForget);
    confirm.go()->SetActive(false);
    kit::Bind(p->ForgetNode, confirm);

    UiNode forging = body.Child("ForgetNode2");
    forging.Stretch().Image(kWhite, {0, 0, 0, 0.92f});
    p->cardItem = ShownCard(forging, "cardItem", {0, 200});
    auto* animator = forging.Add<engine::Animator>();
    animator->controllerPath = ForgePanel::kControllerPath;
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime; // the panel pauses the game
    p->animator = Ref<engine::Animator>(animator);
    // Sits on the animated node itself, where the clip sends its events and where Awake looks for
    // it.
    forging.Add<ForgeAniScript>();
    UiNode explain2 = forging.Child("skillExplain2");
    explain2.Corner(TextAnchor::MiddleCenter, {800, 160}, {0, -160}).Text("", 28);
    kit::Bind(p->skillExplain2, explain2);
    GameObject* ok = ButtonNode(forging, "BtnOK", TextAnchor::LowerCenter, "通用文本_按钮_确定");
    BindClick(ok, base, &ForgePanel::OnClick_OK);
    // Hidden by Empty and shown when the forging ends, so the player can't confirm before that.
    p->ShowList = {Ref<GameObject>(explain2.go()), Ref<GameObject>(ok)};
    forging.go()->SetActive(false);
    kit::Bind(p->ForgetNode2, forging);

    GameObject* top = kit::CloseButton(body, "topRight").go();
    BindClick(top, base, &ForgePanel::OnClick_TopRight);
    p->topRight = Ref<GameObject>(top);
    GameObject* down = kit::BackButton(body, "downRight", TextAnchor::LowerRight, "通用文本_按钮_关闭").go();
    BindClick(down, base, &ForgePanel::OnClik_Close);
    p->downRight = Ref<GameObject>(down);
    // Decided at compile time, since ForgePanel has no coinText to bind.
    if constexpr (std::is_same_v<P, GoldForgePanel>) {
        kit::Bind(p->coinText,
                  body.Child("coinText").Corner(TextAnchor::UpperLeft, {240, 60}, {140, -50}).Text("0", 34));
    }
    return tpl;
}

std::shared_ptr<GameObject> BuildForgeMorePanel() {
    UiNode body;
    ForgeMorePanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::ForgeMorePanel, body, p, 0, 0);
    body.Image(kWhite, {0.07f, 0.07f, 0.1f, 0.95f});
    body.Child("I18n_房间营地_锻造标题").Top(110, 30).Text("", 44);
    auto* animator = body.Add<engine::Animator>();
    animator->controllerPath = ForgeMorePanel::kControllerPath;
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    p->animator = Ref<engine::Animator>(animator);
    body.Add<ForgeAniScript1>();

    UiNode content = body.Child("content");
    // The cards overlap: 300 wide with a spacing of -200, each starts 100 to the right of the one
    // before.
    content.Corner(TextAnchor::MiddleCenter, {1000, 460}, {0, 150}).Horizontal(-200, {}, TextAnchor::MiddleCenter);
    kit::Bind(p->content, content);
    for (int i = 0; i < 3; ++i) {
        UiNode card = content.Child("card" + std::to_string(i));
        card.Corner(TextAnchor::MiddleCenter, {300, 420}).Element(300, 420);
        MakeCardView(card, false);
        card.Get<engine::Button>()->setInteractable(false);
        p->cardObjects.emplace_back(card.go());
    }
    UiNode explain = body.Child("skillExplain");
    explain.Corner(TextAnchor::MiddleCenter, {800, 160}, {0, -200}).Text("", 28);
    kit::Bind(p->skillExplain, explain);
    GameObject* ok = ButtonNode(body, "buttonOK", TextAnchor::LowerCenter, "通用文本_按钮_确定");
    BindClick(ok, p, &ForgeMorePanel::OnClik_OK);
    p->buttonOK = Ref<engine::Button>(ok->GetComponent<engine::Button>());
    // The label follows the pages: no fixed key.
    if (auto* label = ok->GetComponentInChildren<engine::Text>(true)) {
        label->gameObject()->setName("buttonText");
        p->buttonText = Ref<engine::Text>(label);
    }
    p->ShowList = {Ref<GameObject>(explain.go()), Ref<GameObject>(ok)};
    return tpl;
}

} // namespace

void RegisterForgePanelTemplates() {
    // Each panel type's path maps to its builder. One function template serves two of them, so a
    // change to BuildForge shows in both.
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::ForgePanel),
                                        [] { return BuildForge<ForgePanel>(UIPanelType::ForgePanel, false); });
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::GoldForgePanel),
                                        [] { return BuildForge<GoldForgePanel>(UIPanelType::GoldForgePanel, true); });
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::ForgeMorePanel), BuildForgeMorePanel);
}
