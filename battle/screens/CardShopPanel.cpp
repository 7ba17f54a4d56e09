/*
 * Shows one store of the shop room, selling cards, props or the removal of curses, as a grid of
 * priced cells. The lists of goods belong to the parent ShopRoomPanel, and this page draws one of
 * them. Init sets the store and leads through RefreshShow to RefreshCells, which clears the grid,
 * builds a cell per entry and animates it in. Later changes come from a cell reported to
 * SelectCard, from the gain events set up in Awake, or from an ad refresh. When the last cell
 * goes, the page closes and tells the shop.
 */
#include "battle/screens/CardShopPanel.h"

#include <algorithm>

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/screens/CardSelectPanel.h"
#include "battle/screens/PropPanels.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/tools/ExTools.h"
#include "player/UserDataManager.h"
#include "run/RoomEventManager.h"
#include "run/ShopRoomPanel.h"
#include "shop/AdsTicketPanel.h"
#include "shop/ads/AdsManager.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UiAnimWidgets.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

namespace {

// With no user data this answers false, so the guide does not hold back the ad button.
bool InBattleGuide() {
    UserDataManager* user = UserDataManager::instance();
    return user && user->InBattleGuide();
}

// A cell leaves at once (out of the layout) and is destroyed after the frame, so a purchase callback
// still running on it finds it alive.
void Discard(GameObject* go) {
    if (!go) return;
    go->SetActive(false);
    engine::Object::Destroy(go);
}

// Turns either entry type into ints, so the code that builds the page needs no template. The
// result is a copy and stays valid if the shop's list changes while cells are being built.
template <class T> std::vector<int> Entries(const std::vector<T>& list) {
    std::vector<int> out;
    out.reserve(list.size());
    for (T entry : list) out.push_back(static_cast<int>(entry));
    return out;
}

// The predicate says what stays, so it is negated for erase_if. The remaining entries keep their
// order.
template <class T, class Keep> void KeepOnly(std::vector<T>& list, Keep keep) {
    std::erase_if(list, [&keep](T entry) { return !keep(static_cast<int32_t>(entry)); });
}

// The types of a saved card or prop list.
std::vector<int32_t> SavedTypes(Vrel::AutoSaveList<SavedHolding>& saved) {
    std::vector<int32_t> types;
    // A null list counts as holding nothing.
    if (const auto list = saved.Value())
        for (const SavedHolding& h : *list) types.push_back(h.type);
    return types;
}

bool Has(const std::vector<int32_t>& types, int32_t type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Cells are matched by address, so two cells of the same type are not confused. Refs whose cell is
// already gone are swept out in the same pass, which keeps them out of GetItemCount.
template <class Cell> void Drop(std::vector<Ref<Cell>>& cells, const ManagerItem* script) {
    std::erase_if(cells, [script](const Ref<Cell>& c) { return !c.get() || c.get() == script; });
}

// On the event the shop's list keeps the entries held (keepHeld) or not held by the hero in `saved`;
// a page showing that store is rebuilt from it.
template <class T> void FollowGains(CardShopPanel* page, const char* event, std::vector<T> ShopRoomPanel::*list,
                                    Vrel::AutoSaveList<SavedHolding>& saved, bool keepHeld, StoreType store) {
    Ref<CardShopPanel> self(page);
    // The saved list is captured by reference and read afresh at each event, so it has to outlive
    // the listener. The page is held by Ref and may be gone.
    Vrel::VrelExtend::AddEventListener(page, event, [self, list, &saved, keepHeld, store](Vrel::GameEvent&) {
        CardShopPanel* p = self.get();
        ShopRoomPanel* shop = p ? p->parentPanel.get() : nullptr;
        if (!shop) return;
        const auto held = SavedTypes(saved);
        // With a shop list of {4, 7, 9} and a hero who holds 7, keepHeld false leaves {4, 9} and
        // keepHeld true leaves {7}.
        KeepOnly(shop->*list, [&held, keepHeld](int32_t t) { return Has(held, t) == keepHeld; });
        // The shop's list is trimmed whichever store is showing, but the cells are rebuilt only if
        // they show that list. If nothing is left, the rebuild ends by closing the page.
        if (p->storeType == store) p->RefreshShow(shop->*list);
    });
}

} // namespace

void CardShopPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void CardShopPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("itemCount", itemCount);
    v("adsScence", adsScence);
    v("roomID", roomID);
}

void CardShopPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(goBtnAds.get(), this, &CardShopPanel::OnLookAdsClick);
    // The close button has no field of its own and is found by name, so this string must match the
    // one given to kit::CloseButton in the template.
    if (engine::Transform* close = transform()->FindDeep("BtnClose"))
        BindClick(close->gameObject(), this, &CardShopPanel::Close);
    // Whatever the hero gains elsewhere leaves the shop's lists; the page follows when it shows them.
    FollowGains(this, "GetSkill", &ShopRoomPanel::skillList, CardManager::curSkillList, false, StoreType::CardStore);
    FollowGains(this, "GetGainProp", &ShopRoomPanel::propList, CardManager::curPropLists, false, StoreType::PropStore);
    // Curses work the other way round: the store removes them, so its list may name only those the
    // hero still holds. Props and curses are both looked up in curPropLists.
    FollowGains(this, "GetCurseProp", &ShopRoomPanel::curseList, CardManager::curPropLists, true,
                StoreType::CurseStore);
}

template <class T>
void CardShopPanel::Init(ShopRoomPanel* shopPanel, StoreType type, const std::vector<T>& list, int _roomID) {
    // The fields are set first because the calls below read them: RefreshAdsBtn needs the shop and
    // the store type, and RefreshShow picks the cell template and title by store.
    parentPanel = Ref<ShopRoomPanel>(shopPanel);
    storeType = type;
    itemCount = static_cast<int>(list.size());
    roomID = _roomID;
    PopTitle(titleNode.get());
    RefreshAdsBtn();
    RefreshShow(list);
}

template <class T> void CardShopPanel::RefreshShow(const std::vector<T>& list) { RefreshCells(Entries(list)); }

// The template bodies live in this source file, so other files can link only against the versions
// instantiated here. A new entry type needs its own pair of lines.
template void CardShopPanel::Init<SkillType>(ShopRoomPanel*, StoreType, const std::vector<SkillType>&, int);
template void CardShopPanel::Init<PropType>(ShopRoomPanel*, StoreType, const std::vector<PropType>&, int);
template void CardShopPanel::RefreshShow<SkillType>(const std::vector<SkillType>&);
template void CardShopPanel::RefreshShow<PropType>(const std::vector<PropType>&);

// The curse store is never refreshed by an ad. The number of refreshes left sits on the shop, so
// the card and prop stores draw on the same count.
void CardShopPanel::RefreshAdsBtn() {
    const ShopRoomPanel* shop = parentPanel.get();
    const bool refreshable = storeType == StoreType::CardStore || storeType == StoreType::PropStore;
    kit::Show(goBtnAds, refreshable && shop && shop->lookAdsCount > 0 && !InBattleGuide() &&
                            AdsManager::IsAdsSceneReady(adsScence));
}

void CardShopPanel::RefreshCells(const std::vector<int>& entries) {
    ResetInfo();
    SetStoreName();
    if (storeType != StoreType::CardStore && storeType != StoreType::PropStore && storeType != StoreType::CurseStore) {
        if (!entries.empty()) engine::Log::Error(kStoreTypeError);
    } else {
        // PopIn takes the delay by reference and moves it on, so the cells appear one after
        // another: the first at kPopInFirst, the second at kPopInFirst + kPopInStep, and so on.
        float delay = kPopInFirst;
        for (int entry : entries)
            if (ManagerItem* cell = CreateCell(entry)) PopIn(cell->gameObject(), delay);
    }
    SetCoinTextShow();
    // Has to come after the cells are built, because it closes the page when it counts none.
    CheckNull();
}

