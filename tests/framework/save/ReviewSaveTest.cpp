#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/core/Application.h"
#include "engine/core/FieldJson.h"
#include "engine/io/FileSystem.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/Array2SaveBridge.h"
#include "framework/save/DataCoder.h"
#include "framework/save/VrelSave.h"
#include "tests/framework/save/SaveTestSupport.h"
#include "tests/support/TestEnv.h"

using namespace Vrel;

// A damaged grid record with a negative row length reads as an empty grid, never a throw.
TEST(ReviewSaveTest, GridWithNegativeRowLengthReadsAsEmpty) {
    for (const char* text : {R"({"arrayValue":[1,2,3],"ySize":-1})", R"({"arrayValue":[1,2,3],"ySize":-7})"}) {
        Array2SaveBridge<int> grid;
        ASSERT_TRUE(engine::FromJsonText(grid, text));
        EXPECT_EQ(grid.XSize(), 0) << text;
        std::vector<std::vector<int>> cells;
        EXPECT_NO_THROW(cells = grid.CloneToArray2()) << text;
        EXPECT_TRUE(cells.empty()) << text;
    }
}

// A backup write handed to a later frame (after the main index failed once) must not bring back
// the keys of a save that was emptied meanwhile.
TEST(ReviewSaveTest, DelayedIndexBackupDoesNotReviveKeysOfAnEmptiedSave) {
    PerFrameCallbacker::Instance();
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("Ghost", Vrel::test::Bytes({1, 2, 3})));
    // The main index cannot be replaced while a folder lies under its name.
    const std::string blocker = Vrel::test::FolderFile(DataCoder::keySavePath);
    ASSERT_TRUE(engine::FileSystem::CreateDirectories(blocker + "/x"));
    DataCoder::CheckDirtyToSaveKeys();
    ASSERT_TRUE(engine::FileSystem::DeleteTree(blocker));
    DataCoder::CheckDirtyToSaveKeys(); // the retry succeeds
    ASSERT_TRUE(DataCoder::RemoveAllKeys());
    arpg::test::RunFrames(3);
    DataCoder::ResetForTests();
    EXPECT_FALSE(DataCoder::HasKey("Ghost"));
    EXPECT_EQ(Vrel::test::ReadFolderText(DataCoder::keySavePathBackup), "<missing>");
}

// An export that could not read a key file fails instead of carrying that key as empty.
TEST(ReviewSaveTest, ExportFailsWhenAKeyFileCannotBeRead) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("Kept", Vrel::test::Bytes({1, 2})));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("Unreadable", Vrel::test::Bytes({3, 4})));
    DataCoder::CheckDirtyToSaveKeys();
    ASSERT_TRUE(DataCoder::GetSavedDataBytes().has_value());
    // A regular file whose reads fail even for the superuser.
    const std::string file = Vrel::test::KeyFile("Unreadable");
    ASSERT_TRUE(engine::FileSystem::DeleteFile(file));
    std::filesystem::create_symlink("/proc/self/mem", file);
    ASSERT_TRUE(engine::FileSystem::IsFile(file));
    EXPECT_FALSE(DataCoder::GetSavedDataBytes().has_value());
}

// A restore that ended (the process died) after the old save was moved aside and before the new
// one was moved in leaves no save folder; the next start brings the old save back.
TEST(ReviewSaveTest, SaveMovedAsideByAnInterruptedRestoreIsPutBackAtStart) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("Gold", Vrel::test::Bytes({9, 9, 9})));
    DataCoder::CheckDirtyToSaveKeys();
    const std::string data = engine::Application::persistentDataPath();
    const std::string aside = data + "/" + VrelSave::kAsideFolderName;
    ASSERT_TRUE(engine::FileSystem::WriteText(data + "/player.json", "{\"lv\":3}"));
    ASSERT_TRUE(engine::FileSystem::CreateDirectories(aside));
    ASSERT_TRUE(engine::FileSystem::Move(data + "/DC", aside + "/DC"));
    ASSERT_TRUE(engine::FileSystem::Move(data + "/player.json", aside + "/player.json"));

    DataCoder::ResetForTests();
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("Gold"), Vrel::test::Bytes({9, 9, 9}));
    EXPECT_EQ(engine::FileSystem::ReadText(data + "/player.json"), std::optional<std::string>("{\"lv\":3}"));
    EXPECT_FALSE(engine::FileSystem::Exists(aside));
}

