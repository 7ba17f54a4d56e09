/*
 * Runs one card offer from opening to grant. Init stores the mode, the cards and the opener's two
 * callbacks, clears the old row, switches the widgets for the mode and builds a cell per offered
 * card. Taps on cells come in through SelectCard, and BtnOK hands the chosen card to the room flow
 * with a callback that closes the panel, charges the medals and runs the opener's step. A reroll
 * calls Init again with freshly drawn cards, so Init has to cope with a panel that is already
 * filled. The widget tree itself is built at the end as an inactive template.
 */
#include "battle/screens/CardSelectPanel.h"

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/cards/SkillInfo.h"
#include "battle/cards/SkillManager.h"
#include "battle/screens/ItemShowLayout.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/ExTools.h"
#include "heroes/RoleManager.h"
#include "player/ItemType.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/RoomEventManager.h"
#include "shop/AdsTicketPanel.h"
#include "shop/ads/AdsManager.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UIDefine.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

namespace {

// With no user data this answers false, so the skip and reroll buttons then depend on their other
// conditions alone.
bool InBattleGuide() {
    UserDataManager* user = UserDataManager::instance();
    return user && user->InBattleGuide();
}

// A null card costs 0. The price is looked up on each call and stored nowhere, so a discount takes
// effect as soon as a caller asks again.
int PriceOf(const CardItem* card) {
    return card ? CardManager::GetCurrentPrice(static_cast<SkillType>(card->skillType())) : 0;
}

} // namespace

void CardSelectPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void CardSelectPanel::OpenUIAnim() {
    if (ItemShowLayout* strip = ItemShowLayout::instance.get())
        strip->SetAllItemStatusByGameTimePoint(GameTimePoint::CardSelectStart);
    BaseUIForm::OpenUIAnim();
}

float CardSelectPanel::CloseUIAnim() {
    if (ItemShowLayout* strip = ItemShowLayout::instance.get())
        strip->SetAllItemStatusByGameTimePoint(GameTimePoint::CardSelectEnd);
    return BaseUIForm::CloseUIAnim();
}

// Beyond the base fields just the reroll count and the ad scene name are visited; the mode, the
// cards and the callbacks come from Init.
void CardSelectPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("lookAdsCount", lookAdsCount);
    v("adsScence", adsScence);
}

void CardSelectPanel::Awake() {
    BaseUIForm::Awake();
    // Note3 is the confirm button. The handlers attach to the objects the widgets hold at this
    // moment, so the widgets must be bound before Awake runs.
    BindClick(Note3.get(), this, &CardSelectPanel::BtnOK);
    BindClick(BtnClose.get(), this, &CardSelectPanel::Close);
    BindClick(CloseNode.get(), this, &CardSelectPanel::BtnCloseFunc);
    BindClick(BtnAds.get(), this, &CardSelectPanel::OnLookAdsClick);
    Ref<CardSelectPanel> self(this);
    // A change of medals leaves the price alone, so recolouring it is enough. A discount changes
    // the price itself, so the second listener goes through CheckCoinState, which rewrites the
    // text and then recolours it. Both hold a Ref and do nothing once the panel is gone.
    Vrel::VrelExtend::AddEventListener(this, "MedalChange", [self](Vrel::GameEvent&) {
        if (CardSelectPanel* p = self.get()) p->CheckCoinEnough();
    });
    Vrel::VrelExtend::AddEventListener(this, "GetDiscount", [self](Vrel::GameEvent&) {
        if (CardSelectPanel* p = self.get()) p->CheckCoinState();
    });
}

