// The save folder's background worker, and the store's writes while a sync is under way on it. A
// gate job holds the worker so that each state between a pass and its sync is met on purpose.
#include "framework/save/SaveFolderFiles.h"

#include <atomic>
#include <future>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/io/FileSystem.h"
#include "framework/save/DataCoder.h"
#include "tests/framework/save/SaveTestSupport.h"

using namespace Vrel;
using engine::FileSystem;
using Vrel::test::Bytes;
using Vrel::test::FolderFile;
using Vrel::test::FolderSnapshot;
using Vrel::test::KeyFile;

namespace {

// Holds the worker until opened (or destroyed).
class Gate {
public:
    Gate() {
        savefolder::Post([opened = opened_.get_future().share()] { opened.wait(); });
    }
    ~Gate() { Open(); }
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;
    void Open() {
        if (!open_) opened_.set_value();
        open_ = true;
    }

private:
    std::promise<void> opened_;
    bool open_ = false;
};

std::string Kept(const std::string& key) { return FolderFile(savefolder::PreviousFileName(DataCoder::EncodeKey(key))); }

std::vector<uint8_t> FileBytes(const std::string& path) { return FileSystem::ReadBytes(path).value_or(Bytes({})); }

} // namespace

TEST(SaveFolderWorkerTest, JobsRunInOrderAndAThrowingJobStopsNothing) {
    std::vector<int> order;
    uint64_t last = 0;
    {
        Gate gate;
        for (int i = 0; i < 5; ++i) {
            if (i == 2) savefolder::Post([] { throw std::runtime_error("a failing job"); });
            last = savefolder::Post([&order, i] { order.push_back(i); });
        }
        EXPECT_FALSE(savefolder::HasRun(last));
    }
    savefolder::WaitIdle();
    EXPECT_TRUE(savefolder::HasRun(last));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(SaveFolderWorkerTest, AForkedChildRunsJobsOnAWorkerOfItsOwn) {
    std::atomic<int> ranInParent{0};
    for (int i = 0; i < 3; ++i) savefolder::Post([&ranInParent] { ++ranInParent; });
    // The fork waits for the parent's jobs; none of them runs again in the child, whose own run
    // where it posts them.
    const pid_t pid = ::fork();
    if (pid == 0) {
        int ranInChild = 0;
        const uint64_t ticket = savefolder::Post([&ranInChild] { ++ranInChild; });
        savefolder::WaitIdle();
        ::_exit(savefolder::HasRun(ticket) && ranInChild == 1 && ranInParent == 3 ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ranInParent, 3);
    savefolder::Post([&ranInParent] { ++ranInParent; });
    savefolder::WaitIdle();
    EXPECT_EQ(ranInParent, 4);
}

// Deleting what a write replaced is the worker's: a kill before it leaves only a temporary file.
TEST(SaveFolderWorkerTest, ReplacedContentIsDeletedOnTheWorker) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("gold", Bytes({1})));
    DataCoder::Flush();
    {
        Gate gate;
        ASSERT_TRUE(DataCoder::SaveToEncodeBytes("gold", Bytes({2})));
        ASSERT_TRUE(DataCoder::SaveToEncodeBytes("gold", Bytes({3})));
        const auto files = FileSystem::List(DataCoder::DataCoderDirPath(), engine::ListFilter::Files);
        ASSERT_TRUE(files);
        size_t temps = 0;
        for (const auto& path : *files) temps += savefolder::IsTempFileName(path.filename().string()) ? 1 : 0;
        EXPECT_EQ(temps, 2u);
    }
    DataCoder::Flush();
    for (const auto& [name, bytes] : FolderSnapshot()) EXPECT_NE(name[0], '.') << name;
    DataCoder::ResetForTests();
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("gold"), Bytes({3}));
}

// A key written again while its sync is under way: its file then is not known to be durable, so
// the version kept from before that sync stays until the later sync is done.
TEST(SaveFolderWorkerTest, AKeyWrittenDuringItsSyncKeepsTheVersionSyncedBefore) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("hp", Bytes({1})));
    DataCoder::Flush();
    const auto synced = FileBytes(KeyFile("hp"));
    {
        Gate gate;
        ASSERT_TRUE(DataCoder::SaveToEncodeBytes("hp", Bytes({2})));
        EXPECT_EQ(FileBytes(Kept("hp")), synced);
        DataCoder::CheckDirtyToSaveKeys(); // its sync waits behind the gate
        ASSERT_TRUE(DataCoder::SaveToEncodeBytes("hp", Bytes({3})));
        EXPECT_EQ(FileBytes(Kept("hp")), synced);
        gate.Open();
        savefolder::WaitIdle();
        DataCoder::CheckDirtyToSaveKeys(); // the first sync is done; the version of {3} is not
        savefolder::WaitIdle();
        EXPECT_EQ(FileBytes(Kept("hp")), synced);
    }
    DataCoder::Flush();
    EXPECT_FALSE(FileSystem::Exists(Kept("hp")));
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("hp"), Bytes({3}));
}

// A write that meets a queued drop of its key's kept version takes the drop back and keeps the
// version synced last; a removal takes it back and deletes the kept version at once.
TEST(SaveFolderWorkerTest, AQueuedDropNeverDeletesAKeptVersionMadeAfterIt) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("hp", Bytes({1})));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("mp", Bytes({1})));
    DataCoder::Flush();
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("hp", Bytes({2})));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("mp", Bytes({2})));
    DataCoder::CheckDirtyToSaveKeys();
    savefolder::WaitIdle(); // {2} is durable
    const auto synced = FileBytes(KeyFile("hp"));
    {
        Gate gate;
        DataCoder::CheckDirtyToSaveKeys(); // queues the drops behind the gate
        ASSERT_TRUE(DataCoder::SaveToEncodeBytes("hp", Bytes({3})));
        EXPECT_EQ(FileBytes(Kept("hp")), synced);
        ASSERT_TRUE(DataCoder::RemoveKey("mp"));
        EXPECT_FALSE(FileSystem::Exists(Kept("mp")));
        gate.Open();
        savefolder::WaitIdle();
        EXPECT_EQ(FileBytes(Kept("hp")), synced);
    }
    DataCoder::Flush();
    EXPECT_FALSE(FileSystem::Exists(Kept("hp")));
    DataCoder::ResetForTests();
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("hp"), Bytes({3}));
    EXPECT_FALSE(DataCoder::HasKey("mp"));
}

// A failed sync gives its writes back: they are synced with the next one, the kept versions stay
// until then.
TEST(SaveFolderWorkerTest, AFailedSyncIsTriedAgainWithTheNext) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("hp", Bytes({1})));
    DataCoder::Flush();
    const auto synced = FileBytes(KeyFile("hp"));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("hp", Bytes({2})));
    // A folder that cannot be opened for its sync.
    const std::string folder = DataCoder::DataCoderDirPath();
    const std::string aside = folder.substr(0, folder.size() - 1) + ".aside";
    {
        Gate gate;
        DataCoder::CheckDirtyToSaveKeys();
        ASSERT_EQ(::rename(folder.c_str(), aside.c_str()), 0);
    }
    savefolder::WaitIdle();
    ASSERT_EQ(::rename(aside.c_str(), folder.c_str()), 0);
    test::LogCatcher log;
    DataCoder::CheckDirtyToSaveKeys();
    EXPECT_TRUE(log.HasError("not yet durable"));
    EXPECT_EQ(FileBytes(Kept("hp")), synced);
    DataCoder::Flush();
    EXPECT_FALSE(FileSystem::Exists(Kept("hp")));
}
