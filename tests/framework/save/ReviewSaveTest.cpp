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
