/*
 * Fills and drives one hero card of the unlock pager. Init reads the gift's table row and draws
 * hero, reward and texts from it, and ShowPrice then runs again on each Update because the
 * product's fee can become known later. A paid purchase goes out through calls.pay; its answer
 * closes the pager and queues the new-hero panel. BuildLimitedUnlockPackCard creates the node
 * tree, fills the picture lists and binds the widgets, so it has to run before Init for the card
 * to have anything to draw on.
 */
#include "shop/gifts/LimitedUnlockPack.h"

#include <cmath>

#include "battle/skills/ObjectPool.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/NumberText.h"
#include "heroes/NewHeroUnlockPanel.h"
#include "heroes/RoleStarUpPanel.h"
#include "heroes/UnlockHeroPackPanel.h"
#include "player/RewardDisplay.h"
#include "shop/purchase/PurchaseInfo.h"
#include "shop/purchase/PurchaseManager.h"
#include "shop/gifts/TimeLimitGift.h"
#include "ui/framework/BaseUIForm.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"
#include "ui/startup/VersionManager.h"

using engine::GameObject;
using engine::Ref;

// giftRole is not visited here; Init sets it again from the gift's row.
void LimitedUnlockPack::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("giftID", giftID);
    v("giftIdx", giftIdx);
    v("roleProfession", roleProfession);
    v("heroGroup", heroGroup);
    v("payScenes", payScenes);
    v("bgs", bgs);
    v("iconBGs", iconBGs);
    v("icons", icons);
    v("heros", heros);
    v("buildSprites", buildSprites);
}

void LimitedUnlockPack::Start() { BindButtons(); }

// Both Start and Init call this, so the buttons work whichever of the two comes first. The flag
// keeps the second call from adding another handler, which would make one tap run its action
// twice.
void LimitedUnlockPack::BindButtons() {
    if (buttonsBound_) return;
    buttonsBound_ = true;
    // The handlers outlive this call, so they capture a Ref instead of the raw pointer and ask it
    // for the card at tap time; when it gives null the tap does nothing.
    Ref<LimitedUnlockPack> self(this);
    auto bind = [&self](GameObject* go, void (LimitedUnlockPack::*fn)()) {
        OnButtonClick(go, [self, fn] {
            if (LimitedUnlockPack* card = self.get()) (card->*fn)();
        });
    };
    bind(btn_pay.get(), &LimitedUnlockPack::ClickPay);
    bind(btn_try.get(), &LimitedUnlockPack::OnClick_TryPlaye);
    bind(btn_close.get(), &LimitedUnlockPack::OnCloseClick);
}

// May be called again to show another gift on the same card. Without a row only the two ids change
// and nothing is drawn.
void LimitedUnlockPack::Init(int32_t idx, int32_t id) {
    BindButtons();
    giftID = id;
    giftIdx = idx;
    const TimeLimitGiftStaticInfo* row = TimeLimitGifts::Row(id);
    if (!row) {
        engine::Log::Error("LimitedUnlockPack: the gift " + std::to_string(id) + " has no row; the card stays empty");
        return;
    }
    roleProfession = row->type2;
    payScenes = row->payScenes;
    if (row->boxInfo.empty())
        engine::Log::Error("LimitedUnlockPack: the gift " + std::to_string(id) + " has no boxInfo; no reward shown");
    // Only the first reward of the box is shown. An empty box is logged and gives a default
    // GiftRole, and the rest of the card is still drawn.
    giftRole = row->boxInfo.empty() ? GiftRole{} : row->boxInfo.front();
    heroGroup = static_cast<int32_t>(HeroUnlockLooks::GroupOf(roleProfession));
    if (RoleStarLevel* stars = roleStarLevel.get()) stars->RefreshStarShow(roleProfession, -1);
    HeroUnlockLooks::ShowModels({chuizi.get(), fashi.get(), jujian.get(), zhadan.get(), gongjian.get()},
                                roleProfession);
    kit::SetSpriteAt(img_bg.get(), bgs, heroGroup);
    kit::SetSpriteAt(img_iconBG.get(), iconBGs, heroGroup);
    // The picture and icon lists hold the four heroes with art of their own.
    int art = -1;
    // The index follows the order of heros and icons: profession 202 gives 2, which is hero_202
    // and icon_202. Any other profession, such as the default 101, keeps -1, which is no position
    // in either list. A new hero with its own art needs a case here and an entry at the same
    // position in both lists.
    switch (roleProfession) {
    case 102: art = 0; break;
    case 201: art = 1; break;
    case 202: art = 2; break;
    case 303: art = 3; break;
    default: break;
    }
    kit::SetSpriteAt(img_hero.get(), heros, art);
    kit::SetSpriteAt(img_icon.get(), icons, art);
    // The build picture has an index of its own, so it does not depend on whether the hero has one
    // of the four art entries.
    kit::SetSpriteAt(img_build.get(), buildSprites, HeroUnlockLooks::BuildSpriteIndex(roleProfession));
    const std::string nameKey = HeroUnlockLooks::NameKey(roleProfession);
    // An empty key leaves the name text as it was.
    if (engine::Text* t = txt_name.get(); t && !nameKey.empty()) t->setText(Vrel::VrelExtend::ToText(nameKey));
    if (engine::Text* t = txt_desc.get()) Vrel::ExTools::AutoToText(t, row->text);
    ObjectPool* pool = ObjectPool::GetInstance();
    // The reward cell is taken from the pool once and kept, so a later Init only refills it. If
    // the pool, the root or a pooled object is missing, awardItem stays null and the next Init
    // tries again.
    if (!awardItem && awardRoot && pool)
        if (GameObject* go = pool->GetObj(ShowAwardItem::kPoolName)) {
            EngineHelper::MyUISetParent(go, awardRoot->transform());
            awardItem = Ref<ShowAwardItem>(go->GetComponent<ShowAwardItem>());
        }
    if (ShowAwardItem* cell = awardItem.get()) cell->ShowInit(DataStruct::BoxUnit(giftRole), 0);
    // Drawn at once, so the card does not show an outdated price state until the next Update.
    ShowPrice();
}

