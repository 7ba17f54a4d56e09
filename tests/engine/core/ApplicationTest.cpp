/*
 * Checks where the game keeps its persistent data: the default taken from the environment, a
 * private fallback folder, the lock that keeps two games out of one folder, and the settings file
 * stored inside it. Environment variables and the data path are shared by the whole process, so a
 * scoped helper restores the first and the fixture's TearDown the second. Player settings are held
 * in memory, so each change of folder is followed by a reload.
 */
#include "engine/core/Application.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/PlayerSettings.h"
#include "engine/io/FileSystem.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;
using engine::Application;
using engine::PlayerSettings;

namespace {

// Sets (or unsets) an environment variable for the test's length.
class ScopedEnv {
public:
    // A null value unsets the variable. The old value is copied because a pointer from getenv may
    // not survive the setenv that follows. The name is kept only as a pointer, so it must outlive
    // the object, as the string literals used here do.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // Locals are destroyed in reverse order, so two of these on the same name unwind to the first
    // value.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The data folder moved elsewhere for one test, and back afterwards.
class DataFolderTest : public ::testing::Test {
protected:
    // The lock is released while the path still names the folder it was taken in, and settings are
    // reloaded only once the path is back.
    void TearDown() override {
        Application::UnlockPersistentDataPath();
        Application::SetPersistentDataPath(arpg::test::TempRoot() + "/data");
        PlayerSettings::Reload();
    }
    static void UseFolder(const std::string& path) {
        Application::SetPersistentDataPath(path);
        PlayerSettings::Reload();
    }
};

// Uses lstat so that a link to a folder does not pass for a folder. The owner must be the
// effective user, and the permission bits must be exactly 0700.
bool IsPrivateFolder(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 0777) == 0700;
}

} // namespace

TEST_F(DataFolderTest, WithoutAHomeThereIsNoDefaultAndThePrivateFolderIsThisUsersAlone) {
    const std::string tmp = arpg::test::MakeTempDir("tmp");
    // All three sources of a default are removed, while TMPDIR sends the fallback folder into this
    // test's own directory.
    ScopedEnv home("HOME", nullptr), xdg("XDG_DATA_HOME", nullptr), data("ARPG_DATA_DIR", nullptr),
        temp("TMPDIR", tmp.c_str());
    EXPECT_EQ(Application::defaultPersistentDataPath(), "");

    // For user id 1000 the name would be arpg-1000.
    const std::string named = tmp + "/arpg-" + std::to_string(::geteuid());
    EXPECT_EQ(Application::privatePersistentDataPath(), named);
    EXPECT_TRUE(IsPrivateFolder(named));
    // Frees the name for the link made next; remove takes a folder only when it is empty.
    ASSERT_TRUE(fs::remove(named));

    // A link planted under the name is never followed: a new folder of its own instead.
    const std::string target = arpg::test::MakeTempDir("target");
    fs::create_directory_symlink(target, named);
    const std::string chosen = Application::privatePersistentDataPath();
    EXPECT_NE(chosen, named);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(chosen.rfind(named + "-", 0), 0u) << chosen;
    EXPECT_TRUE(IsPrivateFolder(chosen));
    // Nothing was created through the link.
    EXPECT_TRUE(fs::is_empty(target));
}

TEST_F(DataFolderTest, TheDefaultFollowsTheEnvironment) {
    // Starts with HOME alone; each variable set below outranks the one before. XDG_DATA_HOME gets
    // "/arpg" added, while ARPG_DATA_DIR is used exactly as given.
    ScopedEnv data("ARPG_DATA_DIR", nullptr), xdg("XDG_DATA_HOME", nullptr), home("HOME", "/home/player");
    EXPECT_EQ(Application::defaultPersistentDataPath(), "/home/player/.local/share/arpg");
    ScopedEnv xdgSet("XDG_DATA_HOME", "/data/xdg");
    EXPECT_EQ(Application::defaultPersistentDataPath(), "/data/xdg/arpg");
    ScopedEnv dataSet("ARPG_DATA_DIR", "/data/mine");
    EXPECT_EQ(Application::defaultPersistentDataPath(), "/data/mine");
}

TEST_F(DataFolderTest, OneGameAtATimeHoldsTheFolder) {
    UseFolder(arpg::test::MakeTempDir("locked"));
    const std::string lockFile = Application::persistentDataPath() + "/" + Application::kLockFileName;
    // Another game: its own open file, so its own lock.
    const int other = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(other, 0);
    // With LOCK_NB a held lock makes the call fail at once instead of waiting.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    std::string why;
    EXPECT_FALSE(Application::LockPersistentDataPath(&why));
    EXPECT_EQ(why, "another running game uses it");
    ::close(other); // as when that game ends or is killed

    ASSERT_TRUE(Application::LockPersistentDataPath(&why)) << why;
    EXPECT_TRUE(Application::LockPersistentDataPath()) << "held already";
    // Opened without O_CREAT, so this also shows that the lock file is still there.
    const int late = ::open(lockFile.c_str(), O_RDWR);
    ASSERT_GE(late, 0);
    EXPECT_NE(::flock(late, LOCK_EX | LOCK_NB), 0) << "a second game got the folder";
    Application::UnlockPersistentDataPath();
    EXPECT_EQ(::flock(late, LOCK_EX | LOCK_NB), 0);
    ::close(late);
}

TEST_F(DataFolderTest, PlayerSettingsLiveInTheFolderAndAnOldFileBesideItIsTakenInOnce) {
    const std::string folder = arpg::test::MakeTempDir("settings/data");
    UseFolder(folder);
    EXPECT_EQ(Application::playerSettingsPath(), folder + "/" + Application::kPlayerSettingsFileName);
    PlayerSettings::SetInt("launches", 2);
    ASSERT_TRUE(PlayerSettings::Save());
    EXPECT_TRUE(engine::FileSystem::IsFile(Application::playerSettingsPath()));
    // The folder's path with ".settings" added is the older place, to which saving must not write.
    EXPECT_FALSE(engine::FileSystem::Exists(folder + ".settings"));

    // A fresh folder beside it reads nothing of it.
    UseFolder(arpg::test::MakeTempDir("settings/fresh"));
    EXPECT_FALSE(PlayerSettings::HasKey("launches"));

    // An earlier build's file beside the folder is read, moved in and not read again.
    const std::string old = arpg::test::TempRoot() + "/settings/moved.settings";
    ASSERT_TRUE(engine::FileSystem::WriteText(old, R"({"launches": {"int": 5}})"));
    // The old file is written before this call because the reload inside it is what takes the file
    // in.
    UseFolder(arpg::test::MakeTempDir("settings/moved"));
    EXPECT_EQ(PlayerSettings::GetInt("launches"), 5);
    EXPECT_FALSE(engine::FileSystem::Exists(old));
    PlayerSettings::SetInt("launches", 6);
    ASSERT_TRUE(PlayerSettings::Save());
    // The old file returns with a different number: 1 would show that it was read again, while 6
    // comes from the file just saved in the folder.
    ASSERT_TRUE(engine::FileSystem::WriteText(old, R"({"launches": {"int": 1}})"));
    PlayerSettings::Reload();
    EXPECT_EQ(PlayerSettings::GetInt("launches"), 6) << "the folder's own file wins";
}