// Each call replaces the whole offer. The order matters: the mode is stored before SetShowState
// and CreateCard read it, and the old row is cleared before the new one is built.
void CardSelectPanel::Init(SelectPanelType type, const std::vector<SkillType>& skillTypes,
                           std::function<void()> okCallBack, std::function<void()> skipCallBack, int _lookAdsCount) {
    lookAdsCount = _lookAdsCount;
    PanelType = type;
    OkCallBack = std::move(okCallBack);
    SkipCallBack = std::move(skipCallBack);
    skillList = skillTypes;
    ResetInfo();
    if (skillList.empty()) {
        // Every mode reads the first card: an empty offer is refused as a skip.
        engine::Log::Warning("CardSelectPanel: an offer without cards; the picker closes as skipped");
        // The callback is copied out so that running it does not depend on the panel after
        // closing, and it runs last so that it finds the picker closed. BaseUIForm::Close is named
        // in full to pass over the override with its cancel sound.
        auto skip = SkipCallBack;
        BaseUIForm::Close();
        if (skip) skip();
        return;
    }
    kit::Show(Note3, true);
    SetShowState();
    switch (PanelType) {
    case SelectPanelType::Common: CreateCard(); break;
    case SelectPanelType::GiveOne:
    case SelectPanelType::Buy:
    case SelectPanelType::Show:
        CreateCard();
        // These modes leave nothing to choose. The first card is selected here because SelectCard
        // ignores taps outside Common, and without a selection BtnOK would grant nothing. The
        // leading :: is needed since the member CardItem hides the type of the same name.
        if (::CardItem* first = skillCardList.empty() ? nullptr : skillCardList.front().get()) {
            first->SelectCard();
            SetSkillInfoText(PanelType == SelectPanelType::Show ? first->skillShowInfo->Desc()
                                                                : first->skillShowInfo->NextDesc());
            if (PanelType == SelectPanelType::Buy) CheckCoinState();
        }
        break;
    default: engine::Log::Error("SelectPanelType Error"); break;
    }
    RefreshAdsBtn();
    // Reads the first cell, so it has to come after the switch that builds the row; with no cells
    // it returns at once.
    CheckCoinEnough();
    SetTipsTextShow();
    Ref<engine::ScrollRect> scroll = scrollRect;
    // The row goes back to its left end in a zero-second delayed call. The Ref is checked there
    // because the scroll view may be gone by then.
    Vrel::VrelExtend::DelayCall(
        this, 0.0f,
        [scroll] {
            if (engine::ScrollRect* s = scroll.get()) s->setHorizontalNormalizedPosition(0);
        },
        false);
}

void CardSelectPanel::ResetInfo() {
    kit::Show(InfoPanel, false);
    if (GameObject* parent = cardParent.get()) {
        // The children are collected before the first is destroyed, because an immediate destroy
        // would shift the indexes the loop is walking.
        std::vector<GameObject*> doomed;
        for (int i = 0; i < parent->transform()->childCount(); ++i)
            doomed.push_back(parent->transform()->GetChild(i)->gameObject());
        // At once: the new row is built in the same frame.
        for (GameObject* child : doomed) engine::Object::DestroyImmediate(child);
    }
    skillCardList.clear();
}

void CardSelectPanel::SetShowState() {
    struct Look {
        bool coin, close, ok, scroll, title;
        const char* titleId;
        bool skip;
    };
    // This starting value is what Show gets: the confirm button, but no price, title, skip or
    // scrolling. Common sets ok to false, so its confirm button stays hidden until SelectCard
    // brings it up at the first tap.
    Look look{false, false, true, false, false, nullptr, false};
    switch (PanelType) {
    case SelectPanelType::Common: look = {false, false, false, true, true, "选择卡牌_标题", true}; break;
    case SelectPanelType::GiveOne: look = {false, false, true, false, true, "多个奖励_标题", true}; break;
    case SelectPanelType::Buy: look = {true, true, true, false, false, nullptr, false}; break;
    default: break;
    }
    kit::Show(InfoPanel, true);
    kit::Show(coinNode, look.coin);
    kit::Show(BtnClose, look.close);
    kit::Show(Note3, look.ok);
    if (engine::ScrollRect* s = scrollRect.get()) s->horizontal = look.scroll;
    kit::Show(titleNode, look.title);
    if (look.titleId) Vrel::ExTools::AutoToText(Title.get(), look.titleId);
    // During the battle guide the skip button stays hidden even in the modes that allow skipping.
    kit::Show(CloseNode, look.skip && !InBattleGuide());
}