// Whole-save folders that restores left behind go at the next start once the save is whole:
// the unpacked copy of a killed unpack, an aside folder that was never used and the aside folders
// that earlier builds kept under a time stamp, with a killed marker write's temporary file.
TEST(ReviewSaveTest, LeftoversOfInterruptedRestoresAreRemovedAtStart) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("Gold", Vrel::test::Bytes({7})));
    DataCoder::CheckDirtyToSaveKeys();
    const std::string data = engine::Application::persistentDataPath();
    const std::string leftovers[] = {data + "/VrelSaveCopy/DC/half", data + "/VrelSaveOld/empty",
                                     data + "/VrelSaveOld-1772366400000/DC/D_CKF_", data + "/.VrelSaveSwap.tmp-31-0"};
    for (const auto& file : leftovers) {
        ASSERT_TRUE(engine::FileSystem::CreateDirectories(std::filesystem::path(file).parent_path()));
        ASSERT_TRUE(engine::FileSystem::WriteText(file, "x"));
    }
    ASSERT_TRUE(engine::FileSystem::CreateDirectories(data + "/VrelSaveOld-notes"));

    DataCoder::ResetForTests();
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("Gold"), Vrel::test::Bytes({7}));
    for (const char* gone : {"VrelSaveCopy", "VrelSaveOld", "VrelSaveOld-1772366400000", ".VrelSaveSwap.tmp-31-0"})
        EXPECT_FALSE(engine::FileSystem::Exists(data + "/" + gone)) << gone;
    EXPECT_TRUE(engine::FileSystem::IsDirectory(data + "/VrelSaveOld-notes")) << "not a name restores use";
}

// A marker that cannot be read tells nothing about which save is whole: nothing is moved or
// deleted, and no restore starts over it.
TEST(ReviewSaveTest, DamagedRestoreMarkerLeavesEverythingAndRefusesRestores) {
    PerFrameCallbacker::Instance();
    const std::string data = engine::Application::persistentDataPath();
    for (const char* folder : {"/VrelSaveOld/DC", "/VrelSaveCopy/DC"})
        ASSERT_TRUE(engine::FileSystem::CreateDirectories(data + folder));
    ASSERT_TRUE(engine::FileSystem::WriteText(data + "/VrelSaveOld/DC/D_CKF_", "Old"));
    ASSERT_TRUE(engine::FileSystem::WriteText(data + "/VrelSaveCopy/DC/D_CKF_", "New"));
    for (const char* text : {"", "VrelSaveSwap 1\nphase sideways\n", "VrelSaveSwap 1\nphase in\nin ../etc\n",
                             "VrelSaveSwap 1\nout DC\n", "something else\nphase out\n"}) {
        ASSERT_TRUE(engine::FileSystem::WriteText(data + "/VrelSaveSwap", text));
        Vrel::test::LogCatcher log;
        DataCoder::ResetForTests();
        EXPECT_TRUE(log.HasError("is damaged")) << text;
        EXPECT_EQ(engine::FileSystem::ReadText(data + "/VrelSaveOld/DC/D_CKF_"), "Old") << text;
        EXPECT_EQ(engine::FileSystem::ReadText(data + "/VrelSaveCopy/DC/D_CKF_"), "New") << text;
        EXPECT_EQ(engine::FileSystem::ReadText(data + "/VrelSaveSwap"), text) << text;
    }
    Vrel::test::LogCatcher log;
    std::vector<uint8_t> archive(VrelSave::header.begin(), VrelSave::header.end());
    std::optional<bool> result;
    VrelSave::WriteFileByBytes(archive, [&](bool ok) { result = ok; });
    arpg::test::RunFrames(1);
    EXPECT_EQ(result, std::optional<bool>(false));
    EXPECT_TRUE(log.HasError("not repaired yet"));
    EXPECT_EQ(engine::FileSystem::ReadText(data + "/VrelSaveCopy/DC/D_CKF_"), "New");
}

