/*
 * Draws skill cards from their table rows in several forms: full cards, a small icon, priced shop
 * cells and the forge's cells, along with a button that explains terms. A card's Init stores the
 * manager that receives its taps, finds the row, and fills texts, badges and quality frames from
 * it; priced cells then add a cost whose colour tells whether it can be paid. A tap ends in the
 * manager's SelectCard, but a shop cell goes through a buying panel first. Cards do not select
 * themselves: the scale and glow change only when SelectCard or CancelSelectCard is called on
 * them. The layouts are built in code by one shared builder and registered as templates, which has
 * to happen before a cell is instantiated from its path.
 */
#include "battle/screens/CardViews.h"

#include <algorithm>

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/SkillInfo.h"
#include "battle/cards/SkillManager.h"
#include "battle/screens/CardSelectPanel.h"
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
#include "framework/VrelExtend.h"
#include "framework/tools/ExTools.h"
#include "meta/daily/GuideManager.h"
#include "player/ItemTables.h"
#include "player/UIDataManager.h"
#include "run/CampPanel.h"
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

using UiSprite::kWhite;

// The profession look of a card: background entry, family badge and, for one weapon, its badge.
struct JobLook {
    // Index into a card's BGSprite, so these numbers and the order of the list filled in
    // MakeCardViewWith must agree.
    int bg;
    const char* family;
    const char* weaponBadge; // a format with the job number; null for a whole family
};

// Null for a job outside the known families: the look stays as it was.
const JobLook* LookOfJob(int job) {
    // The looks are static, so the returned pointer stays valid after the call.
    static const JobLook general{0, "UI/SkillCardType/AttackTypes/img_tongyong", nullptr};
    static const JobLook melee{2, "UI/SkillCardType/AttackTypes/img_jinzhan", nullptr};
    static const JobLook meleeOne{2, "UI/SkillCardType/AttackTypes/img_jinzhan",
                                  "UI/SkillCardType/Weapons/img_Infighting_"};
    static const JobLook ranged{1, "UI/SkillCardType/AttackTypes/img_yuancheng", nullptr};
    static const JobLook rangedOne{1, "UI/SkillCardType/AttackTypes/img_yuancheng",
                                   "UI/SkillCardType/Weapons/img_Remote_"};
    static const JobLook spell{3, "UI/SkillCardType/AttackTypes/img_fashu", nullptr};
    static const JobLook spellOne{3, "UI/SkillCardType/AttackTypes/img_fashu", "UI/SkillCardType/Weapons/img_Spell_"};
    // A round hundred stands for a whole family and the numbers inside it for single weapons: 200
    // gives the ranged look without a badge, 205 the same look with one. Jobs 1 to 99, negative
    // ones and those from 400 up match nothing and give null.
    if (job == 0) return &general;
    if (job == 100) return &melee;
    if (job > 100 && job < 200) return &meleeOne;
    if (job == 200) return &ranged;
    if (job > 200 && job < 300) return &rangedOne;
    if (job == 300) return &spell;
    if (job > 300 && job < 400) return &spellOne;
    return nullptr;
}

void SetText(const Ref<engine::Text>& text, const std::string& key) {
    if (engine::Text* t = text.get()) t->setText(Vrel::VrelExtend::ToText(key));
}

const std::shared_ptr<const SkillTableInfo>& EmptyRow() {
    // One shared default row stands in where a card has none, so after Awake or Init skillShowInfo
    // is not null and the methods that fill the card can dereference it unchecked.
    static const std::shared_ptr<const SkillTableInfo> row = std::make_shared<SkillTableInfo>();
    return row;
}

} // namespace

// ---- CardItem ----

void CardItem::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<ManagerItem>();
    info.Message<CardItem>("ClickInCard", &CardItem::ClickInCard);
}

void CardItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("isSelect", isSelect);
    v("BGSprite", BGSprite);
    v("bg2Sprite", bg2Sprite);
    v("miniBgSprite", miniBgSprite);
}