void CardSelectPanel::CreateCard() {
    GameObject* tpl = CardItem.get();
    GameObject* parent = cardParent.get();
    if (!tpl || !parent) {
        engine::Log::Error("CardSelectPanel: no card template or card row; no cards shown");
        return;
    }
    // Of the modes that build cards, Show alone passes false here.
    const bool nextName = PanelType == SelectPanelType::Common || PanelType == SelectPanelType::GiveOne ||
                          PanelType == SelectPanelType::Buy;
    for (SkillType card : skillList) {
        GameObject* go = engine::Instantiate(tpl, static_cast<engine::Transform*>(nullptr));
        EngineHelper::MyUISetParent(go, parent->transform());
        go->SetActive(true);
        auto* view = go->GetComponent<::CardItem>();
        if (!view) {
            // Every cell comes from the same template, so the loop gives up at the first failure.
            // The card list then stays empty, which Init, GetSelectCard and the price checks all
            // handle.
            engine::Log::Error("CardSelectPanel: the card template has no CardItem");
            engine::Object::DestroyImmediate(go);
            return;
        }
        view->Init(this, static_cast<int>(card), nextName, true);
        skillCardList.emplace_back(view);
        if (PanelType == SelectPanelType::Show)
            if (NounDescribeBtn* noun = view->nounDescribeBtn.get()) {
                kit::Show(Ref<GameObject>(noun->gameObject()), view->skillShowInfo->ShowNoun());
                noun->ResetNoun(view->skillShowInfo->nounDes);
            }
    }
}

// All four conditions have to hold. A successful reroll leaves the count at 0, which takes the
// button away.
void CardSelectPanel::RefreshAdsBtn() {
    kit::Show(BtnAds, PanelType == SelectPanelType::Common && lookAdsCount > 0 && !InBattleGuide() &&
                          AdsManager::IsAdsSceneReady(adsScence));
}

void CardSelectPanel::SetTipsTextShow() {
    Ref<engine::Text> target = tips;
    // The counts are read when ToDynamicText calls this, not when it is handed over. With 5 cards
    // held and a limit of 8 the text ends in "5/8"; without a running battle the limit shows as 0.
    Vrel::ExTools::ToDynamicText(tips.get(), [target] {
        engine::Text* t = target.get();
        if (!t) return;
        BattleDataManager* run = BattleDataManager::instance.get();
        t->setText(Vrel::VrelExtend::ToText("通用文本_卡牌_已获得卡牌") +
                   std::to_string(CardManager::GetSkill().keys.size()) + "/" +
                   std::to_string(run ? run->BattleMaxSkillNum.Value() : 0));
    });
}

void CardSelectPanel::SelectCard(ManagerItem* script) {
    if (PanelType != SelectPanelType::Common) return;
    kit::Show(InfoPanel, true);
    kit::Show(Note3, true);
    // The loop does not stop at the match, because the earlier choice has to be cancelled as well.
    // That keeps at most one card selected, which GetSelectCard relies on when it returns the
    // first it finds.
    for (const auto& item : skillCardList) {
        ::CardItem* card = item.get();
        if (!card) continue;
        if (card == script) {
            card->SelectCard();
            SetSkillInfoText(card->skillShowInfo->NextDesc());
        } else {
            card->CancelSelectCard();
        }
    }
    Vrel::ExTools::LayoutHGroupRefresh(cardParent.get());
}

::CardItem* CardSelectPanel::GetSelectCard() const {
    for (const auto& item : skillCardList)
        if (::CardItem* card = item.get(); card && card->isSelect) return card;
    // The normal answer in Common mode before the first tap.
    return nullptr;
}