namespace {

using namespace Vrel::test;

size_t CountLines(const LogCatcher& log, const std::string& part) {
    size_t n = 0;
    for (const auto& e : log.entries) n += e.message.find(part) != std::string::npos;
    return n;
}

} // namespace

// Killed writes leave ".<name>.tmp-<pid>-<n>" files; the next start removes them and nothing else.
TEST(ReviewSaveTest, TemporaryFilesOfKilledWritesAreRemovedAtStart) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("Gold", Bytes({5})));
    RestartStore();
    const std::string name = DataCoder::EncodeKey("Gold");
    for (const std::string& temp :
         std::vector<std::string>{"." + name + ".tmp-4242-0", "." + name + ".tmp-17-93", ".D_CKF_.tmp-8-1"})
        ASSERT_TRUE(engine::FileSystem::WriteBytes(FolderFile(temp), Bytes({1, 2, 3})));
    ASSERT_TRUE(engine::FileSystem::WriteBytes(FolderFile(".kept.tmp-x"), Bytes({1})));

    LogCatcher log;
    DataCoder::ResetForTests();
    auto files = FolderSnapshot();
    EXPECT_EQ(files.size(), 4u); // the key file, both index copies and the file that is not a temporary one
    EXPECT_TRUE(files.contains(".kept.tmp-x"));
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "removed 3 temporary files"));
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("Gold"), Bytes({5}));
}

// A damaged copy of the key index falls back to the other one (or, with both damaged, to the key
// files' names); no key is lost and a damaged copy never replaces a good one.
TEST(ReviewSaveTest, DamagedKeyIndexLosesNoKeyWhereAGoodCopyExists) {
    const std::set<std::string> keys = {"Alpha", "Beta", "GammaLong"};
    for (const auto& key : keys) ASSERT_TRUE(DataCoder::SaveToEncodeBytes(key, Bytes({static_cast<int>(key.size())})));
    RestartStore();
    const std::string good = "Alpha|Beta|GammaLong";
    ASSERT_EQ(ReadFolderText("D_CKF_"), good);

    auto flip = [](std::string text, size_t at, int bit) {
        text[at] = static_cast<char>(text[at] ^ (1 << bit));
        return text;
    };
    struct Case {
        const char* what;
        std::optional<std::string> main;   // none: the file is deleted
        std::optional<std::string> backup; // as main
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"main: one flipped bit in a name", flip(good, 2, 0), good, "read from its backup"},
        {"main: a bit turning a name into two", flip(good, 3, 3) /* 'h' -> '`' */, good, "read from its backup"},
        {"main: the separator flipped", flip(good, 5, 1), good, "read from its backup"},
        {"main: cut by 5 bytes", good.substr(0, good.size() - 5), good, "read from its backup"},
        {"main: cut after a separator", good.substr(0, 11), good, "read from its backup"},
        {"main: cut at a name's end", good.substr(0, 10), good, ""},
        {"main: right size, never written", std::string(good.size(), '\0'), good, "read from its backup"},
        {"main: missing", std::nullopt, good, ""},
        {"backup: flipped bit", good, flip(good, 8, 2), "written again from the main index"},
        {"both: cut and flipped", good.substr(0, 7), flip(good, 1, 4), "rebuilt from the 3 key files"},
        {"both: empty", std::string(), std::string(), "rebuilt from the 3 key files"},
        {"both: missing", std::nullopt, std::nullopt, "rebuilt from the 3 key files"},
    };
    for (const auto& c : cases) {
        for (auto [file, text] : {std::pair{"D_CKF_", c.main}, std::pair{"_-E-", c.backup}}) {
            if (text)
                ASSERT_TRUE(engine::FileSystem::WriteText(FolderFile(file), *text)) << c.what;
            else
                ASSERT_TRUE(engine::FileSystem::DeleteFile(FolderFile(file))) << c.what;
        }
        LogCatcher log;
        DataCoder::ResetForTests();
        EXPECT_EQ(DataCoder::GetAllKeys(), keys) << c.what;
        for (const auto& key : keys)
            EXPECT_EQ(DataCoder::LoadFromEncodeBytes(key), Bytes({static_cast<int>(key.size())})) << c.what;
        if (*c.logged) {
            EXPECT_TRUE(log.Has(engine::LogLevel::Warning, c.logged) || log.HasError(c.logged)) << c.what;
        }
        // The start-up itself writes no damaged copy over a good one; the frame's end rewrites both.
        if (c.main == good) {
            EXPECT_EQ(ReadFolderText("D_CKF_"), good) << c.what;
        }
        if (c.backup == good) {
            EXPECT_EQ(ReadFolderText("_-E-"), good) << c.what;
        }
        DataCoder::Flush();
        EXPECT_EQ(ReadFolderText("D_CKF_"), good) << c.what;
        EXPECT_EQ(ReadFolderText("_-E-"), good) << c.what;
    }
}

