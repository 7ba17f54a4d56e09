#include "framework/save/ZipUtility.h"

#include <atomic>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/io/FileSystem.h"
#include "engine/io/Zip.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/SimpleZipUtility.h"
#include "tests/framework/save/SaveTestSupport.h"
#include "tests/support/TestEnv.h"

using namespace Vrel;
using engine::FileSystem;
using Vrel::test::LogCatcher;
namespace fs = std::filesystem;

namespace {

void Drain() {
    SimpleZipUtility::WaitForAllTasks();
    arpg::test::RunFrames(1);
}

void Write(const std::string& path, std::string_view text) {
    ASSERT_TRUE(FileSystem::CreateDirectories(fs::path(path).parent_path()));
    ASSERT_TRUE(FileSystem::WriteText(path, text));
}

std::string Read(const std::string& path) {
    auto text = FileSystem::ReadText(path);
    return text ? *text : "<missing>";
}

class RecordingZip : public ZipUtility::ZipCallback {
public:
    bool OnPreZip(const ZipUtility::Entry& entry) override {
        asked.push_back(entry.name);
        return entry.name != "src/skip/";
    }
    void OnPostZip(const ZipUtility::Entry& entry) override { done.push_back(entry.name); }
    void OnFinished(bool result) override { finished.push_back(result); }
    std::vector<std::string> asked, done;
    std::vector<bool> finished;
};

class RecordingUnzip : public ZipUtility::UnzipCallback {
public:
    bool OnPreUnzip(const ZipUtility::Entry& entry) override { return entry.name != "src/a.txt" || takeA; }
    void OnPostUnzip(const ZipUtility::Entry& entry) override { written.push_back(entry.name); }
    void OnFinished(bool result) override { finished.push_back(result); }
    bool takeA = true;
    std::vector<std::string> written;
    std::vector<bool> finished;
};

class ZipUtilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        PerFrameCallbacker::Instance();
        root = arpg::test::MakeTempDir("zip");
        Write(root + "/src/a.txt", "alpha");
        Write(root + "/src/sub/b.txt", "beta");
        Write(root + "/src/skip/c.txt", "gamma");
        Write(root + "/top.txt", "top");
    }
    void TearDown() override { Drain(); }
    std::string root;
};

} // namespace

TEST_F(ZipUtilityTest, ZipWritesFolderEntriesAndAsksTheCallback) {
    RecordingZip zip;
    const std::string out = root + "/out.zip";
    ASSERT_TRUE(ZipUtility::Zip({root + "/src", root + "/top.txt"}, out, "Pass1", &zip));
    EXPECT_EQ(zip.asked,
              (std::vector<std::string>{"src/", "src/a.txt", "src/skip/", "src/sub/", "src/sub/b.txt", "top.txt"}));
    // A folder is reported once everything in it is done.
    EXPECT_EQ(zip.done, (std::vector<std::string>{"src/a.txt", "src/sub/b.txt", "src/sub/", "src/", "top.txt"}));
    EXPECT_EQ(zip.finished, std::vector<bool>{true});

    RecordingUnzip unzip;
    unzip.takeA = false;
    const std::string dest = root + "/dest";
    ASSERT_TRUE(ZipUtility::UnzipFile(out, dest, "Pass1", &unzip));
    EXPECT_EQ(unzip.written, (std::vector<std::string>{"src/sub/b.txt", "top.txt"})); // files only
    EXPECT_EQ(unzip.finished, std::vector<bool>{true});
    EXPECT_EQ(Read(dest + "/src/sub/b.txt"), "beta");
    EXPECT_FALSE(FileSystem::Exists(dest + "/src/a.txt"));
    EXPECT_FALSE(FileSystem::Exists(dest + "/src/skip"));

    // A path that is neither a folder nor a file fails, and the output is left alone.
    std::vector<std::string> ends;
    VrelZipCallback acts;
    acts.onZipSuccessAct = [&] { ends.push_back("success"); };
    acts.onZipFailAct = [&] { ends.push_back("fail"); };
    EXPECT_FALSE(ZipUtility::Zip({root + "/src", root + "/nothing"}, out, "Pass1", &acts));
    EXPECT_TRUE(ZipUtility::Zip({root + "/top.txt"}, root + "/top.zip", "", &acts));
    EXPECT_EQ(ends, (std::vector<std::string>{"fail", "success"}));
    EXPECT_TRUE(ZipUtility::UnzipFile(out, root + "/again", "Pass1"));
}

