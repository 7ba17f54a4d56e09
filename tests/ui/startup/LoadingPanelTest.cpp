#include "ui/startup/LoadingPanel.h"
#include "ui/mainscene/MainUINode.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/Crypto.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "framework/save/DataCoder.h"
#include "services/login/GameLoginLogic.h"
#include "services/login/GameLoginManager.h"
#include "services/sdk/HotFix.h"
#include "services/sdk/SDKManager.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/services/ServerServicesTestSupport.h"
#include "tests/ui/framework/PanelTestSupport.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/VrelWebView.h"
#include "ui/startup/LoginPanels.h"
#include "ui/startup/VersionManager.h"

using Vrel::HotFix;
using Answer = GameLoginLogic::StandIn::Answer;

namespace {

// The start-up panel of a build of `channel`, with the servers' stand-ins as each test scripts
// them, and a main scene that only records that it was entered.
class LoadingPanelTest : public panels::test::PanelFixture {
protected:
    // Has an effect only before Open, which creates the services that read this file. A test that
    // skips it runs with the shipped arguments.
    void Configure(const std::string& channel) {
        assets_.Write("table/VrelInitArgs.txt", "[VersionChannelType]\nType=" + channel + "\n");
    }
    void SetUp() override {
        // Offers, downloads and installers set by an earlier test live in this shared object and
        // would otherwise show up in the next one.
        HotFix::StandIn() = {};
        GameLoginLogic::ResetForTests();
        engine::Application::SetVersion("1.0.0");
        engine::SceneManager::Register(MainUINode::kSceneName, [this](engine::Scene&) { ++mainSceneEntries; });
    }
    LoadingPanel* Open() {
        if (!base_) base_.emplace(); // after Configure: it reads the init arguments
        // The table hot fix asks a port that refuses at once: no look-up of the shipped address.
        SDKManager::SDKSettings().HotFixServer = noResourceServer_.Url("/res/");
        // Comes after the services exist and the server address is replaced, because the panel
        // opened next starts asking for both.
        PanelFixture::SetUp();
        auto* panel = ui->OpenUIForms<LoadingPanel>(UIPanelType::LoadingPanel);
        EXPECT_NE(panel, nullptr);
        Tick();
        return panel;
    }
    bool StartButtonShown(LoadingPanel* p) const { return p->btnStartGame->activeSelf(); }
    // Ticks until the panel reaches `step` or `frames` pass; the frames taken.
    int TickUntilStep(LoadingPanel* p, int step, int frames = 400) {
        // The step is checked before each tick, so a panel already there gives 0. A panel that
        // never arrives gives `frames`, which is why a bound such as "less than 20" also fails
        // when the step is not reached within the default 400.
        for (int i = 0; i < frames; ++i) {
            if (p->login_nowProgress >= step) return i;
            Tick();
        }
        return frames;
    }
    void LogInEndsAtTheChoice(Answer answer);
    // Finds a panel that is on screen now. One of the right type that is inactive is passed over,
    // so null covers both never opened and closed again, and also a panel whose class is not P.
    template <class P> P* Shown(UIPanelType type) {
        for (auto& ref : ui->_dicAllUIForms)
            if (ref.get() && ref->uiPanelName == type && ref->gameObject()->activeSelf())
                return dynamic_cast<P*>(ref.get());
        return nullptr;
    }

    // Members are destroyed in reverse order, so base_ goes before the asset files it was built
    // from.
    services_test::TempAssets assets_;
    std::optional<services_test::ServicesTestBase> base_;
    arpg::test::ClosedPort noResourceServer_;
    // Counted rather than flagged, so that entering the main scene twice is noticed.
    int mainSceneEntries = 0;
};

} // namespace