// Polled, since nothing here is told when the fee arrives. An unchanged price costs little:
// ShowPrice stops before it sets any text.
void LimitedUnlockPack::Update() { ShowPrice(); }

bool LimitedUnlockPack::IsPriceReady(const std::string& payScene) {
    auto product = PurchaseManager::GetPurchaseInfo(payScene);
    // A missing product is never ready, even with purchases disabled. With them disabled the fee
    // is not asked for, so an existing product counts as ready at once.
    return product && (VersionManager::IsDisablePurchase() || product->IsFeeAvailable());
}

std::string LimitedUnlockPack::DiscountText(float discount, const std::string& fee) {
    float value = 0;
    // A fee that does not parse, or is zero or negative, gives no text, which also keeps the
    // division below from dividing by zero.
    if (!Vrel::NumberText::ParseFloat(fee, value) || value <= 0) return "";
    // A discount value of 30 against a fee of "6" gives 30 / 6 * 100 = 500, so "500%"; 60 against
    // "6" gives 1000, so "999+%". Rounding comes before the comparison, so 999.6 also becomes
    // "999+%". In the default rounding mode halves go to the even number: 12.5 becomes 12.
    const double n = std::nearbyint(double{discount} / value * 100.0);
    return n >= 1000 ? std::string("999+%") : std::to_string(static_cast<int64_t>(n)) + "%";
}

// The loading sign and the price node are switched as opposites, so one of them shows at a time.
void LimitedUnlockPack::ShowPrice() {
    const bool ready = IsPriceReady(payScenes);
    if (GameObject* go = aniLoading.get()) go->SetActive(!ready);
    if (GameObject* go = price.get()) go->SetActive(ready);
    if (!ready) return;
    // Not null here: IsPriceReady has just found the product of the same scene.
    auto product = PurchaseManager::GetPurchaseInfo(payScenes);
    engine::Text* t = txt_price.get();
    const std::string shown = product->FeeForShow();
    // The text on screen serves as the memory of the last draw, so the same price is not set again
    // on every Update.
    if (!t || t->text() == shown) return;
    t->setText(shown);
    if (engine::Text* d = txt_discount.get()) d->setText(DiscountText(product->discount, product->Fee()));
}

