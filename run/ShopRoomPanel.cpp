/*
 * Runs the shop room from opening to leaving. Init draws three lists of goods, shows every counter
 * again, hides those with nothing to sell and slides the rest in. A tapped counter opens a store
 * page with its list and this panel, and sold entries come back through SetSkillList, SetPropList
 * or SetCurseList, which end in CheckIsNull. The order of ItemsList (cards, props, curses, leave)
 * ties the click table, the hiding and the template together, so a change to one must be made in
 * all. Leave passes the room at most once per Init.
 */
#include "run/ShopRoomPanel.h"

#include <algorithm>

#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/screens/BtnItemAni.h"
#include "battle/screens/CardShopPanel.h"
#include "battle/screens/ItemShowLayout.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "meta/daily/GuideManager.h"
#include "run/RoomEventManager.h"
#include "services/analytics/EventTracker.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

namespace {

// The tutorial's shop sells these cards, in this order.
const std::vector<SkillType>& GuideCards() {
    static const std::vector<SkillType> cards{static_cast<SkillType>(1401), static_cast<SkillType>(1418),
                                              static_cast<SkillType>(1415)};
    return cards;
}

// Gives null for an index past the end, an empty entry or an object without the component. The
// index must not be negative, as only the upper end is checked.
BtnItemAni* CounterOf(const std::vector<Ref<GameObject>>& items, int index) {
    GameObject* go = index < static_cast<int>(items.size()) ? items[static_cast<size_t>(index)].get() : nullptr;
    return go ? go->GetComponent<BtnItemAni>() : nullptr;
}

void PlayStrip(GameTimePoint point) {
    if (ItemShowLayout* strip = ItemShowLayout::instance.get()) strip->SetAllItemStatusByGameTimePoint(point);
}

// Erases every equal entry, not just the first: selling A from {A, B, A} leaves {B}. An entry that
// is not in the list changes nothing.
template <class T> void Remove(std::vector<T>& list, T entry) { std::erase(list, entry); }

CardShopPanel* OpenStorePage() {
    UIManager* ui = UIManager::GetInstance();
    return ui ? ui->OpenUIForms<CardShopPanel>(UIPanelType::CardShopPanel) : nullptr;
}

} // namespace

void ShopRoomPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void ShopRoomPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("inGuide", inGuide);
    v("roomID", roomID);
    v("lookAdsCount", lookAdsCount);
}

void ShopRoomPanel::Awake() {
    BaseUIForm::Awake();
    // The place in this table is the counter's index in ItemsList, so the two orders must agree;
    // swapping two entries here would make a counter open the wrong store.
    void (ShopRoomPanel::*const actions[])() = {&ShopRoomPanel::BuyCard, &ShopRoomPanel::BuyProp,
                                                &ShopRoomPanel::RemoveCurse, &ShopRoomPanel::Leave};
    for (int i = 0; i < static_cast<int>(std::size(actions)); ++i)
        if (BtnItemAni* counter = CounterOf(ItemsList, i))
            if (engine::Button* button = counter->button.get()) BindClick(button->gameObject(), this, actions[i]);
}

void ShopRoomPanel::Init(int _roomID, bool roomPassed) {
    // Set afresh on each opening. When the opener has already passed the room this is false, and
    // Leave skips PassOneRoom.
    passesRoom_ = !roomPassed;
    // One draw per opening: 0.25 is within 0.3 and gives one refresh, 0.6 gives none.
    lookAdsCount = engine::Random::Gameplay().Range(0.0f, 1.0f) <= kAdsRefreshChance ? 1 : 0;
    Vrel::MusicManager::PlaySoundMustPlay("Sound/evnet_shop_door");
    roomID = _roomID;
    // Must come before CheckIsNull, which hides counters but never shows one; otherwise a counter
    // emptied on an earlier visit would stay hidden.
    Empty();
    // Read before SetGuideLook and the card draw, since both depend on it.
    inGuide = GuideManager::RoomShopGuide();
    SetGuideLook();
    RoomEventManager& rooms = RoomEventManager::Instance();
    // The tutorial fixes only the cards; props and curses are filled as in any other shop.
    skillList = inGuide ? GuideCards() : rooms.GetRoomRewardSkills(kCardCount, true, roomID);
    propList = rooms.GetRoomRewardProps(kPropCount, roomID);
    // The panel's own list, filled at opening. A curse lifted later leaves it through
    // SetCurseList.
    curseList = CardManager::GetCharacterProp(PropProperty::Curse);
    CheckIsNull();
    // Follows CheckIsNull because the delays are dealt out to the counters still active.
    ShowBtnItemAni();
    SetConversation();
    TipsAni(0);
}

