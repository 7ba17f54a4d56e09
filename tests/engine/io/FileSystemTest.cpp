#include "engine/io/FileSystem.h"

#include "engine/core/Log.h"
#include "tests/engine/io/IoTestFolder.h"

#include <cstdlib>
#include <ostream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine::test {
namespace {

class FileSystemTest : public IoTestFolder {
protected:
    std::vector<std::string> Names(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST_F(FileSystemTest, ReplaceAtomicallyReplacesContentAndKeepsPermissions) {
    fs::path file = root / "save.dat";
    ASSERT_TRUE(FileSystem::WriteText(file, "old"));
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);

    EXPECT_TRUE(FileSystem::ReplaceAtomically(file, [](std::ostream& out) {
        out << "new " << 42;
        return true;
    }));

    EXPECT_EQ(FileSystem::ReadText(file), "new 42");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Names(root), std::vector<std::string>{"save.dat"});
}

TEST_F(FileSystemTest, FailedStreamingWriteLeavesOldFileWholeAndNoTempFile) {
    const std::string old(100000, 'o');
    const std::string big(3 << 20, 'x'); // well past any buffer, so the temp file really holds data
    struct Case {
        const char* what;
        FileSystem::StreamWriter writer;
    };
    const Case cases[] = {
        {"returns false",
         [&](std::ostream& out) {
             out << big;
             return false;
         }},
        {"throws an exception",
         [&](std::ostream& out) -> bool {
             out << big;
             throw std::runtime_error("disk gone");
         }},
        {"throws a non-exception",
         [&](std::ostream& out) -> bool {
             out << big;
             throw 7;
         }},
        {"empty writer", FileSystem::StreamWriter{}},
    };
    fs::path file = root / "save.dat";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(FileSystem::WriteText(file, old));
        EXPECT_FALSE(FileSystem::ReplaceAtomically(file, c.writer));
        EXPECT_EQ(FileSystem::ReadText(file), old);
        EXPECT_EQ(Names(root), std::vector<std::string>{"save.dat"});
    }
}

TEST_F(FileSystemTest, ProcessDyingMidWriteLeavesOldFileWhole) {
    fs::path file = root / "save.dat";
    ASSERT_TRUE(FileSystem::WriteText(file, "whole old save"));

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileSystem::ReplaceAtomically(file, [](std::ostream& out) {
            out << std::string(1 << 20, 'x');
            out.flush();
            std::_Exit(3); // dies with half the new content on disk
            return true;
        });
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 3);

    EXPECT_EQ(FileSystem::ReadText(file), "whole old save");
    EXPECT_EQ(FileSystem::List(root, ListFilter::Files)->size(), 2u); // the dead writer's temp file beside it
}

