// The start-up panel's hot-fix step against a resource server on 127.0.0.1.
#include "ui/mainscene/MainUINode.h"
#include "ui/startup/LoadingPanel.h"

#include <mutex>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "framework/save/SimpleZipUtility.h"
#include "services/sdk/HotFix.h"
#include "services/sdk/HotFixArchive.h"
#include "services/sdk/SDKManager.h"
#include "standin/HttpServer.h"
#include "tests/services/ServerServicesTestSupport.h"
#include "tests/ui/framework/PanelTestSupport.h"

using Vrel::HotFix;

namespace {

// An overseas build (no account) whose resource server publishes 1.001 over the packaged 1.000.
class LoadingPanelHotFixTest : public panels::test::PanelFixture {
protected:
    void SetUp() override {
        assets_.Write("table/VrelInitArgs.txt", "[VersionChannelType]\nType=海外\n");
        engine::Application::SetVersion("1.0.0");
        engine::SceneManager::Register(MainUINode::kSceneName, [](engine::Scene&) {});
        server_.On("GET", "*", [this](const standin::HttpRequestRecord& r) {
            std::lock_guard lock(mutex_);
            if (r.path == "/res/VersionsController.txt") return standin::HttpReply(200, "1:1.001\n");
            if (r.path == "/res/1.001.azx") return archive_;
            return standin::HttpReply(404, "none");
        });
        auto bytes = Vrel::HotFixArchive::Pack({{"table_a.json", std::string(8192, 'a')}}, "1.001");
        ASSERT_TRUE(bytes);
        archive_ = standin::HttpReply(200, std::string(bytes->begin(), bytes->end()));
    }
    LoadingPanel* Open() {
        base_.emplace();
        SDKManager::SDKSettings().HotFixServer = server_.Url("/res/");
        PanelFixture::SetUp();
        auto* panel = ui->OpenUIForms<LoadingPanel>(UIPanelType::LoadingPanel);
        EXPECT_NE(panel, nullptr);
        Frames(1);
        return panel;
    }
    // Frames that, like the game's, find an extraction started in a frame done by the next.
    static void Frames(int frames) {
        for (int i = 0; i < frames; ++i) {
            Tick();
            if (Vrel::SimpleZipUtility::RunningTaskCount() > 0) Vrel::SimpleZipUtility::WaitForAllTasks();
        }
    }
    int FramesUntilStep(LoadingPanel* p, int step, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (p->login_nowProgress >= step) return i;
            Frames(1);
        }
        return frames;
    }

    services_test::TempAssets assets_;
    std::optional<services_test::ServicesTestBase> base_;
    standin::HttpServer server_;
    std::mutex mutex_;
    standin::HttpReply archive_;
};

} // namespace

TEST_F(LoadingPanelHotFixTest, TheDownloadWaitsForItsStepThenShowsItsProgressAndFinishesTheBar) {
    LoadingPanel* p = Open();
    ASSERT_TRUE(arpg::test::TickUntil(
        [p] { return p->hotFixStatusHandler->nowStatus == HotFix::HotFixResult::StartUpdate; }, 300));
    Frames(10);
    EXPECT_EQ(p->hotFixStatusHandler->nowStatus, HotFix::HotFixResult::StartUpdate); // waits for its step
    p->StartGame();
    ASSERT_TRUE(arpg::test::TickUntil([p] { return p->slider->gameObject()->activeSelf(); }, 300));
    EXPECT_NE(p->txt_bar_status->text().find("KB"), std::string::npos) << p->txt_bar_status->text();
    EXPECT_LT(FramesUntilStep(p, LoadingPanel::UpdateApk, 600), 600);
    EXPECT_EQ(p->hotFixStatusHandler->nowStatus, HotFix::HotFixResult::Pass);
    EXPECT_EQ(HotFix::LocalVersion().VersionName(), "1.001");
    EXPECT_FLOAT_EQ(p->slider->value(), 100.0f); // the bar reached the last progress first
}

TEST_F(LoadingPanelHotFixTest, AStalledDownloadNeverBlocksTheStart) {
    archive_.pauseAfter = 20;
    archive_.gate = server_.NewGate(); // the rest never comes
    LoadingPanel* p = Open();
    p->StartGame();
    ASSERT_TRUE(arpg::test::TickUntil([p] { return p->login_nowProgress == LoadingPanel::HotFix; }, 300));
    Frames(60);
    EXPECT_EQ(p->login_nowProgress, LoadingPanel::HotFix); // still downloading
    // The quiet time counts from the last byte, which a loaded machine may hand over late: the
    // bound is the 20 s time-out with room to spare, not the time-out itself.
    EXPECT_TRUE(arpg::test::TickUntil([p] { return p->login_nowProgress >= LoadingPanel::UpdateApk; },
                                      static_cast<int>(40.0f / panels::test::kDt), panels::test::kDt));
    EXPECT_EQ(p->hotFixStatusHandler->nowStatus, HotFix::HotFixResult::Skip_DownloadError);
    EXPECT_EQ(HotFix::LocalVersion().VersionName(), "1.000");
}
