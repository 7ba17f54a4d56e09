/*
 * Builds two folding columns of side buttons and keeps their visibility, countdowns and badges up
 * to date. BuildOn creates the objects and click handlers, Start makes the first refresh, and
 * Update repeats RefreshBtn on a timer. RefreshBtn runs in a fixed order: visibility first, then
 * badges, which read it, then the recount of each column, which counts what is visible. The
 * recount fills the canvas group lists that CheckShowType uses to fold a column and ColumnRedPoint
 * uses to search it. Clicks open panels through the return pop-ups' opener, some of them after a
 * time confirmation.
 */
#include "ui/mainscene/BtnLayer.h"

#include <algorithm>
#include <limits>

#include "battle/view/MotionWidgets.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/EnergyClock.h"
#include "framework/text/StaticText.h"
#include "framework/tools/ExTools.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "services/analytics/EventTracker.h"
#include "services/net/DayImpression.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/ReturnMainScenePopups.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"
#include "ui/mainscene/MainUINode.h"
#include "ui/mainscene/RedPointsManager.h"

namespace {

constexpr int32_t kGiftTypeLimited = 1, kPlaceLimited = 2;
constexpr const char* kSubmenuSound = "button_submenu";
constexpr const char* kNoNetworkTip = "飘分提示_网络未连接";

// An unset source gives an empty list, so callers can loop and test for emptiness without checking
// the source themselves.
std::vector<int32_t> OpenGifts() {
    const auto& f = ReturnMainScenePopups::sources.timeLimitOpeningGifts;
    return f ? f(kGiftTypeLimited, kPlaceLimited) : std::vector<int32_t>{};
}

std::vector<int64_t> PopUpPacks() {
    return BtnLayer::sources.popUpPackLeftSeconds ? BtnLayer::sources.popUpPackLeftSeconds() : std::vector<int64_t>{};
}

// The result matters to the automatic pop-up, which reacts when no panel opened; the click
// handlers ignore it.
bool Open(UIPanelType type, std::vector<int32_t> args = {}) {
    return ReturnMainScenePopups::Open(type, args, "BtnLayer");
}

// Opens once trusted time is known; without it the no-network tip shows and nothing opens.
void OpenWithWebTime(engine::Component* self, std::function<void()> open) {
    // Both callbacks may run after the click has returned, so the tip looks the UI manager up when
    // it runs, and the handlers below pass lambdas that capture nothing.
    EngineHelper::OneWedTimeConfirm(self, std::move(open), [] {
        if (auto* ui = UIManager::GetInstance()) ui->ShowTip(Vrel::StaticText::GetText(kNoNetworkTip), 1, 300);
    });
}

RedPointsManager* Badges() { return RedPointsManager::instance.get(); }

// Takes a RedPointsManager rule as a member pointer and calls it on the current instance. With no
// manager the answer is false, so the badge is hidden. The overload with two parameters further
// down builds a badge object instead.
template <class F> bool Badge(F rule) {
    RedPointsManager* b = Badges();
    return b && (b->*rule)();
}

} // namespace

void BtnLayer::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("isFightPanel", isFightPanel);
}

bool BtnLayer::IsOpen(const std::string& feature) { return sources.isOpen && sources.isOpen(feature); }

// The fold flags and group lists are reset before the first refresh, because RefreshBtn may
// already lay a column out from them. The month card button is decided here and RefreshBtn leaves
// it alone.
void BtnLayer::Start() {
    leftItemsCanvasGroup.clear();
    rightItemsCanvasGroup.clear();
    isLeftOpen = isRightOpen = true;
    lastTime = engine::Time::unscaledTime();
    // The month card is decided before the first count so the first layout counts it right.
    kit::Show(vipBtn.get(), IsOpen("VipGift"));
    RefreshBtn();
    // RecountColumn lays a column out only when its count differs from the stored one, which
    // starts at 0. A column with no visible button would therefore keep its frame on screen
    // without these two direct calls.
    CheckShowType(true);
    CheckShowType(false);
}