TEST_F(LoadingPanelTest, WithoutAnAccountTheTapStartsTheStepsAndTheMainSceneFollowsAfterTheBar) {
    Configure("海外");
    LoadingPanel* p = Open();
    Tick(30);
    EXPECT_EQ(p->login_nowProgress, 0); // waits for the tap
    ASSERT_TRUE(StartButtonShown(p));
    p->StartGame();
    EXPECT_FALSE(StartButtonShown(p));
    EXPECT_LT(TickUntilStep(p, LoadingPanel::LoadGameResources), 20); // no update check holds it
    // Counting starts once the loading step is reached, so `frames` measures the bar alone and not
    // the steps before it. The limit of 400 ends the loop if the scene is never entered.
    int frames = 0;
    while (mainSceneEntries == 0 && frames < 400) {
        Tick();
        ++frames;
    }
    EXPECT_EQ(mainSceneEntries, 1);
    EXPECT_GE(frames, 99); // the bar takes at least 99 frames
    EXPECT_EQ(Vrel::DataCoder::LoadValue<bool>(LoadingPanel::kIsEverPayVersionKey), true);
}

TEST_F(LoadingPanelTest, AGuestLogInStartsTheStepsWithoutATapAndAFailedOneLeavesTheChoice) {
    // The shipped arguments: the domestic official build, with an account and package updates.
    LoadingPanel* p = Open();
    // Guards the premise: without a log-in in this build the panel would wait for a tap, and the
    // checks below would say nothing about the guest log-in.
    ASSERT_TRUE(VersionManager::HasLogin());
    Wait(0.5f);
    auto* login = Shown<InlandLoginPanel>(UIPanelType::InlandLoginPanel);
    EXPECT_EQ(login, nullptr); // logged in and closed again
    EXPECT_TRUE(GameLoginManager::IsLogin());
    EXPECT_LT(TickUntilStep(p, LoadingPanel::CheckSaveVersion), 15); // 0.3 s after the log-in
    EXPECT_LT(TickUntilStep(p, LoadingPanel::LoadGameResources), 30);
}

// The log-in answers as `answer`; the panel ends at the channel choice, and a second try works.
void LoadingPanelTest::LogInEndsAtTheChoice(Answer answer) {
    // Has to be set before Open, since the panel starts the log-in by itself as soon as it is
    // opened.
    GameLoginLogic::Server().answer = answer;
    LoadingPanel* p = Open();
    Tick(2);
    auto* login = Shown<InlandLoginPanel>(UIPanelType::InlandLoginPanel);
    ASSERT_NE(login, nullptr);
    // A failure is reported within the two ticks above, but a silent server is only noticed by the
    // time-out. The panel must show the logging-in view until then, and the extra 0.2 s carries
    // the clock past the limit.
    if (answer == Answer::Silent) {
        EXPECT_TRUE(login->loginIngGo->activeSelf()); // still logging in
        Wait(GameLoginLogic::Server().timeOut + 0.2f);
    }
    EXPECT_TRUE(login->loginGo->activeSelf());
    EXPECT_FALSE(login->loginIngGo->activeSelf());
    // A failed log-in must not move the start forward; step 0 is also what lets the second try
    // begin from the same place.
    EXPECT_EQ(p->login_nowProgress, 0);
    EXPECT_FALSE(GameLoginManager::IsLogin());
    // The server now answers well, so the second try shows that the first left no state behind
    // that blocks a log-in.
    GameLoginLogic::Server().answer = Answer::Success;
    login->OnclickWeixin();
    EXPECT_LT(TickUntilStep(p, LoadingPanel::CheckSaveVersion), 15);
}

TEST_F(LoadingPanelTest, AFailedLogInEndsAtTheChannelChoice) { LogInEndsAtTheChoice(Answer::Fail); }

TEST_F(LoadingPanelTest, ALogInThatNeverAnswersEndsAtTheChannelChoiceAfterItsTimeOut) {
    LogInEndsAtTheChoice(Answer::Silent);
}