void ShopRoomPanel::Empty() {
    for (const auto& item : ItemsList)
        if (GameObject* go = item.get()) go->SetActive(true);
}

void ShopRoomPanel::SetGuideLook() {
    BtnItemAni* props = CounterOf(ItemsList, kPropCounter);
    // Set both ways, so a normal visit after the tutorial clears the grey again.
    if (!props) return;
    // In the tutorial the relic counter is greyed: it does not open yet.
    props->SetImagesGrey(inGuide);
    props->SetBtnTextList(inGuide);
    if (inGuide) EventTracker::TrackEvent("Guide", "7完成商店指引");
}

void ShopRoomPanel::CheckIsNull() {
    // Three flags for the first three entries of ItemsList. The leave button comes after them and
    // is therefore never hidden here, even when all goods are sold.
    const bool empty[] = {skillList.empty(), propList.empty(), curseList.empty()};
    for (int i = 0; i < static_cast<int>(std::size(empty)); ++i)
        if (i < static_cast<int>(ItemsList.size()) && empty[i])
            if (GameObject* go = ItemsList[static_cast<size_t>(i)].get()) go->SetActive(false);
}

void ShopRoomPanel::ShowBtnItemAni() {
    float delay = kSlideStep;
    for (const auto& item : ItemsList) {
        GameObject* go = item.get();
        // A hidden counter uses up no step, so the slide has no gap. With only cards and leave
        // showing, they start at 0.2 and 0.4 s, not 0.2 and 0.8 s.
        if (!go || !go->activeSelf()) continue;
        if (auto* ani = go->GetComponent<BtnItemAni>()) ani->ShowNode(delay);
        delay += kSlideStep;
    }
}

void ShopRoomPanel::SetConversation() {
    // The upper bound is one past the last line, so the number runs from 1 to 3 and completes the
    // text id.
    const int line = engine::Random::Gameplay().Range(1, kConversationCount + 1);
    Vrel::ExTools::SetText(Conversation.get(), Vrel::VrelExtend::ToText("房间商店_对话" + std::to_string(line)));
}

void ShopRoomPanel::TipsAni(float delay) {
    GameObject* tips = tipsNode.get();
    if (!tips) return;
    engine::Transform* t = tips->transform();
    // Running tweens are finished before the scale is read. Otherwise a call in the middle of a
    // pop would take, say, 0.4 for the full size and the bubble would stay small from then on.
    engine::Tweens::Complete(tips);
    engine::Tweens::Complete(t);
    const engine::Vector3 scale = t->localScale();
    t->setLocalScale({0, 0, 0});
    auto grow = engine::Tweens::Scale(t, scale, kTipsPopTime);
    grow->SetEase(engine::Ease::InOutCubic);
    auto seq = engine::Tweens::NewSequence();
    seq->AppendInterval(delay).Append(grow).SetUpdate(true).SetTarget(tips);
    const Ref<GameObject> held(tips);
    // Sets the exact scale at the end and reaches the node through a Ref, as it may be gone by
    // then.
    seq->OnComplete([held, scale] {
        if (GameObject* g = held.get()) g->transform()->setLocalScale(scale);
    });
}

void ShopRoomPanel::BuyCard() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (CardShopPanel* page = OpenStorePage()) page->Init(this, StoreType::CardStore, skillList, roomID);
}