void CardItem::Awake() {
    // The scale at this moment is what SelectCard multiplies and CancelSelectCard restores, so a
    // cell has to have its normal scale before Awake runs.
    defalutSize = transform()->localScale();
    // A row already set by an Init that ran before Awake is kept.
    if (!skillShowInfo) skillShowInfo = EmptyRow();
    // The whole card is the tap area.
    if (auto* button = gameObject()->GetComponent<engine::Button>()) {
        // The listener holds a Ref instead of a bare this, so a tap that arrives after the card is
        // gone does nothing. The other listeners below follow the same pattern.
        Ref<CardItem> self(this);
        button->onClick.AddListener([self] {
            if (CardItem* c = self.get()) c->ClickInCard();
        });
    }
}

// Init casts the manager to a component so that a Ref can hold it, and this casts it back on each
// use. The result is null once that component is gone, or when Init was given null or something
// that is not a component, so callers must check it.
ICardSelectManager* CardItem::parentManager() const { return dynamic_cast<ICardSelectManager*>(parentManager_.get()); }

void CardItem::Init(ICardSelectManager* manager, int type, bool isShowNextName, bool showRecommend) {
    parentManager_ = Ref<engine::Component>(dynamic_cast<engine::Component*>(manager));
    skillType_ = type;
    // The row has to be in place before SetShowInfo and SetSkillQuality, which read nothing else.
    skillShowInfo = SkillTableInfo::Find(type);
    if (!skillShowInfo) {
        engine::Log::Error("CardItem: no row " + std::to_string(type) + " in \"" + SkillTableInfo::kTablePath +
                           "\"; the card shows empty");
        skillShowInfo = EmptyRow();
    }
    isSelect = false;
    SetShowInfo(isShowNextName);
    SetSkillQuality();
    // False leaves the mark as it was instead of hiding it; the template starts with it hidden.
    // When it is true but no run exists, the mark is hidden.
    if (showRecommend) {
        const BattleDataManager* run = BattleDataManager::instance.get();
        const bool recommended = run && std::find(run->curRecommendSkills.begin(), run->curRecommendSkills.end(),
                                                  type) != run->curRecommendSkills.end();
        if (engine::Image* mark = recommend.get()) kit::Show(Ref<GameObject>(mark->gameObject()), recommended);
    }
}

// Only the two texts switch to the next-level strings; the icon, badges and quality still come
// from the same row.
void CardItem::SetShowInfo(bool isShowNextName) {
    const SkillTableInfo& row = *skillShowInfo;
    SetText(Name, isShowNextName ? row.NextName() : row.Name());
    SetText(describeText, isShowNextName ? row.NextDesc() : row.Desc());
    SetShowInfo2();
}

void CardItem::SetShowInfo2() {
    const SkillTableInfo& row = *skillShowInfo;
    kit::SetSprite(Icon, row.Icon());
    // Both images are switched on before the job is looked up, so with an unknown job they stay
    // visible with the sprites they already had.
    for (const auto& image : {skillTypeImage, minTypeImage})
        if (engine::Image* i = image.get()) kit::Show(Ref<GameObject>(i->gameObject()), true);
    const JobLook* look = LookOfJob(row.job);
    if (!look) return;
    if (look->bg < static_cast<int>(BGSprite.size())) kit::SetSprite(BG, BGSprite[static_cast<size_t>(look->bg)]);
    kit::SetSprite(skillTypeImage, look->family);
    // The weapon badge is hidden through minType, the parent of minTypeImage in the built layout,
    // so the image's own active state does not matter here.
    kit::Show(minType, look->weaponBadge != nullptr);
    // The job number completes the path: job 103 gives the melee prefix followed by 103, ending in
    // img_Infighting_103.
    if (look->weaponBadge) kit::SetSprite(minTypeImage, look->weaponBadge + std::to_string(row.job));
}