void CardShopPanel::ResetInfo() {
    skillCardList.clear();
    propList.clear();
    curseList.clear();
    engine::Transform* content = Content.get();
    if (!content) return;
    // Collected first, then discarded. Discard destroys after the frame, so old cells are still
    // inactive children of Content while the new ones are added. The background lives in the same
    // parent and is spared by its name.
    std::vector<GameObject*> doomed;
    for (int i = 0; i < content->childCount(); ++i) {
        GameObject* child = content->GetChild(i)->gameObject();
        if (child->name() != kBackgroundChild) doomed.push_back(child);
    }
    for (GameObject* child : doomed) Discard(child);
}

void CardShopPanel::SetStoreName() {
    const char* key = nullptr;
    switch (storeType) {
    case StoreType::CardStore: key = "房间商店_买卡牌"; break;
    case StoreType::PropStore: key = "房间商店_买道具"; break;
    case StoreType::CurseStore: key = "房间商店_删诅咒"; break;
    default: break;
    }
    if (engine::Text* t = StoreName.get()) t->setText(key ? Vrel::VrelExtend::ToText(key) : "Null");
    // An unknown store gets the title "Null" and keeps the price pictures as they were.
    if (!key) return;
    const ShowImageType look =
        storeType == StoreType::CardStore ? ShowImageType::PricedCard : ShowImageType::PricedProp;
    for (const auto& slot : changeImageShows)
        if (ChangeImageShow* s = slot.get()) s->SetShow(look);
}

ManagerItem* CardShopPanel::CreateCell(int entry) {
    // The store's number is the index into ItemsPrefabs, which BuildCardShopPanel fills by the
    // same rule. A negative number would become a huge index here and fail the bounds check as
    // well.
    const auto index = static_cast<size_t>(storeType);
    GameObject* tpl = index < ItemsPrefabs.size() ? ItemsPrefabs[index].get() : nullptr;
    engine::Transform* content = Content.get();
    if (!tpl || !content) {
        engine::Log::Error("CardShopPanel: no cell template for store " + std::to_string(static_cast<int>(storeType)) +
                           " or no Content; entry " + std::to_string(entry) + " is not shown");
        return nullptr;
    }
    GameObject* go = engine::Instantiate(tpl, static_cast<engine::Transform*>(nullptr));
    EngineHelper::MyUISetParent(go, content);
    go->SetActive(true);
    if (storeType == StoreType::CardStore) {
        if (auto* card = go->GetComponent<CardVariantItem>()) {
            card->Init(this, entry, true, false);
            skillCardList.emplace_back(card);
            return card;
        }
    } else if (auto* prop = go->GetComponent<PropItem>()) {
        const bool curse = storeType == StoreType::CurseStore;
        // Curses opened from a shop use CostDelete; without a parent shop the mode is Delete.
        // Props use Buy either way.
        const PropPanelType mode = !curse              ? PropPanelType::Buy
                                   : parentPanel.get() ? PropPanelType::CostDelete
                                                       : PropPanelType::Delete;
        prop->Init(this, static_cast<PropType>(entry), mode);
        (curse ? curseList : propList).emplace_back(prop);
        return prop;
    }
    engine::Log::Error("CardShopPanel: the cell template of store " + std::to_string(static_cast<int>(storeType)) +
                       " has no cell component; entry " + std::to_string(entry) + " is not shown");
    // Nothing refers to this clone yet, so it can be destroyed at once, unlike a cell that may
    // still be running a purchase callback.
    engine::Object::DestroyImmediate(go);
    return nullptr;
}

