// Grouped writes: several keys land together or not at all, and a group cut short is finished by
// the next start. Failures are made with the file layer's failure hook.
#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "engine/io/FileSystem.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/DataCoder.h"
#include "framework/save/SaveFolderFiles.h"
#include "tests/framework/save/SaveTestSupport.h"
#include "tests/support/TestEnv.h"

using namespace Vrel;
using namespace Vrel::test;

namespace {

// Fails every write whose destination path ends with one of the given file names.
class FailWrites {
public:
    explicit FailWrites(std::vector<std::string> names, int error = ENOSPC) {
        savefolder::SetWriteFailureForTests([names = std::move(names), error](const std::string& path) {
            for (const auto& name : names)
                if (path.ends_with("/" + name)) return error;
            return 0;
        });
    }
    ~FailWrites() { savefolder::SetWriteFailureForTests({}); }
    FailWrites(const FailWrites&) = delete;
    FailWrites& operator=(const FailWrites&) = delete;
};

std::string Held(const std::string& key) { return StoredText(key); }

const std::vector<std::string> kJournals = {".journal0", ".journal1"};

bool HoldsJournal() {
    for (const auto& [name, bytes] : FolderSnapshot())
        if (DataCoder::IsJournalFileName(name) && !bytes.empty()) return true;
    return false;
}

size_t CountLines(const LogCatcher& log, const std::string& part) {
    size_t n = 0;
    for (const auto& e : log.entries) n += e.message.find(part) != std::string::npos ? 1 : 0;
    return n;
}

} // namespace

TEST(GroupWriteTest, WritesOfAGroupAreSeenAtOnceAndLandTogetherWhenTheOutermostCloses) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("Coins", Bytes({'5'})));
    RestartStore();
    {
        DataCoder::Group outer;
        EXPECT_TRUE(DataCoder::SaveToEncodeBytes("Coins", Bytes({'3'})));
        {
            DataCoder::Group inner; // joins the outer one
            EXPECT_TRUE(DataCoder::SaveToEncodeBytes("Gems", Bytes({'9'})));
            EXPECT_TRUE(DataCoder::RemoveKey("Coins"));
            EXPECT_TRUE(DataCoder::SaveToEncodeBytes("Coins", Bytes({'4'})));
        }
        EXPECT_TRUE(DataCoder::InGroup());
        EXPECT_EQ(Held("Coins"), "4");
        EXPECT_EQ(Held("Gems"), "9");
        EXPECT_FALSE(engine::FileSystem::Exists(KeyFile("Gems"))) << "nothing lands before the group closes";
    }
    EXPECT_FALSE(DataCoder::InGroup());
    EXPECT_TRUE(HoldsJournal()) << "the group is journaled when it closes";
    DataCoder::Flush();
    EXPECT_FALSE(HoldsJournal()) << "the journal goes once all is written";
    RestartStore();
    EXPECT_EQ(Held("Coins"), "4");
    EXPECT_EQ(Held("Gems"), "9");
}

TEST(GroupWriteTest, AGroupWhoseFileCannotBeWrittenChangesNothing) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("Coins", Bytes({'5'})));
    DataCoder::CheckDirtyToSaveKeys();
    LogCatcher log;
    {
        FailWrites full(kJournals);
        DataCoder::BeginGroup();
        DataCoder::SaveToEncodeBytes("Coins", Bytes({'1'}));
        DataCoder::SaveToEncodeBytes("Bundle", Bytes({'0'}));
        EXPECT_FALSE(DataCoder::EndGroup());
    }
    EXPECT_TRUE(log.HasError("cannot save a group of 2 keys ('Bundle', 'Coins'); none was changed"));
    EXPECT_EQ(Held("Coins"), "5");
    EXPECT_FALSE(DataCoder::HasKey("Bundle"));
    RestartStore();
    EXPECT_EQ(Held("Coins"), "5");
    EXPECT_FALSE(DataCoder::HasKey("Bundle"));
}