void CardSelectPanel::BtnOK() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    ::CardItem* selected = GetSelectCard();
    std::function<void()> purchase;
    if (PanelType == SelectPanelType::Buy) {
        if (!selected) return;
        const int cost = PriceOf(selected);
        BattleDataManager* run = BattleDataManager::instance.get();
        // Exactly the price is enough: 30 medals buy a card at 30, while 29 bring up the tip. A
        // missing battle is treated like too few medals.
        if (!run || run->BattleMedal.Value() < cost) {
            if (UIManager* ui = UIManager::GetInstance())
                ui->ShowTip(Vrel::VrelExtend::ToText("飘分提示_奖牌不足"), 1, 300);
            return;
        }
        // Nothing is charged yet; the medals go when the callback below runs. The cost is captured
        // by value, so a price that changes in between does not alter the charge.
        purchase = [cost] {
            if (BattleDataManager* r = BattleDataManager::instance.get()) r->AddUserMedal(-cost, true);
        };
    }
    // Reading a card has no outcome: the picker closes and neither OkCallBack nor SkipCallBack
    // runs.
    if (PanelType == SelectPanelType::Show) {
        Close();
        return;
    }
    if (!selected) return;
    Ref<CardSelectPanel> self(this);
    // The card, its price and the opener's step land together (at the card limit, the
    // replacement's confirm groups them).
    Vrel::DataCoder::Group together;
    // The callback closes the picker, then pays, then runs the opener's step. The last two are
    // held by value, so they still run if the panel has been destroyed by then.
    RoomEventManager::AddSkill(static_cast<SkillType>(selected->skillType()),
                               [self, purchase = std::move(purchase), ok = OkCallBack] {
                                   if (CardSelectPanel* p = self.get()) p->Close();
                                   if (purchase) purchase();
                                   if (ok) ok();
                               });
}

// This way out counts as skipping. Close, which BtnClose uses, leaves SkipCallBack alone.
void CardSelectPanel::BtnCloseFunc() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    auto skip = SkipCallBack;
    BaseUIForm::Close();
    if (skip) skip();
}

void CardSelectPanel::Close() {
    Vrel::ExTools::ButtonClickSound("button_cancle");
    BaseUIForm::Close();
}

void CardSelectPanel::OnLookAdsClick() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (rerollPending_ || PanelType != SelectPanelType::Common || lookAdsCount <= 0) return;
    Ref<CardSelectPanel> self(this);
    auto reward = [self] {
        if (CardSelectPanel* p = self.get()) {
            p->rerollPending_ = false;
            p->SetAdsBtn();
        }
    };
    auto failed = [self] {
        if (CardSelectPanel* p = self.get()) p->rerollPending_ = false;
    };
    // Raised before the request, so that a result delivered during the call itself still clears
    // it. Raised afterwards, it would stay set and block later rerolls.
    rerollPending_ = true;
    RunAdOrTicket(adsScence, reward, failed);
}

void CardSelectPanel::SetAdsBtn() {
    // A reward that arrives after the picker moved on rerolls nothing.
    if (PanelType != SelectPanelType::Common || !gameObject()->activeInHierarchy()) {
        engine::Log::Warning("CardSelectPanel: a reroll arrived after the offer closed; nothing rerolled");
        return;
    }
    RoleManager::EnsureTable();
    const auto role = Vrel::StaticGroup<RoleInfo>::GetStaticInfoById(1);
    // Asks for as many cards as the offer has now, so three are replaced by three. A missing role
    // row counts as an empty draw, which keeps the current cards.
    const std::vector<SkillType> drawn =
        role ? CardManager::RandomSkill(role->skill, static_cast<int>(skillList.size()), true)
             : std::vector<SkillType>{};
    if (drawn.empty()) {
        engine::Log::Error("CardSelectPanel: the reroll drew no cards; the offer stays");
    } else {
        // The opener's callbacks move on to the new offer, so taking or skipping a rerolled card
        // has the same follow-up as before.
        auto ok = OkCallBack;
        auto skip = SkipCallBack;
        Init(SelectPanelType::Common, drawn, std::move(ok), std::move(skip), 1);
    }
    // After a successful draw Init has set the count to 1, so this makes it 0 whatever it was
    // before; after an empty draw the old count drops by one. Init refreshed the ad button while
    // the count was still 1, hence the second refresh.
    --lookAdsCount;
    RefreshAdsBtn();
}

void CardSelectPanel::CheckCoinState() {
    if (skillCardList.empty()) return;
    Vrel::ExTools::SetText(skillCoinText.get(), std::to_string(PriceOf(skillCardList.front().get())));
    CheckCoinEnough();
}