// A key written after the last index write is found again when the process died before the
// frame's end (from the journal, or from its whole key file where an older build left one); a
// file the store did not write stays outside the index.
TEST(ReviewSaveTest, KeyWrittenJustBeforeTheProcessEndedIsFoundAtStart) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("Old", Bytes({1})));
    RestartStore();
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("New", Bytes({2, 3})));
    ASSERT_TRUE(engine::FileSystem::WriteBytes(KeyFile("Stray"), Bytes({1, 0, 0, 0, 9})));
    ASSERT_TRUE(engine::FileSystem::WriteBytes(KeyFile("Late"), *engine::FileSystem::ReadBytes(KeyFile("Old"))));
    LogCatcher log;
    DataCoder::ResetForTests(); // no end-of-frame pass: as after a kill
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("New"), Bytes({2, 3}));
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("Late"), Bytes({1}));
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "'New'"));
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "'Late'"));
    EXPECT_FALSE(DataCoder::HasKey("Stray"));
    DataCoder::CheckDirtyToSaveKeys();
    EXPECT_EQ(ReadFolderText("D_CKF_"), "Late|New|Old");
}

// A start takes a folder the store left settled at its index's word, but one changed since its
// last flush, by any program, gets the whole recovery: here as an older build would change it.
TEST(ReviewSaveTest, AFolderChangedAfterItsLastFlushIsRecoveredWhole) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void(const LogCatcher&)> check;
    };
    const std::string old = DataCoder::EncodeKey("Old");
    const std::vector<Case> cases = {
        {"a key file written after the index",
         [] {
             ASSERT_TRUE(
                 engine::FileSystem::WriteBytes(KeyFile("Late"), *engine::FileSystem::ReadBytes(KeyFile("Old"))));
         },
         [](const LogCatcher& log) {
             EXPECT_EQ(DataCoder::LoadFromEncodeBytes("Late"), Bytes({1}));
             EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "'Late'"));
         }},
        {"a temporary file of a killed write",
         [old] { ASSERT_TRUE(engine::FileSystem::WriteBytes(FolderFile("." + old + ".tmp-1-0"), Bytes({1}))); },
         [old](const LogCatcher&) { EXPECT_FALSE(engine::FileSystem::Exists(FolderFile("." + old + ".tmp-1-0"))); }},
        {"a cut key file beside its previous version",
         [old] {
             auto whole = *engine::FileSystem::ReadBytes(KeyFile("Old"));
             ASSERT_TRUE(engine::FileSystem::WriteBytes(FolderFile("." + old + ".prev"), whole));
             whole.resize(6);
             ASSERT_TRUE(engine::FileSystem::WriteBytes(KeyFile("Old"), whole));
         },
         [](const LogCatcher& log) {
             EXPECT_EQ(DataCoder::LoadFromEncodeBytes("Old"), Bytes({1}));
             EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "previous value was put back"));
         }},
    };
    for (const auto& c : cases) {
        DataCoder::RemoveAllKeys();
        DataCoder::ResetForTests();
        ASSERT_TRUE(DataCoder::SaveToEncodeBytes("Old", Bytes({1})));
        DataCoder::Flush();
        // The flush was long ago: what follows is later than it whatever the clock's grain.
        const timespec earlier[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        for (const std::string& path : {DataCoder::DataCoderDirPath(), FolderFile("_-E-")})
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), earlier, 0), 0) << c.what;
        c.change();
        LogCatcher log;
        DataCoder::ResetForTests();
        SCOPED_TRACE(c.what);
        c.check(log);
        EXPECT_EQ(DataCoder::LoadFromEncodeBytes("Old"), Bytes({1}));
    }
}