void CardItem::SetSkillQuality() {
    // Qualities 1 to 3 pick entries 0 to 2. Anything else is drawn as 1, so a 5 logs a warning and
    // gets the first frame. A list too short for the index leaves its image unchanged.
    int q = static_cast<int>(skillShowInfo->quality);
    if (q < 1 || q > 3) {
        engine::Log::Warning("SkillQuality is into Default");
        q = 1;
    }
    const auto index = static_cast<size_t>(q - 1);
    if (index < bg2Sprite.size()) kit::SetSprite(bg2, bg2Sprite[index]);
    if (index < miniBgSprite.size()) kit::SetSprite(miniBg, miniBgSprite[index]);
}

void CardItem::ClickInCard() {
    // The sound plays only for a card not yet selected, but the manager is told of every tap, so
    // it can also treat a second tap on the same card as a choice.
    if (!isSelect) Vrel::ExTools::ButtonClickSound("choose_card");
    if (ICardSelectManager* manager = parentManager()) manager->SelectCard(this);
}

void CardItem::SelectCard() {
    isSelect = true;
    // Scaled from the recorded size, not the current one, so repeated calls do not make the card
    // grow further.
    transform()->setLocalScale({kSelectScale * defalutSize.x, kSelectScale * defalutSize.y, 1});
    kit::Show(Effect, true);
}

void CardItem::CancelSelectCard() {
    isSelect = false;
    transform()->setLocalScale(defalutSize);
    kit::Show(Effect, false);
}

void ReplaceCardItem::Describe(engine::ComponentTypeInfo& info) { info.Inherits<CardItem>(); }

// ---- glossary button ----

void NounDescribeBtn::Describe(engine::ComponentTypeInfo& info) {
    info.Message<NounDescribeBtn>("OnClick", &NounDescribeBtn::OnClick);
}
void NounDescribeBtn::Fields(engine::FieldVisitor& v) { v("nounList", nounList); }

void NounDescribeBtn::Awake() {
    if (auto* button = gameObject()->GetComponent<engine::Button>()) {
        Ref<NounDescribeBtn> self(this);
        button->onClick.AddListener([self] {
            if (NounDescribeBtn* b = self.get()) b->OnClick();
        });
    }
}

// Joins one entry per id in list order, with line breaks only between them: ids 3 and 7 give two
// lines and no trailing break. An empty list gives an empty string.
std::string NounDescribeBtn::Text() const {
    std::string out;
    for (size_t i = 0; i < nounList.size(); ++i) {
        if (i) out += '\n';
        out += Vrel::VrelExtend::ToText(kEntryPrefix + std::to_string(nounList[i]));
    }
    return out;
}

void NounDescribeBtn::OnClick() {
    UIManager* ui = UIManager::GetInstance();
    if (!ui) return;
    // Low on the screen the bubble opens above the button, else below it.
    const auto side = static_cast<BubbleDir>(transform()->position().y < -200 ? 1 : 2);
    ui->ShowBubbleByStr(2, Text(), gameObject(), side, 500, TextAnchor::MiddleLeft);
}

// ---- small card icon ----

void SkillMinItem::Describe(engine::ComponentTypeInfo& info) {
    info.Message<SkillMinItem>("OnClick", &SkillMinItem::OnClick);
}

void SkillMinItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("qualityBgList", qualityBgList);
    v("skillType", skillType);
}

void SkillMinItem::Awake() {
    if (auto* button = gameObject()->GetComponent<engine::Button>()) {
        Ref<SkillMinItem> self(this);
        button->onClick.AddListener([self] {
            if (SkillMinItem* m = self.get()) m->OnClick();
        });
    }
}

void SkillMinItem::Init(int type) {
    // Stored before the lookup, so a tap still asks the panel for this type even when the row is
    // missing.
    skillType = type;
    const auto row = SkillTableInfo::Find(type);
    if (!row) {
        engine::Log::Error("SkillMinItem: no row " + std::to_string(type) + " in \"" + SkillTableInfo::kTablePath +
                           "\"; the icon stays empty");
        return;
    }
    // Quality counts from 1 and the list from 0, so quality 2 takes entry 1. The upper limit is
    // the length of the list, and unlike CardItem a value outside it is not replaced by 1.
    const int quality = static_cast<int>(row->quality);
    if (quality >= 1 && quality <= static_cast<int>(qualityBgList.size()))
        kit::SetSprite(qualityBgImg, qualityBgList[static_cast<size_t>(quality - 1)]);
    else
        engine::Log::Warning("SkillMinItem: card " + std::to_string(type) + " has quality " + std::to_string(quality) +
                             " without a background; it keeps the one it had");
    kit::SetSprite(icon, row->Icon());
}

