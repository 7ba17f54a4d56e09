#include "framework/save/DataCoder.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <numeric>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "engine/core/Application.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Json.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/SaveFolderFiles.h"
#include "tests/framework/save/SaveTestSupport.h"
#include "tests/support/TestEnv.h"

using namespace Vrel;
using engine::FileSystem;
using Vrel::test::Bytes;
using Vrel::test::FolderFile;
using Vrel::test::FolderSnapshot;
using Vrel::test::KeyFile;
using Vrel::test::LogCatcher;
using Vrel::test::ReadFolderText;
using Vrel::test::RestartStore;
using Vrel::test::Settle;

namespace {

std::vector<uint8_t> Sequence(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + 3);
    return v;
}

ino_t Inode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

TEST(DataCoderTest, KeyFileHoldsLengthAndScrambledBytesUnderTheSubstitutedName) {
    const auto value = Sequence(200);
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("Hero_Level7", value));
    EXPECT_TRUE(DataCoder::HasKey("Hero_Level7"));
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("Hero_Level7"), value);

    const std::string name = DataCoder::EncodeKey("Hero_Level7");
    EXPECT_EQ(name.size(), std::string("Hero_Level7").size());
    EXPECT_NE(name, "Hero_Level7");
    Settle();
    auto raw = FileSystem::ReadBytes(KeyFile("Hero_Level7"));
    ASSERT_TRUE(raw);
    // Length, scrambled value, then the 8-byte trailer that readers of the plain layout ignore.
    ASSERT_EQ(raw->size(), 4u + value.size() + 8u);
    EXPECT_EQ(std::vector<uint8_t>(raw->begin(), raw->begin() + 4), Bytes({200, 0, 0, 0}));
    // The scramble depends on the position within its 60-byte pattern alone: a long value's bytes
    // (scrambled a word at a time) match those of short values (a byte at a time) that start at a
    // turn of the pattern.
    for (size_t from : {0, 60, 120}) {
        const std::vector<uint8_t> part(value.begin() + from, value.begin() + from + 80);
        ASSERT_TRUE(DataCoder::SaveToEncodeBytes("part", part));
        Settle();
        const auto partRaw = *FileSystem::ReadBytes(KeyFile("part"));
        EXPECT_EQ(std::vector<uint8_t>(raw->begin() + 4 + from, raw->begin() + 4 + from + 80),
                  std::vector<uint8_t>(partRaw.begin() + 4, partRaw.begin() + 84))
            << "from " << from;
    }

    // A file in the plain layout (no trailer) reads the same.
    raw->resize(4 + value.size());
    ASSERT_TRUE(FileSystem::WriteBytes(KeyFile("Hero_Level7"), *raw));
    RestartStore();
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("Hero_Level7"), value);
}

TEST(DataCoderTest, KeyNamesSubstituteOnlyDigitsAndLettersRangeAndDecodeBack) {
    for (std::string key : {"a", "Z9_x", "-GLL_IFL", "_ECN体力", "P_P-T", "~!@#$%^&*()+ .,", "zzzz0000"}) {
        const std::string name = DataCoder::EncodeKey(key);
        ASSERT_EQ(name.size(), key.size()) << key;
        EXPECT_EQ(DataCoder::DecodeKey(name), key);
        for (size_t i = 0; i < key.size(); ++i) {
            const auto c = static_cast<unsigned char>(key[i]);
            const auto e = static_cast<unsigned char>(name[i]);
            if (c < 48 || c > 122)
                EXPECT_EQ(e, c) << key << " at " << i;
            else
                EXPECT_TRUE(e >= 48 && e <= 122) << key << " at " << i;
        }
    }
}

TEST(DataCoderTest, ZeroBytesMakeAKeyWithoutValue) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("empty", {}));
    EXPECT_TRUE(DataCoder::HasKey("empty"));
    EXPECT_FALSE(DataCoder::LoadFromEncodeBytes("empty"));
}

