// The store's journal: a group is appended whole as one record and synced once before its key
// files are written; a start writes what the journal holds into key files that lack it. The
// power cut is played by putting back the files a cut would leave: the key files as they were
// before the group, the journal cut at any length.
#include "framework/save/DataCoder.h"

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/FileSystem.h"
#include "framework/save/SaveFolderFiles.h"
#include "framework/save/VrelSave.h"
#include "tests/framework/save/KillSupport.h"
#include "tests/framework/save/SaveTestSupport.h"

using namespace Vrel;
using engine::FileSystem;
using Vrel::test::FolderFile;
using Vrel::test::FolderSnapshot;
using Vrel::test::KeyFile;
using Vrel::test::LogCatcher;

namespace {

constexpr int kGroupKeys = 5;

// Key k of group g: its number and a length that changes with the group, so a key file of one
// group never equals another's.
std::vector<uint8_t> GroupValue(uint32_t g, int k) {
    std::vector<uint8_t> value(8 + (g * 7 + static_cast<uint32_t>(k) * 13) % 300, static_cast<uint8_t>(k));
    for (int i = 0; i < 4; ++i) value[i] = static_cast<uint8_t>(g >> (8 * i));
    return value;
}

bool WriteGroup(uint32_t g) {
    DataCoder::Group group;
    bool ok = true;
    for (int k = 0; k < kGroupKeys; ++k)
        ok = DataCoder::SaveToEncodeBytes("g" + std::to_string(k), GroupValue(g, k)) && ok;
    // A key the even groups hold and the odd ones remove.
    if (g % 2 == 0)
        ok = DataCoder::SaveToEncodeBytes("even", GroupValue(g, 9)) && ok;
    else
        DataCoder::RemoveKey("even");
    return ok;
}

// The group whose values the keys hold, or -1 when they are not all of one group.
int64_t HeldGroup() {
    int64_t seen = -2;
    for (int k = 0; k < kGroupKeys; ++k) {
        const auto value = DataCoder::LoadFromEncodeBytes("g" + std::to_string(k));
        if (!value || value->size() < 4) return -1;
        const uint32_t g =
            (*value)[0] | (*value)[1] << 8 | (*value)[2] << 16 | static_cast<uint32_t>((*value)[3]) << 24;
        if (*value != GroupValue(g, k) || (seen != -2 && seen != g)) return -1;
        seen = g;
    }
    const auto even = DataCoder::LoadFromEncodeBytes("even");
    if (seen % 2 == 0 ? even != GroupValue(static_cast<uint32_t>(seen), 9) : DataCoder::HasKey("even")) return -1;
    return seen;
}

std::vector<uint8_t> Journal(int j) {
    return FileSystem::ReadBytes(FolderFile(j == 0 ? ".journal0" : ".journal1")).value_or(std::vector<uint8_t>{});
}
// The journal file that holds records, and its bytes.
std::pair<std::string, std::vector<uint8_t>> FilledJournal() {
    return Journal(0).empty() ? std::pair{std::string(".journal1"), Journal(1)}
                              : std::pair{std::string(".journal0"), Journal(0)};
}

} // namespace

TEST(JournalTest, AGroupIsDurableWithOneSyncAndItsKeyFilesAreWrittenAfter) {
    ASSERT_TRUE(WriteGroup(0));
    DataCoder::Flush();
    EXPECT_TRUE(Journal(0).empty() && Journal(1).empty()) << "a flush leaves the journal empty";

    const uint64_t before = savefolder::SyncCalls();
    ASSERT_TRUE(WriteGroup(1));
    EXPECT_FALSE(FilledJournal().second.empty()) << "the group is in the journal when it closes";
    EXPECT_EQ(HeldGroup(), 1) << "reads see it at once";
    DataCoder::CheckDirtyToSaveKeys();
    DataCoder::WaitUntilDurable();
    EXPECT_EQ(savefolder::SyncCalls() - before, 1u) << "one sync of the journal, none of the file system";
    savefolder::WaitIdle();
    // The key files hold the group as the store always wrote them.
    const auto files = FolderSnapshot();
    EXPECT_EQ(files.at(DataCoder::EncodeKey("g0")).size(), 4 + GroupValue(1, 0).size() + savefolder::kTrailerSize);
    EXPECT_FALSE(files.contains(DataCoder::EncodeKey("even")));
    DataCoder::ResetForTests();
    EXPECT_EQ(HeldGroup(), 1);
}