void SkillMinItem::OnClick() {
    UIManager* ui = UIManager::GetInstance();
    // The panel is opened in Show mode with this single card and no callback, so nothing is
    // reported back here.
    if (auto* picker = ui ? ui->OpenUIForms<CardSelectPanel>(UIPanelType::CardSelectPanel) : nullptr)
        picker->Init(SelectPanelType::Show, {static_cast<SkillType>(skillType)});
}

// ---- priced card ----

void CardVariantItem::Describe(engine::ComponentTypeInfo& info) { info.Inherits<CardItem>(); }

// Replaces CardItem::Awake without calling it; doing both would add two click listeners and open
// the buying panel twice for one tap.
void CardVariantItem::Awake() {
    // Priced cells are never scaled: the default size stays unrecorded.
    if (!skillShowInfo) skillShowInfo = EmptyRow();
    Ref<CardVariantItem> self(this);
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        button->onClick.AddListener([self] {
            if (CardVariantItem* c = self.get()) c->ClickInCard();
        });
    // A change in medals leaves the price alone, so only its colour is worked out again. A
    // discount changes the price itself, so the number is rewritten as well.
    Vrel::VrelExtend::AddEventListener(this, "MedalChange", [self](Vrel::GameEvent&) {
        if (CardVariantItem* c = self.get()) c->CheckCoinEnough();
    });
    Vrel::VrelExtend::AddEventListener(this, "GetDiscount", [self](Vrel::GameEvent&) {
        if (CardVariantItem* c = self.get()) c->CheckCoinState();
    });
}

void CardVariantItem::Init(ICardSelectManager* manager, int type, bool isShowNextName, bool /*showRecommend*/) {
    // The base call sets skillType, which the price lookup needs, so it has to come first. The
    // recommend mark is not touched for priced cells, whatever the caller passes.
    CardItem::Init(manager, type, isShowNextName, false);
    CheckCoinState();
}

void CardVariantItem::CheckCoinState() {
    // The price is asked for afresh here and again in CheckCoinEnough, and is not kept in the
    // cell, so text and colour follow the current discount.
    Vrel::ExTools::SetText(coinText.get(),
                           std::to_string(CardManager::GetCurrentPrice(static_cast<SkillType>(skillType()))));
    CheckCoinEnough();
}

void CardVariantItem::CheckCoinEnough() {
    const bool affordable =
        SkillManager::CanBuySkill(CardManager::GetCurrentPrice(static_cast<SkillType>(skillType())));
    if (engine::Text* t = coinText.get()) t->setColor(affordable ? SystemDefine::CanBuy() : SystemDefine::NotCanBuy());
}

// A tap only opens the buying panel for this one card. The manager hears of it when the panel runs
// the callback, so until then the cell stays as it is.
void CardVariantItem::ClickInCard() {
    Vrel::ExTools::ButtonClickSound("button_click_3");
    UIManager* ui = UIManager::GetInstance();
    auto* picker = ui ? ui->OpenUIForms<CardSelectPanel>(UIPanelType::CardSelectPanel) : nullptr;
    if (!picker) return;
    Ref<CardVariantItem> self(this);
    picker->Init(SelectPanelType::Buy, {static_cast<SkillType>(skillType())}, [self] {
        // The cell may be gone by the time the panel calls back; the manager is then not told.
        CardVariantItem* c = self.get();
        if (!c) return;
        if (ICardSelectManager* manager = c->parentManager()) manager->SelectCard(c);
    });
}

// ---- the gold forge's card ----

void CardItem_ShopVariant::Describe(engine::ComponentTypeInfo& info) { info.Inherits<CardVariantItem>(); }