// Unscaled time keeps the poll running while the game's time scale is zero. The stamp is set to
// the current time, not moved on by one interval, so a long stall is followed by one refresh and
// not by a burst.
void BtnLayer::Update() {
    const float now = engine::Time::unscaledTime();
    if (now - lastTime < kPollSeconds) return;
    RefreshBtn();
    lastTime = now;
}

// Whole seconds are taken first, so a part of a second is dropped, and negative input reads as
// zero. 3,725,900 ms gives 3725 s: 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so "1h2m5s".
// 90,000 s shows as "25h0m0s".
std::string BtnLayer::HourCountdownText(int64_t ms) {
    const int64_t s = std::max<int64_t>(0, ms / 1000);
    return std::to_string(s / 3600) + "h" + std::to_string(s / 60 % 60) + "m" + std::to_string(s % 60) + "s";
}

// 93,784,000 ms is 93,784 s: 1 day, 26 % 24 = 2 hours and 1563 % 60 = 3 minutes, so "1d2h3m" with
// the last 4 seconds left out. At 86,399 s the text is still "23h59m59s".
std::string BtnLayer::GiftCountdownText(int64_t ms) {
    const int64_t s = std::max<int64_t>(0, ms / 1000);
    if (s >= 86400)
        return std::to_string(s / 86400) + "d" + std::to_string(s / 3600 % 24) + "h" + std::to_string(s / 60 % 60) +
               "m";
    return HourCountdownText(ms);
}

