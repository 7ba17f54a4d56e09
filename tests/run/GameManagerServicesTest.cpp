/*
 * Drives the leaderboard entry and the purchase report through static services and judges them by
 * the traces they leave: floating tips, the game service's call log, the web view's page number
 * and captured log lines. The leaderboard tests differ in build flags and sign-in state, which
 * decide whether the request stops at a tip, tries to sign in or opens a page. Both have to be set
 * before ShowLeaderboardFor, since the results are checked right after it without running a frame.
 */
#include "run/GameManagerServices.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/save/DataCoder.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "services/net/DromletServiceRecords.h"
#include "services/analytics/EventTracker.h"
#include "services/login/GameLoginLogic.h"
#include "services/login/GameLoginManager.h"
#include "services/cloud/VrelGameService.h"
#include "services/sdk/VrelVelkarnBridge.h"
#include "shop/purchase/PurchaseInfo.h"
#include "shop/purchase/PurchaseManager.h"
#include "shop/purchase/PurchaseOrder.h"
#include "tests/services/ServerServicesTestSupport.h"
#include "tests/ui/framework/PanelTestSupport.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/VrelWebView.h"

namespace {

class GameManagerServicesTest : public panels::test::PanelFixture {
protected:
    // Matches the whole text, not a part of it, among the Text objects that FindObjectsOfType
    // returns.
    static bool TipShown(const std::string& text) {
        for (engine::Text* t : engine::GameObject::FindObjectsOfType<engine::Text>())
            if (t && t->text() == text) return true;
        return false;
    }
    // A closed panel can still be alive, so the active flag is checked too; the failed sign-in
    // test relies on this difference.
    bool WaitPanelOpen() const {
        return ui->loadingPanel.alive() && ui->loadingPanel.get()->gameObject()->activeSelf();
    }
};

} // namespace

TEST_F(GameManagerServicesTest, ADisabledBuildOnlyTellsThePlayerSo) {
    // disableRanks wins although the game server board is switched on as well.
    ShowLeaderboardFor(2, {.disableRanks = true, .hasGameServerLeaderboard = true});
    EXPECT_TRUE(TipShown("当前版本暂未开通该功能，请期待新版！"));
    EXPECT_TRUE(VrelGameService::CallLog().empty()) << "the ranking page is not asked for";
    EXPECT_EQ(VrelWebView::NowPage, 0);
}

TEST_F(GameManagerServicesTest, AFailedSignInClosesTheWaitPanelAndTellsThePlayer) {
    GameLoginLogic::Server().answer = GameLoginLogic::StandIn::Answer::Fail;
    ShowLeaderboardFor(3, {.hasGameServerLeaderboard = true});
    EXPECT_EQ(VrelWebView::NowPage, 3);
    EXPECT_TRUE(ui->loadingPanel.alive()) << "the wait panel was shown";
    EXPECT_FALSE(WaitPanelOpen());
    EXPECT_TRUE(TipShown(Vrel::VrelExtend::ToText("飘分提示_云数据_同步失败2")));
    EXPECT_EQ(VrelGameService::CallLog(), (std::vector<std::string>{"ShowAllLeaderboards", "SignIn silent=0"}));
    EXPECT_TRUE(VrelVelkarnBridge::nextLeaderboardTempOtherArgs.empty()) << "the page argument was for one call";
}

TEST_F(GameManagerServicesTest, ASignedInPlayerGetsThePageOfTheGroupAtOnce) {
    UserGraph user;
    user.userID = "u-3";
    Vrel::DataCoder::SaveValue(GameLoginManager::kLocalUserKey, user);
    GameLoginManager::SetIsLogin(true);
    std::vector<std::string> opened;
    VrelGameService::MethodForOpenLeaderboardByUrl() = [&](const std::string& url) { opened.push_back(url); };
    ShowLeaderboardFor(4, {.hasGameServerLeaderboard = true});
    ASSERT_EQ(opened.size(), 1u);
    // The end of the address is compared, so its host and leading parameters may change freely;
    // rankid stays empty while group carries the 4 passed in.
    EXPECT_TRUE(opened[0].ends_with("&userid=u-3&rankid=&group=4")) << opened[0];
    EXPECT_FALSE(ui->loadingPanel.alive()) << "no wait panel when signed in";
}

TEST_F(GameManagerServicesTest, ATrackedPurchaseIsReportedWithItsSceneAndThePlayersCounts) {
    ASSERT_TRUE(Vrel::DataCoder::SaveValue(EventTracker::kPayCountKey, 3));
    auto* go = engine::GameObject::Create("UserDataManager");
    auto* profile = go->AddComponent<UserDataManager>();
    profile->UserAccountLv.SetValue(12);
    profile->UserPlayEndLessCount.SetValue(9);
    EndLessDeepManager::SetEndLessDeepdifficulty(4);

    std::vector<std::string> seen;
    // The real handler and the probe listen to the same event: the first produces the PayTime log
    // line, the second shows which orders were broadcast at all.
    PurchaseManager::OnTrackPurchaseSuccessEvent().Add(&GameManager::OnTrackPurchaseSuccess);
    PurchaseManager::OnTrackPurchaseSuccessEvent().Add([&](const PurchaseOrder& o) { seen.push_back(o.orderId); });
    auto info = std::make_shared<PurchaseInfo>();
    info->scene = "gift_pack_6";
    services_test::LogCapture log;
    PurchaseManager::TrackPurchaseSuccess(PurchaseOrder("GPA-0042", info), false);
    EXPECT_EQ(seen, (std::vector<std::string>{"GPA-0042"}));
    // After the scene come account level 12, endless difficulty 4, endless play count 9 and the
    // stored pay count 3, so a swapped field would show.
    EXPECT_TRUE(log.Has("PayTime {PayTime=gift_pack_6|12|4|9|3}"));

    // An order without its product is not reported as a purchase.
    PurchaseManager::TrackPurchaseSuccess(PurchaseOrder("GPA-0043", nullptr), false);
    EXPECT_EQ(seen.size(), 1u);
}