TEST(DataCoderTest, IndexIsRewrittenOnceAtTheFramesEnd) {
    PerFrameCallbacker::Instance();
    arpg::test::RunFrames(1);
    for (std::string key : {"k1", "k2", "k3", "k4", "k5"}) ASSERT_TRUE(DataCoder::SaveToEncodeBytes(key, Bytes({1})));
    ASSERT_TRUE(DataCoder::RemoveKey("k2"));
    ASSERT_TRUE(DataCoder::RemoveKey("k4"));
    // Nothing is written per key: the index files appear only with the frame's end.
    EXPECT_FALSE(FileSystem::Exists(FolderFile("D_CKF_")));
    EXPECT_FALSE(FileSystem::Exists(FolderFile("_-E-")));

    arpg::test::RunFrames(1);
    EXPECT_EQ(ReadFolderText("D_CKF_"), "k1|k3|k5");
    DataCoder::Flush(); // the backup follows once the main copy is durable
    EXPECT_EQ(ReadFolderText("_-E-"), "k1|k3|k5");

    // A frame without a change of keys leaves both files alone, value writes included.
    const ino_t main = Inode(FolderFile("D_CKF_"));
    const ino_t backup = Inode(FolderFile("_-E-"));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("k1", Bytes({2})));
    arpg::test::RunFrames(2);
    savefolder::WaitIdle();
    EXPECT_EQ(Inode(FolderFile("D_CKF_")), main);
    EXPECT_EQ(Inode(FolderFile("_-E-")), backup);

    for (std::string key : {"k1", "k3", "k5"}) ASSERT_TRUE(DataCoder::RemoveKey(key));
    EXPECT_TRUE(FileSystem::Exists(FolderFile("D_CKF_")));
    arpg::test::RunFrames(1);
    savefolder::WaitIdle();
    EXPECT_FALSE(FileSystem::Exists(FolderFile("D_CKF_")));
    EXPECT_FALSE(FileSystem::Exists(FolderFile("_-E-")));
}

TEST(DataCoderTest, AFramesWritesAreMadeDurableByOneSyncOfTheJournal) {
    PerFrameCallbacker::Instance();
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("seed", Bytes({1})));
    DataCoder::Flush();
    const uint64_t atRest = savefolder::SyncCalls();
    arpg::test::RunFrames(1);
    savefolder::WaitIdle();
    EXPECT_EQ(savefolder::SyncCalls(), atRest) << "a frame without writes syncs nothing";

    // Many writes of a few keys, then 200 different keys: nothing is synced per write, and the
    // frame's end syncs the journal once, whatever the key files.
    for (int keys : {3, 200}) {
        const uint64_t before = savefolder::SyncCalls();
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(DataCoder::SaveToEncodeBytes("k" + std::to_string(i % keys), Sequence(i % 50)));
        EXPECT_EQ(savefolder::SyncCalls(), before);
        arpg::test::RunFrames(1);
        savefolder::WaitIdle();
        EXPECT_EQ(savefolder::SyncCalls() - before, 1u) << keys << " keys";
    }
    // Nothing is left beside the key files once everything is settled.
    DataCoder::Flush();
    for (const auto& [name, bytes] : FolderSnapshot()) EXPECT_NE(name[0], '.') << name;
}

TEST(DataCoderTest, ReadsOfUnchangedKeysDoNotTouchTheDisk) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("cached", Bytes({4, 5})));
    test::Settle();
    ASSERT_TRUE(FileSystem::DeleteFile(KeyFile("cached")));
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("cached"), Bytes({4, 5})) << "a write fills the cache";

    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("cached", Bytes({6})));
    RestartStore();
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("cached"), Bytes({6})); // read from the file once
    ASSERT_TRUE(FileSystem::DeleteFile(KeyFile("cached")));
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("cached"), Bytes({6}));

    // A removal and a reload of the index forget what was held.
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("gone", Bytes({7})));
    ASSERT_TRUE(DataCoder::RemoveKey("gone"));
    EXPECT_FALSE(DataCoder::LoadFromEncodeBytes("gone"));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("swapped", Bytes({8})));
    DataCoder::Flush();
    ASSERT_TRUE(FileSystem::WriteBytes(KeyFile("swapped"), Bytes({1, 0, 0, 0, 0})));
    DataCoder::ReloadInternalKeys();
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("swapped"), DataCoder::LoadFromEncodeBytes("swapped"));
    EXPECT_NE(DataCoder::LoadFromEncodeBytes("swapped"), Bytes({8}));
}