// Each manager may be absent: the data it would give then counts as nothing to show. The numbered
// steps depend on their order, since the badges read the buttons' active flags and the recount at
// the end counts them.
void BtnLayer::RefreshBtn() {
    UIDataManager* data = UIDataManager::Instance();
    UserDataManager* user = UserDataManager::instance();
    MainUINode* node = MainUINode::instance.get();
    // With no main scene node this is false, which also rules out the automatic pop-up in step 6.
    const bool onFightPage = node && node->currentPageId == kFightPage;

    // 1. Visibility.
    kit::Show(sevenDaySignInBtn.get(),
              IsOpen("NewPlayerSign") && DayImpression::GetDayImpressionsCount("Seven_Day_SignIn") < 7);
    // One non-zero entry is enough to keep the button. Missing player data or a missing list
    // leaves this false and hides it.
    bool fiftyLeft = false;
    if (data)
        if (const auto& steps = data->FifityBoxItemState.Value())
            fiftyLeft = std::any_of(steps->begin(), steps->end(), [](int32_t s) { return s != 0; });
    kit::Show(fiftyBoxBtn.get(), IsOpen("50Box") && fiftyLeft);
    kit::Show(everyDaySignBtn.get(), IsOpen("EveryDaySign"));
    kit::Show(firstPayBtn.get(), false); // the first-pay offer is not built
    kit::Show(offlineEarning.get(), IsOpen("Offline"));
    kit::Show(evenryDayTask.get(), IsOpen("EveryDayTask"));
    kit::Show(passCardLayerBtn.get(), IsOpen("PassCard1"));
    kit::Show(passCardAccountLvBtn.get(), IsOpen("PassCard2"));
    kit::Show(timeGiftBtn.get(), IsOpen("LimitGift") && sources.haveTimeLimitGift && sources.haveTimeLimitGift());

    // 2. Festival countdown.
    Vrel::EnergyClock* festival = user ? user->newYearEnergyClock.get() : nullptr;
    // The button lives as long as the festival clock is still filling; the text is the time left
    // until it is full.
    kit::Show(newYearBtn.get(), festival && !festival->IsEnergyFull());
    if (festival && !festival->IsEnergyFull())
        if (auto* t = newYearTime.get()) t->setText(HourCountdownText(festival->DurationToMaxMilliseconds()));

    // 3. Gift carousel scan.
    const std::vector<int32_t> gifts = OpenGifts();
    // Packs and gifts share one button and one countdown. The scan looks for the shortest time
    // left among both and for a gift that has not been offered yet.
    const std::vector<int64_t> packs = PopUpPacks();
    // The maximum is a start value for the minimum search. It is never formatted, because the text
    // is set only when timer is true, and timer is set only together with a real candidate.
    int64_t shortest = std::numeric_limits<int64_t>::max();
    int32_t popupAt = -1;
    bool timer = false;
    // Holding the shared pointer keeps the list alive for the whole loop, even if the stored value
    // is replaced meanwhile.
    std::shared_ptr<std::vector<int32_t>> offered = data ? data->AutoOpenGiftIDList.Value() : nullptr;
    for (size_t i = 0; i < gifts.size(); ++i) {
        const bool wasOffered = offered && std::find(offered->begin(), offered->end(), gifts[i]) != offered->end();
        // A later match overwrites an earlier one, so with new gifts at positions 0 and 2 the
        // pop-up goes to 2.
        if (isFightPanel && !wasOffered && onFightPage) popupAt = static_cast<int32_t>(i);
        // An unset clock source gives -1, the same answer as a gift without a clock. Zero still
        // counts as a running timer and shows "0h0m0s".
        const int64_t left = sources.giftClockMsToFull ? sources.giftClockMsToFull(gifts[i]) : -1;
        if (left >= 0) {
            shortest = std::min(shortest, left);
            timer = true;
        }
    }
    // Packs report seconds while gifts report milliseconds, hence the factor 1000. A gift with
    // 90,000,000 ms left and a pack with 3600 s compare as 90,000,000 and 3,600,000, so the text
    // becomes "1h0m0s". Packs without expiry are skipped here but still keep the button visible
    // below.
    for (int64_t seconds : packs) {
        if (seconds <= 0) continue;
        timer = true;
        if (seconds * 1000 < shortest) shortest = seconds * 1000;
    }
    // 4. and 5.
    if (auto* t = riskLimited.get()) {
        if (timer) t->setText(GiftCountdownText(shortest));
        kit::Show(t->gameObject(), timer);
    }
    // This does not depend on timer: an offer without a countdown shows the button with its text
    // hidden.
    kit::Show(riskLimitedBtn.get(), !gifts.empty() || !packs.empty());

    // 6. Automatic pop-up of a newly opened gift: packs come first in the carousel.
    if (popupAt >= 0 && GameManager::isNewGame && data && data->IsCanAutoOpenGift.Value() && isFightPanel &&
        onFightPage) {
        // Cleared before the action is queued, so the next poll finds it false and does not queue
        // the same offer again.
        data->IsCanAutoOpenGift.SetValue(false);
        // The page counts every pack, including those the timer loop skipped, since they hold a
        // place in the carousel too. With 2 packs and the gift at position 1, the page is 3.
        const int32_t page = static_cast<int32_t>(packs.size()) + popupAt;
        if (auto* ui = UIManager::GetInstance())
            ui->AddAction(
                [page] {
                    // The action may run long after this refresh, so it holds the page by value
                    // and looks the UI manager up anew. If no panel opened, the list of waiting
                    // actions is checked from here.
                    if (!Open(UIPanelType::RiskLimitedPanel, {page}))
                        if (auto* u = UIManager::GetInstance()) u->CheckActionList(true);
                },
                ReturnMainScenePopups::kIndexOffer);
    }

    // 7.
    kit::Show(unlockPackBtn.get(), IsOpen("UnLockGift"));
    // Must follow the visibility steps: several badges are updated only while their button is
    // active.
    RefreshRedPoint();

    // 8. Columns are laid out again only when their number of visible buttons changed.
    RecountColumn(true);
    RecountColumn(false);
}