// ShowPrice hides only children of the pay button and leaves the button itself active, so it can
// be tapped while the price is still loading. Readiness is therefore checked again here, and a tap
// that comes too early gets the fail sound and a tip.
void LimitedUnlockPack::ClickPay() {
    if (!IsPriceReady(payScenes)) {
        Vrel::ExTools::ButtonFailSound("button_fail");
        if (UIManager* ui = UIManager::GetInstance())
            ui->ShowTip(Vrel::VrelExtend::ToText("飘分提示_获取商品信息失败"), 1, 300);
        return;
    }
    Vrel::ExTools::ButtonClickSound("button_click_2");
    // Calling an empty std::function throws, so an unset service is logged and the tap ends here.
    if (!calls.pay) {
        engine::Log::Error("LimitedUnlockPack: no payment service; " + payScenes + " was not bought");
        return;
    }
    // The answer may come after the card is gone or shows another gift. The callback therefore
    // holds the profession by value and never touches the card.
    const int32_t profession = roleProfession;
    calls.pay(payScenes, [profession](bool success) {
        if (!success) return;
        // The pager is closed first, then the new-hero panel is handed to UIManager as an action
        // instead of being opened inside the payment callback. The panel is queued even when no
        // pager is left to close.
        if (UnlockHeroPackPanel* pager = UnlockHeroPackPanel::instance.get()) pager->Close();
        if (UIManager* ui = UIManager::GetInstance())
            ui->AddAction([profession] { NewHeroUnlockPanel::Open(profession); }, 0);
    });
}

void LimitedUnlockPack::OnClick_TryPlaye() {
    Vrel::ExTools::ButtonClickSound("button_click_1");
    // The try-out gets giftIdx, the position passed to Init, and not the gift id.
    if (calls.openTryOut)
        calls.openTryOut(roleProfession, kTryOutKind, giftIdx);
    else
        engine::Log::Error("LimitedUnlockPack: the hero trial offer is not available; no try-out");
}

// Closes the whole pager, not just this card.
void LimitedUnlockPack::OnCloseClick() {
    Vrel::ExTools::ButtonClickSound("button_cancle");
    if (UnlockHeroPackPanel* pager = UnlockHeroPackPanel::instance.get()) pager->Close();
}

// ---- template ----

namespace {
using engine::TextAnchor;
using engine::UiNode;
using UiSprite::kWhite;

// Each model gets the same size and place, so all five lie on top of each other. Init hands them
// to ShowModels together with the profession.
GameObject* Model(UiNode& parent, const char* name, engine::Color c) {
    return parent.Child(name).Corner(TextAnchor::MiddleCenter, {300, 420}, {0, 60}).Image(kWhite, c).NoRaycast().go();
}

// With a null key the button gets no label; the pay button uses this because its price nodes are
// its face. Otherwise the key goes into the child's name behind kI18nPrefix, and the text itself
// starts empty.
GameObject* Button(UiNode& parent, const char* name, const char* key, engine::Vector2 size, engine::Vector2 at,
                   engine::Color c) {
    UiNode b = parent.Child(name);
    b.Corner(TextAnchor::LowerCenter, size, at).Image(kWhite, c).Button();
    if (key) b.Child(std::string(BaseUIForm::kI18nPrefix) + key).Stretch().Text("", 30).NoRaycast();
    return b.go();
}
} // namespace