// Values of every size read back from their files in a new process: across the 60-byte scramble
// pattern, the 1 KB bound of what reads keep in memory, the first read's 16 KB, and a value large
// enough that the read buffer is let go after it. Each is read twice (a large one from its file
// again), with a small key read between, so no read sees what an earlier one left in the buffer.
TEST(DataCoderTest, KeyFilesOfEverySizeReadBackInANewProcess) {
    const std::vector<size_t> sizes = {1, 59, 60, 61, 1024, 1025, 16372, 16373, 40000, 3u << 20};
    for (size_t n : sizes) ASSERT_TRUE(DataCoder::SaveToEncodeBytes("size" + std::to_string(n), Sequence(n)));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("small", Bytes({9, 8, 7})));
    DataCoder::Flush();
    DataCoder::ResetForTests();
    for (int round = 0; round < 2; ++round) {
        for (size_t n : sizes) {
            EXPECT_EQ(DataCoder::LoadFromEncodeBytes("size" + std::to_string(n)), Sequence(n))
                << n << " bytes, read " << round + 1;
            EXPECT_EQ(DataCoder::LoadFromEncodeBytes("small"), Bytes({9, 8, 7}));
        }
    }

    // A large value cut short warns once, however often it is read.
    const size_t n = 5000;
    const auto value = Sequence(n);
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("cut", value));
    DataCoder::Flush();
    std::filesystem::resize_file(KeyFile("cut"), 4 + n - 100);
    DataCoder::ResetForTests();
    LogCatcher log;
    for (int i = 0; i < 3; ++i) {
        auto read = DataCoder::LoadFromEncodeBytes("cut");
        ASSERT_TRUE(read);
        ASSERT_EQ(read->size(), n);
        EXPECT_EQ(std::vector<uint8_t>(read->begin(), read->begin() + (n - 100)),
                  std::vector<uint8_t>(value.begin(), value.begin() + (n - 100)));
    }
    EXPECT_EQ(std::count_if(log.entries.begin(), log.entries.end(),
                            [](const LogCatcher::Entry& e) { return e.message.find("'cut'") != std::string::npos; }),
              1);
}

// The states a power loss can leave: a key file renamed in but its blocks never written. The
// journal's synced record gives the value back.
TEST(DataCoderTest, KeyFileLeftUnwrittenByAPowerLossReadsItsJournaledValue) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("hp", Sequence(30)));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("mp", Sequence(12)));
    DataCoder::Flush();
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("hp", Sequence(50)));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("hp", Sequence(60)));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("mp", Sequence(13)));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("fresh", Sequence(9)));
    test::Settle();
    DataCoder::WaitUntilDurable();
    const auto hpSize = *FileSystem::FileSize(KeyFile("hp"));
    const auto mpFile = *FileSystem::ReadBytes(KeyFile("mp"));
    std::map<std::string, std::vector<uint8_t>> journal;
    for (const auto& [name, bytes] : FolderSnapshot())
        if (DataCoder::IsJournalFileName(name)) journal[name] = bytes;

    struct Case {
        const char* what;
        std::vector<uint8_t> hp;
    };
    auto flipped = mpFile;
    flipped[9] ^= 0x10;
    const std::vector<Case> cases = {
        {"right size, all zeros", std::vector<uint8_t>(hpSize, 0)},
        {"empty", {}},
        {"a flipped bit", flipped},
        {"cut short", std::vector<uint8_t>(mpFile.begin(), mpFile.begin() + 6)},
    };
    for (const auto& c : cases) {
        for (const auto& [name, bytes] : journal) ASSERT_TRUE(FileSystem::WriteBytes(FolderFile(name), bytes));
        ASSERT_TRUE(FileSystem::WriteBytes(KeyFile("hp"), c.hp));
        ASSERT_TRUE(FileSystem::WriteBytes(KeyFile("fresh"), std::vector<uint8_t>(21, 0)));
        LogCatcher log;
        DataCoder::ResetForTests();
        EXPECT_EQ(DataCoder::LoadFromEncodeBytes("hp"), Sequence(60)) << c.what;
        EXPECT_EQ(DataCoder::LoadFromEncodeBytes("mp"), Sequence(13)) << c.what;
        EXPECT_EQ(DataCoder::LoadFromEncodeBytes("fresh"), Sequence(9)) << c.what;
        EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "written now")) << c.what;
        EXPECT_FALSE(log.HasError("")) << c.what;
    }
}