void CardItem_ShopVariant::Fields(engine::FieldVisitor& v) {
    CardVariantItem::Fields(v);
    v("upgradeCost", upgradeCost);
}

void CardItem_ShopVariant::Init(CampPanel* _camppanel, ICardSelectManager* manager, int type, bool isShowNextName,
                                bool showRecommend) {
    // Only this overload sets the camp panel. A cell set up through the other one still shows its
    // price and reports taps, but has no panel to pass its cost to.
    camppanel = Ref<CampPanel>(_camppanel);
    Init(manager, type, isShowNextName, showRecommend);
}

void CardItem_ShopVariant::Init(ICardSelectManager* manager, int type, bool isShowNextName, bool /*showRecommend*/) {
    // CardVariantItem::Init is skipped on purpose of order: it checks the price at once, while
    // upgradeCost is not worked out until a few lines below.
    CardItem::Init(manager, type, isShowNextName, false);
    const auto misc = UIDataManager::GetMiscInfo(kUpgradePriceMisc);
    if (!misc) engine::Log::Error("CardItem_ShopVariant: no misc row 2301 for the upgrade price; it is 0");
    // The misc number is in thousandths of the card's value. With 500 and a value of 91 the share
    // is 0.5 and the cost 45.5, which the cast cuts to 45.
    const float share = misc ? static_cast<float>(misc->num) / 1000.0f : 0.0f;
    upgradeCost = static_cast<int>(share * static_cast<float>(skillShowInfo ? skillShowInfo->value : 0));
    CheckCoinState();
    // The guide gets this cell's transform only for one card at one point of one step, so the
    // check relies on the type stored by the base Init above.
    if (GuideManager::stepNum == 115 && GuideManager::progress == 2 &&
        skillType() == static_cast<int>(SkillType::BraverInBattle))
        GuideManager::FirstForgeSingleCard(transform());
}

void CardItem_ShopVariant::CheckCoinState() {
    // Shows the cost fixed in Init and does not ask CardManager for a price, so the amount changes
    // only when Init runs again.
    Vrel::ExTools::SetText(coinText.get(), std::to_string(upgradeCost));
    CheckCoinEnough();
}

void CardItem_ShopVariant::CheckCoinEnough() {
    if (engine::Text* t = coinText.get())
        t->setColor(SkillManager::CanBuySkill(upgradeCost) ? SystemDefine::CanBuy() : SystemDefine::NotCanBuy());
}

void CardItem_ShopVariant::ClickInCard() {
    // No buying panel here: the tap goes straight to the manager. NeedCostCoin is written after
    // SelectCard returns, so code running inside that call still sees the previous value.
    if (ICardSelectManager* manager = parentManager()) manager->SelectCard(this);
    if (CampPanel* camp = camppanel.get()) camp->NeedCostCoin = upgradeCost;
    if (GuideManager::stepNum == 115 && GuideManager::progress == 3) GuideManager::ForgeFinish();
}

// ---- templates ----

