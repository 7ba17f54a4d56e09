/*
 * Checks the desktop social platform and the web view through their public calls. The record tests
 * put the file at RecordsPath into a known state, run a platform over it and step one frame with
 * RunFrames before reading results, since the answers do not arrive inside the call that asked for
 * them. A second platform built over the same file plays the part of a new run of the program. The
 * web view test swaps the URL opener for a lambda that collects addresses, so no browser is
 * needed.
 */
#include "engine/platform/SocialPlatform.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/platform/WebView.h"
#include "tests/support/TestEnv.h"

using engine::DesktopSocialPlatform;
using engine::SocialAchievement;
using engine::SocialScore;

namespace {

struct Results {
    std::vector<bool> reports;
    std::vector<SocialAchievement> achievements;
    std::vector<SocialScore> scores;
};

TEST(SocialPlatform, KeepsAchievementProgressAndBestScoresAcrossRuns) {
    // The records outlive the process, so a file left by an earlier run would upset the exact
    // counts below.
    std::filesystem::remove(DesktopSocialPlatform::RecordsPath());
    // The exact comparison with lastReportedMs holds only if the clock reads the same here and
    // when kill_100 is reported.
    const int64_t reportedAt = engine::Clock::NowMs();
    Results r;
    {
        DesktopSocialPlatform platform;
        EXPECT_TRUE(platform.localUser().authenticated);
        auto report = [&](bool ok) { r.reports.push_back(ok); };
        platform.ReportProgress("kill_100", 40, report);
        platform.ReportProgress("kill_100", 25, report); // never lowers
        platform.ReportProgress("first_run", 150, report);
        platform.ReportScore(500, "endless", report);
        platform.ReportScore(300, "endless", report); // a lower score keeps the best
        EXPECT_TRUE(r.reports.empty()) << "answers come in a later frame";
        arpg::test::RunFrames(1);
        // Reports that change nothing (25 after 40, 300 after 500) are still answered with true.
        EXPECT_EQ(r.reports, std::vector<bool>(5, true));
    }

    // Moves the clock on a minute, so a load that stamped records with the present time would no
    // longer match reportedAt.
    engine::Clock::Advance(60000);
    DesktopSocialPlatform again; // a new run reads the records back
    again.LoadAchievements([&](std::vector<SocialAchievement> list) { r.achievements = std::move(list); });
    again.LoadScores("endless", [&](std::vector<SocialScore> list) { r.scores = std::move(list); });
    arpg::test::RunFrames(1);
    ASSERT_EQ(r.achievements.size(), 2u);
    // first_run was reported after kill_100 yet comes first, so the list does not follow the order
    // of the reports.
    EXPECT_EQ(r.achievements[0].id, "first_run");
    // The reported 150 was capped at 100, which also marks the achievement completed.
    EXPECT_EQ(r.achievements[0].percentCompleted, 100.0);
    EXPECT_TRUE(r.achievements[0].completed);
    EXPECT_EQ(r.achievements[1].id, "kill_100");
    EXPECT_EQ(r.achievements[1].percentCompleted, 40.0);
    EXPECT_FALSE(r.achievements[1].completed);
    EXPECT_EQ(r.achievements[1].lastReportedMs, reportedAt);
    ASSERT_EQ(r.scores.size(), 1u);
    EXPECT_EQ(r.scores[0].value, 500);
    EXPECT_EQ(r.scores[0].rank, 1);
    EXPECT_EQ(r.scores[0].userID, again.localUser().id);
}

TEST(SocialPlatform, DamagedRecordsAreKeptAsideNotOverwritten) {
    std::filesystem::path path = DesktopSocialPlatform::RecordsPath();
    // An ofstream creates no directories; without this the write could fail silently and leave
    // nothing damaged to find.
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the platform is built.
    std::ofstream(path) << "{not json";
    DesktopSocialPlatform platform;
    bool ok = false;
    platform.ReportProgress("a", 10, [&](bool b) { ok = b; });
    arpg::test::RunFrames(1);
    EXPECT_TRUE(ok);
    // The unreadable file survives under its full name plus ".damaged", while the new report still
    // succeeds.
    std::ifstream old(path.string() + ".damaged");
    std::string kept((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "{not json");
}

TEST(SocialPlatform, InstallReplacesTheActivePlatform) {
    auto mine = std::make_shared<DesktopSocialPlatform>();
    // The active platform is shared by the whole process, so the one returned here is kept and put
    // back below.
    auto previous = engine::SocialPlatform::Install(mine);
    EXPECT_EQ(&engine::SocialPlatform::Active(), mine.get());
    engine::SocialPlatform::Install(previous);
    EXPECT_NE(&engine::SocialPlatform::Active(), mine.get());
}

TEST(WebView, OpensItsPageInTheBrowserOnceWhenShown) {
    std::vector<std::string> opened;
    engine::Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    engine::WebView view;
    view.SetMargins(0, 150, 0, 0);
    view.Load("https://rank.example/ranking/index?group=0");
    EXPECT_TRUE(opened.empty()) << "a hidden view opens nothing";
    view.Show();
    view.Show();
    EXPECT_EQ(opened, std::vector<std::string>{"https://rank.example/ranking/index?group=0"});
    // The view is already showing, so a new page opens at once without another Show.
    view.Load("https://rank.example/ranking/index?group=1");
    EXPECT_EQ(opened.size(), 2u);
    view.Close();
    view.Show();
    EXPECT_EQ(opened.size(), 2u) << "a closed view forgot its page";
    EXPECT_EQ(view.margins().top, 150);
    // The opener holds a reference to the local `opened`, so it must not stay installed after this
    // test returns.
    engine::Application::SetUrlOpener(nullptr);
}

} // namespace