TEST(DataCoderTest, IndexAndBackupRecoverEachOther) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("alpha", Bytes({1, 2})));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("beta", Bytes({3})));
    RestartStore();

    // Main index lost: the backup rebuilds it.
    ASSERT_TRUE(FileSystem::DeleteFile(FolderFile("D_CKF_")));
    DataCoder::ResetForTests();
    EXPECT_EQ(DataCoder::GetAllKeys(), (std::set<std::string>{"alpha", "beta"}));
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("alpha"), Bytes({1, 2}));

    // Backup lost: the set-up writes it again from the main index.
    ASSERT_TRUE(DataCoder::WriteStringToFile("alpha|beta", "D_CKF_"));
    ASSERT_TRUE(FileSystem::DeleteFile(FolderFile("_-E-")));
    DataCoder::ResetForTests();
    EXPECT_EQ(ReadFolderText("_-E-"), "alpha|beta");
    EXPECT_TRUE(DataCoder::HasKey("beta"));

    // Both lost: the save is not reset; the key files' names rebuild the index, and it is logged.
    ASSERT_TRUE(FileSystem::DeleteFile(FolderFile("D_CKF_")));
    ASSERT_TRUE(FileSystem::DeleteFile(FolderFile("_-E-")));
    LogCatcher log;
    DataCoder::ResetForTests();
    EXPECT_EQ(DataCoder::GetAllKeys(), (std::set<std::string>{"alpha", "beta"}));
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("alpha"), Bytes({1, 2}));
    EXPECT_TRUE(log.HasError("rebuilt from the 2 key files"));
    DataCoder::Flush();
    EXPECT_EQ(ReadFolderText("D_CKF_"), "alpha|beta");
    EXPECT_EQ(ReadFolderText("_-E-"), "alpha|beta");
}

TEST(DataCoderTest, ShortKeyFileReadsAsItsBytesThenZeros) {
    const auto value = Sequence(20);
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("short", value));
    RestartStore();
    std::filesystem::resize_file(KeyFile("short"), 4 + 10);
    DataCoder::ResetForTests(); // a new process finds it cut short
    LogCatcher log;
    auto read = DataCoder::LoadFromEncodeBytes("short");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 20u);
    EXPECT_EQ(std::vector<uint8_t>(read->begin(), read->begin() + 10),
              std::vector<uint8_t>(value.begin(), value.begin() + 10));
    EXPECT_EQ(std::vector<uint8_t>(read->begin() + 10, read->end()), std::vector<uint8_t>(10, 0));
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "short"));

    // A file shorter than its length field, or with a length of 0 or less, holds no value.
    std::filesystem::resize_file(KeyFile("short"), 3);
    DataCoder::ResetForTests();
    EXPECT_FALSE(DataCoder::LoadFromEncodeBytes("short"));
    ASSERT_TRUE(FileSystem::WriteBytes(KeyFile("short"), Bytes({0xFE, 0xFF, 0xFF, 0xFF, 9, 9})));
    DataCoder::ResetForTests();
    EXPECT_FALSE(DataCoder::LoadFromEncodeBytes("short"));
}

// Every cut of a key file is logged, however short, and no cut reads as another value.
TEST(DataCoderTest, EveryCutOfAKeyFileIsLogged) {
    struct Case {
        size_t length;
        bool readsSomething; // its stated length survives: the bytes read, then zeros
    };
    const std::vector<Case> cases = {{0, false}, {1, false}, {2, false}, {3, false},
                                     {4, true},  {5, true},  {13, true}, {23, true}};
    const auto value = Sequence(20);
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("cut", value));
    DataCoder::Flush();
    const auto whole = *FileSystem::ReadBytes(KeyFile("cut"));
    for (const auto& c : cases) {
        ASSERT_TRUE(
            FileSystem::WriteBytes(KeyFile("cut"), std::vector<uint8_t>(whole.begin(), whole.begin() + c.length)));
        DataCoder::ResetForTests();
        LogCatcher log;
        const auto read = DataCoder::LoadFromEncodeBytes("cut");
        EXPECT_EQ(read.has_value(), c.readsSomething) << c.length << " bytes";
        EXPECT_EQ(log.entries.size(), 1u) << c.length << " bytes";
        for (const auto& e : log.entries) EXPECT_NE(e.message.find("'cut'"), std::string::npos) << e.message;
    }
}