// Rebuilds the column's group list from the active children of its content, in sibling order. The
// list holds raw pointers, so it is refilled on each poll and not kept across changes to the
// children. Missing content gives an empty list, and the column is then hidden if it had buttons
// before.
void BtnLayer::RecountColumn(bool isLeft) {
    engine::GameObject* content = (isLeft ? leftContent : rightContent).get();
    auto& groups = isLeft ? leftItemsCanvasGroup : rightItemsCanvasGroup;
    int32_t& count = isLeft ? leftShowNum : rightShowNum;
    groups.clear();
    if (content) {
        engine::Transform* t = content->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            engine::GameObject* child = t->GetChild(i)->gameObject();
            // Folding works through alpha and leaves the active flag alone, so folded buttons are
            // still counted here. Folding with the active flag would make a closed column count a
            // single button.
            if (!child->activeSelf()) continue;
            auto* group = child->GetComponent<engine::CanvasGroup>();
            if (!group) group = child->AddComponent<engine::CanvasGroup>();
            groups.push_back(group);
        }
    }
    const auto n = static_cast<int32_t>(groups.size());
    // The background's height depends on the number of buttons, so an unchanged count needs no new
    // layout.
    if (n != count) {
        count = n;
        CheckShowType(isLeft);
    }
}

// A badge whose button is hidden keeps its last state. It is a child of that button, so it is out
// of view too, and it is worked out again by the refresh that shows the button.
void BtnLayer::RefreshRedPoint() {
    kit::Show(goOfflineEarningRedPoint.get(), Badge(&RedPointsManager::OfflineEarningsRedPoint));
    kit::Show(goEverySigningRedPoint.get(), Badge(&RedPointsManager::IsGetEveryDaySigningRedPoint));
    kit::Show(goNewSigningRedPoint.get(), Badge(&RedPointsManager::IsGetNewHandSigningRedPoint));
    if (fiftyBoxBtn.alive() && fiftyBoxBtn->activeSelf())
        kit::Show(goFiftyRedPoint.get(), Badge(&RedPointsManager::IsGetFiftyBoxRedPoint));
    kit::Show(firstPayRedPoint.get(), false);
    kit::Show(goTaskRedPoint.get(), Badge(&RedPointsManager::IsHaveTaskRedPoint));
    if (timeGiftBtn.alive() && timeGiftBtn->activeSelf()) {
        RedPointsManager* b = Badges();
        // Two features share this badge: a new limited gift lights it, and so does the new player
        // gift, but that one only while "GrowUpGift" is open.
        kit::Show(goTimeGiftRedPoint.get(),
                  b && (b->HaveNewTimeLimitGift() || (IsOpen("GrowUpGift") && b->NewPlayerGiftRedPoint())));
    }
    if (riskLimitedBtn.alive() && riskLimitedBtn->activeSelf())
        kit::Show(goRiskLimitedRedPoint.get(), Badge(&RedPointsManager::IsShowRiskLimitedPackRedPoint));
    if (unlockPackBtn.alive() && unlockPackBtn->activeSelf())
        kit::Show(goUnLockHeroRedPoint.get(), Badge(&RedPointsManager::IsShowUnLockHeroPackRedPoint));
    kit::Show(goVipRedPoint.get(), Badge(&RedPointsManager::MonthCardRedPoint));
    kit::Show(goRedeemShopRedPoint.get(), Badge(&RedPointsManager::HaveRedeemShopRedPoint));
    // The numbers match those the two buttons pass to OnClickOpenPassCardPanel, so badge and panel
    // speak of the same card.
    auto pass = [](int32_t type) { return Badges() && Badges()->IsHavePassCardRedPoint(type); };
    if (passCardLayerBtn.alive()) kit::Show(goPassCardLayerRedPoint.get(), pass(1));
    if (passCardAccountLvBtn.alive()) kit::Show(goPassCardAccountLvRedPoint.get(), pass(2));
}

