/*
 * Checks which pop-ups and tutorial steps are queued on a return to the main scene, and in what
 * order. The fixture replaces the global `sources` hooks, so a test decides what is due and sees
 * each requested pop-up with its arguments. A test sets the number of runs and the hooks, calls
 * ReturnMainSceneCheckEnter, and then closes panels and waits to let the queue move on. Tutorial
 * steps show up in the static GuideManager::lastGuideStep, and isHaveUiFormsAction tells whether
 * the queue is still held.
 */
#include "ui/framework/ReturnMainScenePopups.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "heroes/UnlockHeroPackPanel.h"
#include "meta/daily/GuideManager.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "tests/ui/framework/PanelTestSupport.h"
#include "ui/framework/UIPanelType.h"
#include "ui/mainscene/MainScenePopupSources.h"
#include "ui/mainscene/RedPointsManager.h"

namespace {

using namespace ReturnMainScenePopups;

class ReturnMainScenePopupsTest : public panels::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        go = engine::GameObject::Create("UserDataManager");
        engine::Object::DontDestroyOnLoad(go);
        user = go->AddComponent<UserDataManager>();
        data = go->AddComponent<UIDataManager>();
        go->AddComponent<RedPointsManager>();
        MainScenePopupSources::Wire(); // as the main scene does: the steps go to the tutorial
        GuideManager::tutorialLive = true;
        GuideManager::lastGuideStep = 0;
        // Pop-ups open as plain stacked test panels; each open is recorded with its arguments.
        sources.openPopup = [this](UIPanelType type, const std::vector<int32_t>& args) {
            // Recorded before the open is tried, so the list holds requests, whether or not the
            // panel opened.
            opened.emplace_back(type, args);
            return ui->OpenUIForms(type) != nullptr;
        };
        // The default spec is a stacked pop-up, so a panel of these types holds the queue until
        // the test closes it.
        for (UIPanelType type : {UIPanelType::NewHeroUnlockPanel, UIPanelType::RiskLimitedPanel})
            panels::test::RegisterTestPanel(type, {});
    }
    void TearDown() override {
        // `sources` outlives the fixture and its openPopup captures `this`, so the hooks must be
        // emptied before the fixture goes away. The tutorial fields are static and are put back
        // for the same reason.
        sources = {};
        GuideManager::tutorialLive = false;
        GuideManager::lastGuideStep = 0;
    }
    // The tutorial step started, or none.
    static std::vector<int32_t> Steps() {
        // 0 means that no step was started, and it becomes an empty list so it compares directly
        // with the expected steps.
        return GuideManager::lastGuideStep ? std::vector<int32_t>{GuideManager::lastGuideStep} : std::vector<int32_t>{};
    }
    void Runs(int32_t n) { user->UserPlayEndLessCount.SetValue(n); }

    engine::GameObject* go = nullptr;
    UserDataManager* user = nullptr;
    UIDataManager* data = nullptr;
    std::vector<std::pair<UIPanelType, std::vector<int32_t>>> opened;
};

TEST_F(ReturnMainScenePopupsTest, NothingDueQueuesOnlyTheEntryCheckWhichRunsAtOnceAndFreesTheQueue) {
    Runs(0);
    ui->ReturnMainSceneCheckEnter();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(Steps().empty());
    EXPECT_TRUE(ui->uiFormsActions.empty());
    EXPECT_FALSE(ui->isHaveUiFormsAction) << "a later pop-up must not wait behind the entry check";
    EXPECT_TRUE(data->IsCanAutoOpenGift.Value());
}

TEST_F(ReturnMainScenePopupsTest, TheGuidanceStepFollowsTheRunsPlayed) {
    struct Case {
        int32_t runs;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {2, {kStepOffline}},
        {1, {kStepSignIn}},
        {0, {}}, // the main node's entry check
        {4, {}}, // the building button's unlock animation
        {9, {}},
    };
    for (const auto& c : cases) {
        // The last step persists between rounds; without the reset, a case that expects no step
        // would see the one from the case before.
        GuideManager::lastGuideStep = 0;
        Runs(c.runs);
        ui->ReturnMainSceneCheckEnter();
        EXPECT_EQ(Steps(), c.expected) << "runs " << c.runs;
        // A step leaves the queue free, which also lets the next round start without waiting.
        EXPECT_FALSE(ui->isHaveUiFormsAction);
    }
}