// A key file that fails after the group is journaled leaves the group to the next pass or start;
// a later change of one of its keys is journaled after it, so the finish does not undo that change.
TEST(GroupWriteTest, AGroupCutShortIsFinishedWholeAndLaterChangesOfItsKeysSurvive) {
    PerFrameCallbacker::Instance();
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("Spend", Bytes({'a'})));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("Grant", Bytes({'a'})));
    Settle();
    {
        FailWrites full({DataCoder::EncodeKey("Grant")});
        DataCoder::BeginGroup();
        DataCoder::SaveToEncodeBytes("Spend", Bytes({'b'}));
        DataCoder::SaveToEncodeBytes("Grant", Bytes({'b', 'b'}));
        DataCoder::SaveToEncodeBytes("New", Bytes({'b'}));
        EXPECT_TRUE(DataCoder::EndGroup()) << "the journal holds it: it has landed";
        EXPECT_TRUE(HoldsJournal());
        EXPECT_EQ(Held("Grant"), "bb");
        EXPECT_TRUE(DataCoder::SaveToEncodeBytes("Spend", Bytes({'c'})));
        arpg::test::RunFrames(2); // still failing: the group stays
    }
    EXPECT_EQ(engine::FileSystem::ReadBytes(KeyFile("Grant"))->size(), 4u + 1u + savefolder::kTrailerSize)
        << "the old value is still on disk";
    // The process ends before any pass could finish it.
    DataCoder::ResetForTests();
    EXPECT_EQ(Held("Spend"), "c");
    EXPECT_EQ(Held("Grant"), "bb");
    EXPECT_EQ(Held("New"), "b");
    EXPECT_FALSE(HoldsJournal());
    RestartStore();
    EXPECT_EQ(Held("Grant"), "bb");
    EXPECT_TRUE(DataCoder::HasKey("New"));

    // Once writes work again the next pass finishes an unfinished group in the running process.
    {
        FailWrites full({DataCoder::EncodeKey("Grant")});
        DataCoder::Group group;
        DataCoder::SaveToEncodeBytes("Spend", Bytes({'d'}));
        DataCoder::SaveToEncodeBytes("Grant", Bytes({'d'}));
    }
    DataCoder::Flush();
    EXPECT_FALSE(HoldsJournal());
    EXPECT_EQ(engine::FileSystem::ReadBytes(KeyFile("Grant")), engine::FileSystem::ReadBytes(KeyFile("Spend")))
        << "both files hold 'd'";
    DataCoder::ResetForTests();
    EXPECT_EQ(Held("Grant"), "d");
}

// A key file write that fails on the worker is tried again, but never over a change of the key
// made since.
TEST(GroupWriteTest, AFailedKeyFileWriteNeverUndoesALaterChangeOfItsKey) {
    PerFrameCallbacker::Instance();
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("Hp", Bytes({'1'})));
    {
        FailWrites full({DataCoder::EncodeKey("Hp")});
        arpg::test::RunFrames(1); // the worker fails to write it
    }
    EXPECT_TRUE(DataCoder::SaveToEncodeBytes("Hp", Bytes({'2'})));
    arpg::test::RunFrames(1); // learns of the failure
    EXPECT_EQ(Held("Hp"), "2");
    DataCoder::Flush();
    DataCoder::ResetForTests();
    EXPECT_EQ(Held("Hp"), "2");
}

TEST(GroupWriteTest, ADamagedGroupFileIsLoggedAndNoneOfItsChangesAreMade) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("Coins", Bytes({'5'})));
    DataCoder::Flush();
    ASSERT_TRUE(engine::FileSystem::WriteBytes(FolderFile(DataCoder::groupFilePath), Bytes({'V', 'G', 'R', 'P', 1})));
    LogCatcher log;
    DataCoder::ResetForTests();
    EXPECT_TRUE(log.HasError("the group file"));
    EXPECT_TRUE(log.HasError("none of its changes were made"));
    EXPECT_EQ(Held("Coins"), "5");
    EXPECT_FALSE(FolderSnapshot().contains(DataCoder::groupFilePath));
    EXPECT_NE(DataCoder::KeyProblem(DataCoder::DecodeKey(DataCoder::groupFilePath)), "")
        << "no key's file can take the group file's name";
}

// A full disk in a long battle: every write of a few keys fails each frame with the same error
// (the journal cannot take their records, nor could their files). Each key logs once, then counts; a new error is
// logged at once, and the first success says how many failed.
TEST(GroupWriteTest, AFullDiskLogsEachKeyOnceThenCountsAndANewErrorAtOnce) {
    PerFrameCallbacker::Instance();
    const std::vector<std::string> keys = {"BattleCurHp", "BattleTime", "BattleMedal"};
    std::vector<std::string> files;
    for (const auto& key : keys) {
        ASSERT_TRUE(DataCoder::SaveToEncodeBytes(key, Bytes({0})));
        files.push_back(DataCoder::EncodeKey(key));
    }
    DataCoder::Flush();
    LogCatcher log;
    {
        auto all = files;
        all.insert(all.end(), kJournals.begin(), kJournals.end());
        FailWrites full(all);
        for (int frame = 0; frame < 150; ++frame) {
            for (const auto& key : keys)
                EXPECT_FALSE(DataCoder::SaveToEncodeBytes(key, Bytes({static_cast<int>(frame)})));
            arpg::test::RunFrames(1);
        }
    }
    for (const auto& key : keys) // the first, then the counts at 10 and 100
        EXPECT_EQ(CountLines(log, "cannot save key '" + key + "'"), 3u) << key;
    EXPECT_EQ(log.entries.size(), 9u);
    EXPECT_TRUE(log.HasError("No space left on device"));
    {
        FailWrites broken(kJournals, EIO);
        EXPECT_FALSE(DataCoder::SaveToEncodeBytes(keys[0], Bytes({1})));
        EXPECT_FALSE(DataCoder::SaveToEncodeBytes(keys[0], Bytes({1})));
    }
    EXPECT_TRUE(log.HasError("Input/output error"));
    EXPECT_EQ(CountLines(log, "Input/output error"), 1u);
    EXPECT_TRUE(DataCoder::SaveToEncodeBytes(keys[0], Bytes({2})));
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "succeeded again after 1 more failures"));
}