// Applies the column's fold state to the groups found by the last recount; it does not count
// again. It runs when the count changes, when the arrow is pressed and once per column in Start.
void BtnLayer::CheckShowType(bool isLeft) {
    const auto& groups = isLeft ? leftItemsCanvasGroup : rightItemsCanvasGroup;
    const auto n = static_cast<int32_t>(groups.size());
    engine::GameObject* column = (isLeft ? leftParent : rightParent).get();
    kit::Show(column, n > 0);
    if (n == 0) return;
    const bool open = isLeft ? isLeftOpen : isRightOpen;
    // Starts at 1 because the first visible button stays in view when the column is folded. The
    // others also stop taking input, as alpha alone would leave invisible buttons that can be
    // pressed.
    for (int32_t i = 1; i < n; ++i) {
        groups[i]->setAlpha(open ? 1.0f : 0.0f);
        groups[i]->setInteractable(open);
        groups[i]->setBlocksRaycasts(open);
    }
    // Four open buttons give 115 + 90 * 4 = 475. The folded height of 205 is the same formula for
    // the one button that stays, 115 + 90.
    const float height = open ? kColumnBase + kItemHeight * static_cast<float>(n) : kCollapsedHeight;
    kit::Show((isLeft ? leftRedPoint : rightRedPoint).get(), isLeft ? LeftRedPoint() : RightRedPoint());
    if (engine::Image* arrow = (isLeft ? img_leftCheck : img_rightCheck).get()) {
        engine::Vector3 s = arrow->transform()->localScale();
        // A negative y scale turns the arrow upside down, so one sprite serves both states.
        s.y = open ? 1.0f : -1.0f;
        arrow->transform()->setLocalScale(s);
    }
    if (engine::Image* bg = (isLeft ? leftBg : rightBg).get())
        if (auto* rect = dynamic_cast<engine::RectTransform*>(bg->transform()))
            rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}

// The number of buttons does not change on a toggle, so the poll would not lay the column out
// again; it is done here at once.
void BtnLayer::OnCheckShowTypeClick(bool isLeft) {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    (isLeft ? isLeftOpen : isRightOpen) = !(isLeft ? isLeftOpen : isRightOpen);
    CheckShowType(isLeft);
}

// Answers for the arrow's badge, which speaks for buttons the player cannot see. An open column
// hides nothing, and the first button stays visible when folded, so both are left out.
bool BtnLayer::ColumnRedPoint(bool isLeft) {
    if (isLeft ? isLeftOpen : isRightOpen) return false;
    const auto& groups = isLeft ? leftItemsCanvasGroup : rightItemsCanvasGroup;
    for (size_t i = 1; i < groups.size(); ++i)
        for (ShakeAnim* shake : groups[i]->gameObject()->GetComponentsInChildren<ShakeAnim>(true))
            if (shake->gameObject()->activeInHierarchy()) return true;
    return false;
}

bool BtnLayer::LeftRedPoint() { return ColumnRedPoint(true); }
bool BtnLayer::RightRedPoint() { return ColumnRedPoint(false); }

// Plays the unlock effects whose object is active and which have no stored 0. With {1: 0} stored
// and effects 1 and 3 active, only 3 plays and the map becomes {1: 0, 3: 0}. An inactive effect is
// passed over without a mark and can still play later.
void BtnLayer::ChangeShowAni() {
    std::shared_ptr<std::unordered_map<int32_t, int32_t>> played = FirstUnlock.Value();
    if (!played) played = std::make_shared<std::unordered_map<int32_t, int32_t>>();
    bool changed = false;
    for (size_t i = 0; i < effectList.size(); ++i) {
        const auto idx = static_cast<int32_t>(i);
        auto it = played->find(idx);
        engine::GameObject* effect = effectList[i].get();
        if ((it != played->end() && it->second == 0) || !effect || !effect->activeSelf()) continue;
        // An effect without an animator is marked as played all the same, so the warning is not
        // repeated on later calls.
        if (auto* animator = effect->GetComponent<engine::Animator>())
            animator->Play("lock");
        else
            engine::Log::Warning("BtnLayer: unlock effect " + std::to_string(idx) + " has no animator");
        if (idx == 4) EventTracker::TrackEvent("Guide", "完成任务开启");
        if (idx == 3) EventTracker::TrackEvent("Guide", "完成离线收益开启");
        if (idx == 1) EventTracker::TrackEvent("Guide", "完成签到开启");
        (*played)[idx] = 0;
        changed = true;
    }
    // The store is written once after the loop, and not at all when nothing played.
    if (changed) FirstUnlock.SetValue(played);
}

