/*
 * Opens the ranking page and reports successful purchases to analytics. ShowLeaderboard takes the
 * build flags as they are at the call and passes them to ShowLeaderboardFor, which either stops at
 * a tip or sends a request whose callback clears the temporary page argument and the loading
 * overlay. The purchase half turns an order and the player's data into one text and sends it as a
 * single event.
 */
#include "run/GameManagerServices.h"

#include <string>

#include "engine/core/Log.h"
#include "framework/VrelExtend.h"
#include "framework/text/TextFormat.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "services/analytics/EventTracker.h"
#include "services/cloud/VrelGameService.h"
#include "services/sdk/VrelVelkarnBridge.h"
#include "shop/purchase/PurchaseInfo.h"
#include "shop/purchase/PurchaseOrder.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/VrelWebView.h"
#include "ui/startup/VersionManager.h"

namespace {
constexpr const char* kRanksDisabledTip = "当前版本暂未开通该功能，请期待新版！";
constexpr const char* kGroupArg = "group";
} // namespace

LeaderboardBuildFlags LeaderboardBuildFlags::Current() {
    // The values fill the struct by position and all three are bools, so reordering its fields
    // would swap flags without a compile error.
    return {VersionManager::DisableRankSyncSaveRestorePurchase(), VersionManager::HasGameServerLeaderboard(),
            VersionManager::IsIOS()};
}

void ShowLeaderboardFor(int page, const LeaderboardBuildFlags& build) {
    UIManager* ui = UIManager::Instance();
    if (build.disableRanks) {
        if (ui) ui->ShowTip(kRanksDisabledTip, 1, 300);
        return;
    }
    if (build.hasGameServerLeaderboard) {
        VrelWebView::NowPage = page;
        VrelVelkarnBridge::nextLeaderboardTempOtherArgs[kGroupArg] = std::to_string(page);
    }
    // Read once before the request: the callback then closes the loading overlay only if this call
    // was the one waiting for a sign-in, even if the player has signed in by then.
    const bool waits = !VrelGameService::IsSignIn();
    if (waits && ui) ui->ShowLoading();
    const char* failTip = build.isIOS ? "飘分提示_云数据_同步失败3" : "飘分提示_云数据_同步失败2";
    VrelGameService::ShowAllLeaderboards([waits, failTip, serverPage = build.hasGameServerLeaderboard](bool shown) {
        // The page argument is for this request only, shown or not.
        if (serverPage) VrelVelkarnBridge::nextLeaderboardTempOtherArgs.erase(kGroupArg);
        if (!waits) return;
        UIManager* ui = UIManager::Instance();
        if (!ui) return;
        ui->CloseLoading();
        if (!shown) ui->ShowTip(Vrel::VrelExtend::ToText(failTip), 1, 300);
    });
}

void GameManager::ShowLeaderboard(int page) { ShowLeaderboardFor(page, LeaderboardBuildFlags::Current()); }

std::string PayTimeText(const PurchaseOrder& order) {
    const std::string scene = order.purchaseInfo ? order.purchaseInfo->scene : std::string();
    UserDataManager* user = UserDataManager::instance();
    const int32_t accountLv = user ? user->UserAccountLv.Value() : 0;
    const int32_t endlessRuns = user ? user->UserPlayEndLessCount.Value() : 0;
    // An order with scene "shop", account level 12, endless layer 3, 5 runs and 2 payments gives
    // "shop|12|3|5|2". A missing product leaves the first field empty but keeps its separator, so
    // the other positions hold.
    return Vrel::TextFormat::Format("{0}|{1}|{2}|{3}|{4}", scene, accountLv,
                                    EndLessDeepManager::EndLessDeepdifficulty(), endlessRuns, EventTracker::PayCount());
}

void GameManager::OnTrackPurchaseSuccess(const PurchaseOrder& order) {
    if (!order.purchaseInfo)
        engine::Log::Warning("GameManager: purchase '" + order.orderId + "' has no product; reported without a scene");
    EventTracker::TrackEvent("PayTime", PayTimeText(order));
}