LimitedUnlockPack* BuildLimitedUnlockPackCard(UiNode& parent) {
    UiNode card = parent.Child("packGo");
    card.Corner(TextAnchor::MiddleLeft, {680, 1100}, {20, 0}).Image(kWhite, {0.18f, 0.16f, 0.24f, 1});
    auto* c = card.Add<LimitedUnlockPack>();
    // The background is the card node's own image, not a child, so the picture Init chooses covers
    // the whole card.
    kit::Bind(c->img_bg, card);
    // Position is the key in all five lists: bgs and iconBGs go by heroGroup, icons and heros by
    // the art index in Init, buildSprites by BuildSpriteIndex. Reordering one changes which hero
    // gets which picture.
    c->bgs = {"UI/UnlockPack/bg_0", "UI/UnlockPack/bg_1", "UI/UnlockPack/bg_2"};
    c->iconBGs = {"UI/UnlockPack/iconBg_0", "UI/UnlockPack/iconBg_1", "UI/UnlockPack/iconBg_2"};
    c->icons = {"UI/UnlockPack/icon_102", "UI/UnlockPack/icon_201", "UI/UnlockPack/icon_202", "UI/UnlockPack/icon_303"};
    c->heros = {"UI/UnlockPack/hero_102", "UI/UnlockPack/hero_201", "UI/UnlockPack/hero_202", "UI/UnlockPack/hero_303"};
    c->buildSprites = {"UI/HeroBuild/build_0", "UI/HeroBuild/build_1", "UI/HeroBuild/build_2", "UI/HeroBuild/build_3",
                       "UI/HeroBuild/build_4"};
    // Stand-in pictures, drawn labelled with their names.
    for (const auto* list : {&c->bgs, &c->iconBGs, &c->icons, &c->heros, &c->buildSprites})
        for (const std::string& path : *list) engine::Sprite::Register(path, {120, 120});
    kit::Bind(c->img_hero,
              card.Child("img_hero").Corner(TextAnchor::MiddleCenter, {420, 520}, {0, 80}).Image().NoRaycast());
    c->chuizi = Ref<GameObject>(Model(card, "chuizi", {0.8f, 0.7f, 0.3f, 0.5f}));
    c->fashi = Ref<GameObject>(Model(card, "fashi", {0.5f, 0.3f, 0.8f, 0.5f}));
    c->jujian = Ref<GameObject>(Model(card, "jujian", {0.8f, 0.3f, 0.3f, 0.5f}));
    c->zhadan = Ref<GameObject>(Model(card, "zhadan", {0.9f, 0.5f, 0.2f, 0.5f}));
    c->gongjian = Ref<GameObject>(Model(card, "gongjian", {0.3f, 0.7f, 0.4f, 0.5f}));
    UiNode iconBg = card.Child("img_iconBG");
    iconBg.Corner(TextAnchor::UpperLeft, {120, 120}, {20, -20}).Image().NoRaycast();
    kit::Bind(c->img_iconBG, iconBg);
    kit::Bind(c->img_icon, iconBg.Child("img_icon").Stretch(8, 8).Image().NoRaycast());
    kit::Bind(c->img_build,
              card.Child("img_build").Corner(TextAnchor::UpperRight, {120, 120}, {-20, -20}).Image().NoRaycast());
    kit::Bind(c->txt_name,
              card.Child("txt_name").Corner(TextAnchor::UpperCenter, {400, 70}, {0, -30}).Text("", 44).NoRaycast());
    UiNode stars = card.Child("roleStarLevel");
    stars.Corner(TextAnchor::UpperCenter, {400, 70}, {0, -100});
    auto* s = stars.Add<RoleStarLevel>();
    s->star_sprites = {"UI/RoleStar/star_0", "UI/RoleStar/star_1", "UI/RoleStar/star_2"};
    s->isFixedProfession = true;
    for (const std::string& path : s->star_sprites) engine::Sprite::Register(path, {64, 64});
    // A step of 78 leaves 14 between stars 64 wide: the offsets are 8, 86, 164, 242 and 320.
    // star_images is filled in the same order, left to right.
    for (int i = 0; i < 5; ++i)
        s->star_images.emplace_back(stars.Child("star" + std::to_string(i))
                                        .Corner(TextAnchor::MiddleLeft, {64, 64}, {static_cast<float>(8 + 78 * i), 0})
                                        .Image()
                                        .NoRaycast()
                                        .Get<engine::Image>());
    c->roleStarLevel = Ref<RoleStarLevel>(s);
    kit::Bind(c->txt_desc,
              card.Child("txt_desc").Corner(TextAnchor::LowerCenter, {600, 90}, {0, 330}).Text("", 28).NoRaycast());
    // Only an empty place on the card. Despite the node's name it is bound to awardRoot, and Init
    // puts the pooled reward cell under it.
    kit::Bind(c->awardRoot, card.Child("awardItem").Corner(TextAnchor::LowerCenter, {150, 150}, {0, 170}));
    c->btn_pay = Ref<GameObject>(Button(card, "btn_pay", nullptr, {300, 110}, {150, 40}, {0.2f, 0.6f, 0.3f, 1}));
    UiNode pay(c->btn_pay.get());
    // Price and discount share this parent, so ShowPrice hides both with one switch. The loading
    // sign is its sibling, not its child, and can therefore show while the price is hidden.
    UiNode priceNode = pay.Child("price");
    priceNode.Stretch();
    kit::Bind(c->price, priceNode);
    c->txt_price =
        Ref<engine::Text>(priceNode.Child("txt_price").Stretch().Text("", 34).NoRaycast().Get<engine::Text>());
    kit::Bind(
        c->txt_discount,
        priceNode.Child("txt_discount").Corner(TextAnchor::UpperRight, {120, 50}, {20, 40}).Text("", 26).NoRaycast());
    kit::Bind(
        c->aniLoading,
        pay.Child("aniLoading").Corner(TextAnchor::MiddleCenter, {60, 60}).Image(kWhite, {1, 1, 1, 0.6f}).NoRaycast());
    c->btn_try =
        Ref<GameObject>(Button(card, "btn_try", "英雄解锁礼包_试玩", {240, 110}, {-170, 40}, {0.3f, 0.4f, 0.7f, 1}));
    kit::Bind(c->btn_close, kit::CloseButton(card, "btn_close"));
    return c;
}

KIT_WIDGET_TYPE_OPS(LimitedUnlockPack)