TEST_F(FileSystemTest, WriteFailuresAreResultsNamingThePath) {
    std::vector<std::string> errors;
    int sink = Log::AddSink([&](LogLevel level, std::string_view message) {
        if (level >= LogLevel::Error) errors.emplace_back(message);
    });
    fs::path missingFolder = root / "nowhere" / "file.txt";
    fs::create_directories(root / "folder");

    EXPECT_FALSE(FileSystem::WriteText(missingFolder, "x"));
    EXPECT_FALSE(FileSystem::WriteText(root / "folder", "x"));
    EXPECT_FALSE(FileSystem::ReadBytes(root / "missing.bin"));
    EXPECT_FALSE(FileSystem::ReadBytes(root / "folder"));
    EXPECT_FALSE(FileSystem::FileSize(root / "missing.bin"));
    Log::RemoveSink(sink);

    ASSERT_EQ(errors.size(), 5u);
    EXPECT_NE(errors[0].find(missingFolder.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[2].find("missing.bin"), std::string::npos) << errors[2];
    EXPECT_TRUE(fs::is_directory(root / "folder"));
}

TEST_F(FileSystemTest, TextIsReadWithoutByteOrderMarkAndWrittenWithoutOne) {
    fs::path withBom = root / "bom.txt";
    ASSERT_TRUE(FileSystem::WriteBytes(withBom, Bytes("\xEF\xBB\xBF{\"名\":1}")));
    EXPECT_EQ(FileSystem::ReadText(withBom), "{\"名\":1}");

    fs::path written = root / "plain.txt";
    ASSERT_TRUE(FileSystem::WriteText(written, "名字"));
    EXPECT_EQ(FileSystem::ReadBytes(written), Bytes("名字"));
    EXPECT_EQ(FileSystem::FileSize(written), 6u);

    fs::path empty = root / "empty.txt";
    ASSERT_TRUE(FileSystem::WriteText(empty, ""));
    EXPECT_EQ(FileSystem::ReadText(empty), "");
}

TEST_F(FileSystemTest, ListIsSortedAndFiltered) {
    for (const char* name : {"b.json", "a.json", "B.json", "_-E-"})
        ASSERT_TRUE(FileSystem::WriteText(root / name, name));
    ASSERT_TRUE(FileSystem::CreateDirectories(root / "DC"));
    ASSERT_TRUE(FileSystem::CreateDirectories(root / "c"));

    auto names = [](const std::optional<std::vector<fs::path>>& paths) {
        std::vector<std::string> out;
        for (const fs::path& p : paths.value()) out.push_back(p.filename().string());
        return out;
    };
    EXPECT_EQ(names(FileSystem::List(root)),
              (std::vector<std::string>{"B.json", "DC", "_-E-", "a.json", "b.json", "c"}));
    EXPECT_EQ(names(FileSystem::List(root, ListFilter::Files)),
              (std::vector<std::string>{"B.json", "_-E-", "a.json", "b.json"}));
    EXPECT_EQ(names(FileSystem::List(root, ListFilter::Directories)), (std::vector<std::string>{"DC", "c"}));
    EXPECT_EQ(FileSystem::List(root)->front(), root / "B.json");
    EXPECT_FALSE(FileSystem::List(root / "missing"));
}

void MakeTree(const fs::path& top) {
    fs::create_directories(top / "sub" / "deeper");
    fs::create_directories(top / "emptyDir");
    ASSERT_TRUE(FileSystem::WriteText(top / "a.txt", "A"));
    ASSERT_TRUE(FileSystem::WriteText(top / "sub" / "b.txt", "B"));
    ASSERT_TRUE(FileSystem::WriteText(top / "sub" / "deeper" / "c.bin", std::string("\0\1\2", 3)));
}

void ExpectTree(const fs::path& top) {
    EXPECT_EQ(FileSystem::ReadText(top / "a.txt"), "A");
    EXPECT_EQ(FileSystem::ReadText(top / "sub" / "b.txt"), "B");
    EXPECT_EQ(FileSystem::ReadText(top / "sub" / "deeper" / "c.bin"), std::string("\0\1\2", 3));
    EXPECT_TRUE(FileSystem::IsDirectory(top / "emptyDir"));
}

TEST_F(FileSystemTest, CopyFolderTreeAndRefuseCopyOverOrIntoItself) {
    MakeTree(root / "src");
    ASSERT_TRUE(FileSystem::Copy(root / "src", root / "copy"));
    ExpectTree(root / "copy");
    ExpectTree(root / "src");

    EXPECT_FALSE(FileSystem::Copy(root / "src", root / "copy")); // exists, no overwrite
    EXPECT_FALSE(FileSystem::Copy(root / "src", root / "src" / "sub" / "inside"));
    EXPECT_FALSE(FileSystem::Exists(root / "src" / "sub" / "inside"));

    // Overwrite merges: same names replaced, others kept.
    ASSERT_TRUE(FileSystem::WriteText(root / "src" / "a.txt", "A2"));
    ASSERT_TRUE(FileSystem::WriteText(root / "copy" / "extra.txt", "E"));
    ASSERT_TRUE(FileSystem::Copy(root / "src", root / "copy", true));
    EXPECT_EQ(FileSystem::ReadText(root / "copy" / "a.txt"), "A2");
    EXPECT_EQ(FileSystem::ReadText(root / "copy" / "extra.txt"), "E");

    ASSERT_TRUE(FileSystem::Copy(root / "src" / "a.txt", root / "one.txt"));
    EXPECT_EQ(FileSystem::ReadText(root / "one.txt"), "A2");
    EXPECT_FALSE(FileSystem::Copy(root / "missing", root / "x"));
}

TEST_F(FileSystemTest, MoveFolderAndFileWithAndWithoutOverwrite) {
    MakeTree(root / "src");
    ASSERT_TRUE(FileSystem::Move(root / "src", root / "moved"));
    EXPECT_FALSE(FileSystem::Exists(root / "src"));
    ExpectTree(root / "moved");

    MakeTree(root / "other");
    ASSERT_TRUE(FileSystem::WriteText(root / "other" / "a.txt", "new A"));
    EXPECT_FALSE(FileSystem::Move(root / "other", root / "moved"));
    EXPECT_TRUE(FileSystem::Exists(root / "other"));
    EXPECT_EQ(FileSystem::ReadText(root / "moved" / "a.txt"), "A");

    ASSERT_TRUE(FileSystem::Move(root / "other", root / "moved", true));
    EXPECT_FALSE(FileSystem::Exists(root / "other"));
    EXPECT_EQ(FileSystem::ReadText(root / "moved" / "a.txt"), "new A");
    EXPECT_EQ(Names(root), std::vector<std::string>{"moved"}); // the replaced folder is gone

    ASSERT_TRUE(FileSystem::WriteText(root / "f1", "1"));
    ASSERT_TRUE(FileSystem::WriteText(root / "f2", "2"));
    EXPECT_FALSE(FileSystem::Move(root / "f1", root / "f2"));
    ASSERT_TRUE(FileSystem::Move(root / "f1", root / "f2", true));
    EXPECT_EQ(FileSystem::ReadText(root / "f2"), "1");
    EXPECT_FALSE(FileSystem::Move(root / "moved", root / "moved" / "sub" / "x"));
    EXPECT_FALSE(FileSystem::Move(root / "missing", root / "x"));
}

TEST_F(FileSystemTest, MoveAcrossDevicesCopiesThenDeletesSource) {
    std::error_code ec;
    fs::path shm = "/dev/shm";
    struct stat a {
    }, b{};
    if (::stat(root.c_str(), &a) != 0 || ::stat(shm.c_str(), &b) != 0 || a.st_dev == b.st_dev ||
        ::access(shm.c_str(), W_OK) != 0)
        GTEST_SKIP() << "no second file system to move to";
    fs::path other = shm / root.filename();
    fs::remove_all(other, ec);
    ASSERT_TRUE(fs::create_directories(other));

    MakeTree(root / "src");
    bool folderMoved = FileSystem::Move(root / "src", other / "tree");
    ASSERT_TRUE(FileSystem::WriteText(root / "file.txt", "F"));
    bool fileMoved = FileSystem::Move(root / "file.txt", other / "file.txt");
    EXPECT_TRUE(folderMoved);
    EXPECT_TRUE(fileMoved);
    ExpectTree(other / "tree");
    EXPECT_EQ(FileSystem::ReadText(other / "file.txt"), "F");
    EXPECT_FALSE(FileSystem::Exists(root / "src"));
    EXPECT_FALSE(FileSystem::Exists(root / "file.txt"));
    EXPECT_EQ(FileSystem::List(other)->size(), 2u); // no temporary copy left
    fs::remove_all(other, ec);
}

TEST_F(FileSystemTest, DeleteRules) {
    MakeTree(root / "tree");
    EXPECT_FALSE(FileSystem::DeleteFile(root / "tree")); // a folder is not a file
    EXPECT_TRUE(FileSystem::DeleteFile(root / "tree" / "a.txt"));
    EXPECT_TRUE(FileSystem::DeleteFile(root / "tree" / "a.txt")); // already gone
    EXPECT_FALSE(FileSystem::DeleteTree(""));
    EXPECT_FALSE(FileSystem::DeleteTree("/"));
    EXPECT_TRUE(FileSystem::DeleteTree(root / "tree"));
    EXPECT_FALSE(FileSystem::Exists(root / "tree"));
    EXPECT_TRUE(FileSystem::DeleteTree(root / "tree"));
}

} // namespace
} // namespace engine::test
