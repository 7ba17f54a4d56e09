// The table hot fix against a resource server on 127.0.0.1: the version list, the downloads, the
// extraction, the merge, and every way a run can fail without touching the tables in use.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/FileSystem.h"
#include "engine/io/Zip.h"
#include "engine/platform/DeviceInfo.h"
#include "framework/save/ArchiveSettings.h"
#include "framework/save/SimpleZipUtility.h"
#include "framework/tables/IniReader.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoAchievement.h"
#include "framework/tables/StaticInfoLeaderboard.h"
#include "framework/text/StaticText.h"
#include "services/GameServicesRegistration.h"
#include "services/sdk/HotFix.h"
#include "services/sdk/HotFixArchive.h"
#include "services/sdk/SDKManager.h"
#include "shop/purchase/PurchaseManager.h"
#include "standin/HttpServer.h"
#include "tests/framework/tables/TableTestSupport.h"
#include "tests/services/ServerServicesTestSupport.h"
#include "tests/services/sdk/HotFixTestSupport.h"
#include "tests/support/LocalHttpServer.h"

namespace Vrel {
namespace {

using Result = HotFix::HotFixResult;
using test::HotFixFolder;

// One archive of `files` for `version`, as the resource server publishes it.
std::string Archive(const HotFixArchive::Files& files, const std::string& version) {
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns a string. A failed pack marks the test as failed and yields an empty body.
    auto bytes = HotFixArchive::Pack(files, version);
    EXPECT_TRUE(bytes) << version;
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// A raw archive, for the ones the packer would never make.
std::string RawArchive(const std::vector<std::pair<std::string, std::string>>& entries,
                       const std::string& password = ArchiveSettings::ArchivePassword()) {
    std::vector<engine::ZipEntry> zip;
    // Names go into the entries exactly as given, which is how "../x" or an absolute path gets
    // into an archive for the refusal cases.
    for (const auto& [name, data] : entries) zip.push_back({name, std::vector<uint8_t>(data.begin(), data.end())});
    auto bytes = engine::Zip::Create(zip, password);
    EXPECT_TRUE(bytes);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Frames until `done` or `frames` passed; an extraction started in a frame has its result ready
// for the next one, as the frames of a played game would wait for it.
bool Frames(const std::function<bool()>& done, int frames) {
    // `done` is asked before each frame and once more after the last, so a condition that already
    // holds costs no frame, and a limit of 5 allows up to six checks. Running out of frames only
    // returns false; the caller decides whether that fails the test.
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        arpg::test::RunFrames(1);
        // Blocking here keeps the frame limits independent of how long an extraction takes on the
        // machine.
        if (SimpleZipUtility::RunningTaskCount() > 0) SimpleZipUtility::WaitForAllTasks();
    }
    return done();
}

// Packaged tables of version 1.5, a resource server on 127.0.0.1 and the run's statuses.
class HotFixRunTest : public test::HotFixFixture {
protected:
    // The order matters: the base clears the patch folder, the packaged version file is written,
    // and only then does StartHotFix choose the local version, so each test begins at 1.5 from the
    // packaged tables.
    void SetUp() override {
        test::HotFixFixture::SetUp();
        root_.Write("table/TableVersion.txt", "[Version]\nVersion=1.5\n");
        // Replies are found by the last segment of the path, so "/res/1.6.azx" looks up "1.6.azx",
        // and a name nobody served gets a 404. The reply is copied out while the lock is held, so
        // a later Serve cannot change it halfway.
        server_.On("GET", "*", [this](const standin::HttpRequestRecord& r) {
            std::lock_guard lock(mutex_);
            const std::string name = r.path.substr(r.path.find_last_of('/') + 1);
            if (auto found = replies_.find(name); found != replies_.end()) return found->second;
            return standin::HttpReply(404, "none");
        });
        test::StartHotFix();
        SDKManager::SDKSettings().HotFixServer = server_.Url("/res/");
    }
    void Serve(const std::string& name, standin::HttpReply reply) {
        std::lock_guard lock(mutex_);
        // Serving a name again replaces its reply for later requests, which lets one test go
        // through several server states.
        replies_[name] = std::move(reply);
    }
    void ServeList(const std::string& text) { Serve("VersionsController.txt", standin::HttpReply(200, text)); }
    void ServeArchive(const std::string& version, const HotFixArchive::Files& files) {
        // The version is used twice, as the published file name and as the version the archive is
        // packed for, so the two always agree here.
        Serve(version + ".azx", standin::HttpReply(200, Archive(files, version)));
    }
    // The archive requests, in order.
    std::vector<std::string> Downloads() const {
        // This lists requests, not finished downloads: a refused or stalled archive counts too,
        // and the list keeps growing over all runs of a test.
        std::vector<std::string> names;
        for (const auto& r : server_.Requests())
            if (r.path.size() > 4 && r.path.compare(r.path.size() - 4, 4, ".azx") == 0)
                names.push_back(r.path.substr(r.path.find_last_of('/') + 1));
        return names;
    }
    std::shared_ptr<HotFix::HotFixStatusHandler> Start(int32_t downloadTimeout = 20) {
        // The callback appends to `statuses_`, which is not cleared here, so a second run in the
        // same test adds to the statuses of the first.
        handler_ = std::make_shared<HotFix::HotFixStatusHandler>(
            [this](HotFix::HotFixStatusHandler& h) { statuses_.push_back(h.nowStatus); }, downloadTimeout);
        HotFix::CheckToStartHotFix(handler_);
        return handler_;
    }
    Result Run(int32_t downloadTimeout = 20) {
        Start(downloadTimeout);
        // A run that has not stopped after 900 frames fails the test but still returns, with
        // whatever status it had reached.
        EXPECT_TRUE(Frames([this] { return handler_->IsStop(); }, 900));
        return handler_->nowStatus;
    }
    // The patch folder in use holds a whole version: its "TableVersion.txt" names `version`.
    void PatchFolderIs(const std::string& version) {
        // Reads the file on disk instead of asking LocalVersion(), so it shows what the folder
        // really holds and not what the running process remembers.
        auto ini = IniReader::ReadFromFile(HotFix::CloudUsePath() + HotFix::kTableVersionFile);
        // ASSERT leaves only this helper; the calling test goes on with its next check.
        ASSERT_TRUE(ini);
        EXPECT_EQ(ini->keyValues["Version"]["Version"].AsString(), version);
    }
    static std::optional<std::string> Patched(const std::string& file) {
        // The smart path falls back to the packaged copy, so this proves a patch only for files
        // that the test did not also package.
        return HotFix::GetTextFromSmartPath("table/" + file);
    }

    services_test::ServicesTestBase base_;
    test::ResourceRoot root_{"hotfix-run"};
    standin::HttpServer server_;
    // Guards `replies_`, which the server's handler reads while the test may be serving something
    // new.
    std::mutex mutex_;
    std::map<std::string, standin::HttpReply> replies_;
    // Kept after the run has ended, so that a test can read the final status and progress.
    std::shared_ptr<HotFix::HotFixStatusHandler> handler_;
    std::vector<Result> statuses_;
};

// One version list and what must come of it. `localAfter` also names the winning archive of a
// passing run, since each archive's table holds "A" plus its version; for a skipped run it stays
// "1.5".
struct ListCase {
    const char* name;
    const char* list;
    Result result;
    std::vector<std::string> downloads;
    const char* localAfter;
    // GoogleTest uses this to print the case by name; without it a failure would show the raw
    // bytes of the struct.
    friend void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HotFixListTest : public HotFixRunTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(HotFixListTest, TheListDecidesWhatIsFetched) {
    const ListCase& c = GetParam();
    ServeList(c.list);
    // Every archive carries the same table with different text, so the text left at the end tells
    // which archive was merged last.
    for (const char* v : {"1.6", "1.7", "1.9"}) ServeArchive(v, {{"table_a.json", std::string("A") + v}});
    services_test::LogCapture log;
    EXPECT_EQ(Run(), c.result);
    EXPECT_EQ(Downloads(), c.downloads);
    EXPECT_EQ(HotFix::LocalVersion().VersionName(), c.localAfter);
    if (c.result == Result::Pass) {
        EXPECT_EQ(Patched("table_a.json"), std::string("A") + c.localAfter); // the last archive wins
        EXPECT_EQ(log.Count("event HotFix {HotFix=Update success from 1.5 to " + std::string(c.localAfter) + "}"), 1);
    } else {
        EXPECT_EQ(log.Count(std::string("event HotFix {HotFix=Skip by ") + HotFix::ResultName(c.result) +
                            " | Local 1.5 | Persistent False}"),
                  1);
        // A skipped run must not leave a version file behind, because the next start would weigh
        // that folder against the packaged version.
        EXPECT_FALSE(engine::FileSystem::Exists(HotFix::CloudUsePath() + HotFix::kTableVersionFile));
    }
}

// With 1.5 installed, the first list drops 1.3 as older, 1.5 as equal and 2.1 as another main
// version, which leaves 1.7 alone. In the last list no line counts: a path, a three-part version,
// a name with a query, and main version 11, which must not pass for 1. That ends like an empty
// list, not like an older one.
INSTANTIATE_TEST_SUITE_P(
    Cases, HotFixListTest,
    ::testing::Values(
        ListCase{"OnlyNewerOfItsMainVersion", "1:1.3\n1:1.5\r\n1:1.7\n2:2.1\n", Result::Pass, {"1.7.azx"}, "1.7"},
        ListCase{"UnorderedIsSorted", "1:1.9\n\n1:1.6\n", Result::Pass, {"1.6.azx", "1.9.azx"}, "1.9"},
        ListCase{"Equal", "1:1.5\n", Result::Skip_CloudVersionEqualLocal, {}, "1.5"},
        ListCase{"Older", "1:1.2\r\n1:1.4\r\n", Result::Skip_CloudVersionLessThanLocal, {}, "1.5"},
        ListCase{"Empty", "", Result::Skip_CannotGetCloudVersion, {}, "1.5"},
        ListCase{"NoPlainVersionName",
                 "1:../x\n1:1.6.1\n1:1.6?a=b\n11:1.6\n",
                 Result::Skip_CannotGetCloudVersion,
                 {},
                 "1.5"}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST_F(HotFixRunTest, TwoArchivesMergeInOrderAndTheNextStartReadsThem) {
    // The list skips 1.7, so versions need not follow one another; both entries above 1.5 are
    // fetched.
    ServeList("1:1.6\n1:1.8\n");
    ServeArchive("1.6", {{"table_a.json", "A6"}, {"table_b.json", "B6\r\nline"}});
    ServeArchive("1.8", {{"table_a.json", "A8"}});
    EXPECT_EQ(Run(), Result::Pass);
    EXPECT_EQ(handler_->nowProgress.totalFileCount, 2);
    EXPECT_EQ(handler_->nowProgress.downloadedFileCount, 2);
    EXPECT_FLOAT_EQ(handler_->nowProgress.progress, 1.0f);
    EXPECT_EQ(Patched("table_a.json"), "A8");
    // The archive stored CR LF; reading a patched file turns it into LF.
    EXPECT_EQ(Patched("table_b.json"), "B6\nline");
    // "table_a.json" came in both archives but appears once, and the version file counts as
    // updated as well.
    EXPECT_EQ(HotFix::LastUpdatedFiles(), (std::set<std::string>{"TableVersion.txt", "table_a.json", "table_b.json"}));
    // A finished run clears up its working folders, both the extracted archive and the backup of
    // the old tables.
    EXPECT_FALSE(engine::FileSystem::Exists(HotFix::GetCloudUnzipPath(0)));
    EXPECT_FALSE(engine::FileSystem::Exists(HotFixFolder() + "table_back"));
    // Statuses: the check, the go-ahead, progress, then one final status.
    ASSERT_GE(statuses_.size(), 4u);
    // These indexes rely on the ASSERT above, which stops the test before a short list could be
    // read out of range.
    EXPECT_EQ(statuses_[0], Result::CheckUpdate);
    EXPECT_EQ(statuses_[1], Result::StartUpdate);
    EXPECT_EQ(statuses_.back(), Result::Pass);

    test::StartHotFix(); // the next start
    EXPECT_EQ(HotFix::LocalVersion().VersionName(), "1.8");
    // The patch folder now says 1.8 against the packaged 1.5, so the new start must take its
    // tables from there.
    EXPECT_TRUE(HotFix::LocalVersion().IsLocalVersionFromPersistentDataPath);
    EXPECT_EQ(Patched("table_b.json"), "B6\nline");
}

TEST_F(HotFixRunTest, ElevenArchivesNameTheirFilesFromInsideEachArchive) {
    std::string list;
    // Versions 1.6 to 1.16 make eleven archives, extracted into folders 0 to 10. The last index
    // has two digits: "unzip10/" is one character longer than "unzip0/", so cutting a fixed length
    // off the path would spoil the last file's name.
    for (int patch = 6; patch <= 16; ++patch) {
        const std::string v = "1." + std::to_string(patch);
        list += "1:" + v + "\n";
        ServeArchive(v, {{"table_" + std::to_string(patch) + ".json", v}});
    }
    ServeList(list);
    EXPECT_EQ(Run(), Result::Pass);
    // Eleven tables, one from each archive, plus "TableVersion.txt".
    EXPECT_EQ(HotFix::LastUpdatedFiles().size(), 12u);
    EXPECT_EQ(HotFix::LastUpdatedFiles().count("table_16.json"), 1u); // from the folder "unzip10/"
    EXPECT_EQ(Patched("table_16.json"), "1.16");
}

TEST_F(HotFixRunTest, ReplacedTablesReloadTheirOwners) {
    root_.Write("text/atx_files", "text/text_hf\n");
    root_.Write("text/text_hf.json", R"({"hf_key": {"Default": "old"}})");
    root_.Write("table/table_leaderboards.json", R"({"old_board": {"id": "old_board", "type": "1"}})");
    engine::Application::SetSystemLanguage("English");
    // The old text is loaded and checked first; otherwise finding "new" later would not prove that
    // the run reloaded anything.
    StaticText::ReloadTextByLanguage("Default");
    ASSERT_EQ(StaticText::GetText("hf_key"), "old");
    RegisterGameServices(); // the game's own reload of the products
    ServeList("1:1.6\n");
    // The archive is flat: the text file lies beside the tables, although its packaged copy is
    // under "text/".
    ServeArchive(
        "1.6",
        {{"text_hf.json", R"({"hf_key": {"Default": "new"}})"},
         {"table_leaderboards.json", R"({"new_board": {"id": "new_board", "type": "2"}})"},
         {"table_achievements.json", R"({"new_goal": {"id": "new_goal", "type": "1", "needValue": "1"}})"},
         {"table_purchase.json",
          R"({"New_pack": {"id": "New_pack", "status": "1", "itemID": "vrel.new", "grade": "1", "number": "1"}})"}});
    EXPECT_EQ(Run(), Result::Pass);
    EXPECT_EQ(StaticText::GetText("hf_key"), "new");
    EXPECT_NE(StaticGroup<StaticInfoLeaderboard>::GetStaticInfoById("new_board"), nullptr);
    // The old row is gone, so the new table replaces the group's content instead of being added to
    // it.
    EXPECT_EQ(StaticGroup<StaticInfoLeaderboard>::GetStaticInfoById("old_board"), nullptr);
    EXPECT_NE(StaticGroup<StaticInfoAchievement>::GetStaticInfoById("new_goal"), nullptr);
    EXPECT_NE(PurchaseManager::GetPurchaseInfo("New_pack"), nullptr);
}

TEST_F(HotFixRunTest, TheRunWaitsForItsGoAheadAndReportsOnlyUntilItStops) {
    ServeList("1:1.6\n");
    ServeArchive("1.6", {{"table_a.json", "A6"}});
    // The flag is set before any frame has run, so it is in place by the time the run reaches
    // StartUpdate.
    Start()->isWaitWhenStatusIsStartUpdate = true;
    ASSERT_TRUE(Frames([this] { return handler_->nowStatus == Result::StartUpdate; }, 300));
    // Ten frames give a run that ignored the flag time to send its request, which the next check
    // would then see.
    arpg::test::RunFrames(10);
    EXPECT_TRUE(Downloads().empty());
    handler_->isWaitWhenStatusIsStartUpdate = false;
    ASSERT_TRUE(Frames([this] { return handler_->IsStop(); }, 900));
    EXPECT_EQ(handler_->nowStatus, Result::Pass);

    const size_t raised = statuses_.size();
    handler_->StatusUpdate(false);
    handler_->ChangeStatus(Result::Skip_DownloadError);
    EXPECT_EQ(statuses_.size(), raised); // silent after the end
    // With true the status is raised even after the end, exactly once; the two calls before it had
    // to stay silent.
    handler_->StatusUpdate(true);
    EXPECT_EQ(statuses_.size(), raised + 1);
}

TEST_F(HotFixRunTest, ACancelEndsTheRunWhileListingOrDownloading) {
    auto never = server_.NewGate();
    standin::HttpReply listing(200, "1:1.6\n");
    listing.gate = never; // answers nothing until the test ends
    Serve("VersionsController.txt", listing);
    Start();
    // The list request is held at the gate, so the status can only be CheckUpdate when the cancel
    // comes.
    arpg::test::RunFrames(5);
    EXPECT_EQ(handler_->nowStatus, Result::CheckUpdate);
    HotFix::CancelHotFix();
    // The limit is just 5 frames: the cancel has to end the run by itself, as the held reply will
    // not arrive.
    ASSERT_TRUE(Frames([this] { return handler_->IsStop(); }, 5));
    EXPECT_EQ(handler_->nowStatus, Result::Skip_UserCanceled);

    // Replaces the held list, so the second run gets past the listing; it also shows that a
    // cancelled run does not block the next one.
    ServeList("1:1.6\n");
    standin::HttpReply archive(200, Archive({{"table_a.json", std::string(4096, 'x')}}, "1.6"));
    // The reply stops after its first 10 bytes and waits at the gate, which leaves the download
    // half done when the cancel comes.
    archive.pauseAfter = 10;
    archive.gate = never;
    Serve("1.6.azx", archive);
    Start();
    // Waits until the server has recorded the request, so the cancel falls into the download and
    // not into the listing.
    ASSERT_TRUE(Frames([this] { return Downloads().size() == 1; }, 300));
    arpg::test::RunFrames(5);
    HotFix::CancelHotFix();
    ASSERT_TRUE(Frames([this] { return handler_->IsStop(); }, 5));
    EXPECT_EQ(handler_->nowStatus, Result::Skip_UserCanceled);
    EXPECT_EQ(HotFix::LocalVersion().VersionName(), "1.5");
}

TEST_F(HotFixRunTest, NoServerOrNoNetworkEndsTheRunAtOnce) {
    arpg::test::ClosedPort closed;
    SDKManager::SDKSettings().HotFixServer = closed.Url("/res/");
    services_test::LogCapture log;
    EXPECT_EQ(Run(), Result::Skip_CannotGetCloudVersion);
    // Counted before the next run, which ends with the same status and would raise the number to
    // 2.
    EXPECT_EQ(log.Count("Skip by Skip_CannotGetCloudVersion | Local 1.5 | Persistent False"), 1);

    Serve("VersionsController.txt", standin::HttpReply(500, "broken"));
    SDKManager::SDKSettings().HotFixServer = server_.Url("/res/");
    EXPECT_EQ(Run(), Result::Skip_CannotGetCloudVersion);

    // The server address is valid again here, so the different result comes from the reachability
    // check alone.
    engine::DeviceInfo::SetReachability(engine::NetworkReachability::NotReachable);
    EXPECT_EQ(Run(), Result::Skip_NetworkTrouble);
    EXPECT_EQ(log.Count("Skip by Skip_NetworkTrouble"), 1);
}

TEST_F(HotFixRunTest, ABrokenOrStalledDownloadEndsTheRunAndASlowOneGoesOn) {
    ServeList("1:1.6\n");
    Serve("1.6.azx", standin::HttpReply(500, "broken"));
    services_test::LogCapture log;
    EXPECT_EQ(Run(), Result::Skip_DownloadError);
    EXPECT_EQ(log.Count("Skip by Skip_DownloadError | Local 1.5"), 1);

    const std::string bytes = Archive({{"table_a.json", std::string(4096, 'x')}}, "1.6");
    standin::HttpReply stalled(200, bytes);
    stalled.pauseAfter = 10;
    stalled.gate = server_.NewGate();
    Serve("1.6.azx", stalled);
    // The time-out is 1 second, and the gate stays shut, so only the time-out can end this run.
    Start(1);
    // A second of game time without a byte ends it, however long the server holds on.
    ASSERT_TRUE(Frames([this] { return handler_->IsStop(); }, 200));
    EXPECT_EQ(handler_->nowStatus, Result::Skip_DownloadError);
    EXPECT_TRUE(log.Has("no byte arrived for 1 s"));

    // Quiet for less than the time-out, then the rest: the download goes on.
    standin::HttpReply slow(200, bytes);
    slow.pauseAfter = 10;
    slow.gate = server_.NewGate();
    Serve("1.6.azx", slow);
    Start(2);
    // The failed, the stalled and this archive request make three, so a count of 3 means that this
    // run's download has begun.
    ASSERT_TRUE(Frames([this] { return Downloads().size() == 3; }, 300));
    arpg::test::RunFrames(30);
    // The served copy shares its gate with the local `slow`, so opening it here releases the reply
    // that is already being sent.
    slow.gate->Open();
    ASSERT_TRUE(Frames([this] { return handler_->IsStop(); }, 900));
    EXPECT_EQ(handler_->nowStatus, Result::Pass);
}

// The body is sent exactly as it stands, so a case may hold something that is no archive at all.
struct BadArchive {
    const char* name;
    std::string bytes;
    friend void PrintTo(const BadArchive& c, std::ostream* os) { *os << c.name; }
};

class HotFixBadArchiveTest : public HotFixRunTest, public ::testing::WithParamInterface<BadArchive> {};

TEST_P(HotFixBadArchiveTest, IsRefusedAndWritesNothingOutsideItsFolder) {
    // Written after SetUp has chosen the packaged 1.5, so this folder is not in use during the
    // run; it is there to show whether a refused archive touches existing files.
    test::WritePatchVersion("1.5");
    test::WritePatched("table/table_a.json", "A5");
    ServeList("1:1.6\n");
    Serve("1.6.azx", standin::HttpReply(200, GetParam().bytes));
    services_test::LogCapture log;
    EXPECT_EQ(Run(), Result::Skip_UnzipFailed);
    EXPECT_EQ(log.Count("Skip by Skip_UnzipFailed | Local 1.5"), 1);
    // This is where "../x" would land if it were resolved from the extraction folder below "HF/".
    EXPECT_FALSE(engine::FileSystem::Exists(HotFixFolder() + "x"));
    EXPECT_FALSE(engine::FileSystem::Exists("/tmp/hotfix-absolute-entry"));
    // Compares the stored bytes instead of calling Patched, which would not read a patch folder
    // that is not in use.
    EXPECT_EQ(test::EncodePatched("A5"), engine::FileSystem::ReadBytes(HotFix::CloudUsePath() + "table_a.json"));
    std::error_code ec;
    // The error code keeps a missing folder from throwing; the loop then simply has nothing to
    // visit.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(HotFixFolder(), ec)) {
        const std::string path = entry.path().generic_string();
        // Remains of the extraction in "unzip0" are allowed; anything else in the root must have a
        // path beginning with "table".
        EXPECT_TRUE(path.find("/HF/table") != std::string::npos || path.find("/HF/unzip0") != std::string::npos)
            << path;
    }
}

// The two size cases fail for different reasons. The first has one entry a single byte over the
// entry cap. In the second no entry exceeds that cap, but four full entries and one byte add up to
// 4 × cap + 1. The "../x" case puts a good entry first, so one bad name must refuse the whole
// archive.
INSTANTIATE_TEST_SUITE_P(
    Cases, HotFixBadArchiveTest,
    ::testing::Values(
        BadArchive{"LeavesItsFolder", RawArchive({{"ok.json", "1"}, {"../x", "2"}})},
        BadArchive{"AbsoluteName", RawArchive({{"/tmp/hotfix-absolute-entry", "1"}})},
        BadArchive{"WrongPassword", RawArchive({{"table_a.json", "A6"}}, "not the password")},
        BadArchive{"OverTheEntryCap", RawArchive({{"big.json", std::string(HotFix::kMaxArchiveEntryBytes + 1, ' ')}})},
        BadArchive{"OverTheTotalCap", RawArchive({{"1.json", std::string(HotFix::kMaxArchiveEntryBytes, ' ')},
                                                  {"2.json", std::string(HotFix::kMaxArchiveEntryBytes, ' ')},
                                                  {"3.json", std::string(HotFix::kMaxArchiveEntryBytes, ' ')},
                                                  {"4.json", std::string(HotFix::kMaxArchiveEntryBytes, ' ')},
                                                  {"5.json", "1"}})},
        BadArchive{"NotAnArchive", "plain text"}),
    [](const ::testing::TestParamInfo<BadArchive>& info) { return std::string(info.param.name); });

TEST_F(HotFixRunTest, AFailedCopyLeavesThePatchFolderAsItWas) {
    test::WritePatchVersion("1.6");
    test::WritePatched("table/table_a.json", "A6");
    // A plain file named "sub" stands where the merge needs a folder for "sub/table_b.json", so
    // the extraction works and only the copy fails.
    test::WritePatched("table/sub", "a file where the archive has a folder");
    ServeList("1:1.7\n");
    ServeArchive("1.7", {{"table_a.json", "A7"}, {"sub/table_b.json", "B7"}});
    // Started again after the files are written, so that 1.6 from the patch folder becomes the
    // local version in place of the packaged 1.5.
    test::StartHotFix();
    SDKManager::SDKSettings().HotFixServer = server_.Url("/res/");
    services_test::LogCapture log;
    EXPECT_EQ(Run(), Result::Skip_CopyUnzipedFilesFailed);
    EXPECT_EQ(log.Count("Skip by Skip_CopyUnzipedFilesFailed | Local 1.6 | Persistent True"), 1);
    // The old state is checked on disk, through the reader and in memory, since a half-undone
    // merge could leave these three disagreeing.
    PatchFolderIs("1.6");
    EXPECT_EQ(Patched("table_a.json"), "A6");
    EXPECT_EQ(HotFix::LocalVersion().VersionName(), "1.6");
    EXPECT_FALSE(engine::FileSystem::Exists(HotFixFolder() + "table_back"));
}

// A process killed after each step of the merge: the next start reads one whole version.
TEST_F(HotFixRunTest, AMergeKilledAfterAnyStepLeavesOneWholeVersion) {
    for (int32_t steps = 0; steps <= 5; ++steps) {
        SCOPED_TRACE("stopped after " + std::to_string(steps) + " steps");
        // Each round starts from a fresh 1.6 folder, so nothing left by the previous stop can
        // affect the next one.
        engine::FileSystem::DeleteTree(HotFixFolder());
        test::WritePatchVersion("1.6");
        test::WritePatched("table/table_a.json", "A6");
        test::StartHotFix();
        SDKManager::SDKSettings().HotFixServer = server_.Url("/res/");
        ServeList("1:1.7\n");
        ServeArchive("1.7", {{"table_a.json", "A7"}, {"table_b.json", "B7"}});
        HotFix::StopMergeAfterStepForTests(steps);
        Start();
        // The result is ignored on purpose: a run stopped in the middle of the merge may never
        // report an end, and the frame limit then ends the wait.
        Frames([this] { return handler_->IsStop(); }, 300);
        // Lifts the stop before the new start, so that start and the next round's set-up run
        // without it.
        HotFix::StopMergeAfterStepForTests(-1);

        test::StartHotFix(); // the next start
        const std::string version = HotFix::LocalVersion().VersionName();
        EXPECT_TRUE(HotFix::LocalVersion().IsLocalVersionFromPersistentDataPath);
        // Either version is accepted, depending on how far the merge got, but the files must match
        // it. "table_b.json" exists only in 1.7, so finding it under 1.6 would mean a mixture of
        // the two.
        if (version == "1.6") {
            EXPECT_EQ(Patched("table_a.json"), "A6");
            EXPECT_FALSE(engine::FileSystem::Exists(HotFix::CloudUsePath() + "table_b.json"));
        } else {
            EXPECT_EQ(version, "1.7");
            EXPECT_EQ(Patched("table_a.json"), "A7");
            EXPECT_EQ(Patched("table_b.json"), "B7");
        }
        // The next start must also have cleared away the folder of replaced tables, wherever the
        // merge was stopped.
        EXPECT_FALSE(engine::FileSystem::Exists(HotFixFolder() + "table_old"));
    }
}

} // namespace
} // namespace Vrel
