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

// The frame writes no key file: its writes go to the journal and are read from memory; the worker
// writes the key files after, and leaves no temporary name behind.
TEST(SaveFolderWorkerTest, KeyFilesAreWrittenOnTheWorkerAfterTheJournal) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("gold", Bytes({1})));
    DataCoder::Flush();
    const auto before = FileBytes(KeyFile("gold"));
    {
        Gate gate;
        ASSERT_TRUE(DataCoder::SaveToEncodeBytes("gold", Bytes({2})));
        ASSERT_TRUE(DataCoder::SaveToEncodeBytes("gold", Bytes({3})));
        DataCoder::CheckDirtyToSaveKeys(); // handed over behind the gate
        EXPECT_EQ(FileBytes(KeyFile("gold")), before);
        EXPECT_EQ(DataCoder::LoadFromEncodeBytes("gold"), Bytes({3}));
    }
    DataCoder::Flush();
    EXPECT_NE(FileBytes(KeyFile("gold")), before);
    for (const auto& [name, bytes] : FolderSnapshot()) EXPECT_NE(name[0], '.') << name;
    DataCoder::ResetForTests();
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("gold"), Bytes({3}));
}

// A key written again while the worker writes its earlier value: the later value is the key's,
// in memory, after a start that finds it only in the journal, and once settled.
TEST(SaveFolderWorkerTest, AKeyWrittenWhileItsEarlierValueLandsKeepsTheLaterOne) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("hp", Bytes({1})));
    DataCoder::Flush();
    {
        Gate gate;
        ASSERT_TRUE(DataCoder::SaveToEncodeBytes("hp", Bytes({2})));
        DataCoder::CheckDirtyToSaveKeys(); // its landing waits behind the gate
        ASSERT_TRUE(DataCoder::SaveToEncodeBytes("hp", Bytes({3})));
        gate.Open();
        savefolder::WaitIdle(); // {2} is in its file
        EXPECT_EQ(DataCoder::LoadFromEncodeBytes("hp"), Bytes({3}));
    }
    DataCoder::ResetForTests(); // a start: {3} is in the journal alone
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("hp"), Bytes({3}));
    DataCoder::Flush();
    DataCoder::ResetForTests();
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("hp"), Bytes({3}));
}

// A key written or removed while an earlier hand-off of it waits: the landing of the earlier one
// never brings back the older value or the removed key.
TEST(SaveFolderWorkerTest, AnEarlierLandingNeverUndoesALaterWriteOrRemoval) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("hp", Bytes({1})));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("mp", Bytes({1})));
    DataCoder::Flush();
    {
        Gate gate;
        ASSERT_TRUE(DataCoder::SaveToEncodeBytes("hp", Bytes({2})));
        ASSERT_TRUE(DataCoder::SaveToEncodeBytes("mp", Bytes({2})));
        DataCoder::CheckDirtyToSaveKeys(); // behind the gate
        ASSERT_TRUE(DataCoder::SaveToEncodeBytes("hp", Bytes({3})));
        ASSERT_TRUE(DataCoder::RemoveKey("mp"));
        gate.Open();
        savefolder::WaitIdle();
        EXPECT_EQ(DataCoder::LoadFromEncodeBytes("hp"), Bytes({3}));
        EXPECT_FALSE(DataCoder::HasKey("mp"));
    }
    DataCoder::ResetForTests();
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("hp"), Bytes({3}));
    EXPECT_FALSE(DataCoder::HasKey("mp"));
    DataCoder::Flush();
    DataCoder::ResetForTests();
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("hp"), Bytes({3}));
    EXPECT_FALSE(DataCoder::HasKey("mp"));
    EXPECT_FALSE(FileSystem::Exists(KeyFile("mp")));
}

// A landing that fails (the folder gone from under the worker) is tried again by a later pass;
// nothing is lost.
TEST(SaveFolderWorkerTest, AFailedLandingIsTriedAgainWithTheNext) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("hp", Bytes({1})));
    DataCoder::Flush();
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("hp", Bytes({2})));
    const std::string folder = DataCoder::DataCoderDirPath();
    const std::string aside = folder.substr(0, folder.size() - 1) + ".aside";
    test::LogCatcher log;
    {
        Gate gate;
        DataCoder::CheckDirtyToSaveKeys();
        ASSERT_EQ(::rename(folder.c_str(), aside.c_str()), 0);
    }
    savefolder::WaitIdle();
    ASSERT_EQ(::rename(aside.c_str(), folder.c_str()), 0);
    DataCoder::CheckDirtyToSaveKeys(); // learns of the failure
    EXPECT_TRUE(log.HasError("it is tried again"));
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("hp"), Bytes({2}));
    DataCoder::Flush();
    DataCoder::ResetForTests();
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("hp"), Bytes({2}));
}