TEST(HotFixUpdateOffer, OnlyANewerVersionFromAnHttpsAddressIsOffered) {
    services_test::ServicesTestBase base;
    engine::Application::SetVersion("1.2.0");
    struct Case {
        std::string version, url;
        bool offered;
    };
    // The installed version is 1.2.0. Numbers count from the left, so 1.2.1 is newer while 1.1.9
    // is older despite its larger last part, and an equal version is no update. Two rows have a
    // newer version but an address that is not https, and the last has a version that is not a
    // number; all three are refused.
    const Case cases[] = {
        {"1.3.0", "https://example.test/game.apk", true},  {"1.2.1", "https://example.test/g.apk", true},
        {"1.2.0", "https://example.test/game.apk", false}, {"1.1.9", "https://example.test/game.apk", false},
        {"1.3.0", "http://example.test/game.apk", false},  {"1.3.0", "file:///sdcard/game.apk", false},
        {"bad", "https://example.test/game.apk", false},
    };
    for (const auto& c : cases) {
        auto offer = std::make_shared<HotFix::UpdateApkInfo>();
        offer->versionKey = "k";
        offer->versionName = c.version;
        offer->updateUrl = c.url;
        HotFix::StandIn().offer = offer;
        // Kept apart from `got` because null is a valid answer: a refused offer must still call
        // back, or a caller waiting for the reply would hang.
        bool answered = false;
        std::shared_ptr<HotFix::UpdateApkInfo> got;
        HotFix::CheckServerUpdateApkInfo([&](auto o) { answered = true, got = o; }, 7, false);
        arpg::test::RunFrames(2, 0.05f);
        EXPECT_TRUE(answered);
        EXPECT_EQ(got != nullptr, c.offered) << c.version << " " << c.url;
    }
}

TEST_F(LoadingPanelTest, AnOfferedPackageIsInstalledOnlyWithItsDigestAndTheDesktopRefuses) {
    const std::string package = "package bytes";
    auto offer = std::make_shared<HotFix::UpdateApkInfo>();
    offer->versionKey = "v2";
    offer->versionName = "2.0.0";
    offer->updateNote = "New heroes";
    offer->updateUrl = "https://example.test/game.apk";
    // The MD5 of different bytes, so the download itself succeeds and only the digest comparison
    // can stop the installation.
    offer->digest = engine::Crypto::Md5Hex("other bytes");
    HotFix::StandIn().offer = offer;
    HotFix::StandIn().download = [package](const std::string&) { return std::optional<std::string>(package); };
    int installs = 0;
    LoadingPanel* p = Open();
    TickUntilStep(p, LoadingPanel::UpdateApk);
    Tick(2);
    auto* dialog = Shown<NewVersionPanel>(UIPanelType::NewVersionPanel);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->txt_desc->text(), "New heroes");
    dialog->OnclickUpdate();
    Tick(2);
    // With this flag set the start button repeats the update instead of starting the game, which
    // is what the StartGame calls below rely on.
    EXPECT_TRUE(p->login_startButtonFuncChangeToUpdate);
    EXPECT_TRUE(StartButtonShown(p)); // the digest did not match: back with the failure tip
    EXPECT_EQ(installs, 0);

    // The right digest on a desktop build: no installer, refused and reported.
    p->login_updateApkInfo->digest = engine::Crypto::Md5Hex(package);
    p->StartGame();
    Tick(2);
    EXPECT_TRUE(StartButtonShown(p));
    // The download passed its digest this time, so the key of the offer is on record even though
    // nothing could be installed.
    EXPECT_EQ(HotFix::GetLastDownloadApkKey(), std::optional<std::string>("v2"));
    // Gives the build an installer. The same button press that was refused a moment ago now
    // reaches it, exactly once.
    HotFix::StandIn().install = [&](const std::string&) { return ++installs, true; };
    p->StartGame();
    Tick(2);
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(p->login_nowProgress, LoadingPanel::UpdateApk); // updating keeps the machine here
}