// A small key file whose length field claims a huge value costs neither memory nor time.
TEST(ReviewSaveTest, StatedLengthFarBeyondTheFileReadsAsDamagedLoggedOnce) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("Huge", Bytes({1})));
    RestartStore();
    std::vector<uint8_t> file(50, 7);
    const uint32_t claimed = 64u << 20;
    for (int i = 0; i < 4; ++i) file[i] = static_cast<uint8_t>((claimed >> (8 * i)) & 0xFF);
    ASSERT_TRUE(engine::FileSystem::WriteBytes(KeyFile("Huge"), file));
    DataCoder::ResetForTests();
    LogCatcher log;
    EXPECT_FALSE(DataCoder::LoadFromEncodeBytes("Huge"));
    EXPECT_FALSE(DataCoder::LoadValue<std::string>("Huge", *std::make_unique<std::string>()));
    EXPECT_EQ(CountLines(log, "'Huge' reads as none"), 1u);
    EXPECT_TRUE(log.HasError("states 67108864 value bytes but holds 46"));
}

// A write that keeps failing the same way logs its cause and path once, then counts; a different
// failure is not hidden, and the first success after a run says how many failed. Once the store
// knows a key's file cannot be written, every write of that key reports the failure itself.
TEST(ReviewSaveTest, RepeatedIdenticalWriteFailuresAreLoggedOnceThenCounted) {
    PerFrameCallbacker::Instance();
    // A folder where the key file belongs: every replace of it fails.
    const std::string path = KeyFile("Coins");
    ASSERT_TRUE(engine::FileSystem::CreateDirectories(path + "/sub"));
    LogCatcher log;
    EXPECT_TRUE(DataCoder::SaveToEncodeBytes("Coins", Bytes({1}))) << "journaled: it survives the process";
    test::Settle(); // the worker fails to write the file
    for (int frame = 0; frame < 12; ++frame) {
        arpg::test::RunFrames(1); // learns of it, and hands the value to the worker again
        savefolder::WaitIdle();
        EXPECT_FALSE(DataCoder::SaveToEncodeBytes("Coins", Bytes({3}))) << frame;
    }
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("Coins"), Bytes({1})) << "a failed write changes nothing";
    EXPECT_EQ(CountLines(log, "key 'Coins'"), 2u); // of 24 failures: the first, then the count at 10
    EXPECT_TRUE(log.HasError(path));
    EXPECT_TRUE(log.HasError("10 more failures as before"));

    ASSERT_TRUE(engine::FileSystem::DeleteTree(path));
    EXPECT_FALSE(DataCoder::SaveToEncodeBytes("Coins|x", Bytes({1}))); // another key, its own line
    EXPECT_TRUE(DataCoder::SaveToEncodeBytes("Coins", Bytes({2})));
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "succeeded again after 23 more failures"));
    EXPECT_EQ(CountLines(log, "cannot save key 'Coins|x'"), 1u);
    DataCoder::Flush();
    DataCoder::ResetForTests();
    EXPECT_EQ(DataCoder::LoadFromEncodeBytes("Coins"), Bytes({2}));
}