void BtnLayer::OnClick_OffLineEarning() {
    Vrel::ExTools::ButtonClickSound(kSubmenuSound);
    OpenWithWebTime(this, [] { Open(UIPanelType::OfflineEarningsPanel); });
}

void BtnLayer::OnClick_EveryDaySignIn() {
    Vrel::ExTools::ButtonClickSound(kSubmenuSound);
    OpenWithWebTime(this, [] { Open(UIPanelType::EveryDaySignInPanel); });
}

void BtnLayer::OnClick_SevenDaySignIn() {
    Vrel::ExTools::ButtonClickSound(kSubmenuSound);
    OpenWithWebTime(this, [] { Open(UIPanelType::SevenDaysInPanel); });
}

void BtnLayer::OnClick_FiftyBox() {
    // Opens directly: this panel does not wait for the time confirmation.
    Vrel::ExTools::ButtonClickSound(kSubmenuSound);
    Open(UIPanelType::FiftyBoxPanel);
}

void BtnLayer::OnClick_FirstPay() {
    Vrel::ExTools::ButtonClickSound(kSubmenuSound);
    Open(UIPanelType::FirstPayGiftPanel);
}

void BtnLayer::OnClick_EveryDayTask() {
    Vrel::ExTools::ButtonClickSound(kSubmenuSound);
    OpenWithWebTime(this, [] { Open(UIPanelType::TasksPanel, {0}); });
}

void BtnLayer::OnClick_TimeLimitGift() {
    Vrel::ExTools::ButtonClickSound(kSubmenuSound);
    OpenWithWebTime(this, [] {
        // Tracked inside the callback, so a tap that ends in the no-network tip is not counted as
        // a click on the gift.
        EventTracker::TrackEvent("GiftClick");
        Open(UIPanelType::TimeLimitGiftPanel, {0, 1});
    });
}

void BtnLayer::OnClick_CardView() {
    Vrel::ExTools::ButtonClickSound(kSubmenuSound);
    Open(UIPanelType::CardViewSystemPanel);
}

void BtnLayer::OnClickRedeem() {
    Vrel::ExTools::ButtonClickSound(kSubmenuSound);
    Open(UIPanelType::ExchangePanel);
}

void BtnLayer::OnClickRiskLimited() {
    Vrel::ExTools::ButtonClickSound(kSubmenuSound);
    // A tap starts at the carousel's first page, while the automatic pop-up passes the page of the
    // new gift.
    OpenWithWebTime(this, [] { Open(UIPanelType::RiskLimitedPanel, {0}); });
}

void BtnLayer::OnClickUnLockHero() {
    Vrel::ExTools::ButtonClickSound(kSubmenuSound);
    OpenWithWebTime(this, [] { Open(UIPanelType::UnlockHeroPackPanel); });
}

void BtnLayer::OnClickOpenVip() {
    Vrel::ExTools::ButtonClickSound(kSubmenuSound);
    Open(UIPanelType::NewVipPanal);
}

void BtnLayer::OnClickOpenPassCardPanel(int32_t type) {
    Vrel::ExTools::ButtonClickSound(kSubmenuSound);
    Open(UIPanelType::PassCardGetPanel, {type, 1});
}

void BtnLayer::OnClickOpenNewYearPanel() {
    Vrel::ExTools::ButtonClickSound(kSubmenuSound);
    OpenWithWebTime(this, [] { Open(UIPanelType::NewYearActivityPanel); });
}