CardItem* MakeCardViewWith(UiNode& card, CardItem* (*add)(UiNode&)) {
    // The root's image serves both as the background bound to BG and as the tap area. The pictures
    // and texts above it opt out of raycasts so that taps reach it; only the glossary button takes
    // its own.
    card.Image(kWhite, {0.25f, 0.28f, 0.36f, 1}).Button();
    UiNode effect = card.Child("Effect");
    effect.Stretch(-12, -12, -12, -12).Image(kWhite, {1.0f, 0.85f, 0.3f, 0.35f}).NoRaycast().Active(false);
    UiNode frame = card.Child("bg2");
    frame.Stretch().Image(kWhite, {1, 1, 1, 0.08f}).NoRaycast();
    UiNode mini = card.Child("miniBg");
    mini.Corner(TextAnchor::UpperCenter, {180, 180}, {0, -30}).Image(kWhite, {0.4f, 0.4f, 0.45f, 1}).NoRaycast();
    UiNode icon = mini.Child("Icon");
    icon.Corner(TextAnchor::MiddleCenter, {150, 150}).Image().NoRaycast();
    UiNode family = card.Child("skillTypeImage");
    family.Corner(TextAnchor::UpperLeft, {60, 60}, {10, -10}).Image().NoRaycast();
    UiNode badge = card.Child("minType");
    badge.Corner(TextAnchor::UpperRight, {60, 60}, {-10, -10});
    UiNode weapon = badge.Child("minTypeImage");
    weapon.Stretch().Image().NoRaycast();
    UiNode title = card.Child("Name");
    title.Corner(TextAnchor::MiddleCenter, {280, 50}, {0, -20}).Text("", 30).NoRaycast();
    UiNode desc = card.Child("describeText");
    desc.Corner(TextAnchor::LowerCenter, {270, 150}, {0, 20}).Text("", 22, TextAnchor::UpperLeft).NoRaycast();
    UiNode mark = card.Child("recommend");
    mark.Corner(TextAnchor::UpperLeft, {90, 40}, {-10, 20})
        .Image(kWhite, {0.9f, 0.2f, 0.2f, 1})
        .NoRaycast()
        .Active(false);
    UiNode noun = card.Child("nounDescribeBtn");
    noun.Corner(TextAnchor::LowerRight, {56, 56}, {-8, 8}).Image(kWhite, {0.3f, 0.6f, 0.9f, 1}).Button().Active(false);
    auto* nounBtn = noun.Add<NounDescribeBtn>();
    // The caller supplies the component, so every kind of card shares this layout and these
    // bindings. The result is typed as the base class, and callers cast it back to the class they
    // added.
    CardItem* view = add(card);
    view->nounDescribeBtn = Ref<NounDescribeBtn>(nounBtn);
    kit::Bind(view->BG, card);
    kit::Bind(view->Effect, effect);
    kit::Bind(view->bg2, frame);
    kit::Bind(view->miniBg, mini);
    kit::Bind(view->Icon, icon);
    kit::Bind(view->skillTypeImage, family);
    kit::Bind(view->minType, badge);
    kit::Bind(view->minTypeImage, weapon);
    kit::Bind(view->Name, title);
    kit::Bind(view->describeText, desc);
    kit::Bind(view->recommend, mark);
    // The order is set by JobLook::bg: 0 general, 1 ranged, 2 melee, 3 spell.
    view->BGSprite = {"UI/SkillCard/bg_general", "UI/SkillCard/bg_ranged", "UI/SkillCard/bg_melee",
                      "UI/SkillCard/bg_spell"};
    // This list and the next run from quality 1 to quality 3, as SetSkillQuality indexes them.
    view->bg2Sprite = {"UI/SkillCard/frame_grey", "UI/SkillCard/frame_blue", "UI/SkillCard/frame_gold"};
    view->miniBgSprite = {"UI/SkillCard/mini_grey", "UI/SkillCard/mini_blue", "UI/SkillCard/mini_gold"};
    return view;
}

CardItem* MakeCardView(UiNode& card, bool replaceItem) {
    // The unary plus turns each captureless lambda into a plain function pointer, giving both
    // branches the type the parameter expects.
    return MakeCardViewWith(
        card,
        replaceItem ? +[](UiNode& n) -> CardItem* { return n.Add<ReplaceCardItem>(); }
                    : +[](UiNode& n) -> CardItem* { return n.Add<CardItem>(); });
}

namespace {
// A priced card: the card view with its price row.
CardVariantItem* WithPriceRow(UiNode& card, CardVariantItem* view) {
    kit::Bind(view->card, card);
    UiNode coin = card.Child("coinText");
    // The negative offset puts the price below the card's lower edge, clear of the description
    // text.
    coin.Corner(TextAnchor::LowerCenter, {200, 44}, {0, -50}).Text("", 28).NoRaycast();
    kit::Bind(view->coinText, coin);
    return view;
}
} // namespace