// The export of a store that never wrote its index gives none and leaves the folder as it was.
TEST(ReviewSaveTest, ExportWithoutAnIndexFileGivesNoneAndWritesNothing) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("Fresh", Bytes({1})));
    const auto before = FolderSnapshot();
    EXPECT_FALSE(DataCoder::GetSavedDataBytes());
    EXPECT_EQ(FolderSnapshot(), before);
    EXPECT_FALSE(DataCoder::HasKey(PerFrameCallbacker::kTotalPlayedTimeKey));
    DataCoder::CheckDirtyToSaveKeys();
    EXPECT_TRUE(DataCoder::GetSavedDataBytes());
}

// Exports that parse but do not hold the whole save are refused; nothing changes.
TEST(ReviewSaveTest, IncompleteOrAmbiguousExportsAreRefused) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("Gold", Bytes({1, 2, 3})));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("Gems", Bytes({4})));
    DataCoder::CheckDirtyToSaveKeys();
    const auto exported = DataCoder::GetSavedDataBytes();
    ASSERT_TRUE(exported.has_value()) << "the save could not be exported";
    const auto& good = *exported;
    const auto index = ExportRecord("D_CKF_", Bytes({'G', 'e', 'm', 's', '|', 'G', 'o', 'l', 'd'}));
    const auto gems = ExportRecord(DataCoder::EncodeKey("Gems"), *engine::FileSystem::ReadBytes(KeyFile("Gems")));
    const auto gold = ExportRecord(DataCoder::EncodeKey("Gold"), *engine::FileSystem::ReadBytes(KeyFile("Gold")));
    auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    auto damaged = *engine::FileSystem::ReadBytes(KeyFile("Gold"));
    damaged[5] ^= 1;
    struct Case {
        const char* what;
        std::vector<uint8_t> input;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"cut at a record boundary", join({index, gems}), "names key 'Gold' but no record holds it"},
        {"only the index record", index, "names key 'Gems' but no record holds it"},
        {"a second index record", join({index, gems, gold, index}), "a second record is named 'D_CKF_'"},
        {"two records of one key", join({index, gems, gold, gems}), "a second record is named"},
        {"a damaged key file", join({index, gems, ExportRecord(DataCoder::EncodeKey("Gold"), damaged)}), "is damaged"},
        // Names the store would never take as keys: their files could lie outside the save folder.
        {"a key that climbs out",
         join({ExportRecord("D_CKF_", Bytes({'G', 'e', 'm', 's', '|', '.', '.', '/', 'x'})), gems}),
         "'../x', which is no key"},
        {"a key with a NUL", join({ExportRecord("D_CKF_", Bytes({'G', 'e', 'm', 's', '|', 'a', 0, 'b'})), gems}),
         "which is no key"},
    };
    const auto before = FolderSnapshot();
    for (const auto& c : cases) {
        LogCatcher log;
        EXPECT_FALSE(DataCoder::ReplaceSavesFromSavedDataBytes(c.input)) << c.what;
        EXPECT_TRUE(log.HasError(c.message)) << c.what;
        EXPECT_EQ(FolderSnapshot(), before) << c.what;
        EXPECT_TRUE(DataCoder::enableSave) << c.what;
        EXPECT_EQ(DataCoder::LoadFromEncodeBytes("Gold"), Bytes({1, 2, 3})) << c.what;
    }
    EXPECT_TRUE(DataCoder::ReplaceSavesFromSavedDataBytes(good));
}