TEST_F(ZipUtilityTest, CreateZipMemoryNamesEntriesFromTheFolderOnAndUnzipsFromEveryForm) {
    const std::vector<uint8_t> header = {1, 2, 3};
    auto block = ZipUtility::CreateZipMemory({root + "/src/", root + "/top.txt", root + "/absent"}, "Pass2", header);
    ASSERT_TRUE(block);
    ASSERT_EQ(std::vector<uint8_t>(block->begin(), block->begin() + 3), header);
    const auto zip = std::span<const uint8_t>(*block).subspan(3);
    auto infos = engine::Zip::List(zip);
    ASSERT_TRUE(infos);
    std::vector<std::string> names;
    for (const auto& info : *infos) names.push_back(info.name);
    EXPECT_EQ(names, (std::vector<std::string>{"src/a.txt", "src/skip/c.txt", "src/sub/b.txt", "top.txt"}));

    RecordingUnzip fromBytes;
    ASSERT_TRUE(ZipUtility::UnzipFile(zip, root + "/bytes", "Pass2", &fromBytes));
    EXPECT_EQ(fromBytes.finished, std::vector<bool>{true});
    EXPECT_EQ(Read(root + "/bytes/src/skip/c.txt"), "gamma");

    std::istringstream stream(std::string(zip.begin(), zip.end()));
    RecordingUnzip fromStream;
    ASSERT_TRUE(ZipUtility::UnzipFile(stream, root + "/stream", "Pass2", &fromStream));
    EXPECT_EQ(fromStream.finished, std::vector<bool>{true});
    EXPECT_EQ(Read(root + "/stream/top.txt"), "top");

    // A wrong password reports the end once, as a failure.
    RecordingUnzip wrong;
    LogCatcher log;
    EXPECT_FALSE(ZipUtility::UnzipFile(zip, root + "/wrong", "Pass3", &wrong));
    EXPECT_EQ(wrong.finished, std::vector<bool>{false});
    EXPECT_TRUE(log.HasError("[ZipUtility.UnzipFile]: "));

    EXPECT_FALSE(ZipUtility::CreateZipMemory({}, "Pass2"));
    ASSERT_TRUE(ZipUtility::CreateZipFile({root + "/top.txt"}, root + "/top.bin", "", header));
    auto file = FileSystem::ReadBytes(root + "/top.bin");
    ASSERT_TRUE(file);
    EXPECT_EQ(std::vector<uint8_t>(file->begin(), file->begin() + 3), header);
}

TEST_F(ZipUtilityTest, UnzipFileRefusesNamesThatLeaveTheOutputFolder) {
    for (const char* name : {"../evil.txt", "/abs.txt", "a/../../evil.txt"}) {
        auto zip = engine::Zip::Create({{"fine.txt", {'f'}, 0}, {name, {'e'}, 0}});
        ASSERT_TRUE(zip) << name;
        RecordingUnzip unzip;
        const std::string out = root + "/inner/out";
        EXPECT_FALSE(ZipUtility::UnzipFile(std::span<const uint8_t>(*zip), out, "", &unzip)) << name;
        EXPECT_EQ(unzip.finished, std::vector<bool>{false}) << name;
        EXPECT_FALSE(FileSystem::Exists(out + "/fine.txt")) << name;
        EXPECT_FALSE(FileSystem::Exists(root + "/inner/evil.txt")) << name;
        EXPECT_FALSE(FileSystem::Exists(root + "/evil.txt")) << name;
    }
}

TEST_F(ZipUtilityTest, ZipInThreadPostsOneResultOnTheMainThread) {
    std::vector<std::string> calls;
    std::optional<std::vector<uint8_t>> block;
    int results = 0;
    SimpleZipUtility::CreateZipMemoryInThread(
        [&](std::optional<std::vector<uint8_t>> result) {
            ++results;
            block = std::move(result);
        },
        {root + "/src"}, "Pass4", {9, 9}, [&](bool in) { calls.push_back(in ? "in" : "out"); });
    SimpleZipUtility::WaitForAllTasks();
    EXPECT_EQ(results, 0); // results wait for the scheduler's pass
    arpg::test::RunFrames(1);
    EXPECT_EQ(results, 1);
    ASSERT_TRUE(block);
    EXPECT_EQ(calls, (std::vector<std::string>{"in", "out"}));

    bool unzipped = false;
    SimpleZipUtility::UnzipFileInThread(
        std::vector<uint8_t>(block->begin() + 2, block->end()), root + "/threaded", [&](bool ok) { unzipped = ok; },
        "Pass4");
    bool written = false;
    SimpleZipUtility::CreateZipFileInThread([&](bool ok) { written = ok; }, root + "/threaded.zip", {root + "/top.txt"},
                                            "Pass4");
    Drain();
    EXPECT_TRUE(unzipped);
    EXPECT_TRUE(written);
    EXPECT_EQ(Read(root + "/threaded/src/sub/b.txt"), "beta");
    EXPECT_TRUE(ZipUtility::UnzipFile(root + "/threaded.zip", root + "/threaded2", "Pass4"));
}

TEST_F(ZipUtilityTest, UnzipInThreadPostsOneFailureWhenTheJobThrows) {
    auto zip = ZipUtility::CreateZipMemory({root + "/src"});
    ASSERT_TRUE(zip);
    std::vector<bool> results;
    std::vector<std::string> calls;
    LogCatcher log;
    SimpleZipUtility::UnzipFileInThread(
        *zip, root + "/throws", [&](bool ok) { results.push_back(ok); }, "",
        [&](bool in) { calls.push_back(in ? "in" : "out"); },
        [](const ZipUtility::Entry&) -> bool { throw std::runtime_error("refused by test"); });
    SimpleZipUtility::UnzipFileInThread(std::string(), root + "/none", [&](bool ok) { results.push_back(ok); });
    Drain();
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_EQ(calls, (std::vector<std::string>{"in", "out"}));
    EXPECT_TRUE(log.Has(engine::LogLevel::Exception, "refused by test"));
}