// The price on show belongs to the first card, so that card alone decides the colour. An empty row
// leaves the colour as it was.
void CardSelectPanel::CheckCoinEnough() {
    if (skillCardList.empty()) return;
    const bool affordable = SkillManager::CanBuySkill(PriceOf(skillCardList.front().get()));
    if (engine::Text* t = skillCoinText.get())
        t->setColor(affordable ? SystemDefine::CanBuy() : SystemDefine::NotCanBuy());
}

void CardSelectPanel::SetSkillInfoText(const std::string& descId) {
    Vrel::ExTools::AutoToText(skillInfoText.get(), descId);
}

// ---- template ----

namespace {

using UiSprite::kWhite;
const engine::Color kPanelColour{0.13f, 0.15f, 0.2f, 0.96f};

// PanelRoot fills in both root and p, so the widgets can be bound to the panel's fields while the
// tree is being built.
std::shared_ptr<GameObject> BuildCardSelectPanel() {
    UiNode root;
    CardSelectPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::CardSelectPanel, root, p);
    UiNode body = root.Child(BaseUIForm::kMainChild);
    body.Corner(TextAnchor::MiddleCenter, {1060, 1300}).Image(kWhite, kPanelColour);

    UiNode title = body.Child("titleNode");
    title.Top(100, 20);
    kit::Bind(p->titleNode, title);
    kit::Bind(p->Title, title.Child("Title").Stretch().Text("", 40));

    // The card row: a horizontal row under a scroll view.
    UiNode scroll = body.Child("scrollRect");
    scroll.Corner(TextAnchor::UpperCenter, {1000, 640}, {0, -140});
    UiNode row = scroll.Scroll(false, true);
    // The row grows with its cards. Four of them need at least 4 x 300 + 3 x 40 = 1320, more than
    // the 1000-wide view, so Common has to scroll.
    row.Horizontal(40, {30, 30, 60, 60}, TextAnchor::MiddleCenter).Fit(true, false);
    kit::Bind(p->scrollRect, scroll);
    kit::Bind(p->cardParent, row);
    // The cell template hangs under the body and not in the row, because ResetInfo destroys
    // everything in the row. It is inactive, which is why CreateCard activates each clone.
    UiNode cardTpl = body.Child("CardItem");
    cardTpl.Corner(TextAnchor::MiddleCenter, {300, 420}).Element(300, 420);
    MakeCardView(cardTpl, false);
    cardTpl.go()->SetActive(false);
    kit::Bind(p->CardItem, cardTpl);

    UiNode info = body.Child("InfoPanel");
    info.Corner(TextAnchor::MiddleCenter, {940, 220}, {0, -180}).Image(kWhite, {0, 0, 0, 0.3f});
    kit::Bind(p->InfoPanel, info);
    p->skillInfoText =
        Ref<engine::Text>(info.Child("skillInfoText").Stretch(20, 20, 10, 10).Text("", 30).Get<engine::Text>());

    UiNode coin = body.Child("coinNode");
    coin.Corner(TextAnchor::LowerCenter, {300, 60}, {0, 170});
    kit::Bind(p->coinNode, coin);
    kit::Bind(p->skillCoinText, coin.Child("skillCoinText").Stretch().Text("", 34));

    UiNode tipsNode = body.Child("TipsNode");
    tipsNode.Corner(TextAnchor::LowerLeft, {400, 50}, {30, 30});
    kit::Bind(p->TipsNode, tipsNode);
    p->tips =
        Ref<engine::Text>(tipsNode.Child("tips").Stretch().Text("", 26, TextAnchor::MiddleLeft).Get<engine::Text>());

    p->Note3 = Ref<GameObject>(ButtonNode(body, "Note3", TextAnchor::LowerCenter, {260, 90}, {0, 60}, "通用_确定"));
    p->BtnAds = Ref<GameObject>(ButtonNode(body, "BtnAds", TextAnchor::LowerRight, {240, 90}, {-30, 60}, "刷新技能"));
    p->CloseNode =
        Ref<GameObject>(ButtonNode(body, "CloseNode", TextAnchor::LowerLeft, {200, 80}, {30, 100}, "通用_跳过"));
    kit::Bind(p->BtnClose, kit::CloseButton(body, "BtnClose"));
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

void RegisterCardSelectPanelTemplate() {
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::CardSelectPanel), BuildCardSelectPanel);
}