// A power cut after the journal's sync loses nothing of the group; before it (a record cut short
// at any byte, or never written), the whole group is absent.
TEST(JournalTest, APowerCutKeepsAGroupWholeOrLeavesItOut) {
    ASSERT_TRUE(WriteGroup(4));
    DataCoder::Flush();
    const auto settled = FolderSnapshot(); // the files a cut finds when the group's never reached the disk
    ASSERT_TRUE(WriteGroup(5));
    DataCoder::CheckDirtyToSaveKeys();
    DataCoder::WaitUntilDurable();
    savefolder::WaitIdle();
    // Plain locals, not a structured binding: the lambda below captures them.
    auto filled = FilledJournal();
    const std::string journalName = filled.first;
    std::vector<uint8_t> journal = std::move(filled.second);
    // Its records, without the zeros a new journal file is filled with: each is its mark, its
    // length L, L bytes and a checksum.
    size_t end = 0;
    while (end + 8 <= journal.size() && journal[end] == 'V') {
        uint32_t length = 0;
        for (int i = 0; i < 4; ++i) length |= static_cast<uint32_t>(journal[end + 4 + i]) << (8 * i);
        end += 8 + length + 4;
    }
    ASSERT_LE(end, journal.size());
    EXPECT_TRUE(std::all_of(journal.begin() + static_cast<std::ptrdiff_t>(end), journal.end(),
                            [](uint8_t c) { return c == 0; }));
    journal.resize(end);
    ASSERT_GT(journal.size(), 40u);

    auto putBack = [&](size_t cut, bool zeroKeyFiles) {
        DataCoder::Flush();
        for (const auto& [name, bytes] : FolderSnapshot()) FileSystem::DeleteFile(FolderFile(name));
        for (const auto& [name, bytes] : settled) {
            // A key file renamed in whose blocks never got written reads as zeros.
            const bool key = name != DataCoder::keySavePath && name != DataCoder::keySavePathBackup && name[0] != '.';
            ASSERT_TRUE(FileSystem::WriteBytes(FolderFile(name),
                                               zeroKeyFiles && key ? std::vector<uint8_t>(bytes.size(), 0) : bytes));
        }
        ASSERT_TRUE(FileSystem::WriteBytes(FolderFile(journalName),
                                           std::vector<uint8_t>(journal.begin(), journal.begin() + cut)));
        DataCoder::ResetForTests();
    };
    std::vector<size_t> cuts = {0, 1, 4, 8, 15, 16, 17, 40, journal.size() / 2, journal.size() - 5, journal.size() - 1};
    for (const size_t cut : cuts) {
        putBack(cut, false);
        EXPECT_EQ(HeldGroup(), 4) << "cut at " << cut;
    }
    LogCatcher log;
    putBack(journal.size(), true);
    EXPECT_EQ(HeldGroup(), 5) << "the synced record fills the key files a cut left unwritten";
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "written now"));
    EXPECT_TRUE(Journal(0).empty() && Journal(1).empty()) << "the start empties the journal once the files are durable";
    DataCoder::ResetForTests();
    EXPECT_EQ(HeldGroup(), 5);
}

TEST(JournalTest, TheJournalIsNoKeyNoExportRecordAndNoPartOfAPack) {
    for (const char* name : {".journal0", ".journal1"}) {
        EXPECT_TRUE(DataCoder::IsJournalFileName(name));
        EXPECT_NE(DataCoder::KeyProblem(DataCoder::DecodeKey(name)), "") << name;
    }
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("a", test::Bytes({1})));
    DataCoder::Flush();
    auto exported = *DataCoder::GetSavedDataBytes();
    const auto more = test::ExportRecord(".journal0", {});
    exported.insert(exported.end(), more.begin(), more.end());
    EXPECT_FALSE(DataCoder::ReplaceSavesFromSavedDataBytes(exported));
    EXPECT_FALSE(VrelSave::IsSaveEntryName("DC/.journal0"));
    EXPECT_TRUE(VrelSave::IsSaveEntryName("DC/" + DataCoder::EncodeKey("a")));
}

// The writer killed at seeded moments of its groups' appends, syncs and key-file writes: after
// each kill the start finds one group whole (the last acknowledged one or the one under way) and
// every key readable.
TEST(JournalTest, AGroupKilledAnywhereIsWholeOrAbsent) {
    std::mt19937 seeds(20260517);
    int64_t last = -1;
    for (uint32_t round = 0; round < 200; ++round) {
        const uint32_t first = round * 100;
        const uint32_t killAfter = seeds() % 6;
        const uint32_t done = test::RunAndKill(killAfter, seeds() % 400000, [first](auto report) {
            DataCoder::ResetForTests();
            for (uint32_t g = first; g < first + 100; ++g) {
                if (!WriteGroup(g)) ::_exit(4);
                report(g);
                DataCoder::CheckDirtyToSaveKeys();
            }
        });
        ASSERT_GE(done, killAfter) << "round " << round << ": the writer failed";
        LogCatcher log;
        DataCoder::ResetForTests();
        const int64_t held = HeldGroup();
        if (done == 0)
            EXPECT_TRUE(held == last || held == first) << "round " << round << ": holds group " << held;
        else
            EXPECT_TRUE(held == first + done - 1 || held == first + done)
                << "round " << round << ": holds group " << held << " after " << done << " acknowledged";
        EXPECT_FALSE(log.HasError("")) << "round " << round << ": " << log.entries.front().message;
        last = held;
    }
}