void ShopRoomPanel::BuyProp() {
    // The greyed counter can still be tapped in the tutorial, so the refusal happens here: a fail
    // sound and a bubble at the counter instead of the store page.
    if (inGuide) {
        Vrel::ExTools::FailButtonSound();
        GameObject* counter = kPropCounter < static_cast<int>(ItemsList.size())
                                  ? ItemsList[static_cast<size_t>(kPropCounter)].get()
                                  : nullptr;
        if (UIManager* ui = UIManager::GetInstance())
            ui->ShowBubble(1, "飘分提示_序章解锁", counter, static_cast<BubbleDir>(2), 350, TextAnchor::MiddleCenter);
        return;
    }
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (CardShopPanel* page = OpenStorePage()) page->Init(this, StoreType::PropStore, propList, roomID);
}

void ShopRoomPanel::RemoveCurse() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (CardShopPanel* page = OpenStorePage()) page->Init(this, StoreType::CurseStore, curseList, roomID);
}

void ShopRoomPanel::Leave() {
    if (inGuide) GuideManager::PassRoomShopGuide();
    Vrel::ExTools::ButtonClickSound("button_click_2");
    // Once per room: a second pass would refresh the map, track and count the room again.
    if (passesRoom_) {
        // Cleared before the call, so a Leave that came in while the room is being passed would
        // not pass it again.
        passesRoom_ = false;
        RoomEventManager::Instance().PassOneRoom(-1, true);
    }
    PlayStrip(GameTimePoint::LeaveShop);
    Close();
}

void ShopRoomPanel::SetSkillList(SkillType type) {
    Remove(skillList, type);
    CheckIsNull();
}

void ShopRoomPanel::SetPropList(PropType type) {
    Remove(propList, type);
    CheckIsNull();
}

void ShopRoomPanel::SetCurseList(PropType type) {
    Remove(curseList, type);
    CheckIsNull();
}

// The strip gets its EnterShop moment as the opening animation begins; Leave sends the matching
// LeaveShop just before closing.
void ShopRoomPanel::OpenUIAnim() {
    PlayStrip(GameTimePoint::EnterShop);
    BaseUIForm::OpenUIAnim();
}

// ---- template ----

namespace {

using UiSprite::kWhite;

std::shared_ptr<GameObject> BuildShopRoomPanel() {
    UiNode root;
    ShopRoomPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::ShopRoomPanel, root, p);
    UiNode body = root.Child(BaseUIForm::kMainChild);
    body.Stretch().Image(kWhite, {0.1f, 0.08f, 0.07f, 0.9f});

    // The shopkeeper's line.
    UiNode tips = body.Child("tipsNode");
    tips.Corner(TextAnchor::UpperCenter, {900, 220}, {0, -260}).Image(kWhite, {1, 1, 1, 0.9f});
    kit::Bind(p->tipsNode, tips);
    kit::Bind(p->Conversation,
              tips.Child("Conversation").Stretch(30, 30, 20, 20).Text("", 34).Color({0.15f, 0.1f, 0.05f, 1}));

    // The counters, then the leave button, one under the other.
    const char* labels[] = {"房间商店_买卡牌", "房间商店_买道具", "房间商店_删诅咒", "房间商店_离开"};
    const char* names[] = {"BtnBuyCard", "BtnBuyProp", "BtnRemoveCurse", "BtnLeave"};
    // Building order becomes ItemsList order, which the click table and the counter constants
    // count on. The rows sit 170 apart, at y 60, -110, -280 and -450.
    for (int i = 0; i < 4; ++i) {
        UiNode counter = body.Child(names[i]);
        counter.Corner(TextAnchor::MiddleCenter, {620, 130}, {0, 60.0f - 170.0f * static_cast<float>(i)});
        BuildBtnItemAni(counter, labels[i], {});
        p->ItemsList.emplace_back(counter.go());
    }
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

void RegisterShopRoomPanelTemplate() {
    // The sliding buttons' pictures; the renderer draws them as stand-ins.
    for (const char* path : {"UI/Common/btn_down", "UI/Common/btn_green"}) engine::Sprite::Register(path, {64, 64});
    // Only hands over the builder under the panel's path. This has to happen before the panel is
    // first opened from that path.
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::ShopRoomPanel), BuildShopRoomPanel);
}