void CardShopPanel::PopIn(GameObject* cell, float& delay) {
    engine::Transform* root = cell->transform();
    engine::Transform* main = root->FindDeep(storeType == StoreType::CardStore ? "card" : "BG");
    engine::Transform* down = root->FindDeep("DownInfo");
    engine::Transform* button = root->FindDeep("ButtonImage");
    // A cell without its parts shows at once and keeps the next cell's turn.
    if (!main || !down || !button) return;
    button->gameObject()->SetActive(false);
    // The full scales are the targets to grow back to, so they must be read before both parts are
    // set to zero. Read afterwards, they would leave the cell at size zero.
    const engine::Vector3 mainScale = main->localScale();
    const engine::Vector3 downScale = down->localScale();
    main->setLocalScale({0, 0, 0});
    down->setLocalScale({0, 0, 0});
    // Clears earlier tweens under both keys used here: the object, which the sequence takes as its
    // target, and the transform, which the scale tween works on.
    engine::Tweens::Kill(main->gameObject());
    engine::Tweens::Kill(main);
    auto grow = engine::Tweens::Scale(main, mainScale, kPopInTime);
    grow->SetEase(engine::Ease::InOutCubic);
    auto growDown = engine::Tweens::Scale(down, downScale, kPopInTime);
    growDown->SetEase(engine::Ease::InOutCubic);
    const Ref<GameObject> shown(button->gameObject());
    auto seq = engine::Tweens::NewSequence();
    // After the wait both parts grow together over kPopInTime. The button was hidden above and
    // appears when the sequence completes, at delay + kPopInTime.
    seq->AppendInterval(delay).Append(grow).Join(growDown).SetUpdate(true).SetTarget(main->gameObject());
    seq->OnComplete([shown] {
        if (GameObject* g = shown.get()) g->SetActive(true);
    });
    // Reached only by an animated cell, so one that returned early leaves no gap in the rhythm.
    delay += kPopInStep;
}

void CardShopPanel::SetCoinTextShow() {
    BattleDataManager* run = BattleDataManager::instance.get();
    Vrel::ExTools::SetText(showHaveCoin.get(), std::to_string(run ? run->BattleMedal.Value() : 0));
}

int CardShopPanel::GetItemCount() const {
    switch (storeType) {
    case StoreType::CardStore: return static_cast<int>(skillCardList.size());
    case StoreType::PropStore: return static_cast<int>(propList.size());
    case StoreType::CurseStore: return static_cast<int>(curseList.size());
    default: engine::Log::Error(kStoreTypeError); return 0;
    }
}

// An unknown store is left alone, since GetItemCount would report it as empty and the page would
// close.
void CardShopPanel::CheckNull() {
    if (storeType != StoreType::CardStore && storeType != StoreType::PropStore && storeType != StoreType::CurseStore)
        return;
    if (GetItemCount() > 0) return;
    // The base version closes without the cancel sound, which belongs to a tap on the close
    // button. The shop is told even if the page was already inactive.
    if (gameObject()->activeSelf()) BaseUIForm::Close();
    if (ShopRoomPanel* shop = parentPanel.get()) shop->CheckIsNull();
}

// Takes a finished cell off the page. The shop's list is updated first, while the cell can still
// tell its type; then the cell leaves this page's list, and only then is it discarded. A script of
// the wrong class removes nothing, but the medals are still redrawn.
void CardShopPanel::SelectCard(ManagerItem* script) {
    ShopRoomPanel* shop = parentPanel.get();
    if (!shop) return;
    switch (storeType) {
    case StoreType::CardStore: {
        // The card keeper's gain event may have rebuilt the page already; the shop drops the card anyway.
        if (auto* cell = dynamic_cast<CardVariantItem*>(script)) {
            shop->SetSkillList(static_cast<SkillType>(cell->skillType()));
            Drop(skillCardList, script);
            Discard(cell->gameObject());
        }
        break;
    }
    case StoreType::PropStore:
    case StoreType::CurseStore: {
        const bool curse = storeType == StoreType::CurseStore;
        if (auto* cell = dynamic_cast<PropItem*>(script)) {
            if (curse)
                shop->SetCurseList(cell->propType());
            else
                shop->SetPropList(cell->propType());
            Drop(curse ? curseList : propList, script);
            Discard(cell->gameObject());
        }
        // Every removal raises the next one's price.
        if (curse)
            for (const auto& other : curseList)
                if (PropItem* p = other.get()) p->CheckCionState();
        break;
    }
    default: engine::Log::Error(kStoreTypeError); break;
    }
    SetCoinTextShow();
    // Runs after Drop, so the cell just taken no longer counts and taking the last one closes the
    // page.
    CheckNull();
}

