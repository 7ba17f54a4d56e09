// The read-ahead of key files that a fresh open of the store starts on threads of its own: what it
// keeps, what it leaves to the caller, and that a key changed after it started is never answered
// from it.
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/io/FileSystem.h"
#include "framework/save/DataCoder.h"
#include "framework/save/SaveFolderFiles.h"
#include "tests/framework/save/SaveTestSupport.h"

using namespace Vrel;
using engine::FileSystem;
using savefolder::ReadAhead;
using Vrel::test::RestartStore;
using Vrel::test::Settle;
using Vrel::test::StoredText;

namespace {

std::string Text(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

bool Save(const std::string& key, std::string_view text) {
    return DataCoder::SaveToEncodeBytes(key, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

} // namespace

TEST(ReadAheadTest, KeepsSmallFilesAndLeavesTheRestToTheCaller) {
    const std::string folder = engine::Application::persistentDataPath() + "/ahead/";
    ASSERT_TRUE(FileSystem::CreateDirectories(folder));
    std::vector<std::string> keys;
    for (int i = 0; i < 40; ++i) {
        keys.push_back("k" + std::to_string(100 + i)); // sorted
        ASSERT_TRUE(FileSystem::WriteText(folder + "f" + keys.back(), "value " + keys.back()));
    }
    ASSERT_TRUE(FileSystem::WriteText(folder + "fk105", std::string(200, 'x'))); // over the limit
    ASSERT_TRUE(FileSystem::DeleteFile(folder + "fk106"));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ReadAhead ahead;
    ahead.Start(
        fd, keys, [](std::string_view key) { return "f" + std::string(key); }, 100, 3);
    ::close(fd); // it holds its own
    ahead.Forget("k107");
    ahead.WaitForTests();

    std::span<const uint8_t> bytes;
    EXPECT_EQ(ahead.Take("k105", bytes), ReadAhead::Answer::None);
    EXPECT_EQ(ahead.Take("k106", bytes), ReadAhead::Answer::Missing);
    EXPECT_EQ(ahead.Take("k107", bytes), ReadAhead::Answer::None);
    EXPECT_EQ(ahead.Take("k999", bytes), ReadAhead::Answer::None);
    for (const auto& key : keys) {
        if (key == "k105" || key == "k106" || key == "k107") continue;
        ASSERT_EQ(ahead.Take(key, bytes), ReadAhead::Answer::Kept) << key;
        EXPECT_EQ(Text(bytes), "value " + key);
        EXPECT_EQ(ahead.Take(key, bytes), ReadAhead::Answer::None) << "answered twice: " << key;
    }
    EXPECT_FALSE(ahead.Active()) << "everything was answered, yet it holds on";

    // Stopped at once: nothing read is answered, nothing is left running.
    const int again = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ahead.Start(
        again, keys, [](std::string_view key) { return "f" + std::string(key); }, 100, 3);
    ::close(again);
    ahead.Stop();
    EXPECT_EQ(ahead.Take("k100", bytes), ReadAhead::Answer::None);
}

// After a fresh open has read every key ahead, a key written since reads its new value even once
// the store's memory of it is gone (a value over the cache's budget empties it).
TEST(ReadAheadTest, AKeyWrittenAfterTheReadAheadStartedReadsItsNewValue) {
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(Save("key" + std::to_string(i), "old"));
    DataCoder::Flush();
    RestartStore();
    savefolder::WaitForStoreReadAheadForTests();

    ASSERT_TRUE(Save("key1", "new alone"));
    {
        DataCoder::Group group;
        ASSERT_TRUE(Save("key2", "new in a group"));
    }
    ASSERT_TRUE(DataCoder::RemoveKey("key3"));
    ASSERT_TRUE(Save("key3", "removed, then new"));
    Settle();
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("huge", std::vector<uint8_t>((32u << 20) + 1, 7)));
    Settle();

    EXPECT_EQ(StoredText("key1"), "new alone");
    EXPECT_EQ(StoredText("key2"), "new in a group");
    EXPECT_EQ(StoredText("key3"), "removed, then new");
    EXPECT_EQ(StoredText("key4"), "old");
}