TEST_F(ReturnMainScenePopupsTest, AfterThreeRunsWithTheRatingGivenNothingIsQueued) {
    Runs(3);
    // With three runs played the rating is what could be due; marking it as given leaves nothing
    // to queue.
    user->AlreadyAssess.SetValue(true);
    ui->ReturnMainSceneCheckEnter();
    EXPECT_TRUE(Steps().empty());
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(ui->isHaveUiFormsAction);
}

TEST_F(ReturnMainScenePopupsTest, TwoNewHeroesAreRevealedOneAfterTheOtherThenTheGuidance) {
    Runs(1);
    // Each id gets its own pop-up with that single id as argument, so the two open one at a time.
    sources.newProfessions = [] { return std::vector<int32_t>{201, 301}; };
    ui->ReturnMainSceneCheckEnter();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].second, std::vector<int32_t>{201});
    EXPECT_TRUE(Steps().empty());
    ui->CloseUIForms(UIPanelType::NewHeroUnlockPanel);
    // The next action starts when the close has ended, not at the CloseUIForms call, and 0.5 s is
    // longer than a close takes.
    Wait(0.5f);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].second, std::vector<int32_t>{301});
    EXPECT_TRUE(Steps().empty());
    ui->CloseUIForms(UIPanelType::NewHeroUnlockPanel);
    Wait(0.5f);
    // The guidance for one run played comes after both reveals, although it was already due at the
    // start.
    EXPECT_EQ(Steps(), std::vector<int32_t>{kStepSignIn});
}

TEST_F(ReturnMainScenePopupsTest, AGiftOfferedOnceIsNotOfferedAgain) {
    Runs(0);
    sources.timeLimitOpeningGifts = [](int32_t type, int32_t place) {
        // Answers for a single combination of type and place, so the gifts cannot be offered
        // through another one.
        return type == 1 && place == 2 ? std::vector<int32_t>{7, 8} : std::vector<int32_t>{};
    };
    sources.popUpCloudPackCount = [] { return 2; };
    // Gift 8 counts as offered already, which leaves gift 7 as the one new gift, at position 0.
    data->AutoOpenGiftIDList.SetValue(std::vector<int32_t>{8});
    ui->ReturnMainSceneCheckEnter();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, UIPanelType::RiskLimitedPanel);
    // Two packs take positions 0 and 1, so the argument is 2 + 0 = 2.
    EXPECT_EQ(opened[0].second, std::vector<int32_t>{2}) << "the packs come first, then gift 7 at position 0";
    // An offer switches automatic opening off; the second half shows it on again after a return
    // with nothing new to offer.
    EXPECT_FALSE(data->IsCanAutoOpenGift.Value());
    ui->CloseUIForms(UIPanelType::RiskLimitedPanel);
    Wait(0.5f);

    opened.clear();
    // With both ids listed no gift is left, and the packs by themselves open nothing.
    data->AutoOpenGiftIDList.SetValue(std::vector<int32_t>{7, 8});
    ui->ReturnMainSceneCheckEnter();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(data->IsCanAutoOpenGift.Value());
}

TEST_F(ReturnMainScenePopupsTest, APopUpThatCannotOpenIsLoggedAndTheNextOneRuns) {
    Runs(1);
    sources.openPopup = {}; // through the manager: the hero-unlock pack has no template here
    engine::Resources::UnregisterTemplate(UIPanelTypePath(UIPanelType::UnlockHeroPackPanel));
    // The template registry is shared with other tests. A destructor puts the template back even
    // when the ASSERT below leaves the test early.
    struct Restore {
        ~Restore() { RegisterUnlockHeroPackPanelTemplate(); }
    } restore;
    ASSERT_FALSE(engine::Resources::HasTemplate(UIPanelTypePath(UIPanelType::UnlockHeroPackPanel)));
    // Makes the hero-unlock pack due, ahead of the guidance.
    sources.isGoOpenUnlockRole = true;
    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    ui->ReturnMainSceneCheckEnter();
    engine::Log::RemoveSink(sink);
    EXPECT_FALSE(errors.empty());
    // No frame has run since the call, so the failed open handed over to the guidance within the
    // same call.
    EXPECT_EQ(Steps(), std::vector<int32_t>{kStepSignIn});
    EXPECT_FALSE(ui->isHaveUiFormsAction);
}

} // namespace