void CardShopPanel::OnLookAdsClick() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    const ShopRoomPanel* shop = parentPanel.get();
    if (refreshPending_ || !shop || shop->lookAdsCount <= 0 ||
        (storeType != StoreType::CardStore && storeType != StoreType::PropStore))
        return;
    // Set before the request, so a result delivered during the call still clears it. Both outcomes
    // lower it again, and a tap in between is ignored.
    refreshPending_ = true;
    Ref<CardShopPanel> self(this);
    RunAdOrTicket(
        adsScence,
        [self] {
            if (CardShopPanel* p = self.get()) {
                p->refreshPending_ = false;
                p->LookAdsCallBack();
            }
        },
        [self] {
            if (CardShopPanel* p = self.get()) p->refreshPending_ = false;
        });
}

void CardShopPanel::LookAdsCallBack() {
    ShopRoomPanel* shop = parentPanel.get();
    if (!shop) return;
    // Counted down before Init, because Init refreshes the ad button from this number: going from
    // 1 to 0 hides it.
    --shop->lookAdsCount;
    RoomEventManager& rooms = RoomEventManager::Instance();
    switch (storeType) {
    case StoreType::PropStore:
        // The new goods are stored on the shop before they are drawn, so later purchases and gain
        // events work on the same list the page shows.
        shop->propList = rooms.GetRoomRewardProps(kRefreshProps, roomID);
        Init(shop, StoreType::PropStore, shop->propList, roomID);
        break;
    case StoreType::CardStore:
        shop->skillList = rooms.GetRoomRewardSkills(kRefreshCards, true, roomID);
        Init(shop, StoreType::CardStore, shop->skillList, roomID);
        break;
    default: break;
    }
}

void CardShopPanel::Close() {
    Vrel::ExTools::ButtonClickSound("button_cancle");
    BaseUIForm::Close();
}

// ---- templates ----

namespace {

using UiSprite::kWhite;
const engine::Color kPanelColour{0.16f, 0.13f, 0.1f, 0.97f};

// The card store's cell: the card ("card") pops in, then its price row ("DownInfo"): the buy
// picture ("ButtonImage") with the price on it.
std::shared_ptr<GameObject> BuildShopCardCell() {
    UiNode root;
    auto tpl = UiNode::Template("ShopCardItem", &root);
    root.Size(300, 500);
    CardVariantItem* view = MakeCardVariantView(root);
    engine::Transform* rt = root.go()->transform();
    // The view's own children are listed before "card" and "DownInfo" are added, so the loop below
    // does not try to move those two into themselves.
    std::vector<engine::Transform*> parts;
    for (int i = 0; i < rt->childCount(); ++i) parts.push_back(rt->GetChild(i));
    // PopIn looks up "card", "DownInfo" and "ButtonImage" by name. A renamed part would make the
    // cell appear without its animation.
    UiNode card = root.Child("card");
    card.Corner(TextAnchor::UpperCenter, {300, 420}).Image(kWhite, {0.25f, 0.28f, 0.36f, 1}).NoRaycast();
    UiNode down = root.Child("DownInfo");
    down.Corner(TextAnchor::LowerCenter, {220, 64});
    UiNode buy = down.Child("ButtonImage");
    buy.Stretch().Image(kWhite, {0.1f, 0.3f, 0.16f, 1}).NoRaycast();
    // The price text goes under "DownInfo" and the other parts under "card", so each group scales
    // as one in PopIn.
    for (engine::Transform* part : parts)
        part->SetParent(part == view->coinText->transform() ? down.go()->transform() : card.go()->transform(), false);
    // The price is the buy button's label, written on it.
    UiNode(view->coinText->gameObject()).Stretch();
    // Last among its siblings, the price is drawn over the button picture instead of being covered
    // by it.
    view->coinText->transform()->SetAsLastSibling();
    // The whole cell stays the tap area; the card's own background is what shows.
    if (auto* image = root.Get<engine::Image>()) image->setColor({1, 1, 1, 0});
    kit::Bind(view->BG, card);
    kit::Bind(view->card, card);
    return tpl;
}

std::shared_ptr<GameObject> BuildCardShopPanel() {
    UiNode root;
    CardShopPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::CardShopPanel, root, p);
    UiNode body = root.Child(BaseUIForm::kMainChild);
    body.Corner(TextAnchor::MiddleCenter, {1040, 1500}).Image(kWhite, kPanelColour);

