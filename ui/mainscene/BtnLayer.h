#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/save/AutoSaveDict.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
} // namespace engine
enum class UIPanelType : int32_t;

// What the side buttons read of features other subsystems build (the tutorial's openings, the gift
// pages, the pass cards). The gift list, the first-purchase opening, the channel and panel opening
// come from the return pop-ups' sources, so both read one seam. An unset member answers "closed",
// "none" or "no badge".
struct BtnLayerSources {
    // Feature openings by name: "Offline", "EveryDaySign", "NewPlayerSign", "50Box", "EveryDayTask",
    // "LimitGift", "GrowUpGift", "UnLockGift", "VipGift", "PassCard1", "PassCard2".
    std::function<bool(const std::string& feature)> isOpen;
    std::function<bool()> haveTimeLimitGift;
    // Remaining seconds of each cloud pack marked for pop-up, in carousel order (-1 = no expiry).
    std::function<std::vector<int64_t>()> popUpPackLeftSeconds;
    // Milliseconds to full of a limited gift's countdown clock; negative when it has none.
    std::function<int64_t(int32_t giftId)> giftClockMsToFull;
};

// The two columns of side buttons on the fighting page: visibility, countdowns and badges polled
// every half second of real time, collapsible columns, one-time unlock effects and the automatic
// pop-up of a newly opened gift. Main thread only.
class BtnLayer : public kit::View {
public:
    static constexpr const char* kTypeName = "BtnLayer";
    static constexpr float kPollSeconds = 0.5f;
    static constexpr float kItemHeight = 90, kColumnBase = 115, kCollapsedHeight = 205;
    static constexpr int32_t kFightPage = 2;
    static inline BtnLayerSources sources;

    kit::Widget<engine::GameObject> offlineEarning{this}, fiftyBoxBtn{this}, sevenDaySignInBtn{this},
        everyDaySignBtn{this}, evenryDayTask{this}, firstPayBtn{this}, timeGiftBtn{this}, riskLimitedBtn{this},
        unlockPackBtn{this}, vipBtn{this}, passCardLayerBtn{this}, passCardAccountLvBtn{this}, newYearBtn{this};
    kit::Widget<engine::Text> riskLimited{this}, newYearTime{this};
    kit::Widget<engine::GameObject> goOfflineEarningRedPoint{this}, goEverySigningRedPoint{this},
        goNewSigningRedPoint{this}, goFiftyRedPoint{this}, goTaskRedPoint{this}, goTimeGiftRedPoint{this},
        firstPayRedPoint{this}, goRiskLimitedRedPoint{this}, goUnLockHeroRedPoint{this}, goVipRedPoint{this},
        goRedeemShopRedPoint{this}, goPassCardLayerRedPoint{this}, goPassCardAccountLvRedPoint{this};
    // Per unlock-effect index: missing or non-zero = still to play, 0 = played (flags are stored
    // as numbers: the store keeps no lists of bools).
    Vrel::AutoSaveDict<int32_t, int32_t> FirstUnlock{"BtnLayerUnlock", {}};
    kit::WidgetList<engine::GameObject> effectList{this};
    float lastTime = 0;
    kit::Widget<engine::GameObject> leftParent{this}, rightParent{this}, leftContent{this}, rightContent{this};
    kit::Widget<engine::Image> leftBg{this}, rightBg{this}, img_leftCheck{this}, img_rightCheck{this};
    bool isLeftOpen = true, isRightOpen = true;
    std::vector<engine::CanvasGroup*> leftItemsCanvasGroup, rightItemsCanvasGroup;
    int32_t leftShowNum = 0, rightShowNum = 0;
    kit::Widget<engine::GameObject> leftRedPoint{this}, rightRedPoint{this};
    bool isFightPanel = false;

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    void RefreshBtn();
    void RefreshRedPoint();
    void CheckShowType(bool isLeft);
    void OnCheckShowTypeClick(bool isLeft);
    bool LeftRedPoint();
    bool RightRedPoint();
    void ChangeShowAni();

    void OnClick_OffLineEarning();
    void OnClick_EveryDaySignIn();
    void OnClick_SevenDaySignIn();
    void OnClick_FiftyBox();
    void OnClick_FirstPay();
    void OnClick_EveryDayTask();
    void OnClick_TimeLimitGift();
    void OnClick_CardView();
    void OnClickRedeem();
    void OnClickRiskLimited();
    void OnClickUnLockHero();
    void OnClickOpenVip();
    void OnClickOpenPassCardPanel(int32_t type);
    void OnClickOpenNewYearPanel();

    // Builds the two columns of side buttons on a page of the main scene, with the layer on it.
    static BtnLayer* BuildOn(engine::GameObject* page, bool isFightPanel);

    // "{0}d{1}h{2}m" from one whole day on, else "{0}h{1}m{2}s" (hours uncapped).
    static std::string GiftCountdownText(int64_t milliseconds);
    // "{0}h{1}m{2}s", hours uncapped.
    static std::string HourCountdownText(int64_t milliseconds);

private:
    static bool IsOpen(const std::string& feature);
    bool ColumnRedPoint(bool isLeft);
    void RecountColumn(bool isLeft);
};