TEST(DataCoderTest, SavingSwitchedOffRefusesWritesButNotRemovals) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("kept", Bytes({1})));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("gone", Bytes({2})));
    DataCoder::CheckDirtyToSaveKeys();
    const auto before = FolderSnapshot();

    DataCoder::enableSave = false;
    EXPECT_FALSE(DataCoder::SaveToEncodeBytes("kept", Bytes({9})));
    EXPECT_FALSE(DataCoder::SaveToEncodeBytes("new", Bytes({9})));
    EXPECT_EQ(FolderSnapshot(), before);
    EXPECT_FALSE(DataCoder::HasKey("new"));

    EXPECT_TRUE(DataCoder::RemoveKey("gone"));
    Settle();
    EXPECT_FALSE(FileSystem::Exists(KeyFile("gone")));
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("kept"), Bytes({1}));
    DataCoder::enableSave = true;
}

TEST(DataCoderTest, KeysOutsideTheIndexAreInvisible) {
    ASSERT_TRUE(FileSystem::WriteBytes(KeyFile("stray"), Bytes({1, 0, 0, 0, 5})));
    EXPECT_FALSE(DataCoder::HasKey("stray"));
    EXPECT_FALSE(DataCoder::LoadFromEncodeBytes("stray"));
    EXPECT_TRUE(DataCoder::RemoveKey("stray"));
    EXPECT_TRUE(FileSystem::Exists(KeyFile("stray")));
}

TEST(DataCoderTest, UnusableKeysAreRefusedAndNeverTouchTheIndex) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("real", Bytes({1})));
    RestartStore();
    const auto before = FolderSnapshot();
    for (const std::string& key : {std::string(), std::string("a|b"), std::string("a/b"), std::string(".."),
                                   DataCoder::DecodeKey("D_CKF_"), DataCoder::DecodeKey("_-E-")}) {
        LogCatcher log;
        EXPECT_FALSE(DataCoder::SaveToEncodeBytes(key, Bytes({1, 2, 3}))) << key;
        EXPECT_FALSE(DataCoder::HasKey(key)) << key;
        EXPECT_TRUE(log.HasError("cannot save key")) << key;
    }
    DataCoder::CheckDirtyToSaveKeys();
    EXPECT_EQ(FolderSnapshot(), before);
}

TEST(DataCoderTest, InterruptedWriteLeavesTheOldValue) {
    const auto oldValue = Sequence(16);
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("hero", oldValue));
    RestartStore();
    const auto before = FolderSnapshot();

    // Files may not grow past 64 bytes: the new content fails half-way through its temporary file.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool replaced = DataCoder::SaveToEncodeBytes("hero", Sequence(4096));
    const bool added = DataCoder::SaveToEncodeBytes("newcomer", Sequence(4096));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(replaced);
    EXPECT_FALSE(added);
    EXPECT_FALSE(DataCoder::HasKey("newcomer"));
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("hero"), oldValue);
    DataCoder::CheckDirtyToSaveKeys();
    auto after = FolderSnapshot();
    std::erase_if(after, [](const auto& file) {
        if (!DataCoder::IsJournalFileName(file.first)) return false;
        EXPECT_TRUE(file.second.empty()) << file.first << ": no part of a failed record stays";
        return true;
    });
    EXPECT_EQ(after, before); // no temporary file left behind

    // A process that died between writing the temporary file and the rename left it lying there:
    // the store still reads the old value and never takes the leftover for a key.
    const std::string leftover = FolderFile("." + DataCoder::EncodeKey("hero") + ".tmp-1-0");
    auto partial = *FileSystem::ReadBytes(KeyFile("hero"));
    partial.resize(9);
    ASSERT_TRUE(FileSystem::WriteBytes(leftover, partial));
    DataCoder::ResetForTests();
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("hero"), oldValue);
    EXPECT_EQ(DataCoder::GetAllKeys(), std::set<std::string>{"hero"});
}

