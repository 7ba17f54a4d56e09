#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