namespace {

using UiSprite::kWhite;

// Carries the parts of one column from MakeColumn to BuildOn, which turns the raw pointers into
// references on the layer. It is not kept after that.
struct Column {
    engine::UiNode parent, content;
    engine::Image* bg = nullptr;
    engine::Image* arrow = nullptr;
    engine::GameObject* badge = nullptr;
};

// Starts hidden until a refresh shows it, and lets touches through so that it does not cover part
// of its button.
engine::GameObject* Badge(engine::UiNode& at, float size) {
    engine::UiNode red = at.Child("goRedPoint");
    red.Corner(engine::TextAnchor::UpperRight, {size, size})
        .Image(kWhite, {0.9f, 0.1f, 0.1f, 1})
        .NoRaycast()
        .Active(false);
    return red.go();
}

// Builds one column; the side changes only the anchor and the sign of the horizontal offset. The
// top pivots make the background grow downwards when CheckShowType changes its height.
Column MakeColumn(engine::UiNode& page, const char* name, bool left, std::function<void()> toggle) {
    Column c;
    const engine::TextAnchor at = left ? engine::TextAnchor::UpperLeft : engine::TextAnchor::UpperRight;
    c.parent = page.Child(name);
    c.parent.Corner(at, {110, 1200}, {left ? 10.0f : -10.0f, -260}).Pivot(0.5f, 1);
    engine::UiNode bg = c.parent.Child("bg");
    bg.Corner(engine::TextAnchor::UpperCenter, {110, BtnLayer::kColumnBase})
        .Pivot(0.5f, 1)
        .Image(kWhite, {0, 0, 0, 0.35f});
    c.bg = bg.Get<engine::Image>();
    // Only buttons belong under this node: RecountColumn takes each active child for a button and
    // gives it a canvas group.
    c.content = c.parent.Child("content");
    c.content.Corner(engine::TextAnchor::UpperCenter, {100, 1100}, {0, -10})
        .Pivot(0.5f, 1)
        .Vertical(0, {}, engine::TextAnchor::UpperCenter);
    engine::UiNode check = c.parent.Child("img_check");
    check.Corner(engine::TextAnchor::LowerCenter, {60, 40})
        .Image(kWhite, {0.9f, 0.9f, 0.9f, 1})
        .Button(std::move(toggle));
    c.arrow = check.Get<engine::Image>();
    c.badge = Badge(check, 20);
    return c;
}

} // namespace