TEST_F(LoadingPanelTest, AnOfferOpenedAsAWebPageGoesToTheSystemBrowserAndChangesNothingElse) {
    auto offer = std::make_shared<HotFix::UpdateApkInfo>();
    offer->versionKey = "v2";
    offer->versionName = "2.0.0";
    offer->updateUrl = "https://example.test/download";
    // The value 1 sends the address to the browser instead of downloading a package, so this offer
    // needs no digest.
    offer->urlOpenMethod = 1;
    HotFix::StandIn().offer = offer;
    std::vector<std::string> opened;
    engine::Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    LoadingPanel* p = Open();
    TickUntilStep(p, LoadingPanel::UpdateApk);
    Tick(2);
    auto* dialog = Shown<NewVersionPanel>(UIPanelType::NewVersionPanel);
    ASSERT_NE(dialog, nullptr);
    dialog->OnclickUpdate();
    Tick(2);
    // The opener holds a reference to the local `opened`, so it must not outlive this test.
    engine::Application::SetUrlOpener(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.test/download"});
    EXPECT_FALSE(p->login_startButtonFuncChangeToUpdate);
    EXPECT_EQ(ui->mwv.get(), nullptr); // not the in-game view
}

TEST_F(LoadingPanelTest, TheOldGuestSaveQuestionClearsTheSaveOnlyOnConfirmAndWritesNoAccountId) {
    // Domestic build without an account, on Android: guest saves are checked.
    Configure("国内iOS");
    std::unordered_map<int32_t, int64_t> items{{5, 20}};
    // Stored before Open so that the panel finds an old guest save; the presence of this key is
    // what the checks below follow.
    ASSERT_TRUE(Vrel::DataCoder::SaveDict(LoadingPanel::kUserItemNumKey, items));
    LoadingPanel* p = Open();
    ASSERT_TRUE(VersionManager::IsInlandAndroid());
    ASSERT_TRUE(GameLoginManager::IsGuestSave());
    p->StartGame();
    Tick(2);
    auto* question = Shown<TipsPanel>(UIPanelType::TipsPanel);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->tips->text(), LoadingPanel::kGuestSaveTooOldText);
    question->OnClickClose();
    Tick(2);
    EXPECT_TRUE(StartButtonShown(p));
    EXPECT_TRUE(Vrel::DataCoder::HasKey(LoadingPanel::kUserItemNumKey)); // cancel keeps the save
    // Cancelling leaves the machine at its first step, so the next tap meets the same question
    // again.
    EXPECT_EQ(p->login_nowProgress, 0);

    p->StartGame(); // asks again
    Tick(2);
    question = Shown<TipsPanel>(UIPanelType::TipsPanel);
    ASSERT_NE(question, nullptr);
    // Confirming clears the save but does not start the game by itself; that takes another
    // StartGame, further down.
    question->OnClickOK();
    Tick(2);
    EXPECT_FALSE(Vrel::DataCoder::HasKey(LoadingPanel::kUserItemNumKey));
    EXPECT_TRUE(GameLoginManager::IsGuestSave()); // no built-in account id
    EXPECT_TRUE(GameLoginManager::FirstSavedUserID().empty());
    p->StartGame(); // a new save: the start goes on
    Tick(2);
    EXPECT_GE(p->login_nowProgress, LoadingPanel::CheckSaveVersion);
}

TEST_F(LoadingPanelTest, ASavePlayedWithNewerTablesStopsAtTheSaveCheck) {
    Configure("海外");
    // One above the left number of the local tables, so a local 1.000 gives a save from 2.000.
    // Deriving it keeps the test valid when the packaged tables move on.
    const int newer = HotFix::LocalVersion().LeftVersionNumber() + 1;
    ASSERT_TRUE(Vrel::DataCoder::SaveValue(LoadingPanel::kSaveTableVersionKey, std::to_string(newer) + ".000"));
    LoadingPanel* p = Open();
    p->StartGame();
    // Far more ticks than this step needs when the check passes, so still being there means the
    // panel has stopped and is not just slow.
    Tick(30);
    EXPECT_EQ(p->login_nowProgress, LoadingPanel::CheckSaveVersion);
    auto* login = Shown<InlandLoginPanel>(UIPanelType::InlandLoginPanel);
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->loadCheckGo->activeSelf()); // quit or update
}

TEST_F(LoadingPanelTest, OpeningTheLogInPanelAgainStillAdvancesOneStepPerStartGame) {
    GameLoginLogic::Server().answer = Answer::Fail;
    LoadingPanel* p = Open();
    Tick(2);
    auto* login = Shown<InlandLoginPanel>(UIPanelType::InlandLoginPanel);
    ASSERT_NE(login, nullptr);
    // Each call announces the open panel again. If its handler were added every time, one
    // StartGame would run it several times and advance several steps.
    for (int i = 0; i < 3; ++i) GameLoginLogic::OnLoginPanelOpen();
    EXPECT_EQ(login->OnStartGameEvent.Count(), 1u);
    login->StartGame();
    // The steps begin a short delay after the log-in, so a tick or two would be too early to look.
    Wait(0.5f);
    EXPECT_GE(p->login_nowProgress, LoadingPanel::CheckSaveVersion);
}