TEST(DataCoderTest, FailedIndexWriteIsRetriedAndTheBackupHoldsTheKeysMeanwhile) {
    PerFrameCallbacker::Instance();
    arpg::test::RunFrames(1);
    // A folder in the index file's place makes every write of it fail.
    ASSERT_TRUE(FileSystem::CreateDirectories(FolderFile("D_CKF_")));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("coins", Bytes({7})));
    LogCatcher log;
    arpg::test::RunFrames(1); // the worker fails to write the index
    savefolder::WaitIdle();
    EXPECT_FALSE(FileSystem::Exists(FolderFile("_-E-")));
    arpg::test::RunFrames(1); // the pass that learns of it writes the backup at once
    EXPECT_EQ(ReadFolderText("_-E-"), "coins");
    EXPECT_TRUE(log.HasError("cannot write the key index"));

    // The main index is tried again every pass until it is written, with no further key change.
    ASSERT_TRUE(FileSystem::DeleteTree(FolderFile("D_CKF_")));
    arpg::test::RunFrames(1);
    savefolder::WaitIdle();
    arpg::test::RunFrames(1);
    EXPECT_EQ(ReadFolderText("D_CKF_"), "coins");
    DataCoder::ResetForTests();
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("coins"), Bytes({7}));
}

TEST(DataCoderTest, ImportOfAnExportReproducesTheSaveByteForByte) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("gold", Sequence(33)));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("name", Bytes({'a', 'b'})));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("nothing", {}));
    DataCoder::Flush();
    auto exported = DataCoder::GetSavedDataBytes();
    ASSERT_TRUE(exported);
    DataCoder::Flush(); // the spare files the export's writes made go too
    auto saved = FolderSnapshot();
    saved.erase("_-E-"); // the backup is not part of an export

    // Whatever the folder holds by then is replaced.
    ASSERT_TRUE(DataCoder::RemoveKey("gold"));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("other", Bytes({4})));
    ASSERT_TRUE(FileSystem::WriteBytes(FolderFile("stray"), Bytes({1})));
    DataCoder::CheckDirtyToSaveKeys();

    ASSERT_TRUE(DataCoder::ReplaceSavesFromSavedDataBytes(*exported));
    EXPECT_EQ(FolderSnapshot(), saved);
    EXPECT_FALSE(DataCoder::enableSave);
    EXPECT_TRUE(DataCoder::GetAllKeys().empty());
    arpg::test::RunFrames(1);
    EXPECT_EQ(FolderSnapshot(), saved); // a change pending from before the import overwrites nothing

    DataCoder::ReloadInternalKeys();
    DataCoder::enableSave = true;
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("gold"), Sequence(33));
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("name"), Bytes({'a', 'b'}));
    EXPECT_TRUE(DataCoder::HasKey("nothing"));
    EXPECT_FALSE(DataCoder::HasKey("other"));
    EXPECT_EQ(ReadFolderText("_-E-"), ReadFolderText("D_CKF_"));
}

TEST(DataCoderTest, DamagedImportChangesNothing) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("gold", Sequence(40)));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("gems", Sequence(8)));
    DataCoder::CheckDirtyToSaveKeys();
    const auto exported = DataCoder::GetSavedDataBytes();
    ASSERT_TRUE(exported.has_value()) << "the save could not be exported";
    const auto& good = *exported;
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("later", Bytes({1})));
    DataCoder::CheckDirtyToSaveKeys();
    const auto before = FolderSnapshot();
    const auto keysBefore = DataCoder::GetAllKeys();

    const auto record = [](const std::string& name, const std::vector<uint8_t>& data, int32_t nameLength,
                           int32_t dataLength) { return Vrel::test::ExportRecord(name, data, nameLength, dataLength); };
    auto index = record("D_CKF_", Bytes({'a'}), 6, 1);
    auto join = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> input;
        const char* message;
    };
    std::vector<Case> cases = {
        {"cut inside a record", std::vector<uint8_t>(good.begin(), good.end() - 5), "runs past the end"},
        {"two stray bytes after the last record", join(good, Bytes({0, 0})), "runs past the end"},
        {"negative name length", join(index, record("x", Bytes({1}), -1, 1)), "negative name length"},
        {"negative data length", join(index, record("x", Bytes({1}), 1, -4)), "negative data length"},
        {"data longer than the input", join(index, record("x", Bytes({1}), 1, 900)), "runs past the end"},
        {"name '..'", join(index, record("..", Bytes({1}), 2, 1)), "not a plain file name"},
        {"name with a path separator", join(index, record("a/b", Bytes({1}), 3, 1)), "not a plain file name"},
        {"empty name", join(index, record("", Bytes({1}), 0, 1)), "not a plain file name"},
        {"no key index first", record("x", Bytes({1}), 1, 1), "not the key index"},
    };
    for (const auto& c : cases) {
        LogCatcher log;
        EXPECT_FALSE(DataCoder::ReplaceSavesFromSavedDataBytes(c.input)) << c.what;
        EXPECT_TRUE(log.HasError(c.message)) << c.what;
        EXPECT_EQ(FolderSnapshot(), before) << c.what;
        EXPECT_EQ(DataCoder::GetAllKeys(), keysBefore) << c.what;
        EXPECT_TRUE(DataCoder::enableSave) << c.what;
    }
    EXPECT_FALSE(DataCoder::ReplaceSavesFromSavedDataBytes({}));
    EXPECT_EQ(FolderSnapshot(), before);
    EXPECT_FALSE(FileSystem::Exists(engine::Application::persistentDataPath() + "/DC.import"));
}