// The click handlers keep the layer as a raw pointer. That holds because the buttons are built
// under the layer's own object.
BtnLayer* BtnLayer::BuildOn(engine::GameObject* page, bool isFightPanel) {
    using engine::GameObject;
    using engine::Ref;
    engine::UiNode root = engine::UiNode(page).Child("BtnLayer");
    root.Stretch();
    auto* layer = root.Add<BtnLayer>();
    layer->isFightPanel = isFightPanel;
    Column left = MakeColumn(root, "leftParent", true, [layer] { layer->OnCheckShowTypeClick(true); });
    Column right = MakeColumn(root, "rightParent", false, [layer] { layer->OnCheckShowTypeClick(false); });
    kit::Bind(layer->leftParent, left.parent);
    kit::Bind(layer->rightParent, right.parent);
    kit::Bind(layer->leftContent, left.content);
    kit::Bind(layer->rightContent, right.content);
    layer->leftBg = Ref<engine::Image>(left.bg);
    layer->rightBg = Ref<engine::Image>(right.bg);
    layer->img_leftCheck = Ref<engine::Image>(left.arrow);
    layer->img_rightCheck = Ref<engine::Image>(right.arrow);
    layer->leftRedPoint = Ref<GameObject>(left.badge);
    layer->rightRedPoint = Ref<GameObject>(right.badge);

    // One button: its object, its badge and, when asked, a countdown text under it.
    auto button = [](Column& c, const char* name, engine::Color colour, std::function<void()> click,
                     engine::Ref<engine::GameObject>* badge, engine::Ref<engine::Text>* countdown = nullptr) {
        // The order of these calls is the order in the column, and so decides which visible button
        // remains when it is folded. If "offlineEarning" is hidden on the left, "everyDaySignBtn"
        // takes that place.
        engine::UiNode b = c.content.Child(name);
        b.Element(90, 90).Image(kWhite, colour).Button(std::move(click));
        if (badge) *badge = Ref<GameObject>(Badge(b, 22));
        if (countdown)
            *countdown = Ref<engine::Text>(b.Child("countdown")
                                               .Corner(engine::TextAnchor::LowerCenter, {160, 30})
                                               .Text("", 20)
                                               .NoRaycast()
                                               .Get<engine::Text>());
        return Ref<GameObject>(b.go());
    };
    BtnLayer* l = layer;
    const engine::Color warm{0.85f, 0.55f, 0.12f, 1}, cool{0.2f, 0.5f, 0.85f, 1}, gift{0.8f, 0.25f, 0.45f, 1};
    l->offlineEarning = button(
        left, "offlineEarning", warm, [l] { l->OnClick_OffLineEarning(); }, &l->goOfflineEarningRedPoint);
    l->everyDaySignBtn = button(
        left, "everyDaySignBtn", warm, [l] { l->OnClick_EveryDaySignIn(); }, &l->goEverySigningRedPoint);
    l->sevenDaySignInBtn = button(
        left, "sevenDaySignInBtn", warm, [l] { l->OnClick_SevenDaySignIn(); }, &l->goNewSigningRedPoint);
    l->evenryDayTask = button(
        left, "evenryDayTask", warm, [l] { l->OnClick_EveryDayTask(); }, &l->goTaskRedPoint);
    l->fiftyBoxBtn = button(
        left, "fiftyBoxBtn", cool, [l] { l->OnClick_FiftyBox(); }, &l->goFiftyRedPoint);
    // This button and the next are not stored on the layer, so RefreshBtn does not hide them and
    // they stay in the left column whatever features are open.
    button(
        left, "redeemShopBtn", cool, [l] { l->OnClickRedeem(); }, &l->goRedeemShopRedPoint);
    button(
        left, "cardViewBtn", cool, [l] { l->OnClick_CardView(); }, nullptr);
    l->firstPayBtn = button(
        right, "firstPayBtn", gift, [l] { l->OnClick_FirstPay(); }, &l->firstPayRedPoint);
    l->timeGiftBtn = button(
        right, "timeGiftBtn", gift, [l] { l->OnClick_TimeLimitGift(); }, &l->goTimeGiftRedPoint);
    l->riskLimitedBtn = button(
        right, "riskLimitedBtn", gift, [l] { l->OnClickRiskLimited(); }, &l->goRiskLimitedRedPoint, &l->riskLimited);
    l->unlockPackBtn = button(
        right, "unlockPackBtn", gift, [l] { l->OnClickUnLockHero(); }, &l->goUnLockHeroRedPoint);
    l->vipBtn = button(
        right, "vipBtn", gift, [l] { l->OnClickOpenVip(); }, &l->goVipRedPoint);
    l->passCardLayerBtn = button(
        right, "passCardLayerBtn", cool, [l] { l->OnClickOpenPassCardPanel(1); }, &l->goPassCardLayerRedPoint);
    l->passCardAccountLvBtn = button(
        right, "passCardAccountLvBtn", cool, [l] { l->OnClickOpenPassCardPanel(2); }, &l->goPassCardAccountLvRedPoint);
    l->newYearBtn = button(
        right, "newYearBtn", warm, [l] { l->OnClickOpenNewYearPanel(); }, nullptr, &l->newYearTime);
    // Unlock effects by index: 1 sign-in, 3 offline earnings, 4 daily tasks.
    for (engine::GameObject* owner : {l->sevenDaySignInBtn.get(), l->everyDaySignBtn.get(), l->fiftyBoxBtn.get(),
                                      l->offlineEarning.get(), l->evenryDayTask.get()}) {
        // The position in this list is the key under which FirstUnlock saves its flag, and
        // ChangeShowAni picks its tracking events by it too. Reordering the owners would attach
        // saved flags to other buttons; new ones belong at the end.
        engine::UiNode effect = engine::UiNode(owner).Child("unlockEffect");
        effect.Stretch().NoRaycast().Active(false);
        l->effectList.emplace_back(effect.go());
    }
    return layer;
}

KIT_WIDGET_TYPE_OPS(BtnLayer)