    UiNode title = body.Child("titleNode");
    title.Top(110, 20);
    kit::Bind(p->titleNode, title);
    kit::Bind(p->StoreName, title.Child("StoreName").Stretch().Text("", 44));

    // The medals held, with the store's price picture beside them.
    UiNode coin = body.Child("coinNode");
    coin.Corner(TextAnchor::UpperLeft, {320, 60}, {40, -150});
    UiNode slot = coin.Child("priceImage");
    slot.Corner(TextAnchor::MiddleLeft, {56, 56});
    auto* look = slot.Add<ChangeImageShow>();
    kit::Bind(look->one, slot.Child("one").Stretch().Image(kWhite, {0.4f, 0.6f, 0.95f, 1}));
    kit::Bind(look->two, slot.Child("two").Stretch().Image(kWhite, {0.7f, 0.7f, 0.7f, 1}));
    kit::Bind(look->three, slot.Child("three").Stretch().Image(kWhite, {0.95f, 0.75f, 0.2f, 1}));
    p->changeImageShows = {Ref<ChangeImageShow>(look)};
    // The left inset of 70 keeps the number clear of the 56-wide price picture.
    kit::Bind(p->showHaveCoin, coin.Child("showHaveCoin").Stretch(70, 0, 0, 0).Text("", 34, TextAnchor::MiddleLeft));

    UiNode content = body.Child("Content");
    // The cell size matches the 300 x 500 root of the card cell. Three columns with two gaps take
    // 3 x 300 + 2 x 20 = 940 of the 980 available.
    content.Corner(TextAnchor::UpperCenter, {980, 1100}, {0, -230}).Grid({300, 500}, {20, 30}, 3);
    UiNode back = content.Child(CardShopPanel::kBackgroundChild);
    back.Stretch().Image(kWhite, {0, 0, 0, 0.25f}).NoRaycast();
    // Without this the background would take up the first grid place as if it were a cell.
    back.Add<engine::LayoutElement>()->setIgnoreLayout(true);
    p->Content = Ref<engine::Transform>(content.go()->transform());

    p->goBtnAds = Ref<GameObject>(
        ButtonNode(body, "goBtnAds", TextAnchor::LowerRight, {280, 90}, {-40, 50}, "房间商店_刷新", 30));
    kit::CloseButton(body, "BtnClose");

    // The cell templates are loaded while the panel is being built, so all three paths must be
    // registered by then. A slot left empty makes CreateCell log an error and show nothing for
    // that store.
    p->ItemsPrefabs[static_cast<size_t>(StoreType::CardStore)] =
        Ref<GameObject>(engine::Resources::Load(CardShopPanel::kCardCellPath));
    p->ItemsPrefabs[static_cast<size_t>(StoreType::PropStore)] =
        Ref<GameObject>(engine::Resources::Load(PropItem::kTemplatePath));
    p->ItemsPrefabs[static_cast<size_t>(StoreType::CurseStore)] =
        Ref<GameObject>(engine::Resources::Load(PropItem::kCurseTemplatePath));
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

void RegisterCardShopPanelTemplate() {
    // The card cell is registered before the panel whose builder loads it. The two prop cell
    // templates are not registered here.
    engine::Resources::RegisterTemplate(CardShopPanel::kCardCellPath, BuildShopCardCell);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::CardShopPanel), BuildCardShopPanel);
}