TEST(DataCoderTest, ImportInterruptedWhileSwappingFoldersIsUndoneAtStart) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("gold", Sequence(12)));
    RestartStore();
    // The state a crash between parking the old folder and moving the new one in leaves behind.
    const std::string root = engine::Application::persistentDataPath();
    ASSERT_TRUE(FileSystem::Move(root + "/DC", root + "/DC.replaced"));
    ASSERT_TRUE(FileSystem::CreateDirectories(root + "/DC.import"));
    DataCoder::ResetForTests();
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("gold"), Sequence(12));
    EXPECT_FALSE(FileSystem::Exists(root + "/DC.replaced"));
    EXPECT_FALSE(FileSystem::Exists(root + "/DC.import"));
}

TEST(DataCoderTest, RemoveAllKeysEmptiesTheFolderButKeepsLocalFlags) {
    ASSERT_TRUE(DataCoder::SaveLocalBoolValue("FirstLaunchDone", true));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("gold", Bytes({1})));
    RestartStore();
    ASSERT_TRUE(DataCoder::RemoveAllKeys());
    EXPECT_TRUE(DataCoder::GetAllKeys().empty());
    EXPECT_TRUE(FolderSnapshot().empty());
    EXPECT_TRUE(DataCoder::GetLocalBoolValue("FirstLaunchDone"));

    ASSERT_TRUE(DataCoder::SaveLocalBoolValue("FirstLaunchDone", false));
    EXPECT_FALSE(DataCoder::GetLocalBoolValue("FirstLaunchDone"));
    EXPECT_FALSE(DataCoder::SaveLocalBoolValue("../escape", true));
    EXPECT_FALSE(FileSystem::Exists(engine::Application::persistentDataPath() + "/../escape"));
}

TEST(DataCoderTest, PrintableSubstitutionIsABijectionPerPosition) {
    std::set<int> images;
    for (int b = 33; b <= 126; ++b) {
        const int e = DataCoder::EncodeCharInternal(static_cast<uint8_t>(b));
        EXPECT_TRUE(e >= 33 && e <= 126);
        images.insert(e);
        EXPECT_EQ(DataCoder::DecodeCharInternal(static_cast<uint8_t>(e)), b);
    }
    EXPECT_EQ(images.size(), 94u);
    for (int position = 0; position < 120; ++position) {
        for (int b = 0; b < 256; ++b) {
            const auto c = static_cast<uint8_t>(b);
            ASSERT_EQ(DataCoder::DecodeChar(DataCoder::EncodeChar(c, position), position), c);
            if (b < 33 || b > 126) {
                ASSERT_EQ(DataCoder::EncodeChar(c, position), c);
            }
        }
    }
}

TEST(DataCoderTest, JsonAndResourceReaders) {
    engine::OrderedJson tree;
    ASSERT_TRUE(DataCoder::GetJsonFromString(R"({"a":[1,2]})", tree));
    EXPECT_EQ(tree["a"][1], 2);
    EXPECT_FALSE(DataCoder::GetJsonFromString("{oops", tree));
    EXPECT_TRUE(tree.is_null());
    EXPECT_FALSE(DataCoder::GetStringFromAssetsResources("table/no_such_table_here"));
    EXPECT_FALSE(DataCoder::GetJsonFromAssetsResources("table/no_such_table_here", tree));
}
