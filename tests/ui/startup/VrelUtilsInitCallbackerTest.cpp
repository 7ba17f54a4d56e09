/*
 * Runs OnPreInit and Register of VrelUtilsInitCallbacker and checks their effects on the framework
 * arguments, the save and the disk. The fixture holds the service test base and can build a small
 * patch folder under the persistent data path. The patch tests run two hooks one after the other
 * on one save, so the second acts on what the first one stored.
 */
#include "ui/startup/VrelUtilsInitCallbacker.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/VrelInitArgs.h"
#include "tests/services/ServerServicesTestSupport.h"
#include "ui/startup/VersionManager.h"

using Vrel::VrelInitArgs;

namespace {

class VrelUtilsInitCallbackerTest : public ::testing::Test {
protected:
    services_test::ServicesTestBase base_;
    std::filesystem::path PatchTables() const {
        return engine::Application::persistentDataPath() + VrelUtilsInitCallbacker::kHotFixTableFolder;
    }
    void MakePatchTables() const {
        // The file lies one level down, so a delete that handles only empty folders would not
        // remove the tree.
        std::filesystem::create_directories(PatchTables() / "sub");
        std::ofstream(PatchTables() / "sub" / "table_item.json") << "{}";
    }
};

} // namespace

TEST_F(VrelUtilsInitCallbackerTest, PreInitHandsTheBuildFlagsOverTheArgumentsFile) {
    // Init must come first, so that OnPreInit has loaded arguments to overwrite.
    VrelInitArgs::Init();
    // The shipped file says self-promoted; the inland official build is not (package channel empty).
    ASSERT_TRUE(VersionManager::IsInland());
    ASSERT_FALSE(VersionManager::IsSelfDeliveryVersion());
    VrelUtilsInitCallbacker hook;
    hook.OnPreInit();
    EXPECT_EQ(VrelInitArgs::IsInlandVersion(), VersionManager::IsInland());
    EXPECT_EQ(VrelInitArgs::IsNoPurchaseVersion(), VersionManager::IsDisablePurchase());
    EXPECT_FALSE(VrelInitArgs::IsSelfDeliveryVersion());
    EXPECT_TRUE(hook.EnableDromletLoginEventAutoTrack);
    EXPECT_TRUE(hook.EnableDromletThroughStageAndPlayerLevelAutoTrack);
}

TEST_F(VrelUtilsInitCallbackerTest, PatchTablesAreDeletedOncePerSave) {
    MakePatchTables();
    {
        VrelUtilsInitCallbacker hook;
        hook.OnPreInit();
    }
    EXPECT_FALSE(std::filesystem::exists(PatchTables()));
    EXPECT_TRUE(Vrel::DataCoder::LoadValue<bool>(VrelUtilsInitCallbacker::kHasDeletedHotFixSaveKey));

    // The next start of the same save leaves a folder that has come back.
    MakePatchTables();
    // A new object: it can know of the earlier deletion only through the save.
    VrelUtilsInitCallbacker nextStart;
    nextStart.OnPreInit();
    EXPECT_TRUE(std::filesystem::exists(PatchTables() / "sub" / "table_item.json"));
}

TEST_F(VrelUtilsInitCallbackerTest, FlagIsSetEvenWithoutAPatchFolder) {
    VrelUtilsInitCallbacker hook;
    // No folder exists yet, but the flag must be stored, or the next start would delete the one
    // made below.
    hook.OnPreInit();
    EXPECT_TRUE(hook.hasDeletedHotFixSave.Value());
    MakePatchTables();
    VrelUtilsInitCallbacker nextStart;
    nextStart.OnPreInit();
    EXPECT_TRUE(std::filesystem::exists(PatchTables()));
}

TEST_F(VrelUtilsInitCallbackerTest, FrameworkFindsTheHookByItsClassName) {
    VrelUtilsInitCallbacker::Register();
    // Casting the address gives null for another hook type, where a reference cast would throw.
    EXPECT_NE(dynamic_cast<VrelUtilsInitCallbacker*>(&Vrel::VrelUtils::InitCallbacker()), nullptr);
}