CardVariantItem* MakeCardVariantView(UiNode& card) {
    // The cast down is valid only because the lambda adds exactly this class; change the two
    // together.
    return WithPriceRow(card, static_cast<CardVariantItem*>(MakeCardViewWith(
                                  card, +[](UiNode& n) -> CardItem* { return n.Add<CardVariantItem>(); })));
}

CardItem_ShopVariant* MakeCardShopVariantView(UiNode& card) {
    // WithPriceRow returns the same object it was given, so the outer cast gets back the
    // CardItem_ShopVariant added by the lambda.
    return static_cast<CardItem_ShopVariant*>(
        WithPriceRow(card, static_cast<CardVariantItem*>(MakeCardViewWith(
                               card, +[](UiNode& n) -> CardItem* { return n.Add<CardItem_ShopVariant>(); }))));
}

CardItem* BuildCardView(GameObject* parent, const std::string& name, bool replaceItem) {
    // Builds the card straight under an existing parent instead of as a template. The size equals
    // the templates' 300 by 420, which the fixed child sizes are laid out for.
    UiNode card = UiNode(parent).Child(name);
    card.Corner(TextAnchor::MiddleCenter, {300, 420});
    return MakeCardView(card, replaceItem);
}

namespace {
// A priced card's template: a card-sized root made a view by `Make`.
template <class View, View* (*Make)(UiNode&)> std::shared_ptr<GameObject> BuildPricedTemplate() {
    // View and Make are template parameters, so each instantiation is a builder without arguments
    // that can be registered directly.
    UiNode root;
    auto tpl = UiNode::Template(View::kTypeName, &root);
    root.Size(300, 420);
    Make(root);
    return tpl;
}

template <bool Replace> std::shared_ptr<GameObject> BuildCardTemplate() {
    UiNode root;
    auto tpl = UiNode::Template(Replace ? "ReplaceCardItem" : "CardItem", &root);
    root.Size(300, 420);
    MakeCardView(root, Replace);
    return tpl;
}
} // namespace

// A new background, frame or family path used by the cards has to be added to this list as well,
// since it repeats the paths instead of reading them from the cards.
void RegisterCardViewTemplates() {
    // The frames, backgrounds and family badges every card uses; the renderer draws them as stand-ins.
    for (const char* path :
         {"UI/SkillCard/bg_general", "UI/SkillCard/bg_ranged", "UI/SkillCard/bg_melee", "UI/SkillCard/bg_spell",
          "UI/SkillCard/frame_grey", "UI/SkillCard/frame_blue", "UI/SkillCard/frame_gold", "UI/SkillCard/mini_grey",
          "UI/SkillCard/mini_blue", "UI/SkillCard/mini_gold", "UI/SkillCardType/AttackTypes/img_tongyong",
          "UI/SkillCardType/AttackTypes/img_jinzhan", "UI/SkillCardType/AttackTypes/img_yuancheng",
          "UI/SkillCardType/AttackTypes/img_fashu"})
        engine::Sprite::Register(path, {64, 64});
    engine::Resources::RegisterTemplate(CardItem::kTemplatePath, BuildCardTemplate<false>);
    engine::Resources::RegisterTemplate(ReplaceCardItem::kTemplatePath, BuildCardTemplate<true>);
    engine::Resources::RegisterTemplate(CardVariantItem::kTemplatePath,
                                        BuildPricedTemplate<CardVariantItem, &MakeCardVariantView>);
    engine::Resources::RegisterTemplate(CardItem_ShopVariant::kTemplatePath,
                                        BuildPricedTemplate<CardItem_ShopVariant, &MakeCardShopVariantView>);
}

// Gives other code a copy of the look with the null cases removed: an unknown job returns a
// default value, and a whole family returns an empty badge string. A badge that is not empty is
// still only a prefix, to which the caller must append the job number.
CardJobLook CardLookOfJob(int job) {
    const JobLook* look = LookOfJob(job);
    if (!look) return {};
    return {true, look->bg, look->family, look->weaponBadge ? look->weaponBadge : ""};
}

KIT_WIDGET_TYPE_OPS(NounDescribeBtn)

KIT_WIDGET_TYPE_OPS(CardItem)
