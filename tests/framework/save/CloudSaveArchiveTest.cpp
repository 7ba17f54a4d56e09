/*
 * Tests the cloud save, which packs the device's save into an encrypted zip behind a short header
 * and later puts such an archive back in place of the save on a device. Packing and restoring run
 * on workers and answer through callbacks, so Pack and Restore start the work, call Drain to let
 * the results arrive and return them as plain values. SaveSnapshot reads the save's files from
 * disk, which lets tests show that a refused, failed or killed restore leaves a whole save. The
 * data folder, store, archive password, step hook and enableSave are shared state that the fixture
 * or the tests reset.
 */
#include "framework/save/VrelSave.h"

#include <atomic>
#include <csignal>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Zip.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/ArchiveSettings.h"
#include "framework/save/DataCoder.h"
#include "framework/save/SaveFolderFiles.h"
#include "framework/save/SimpleZipUtility.h"
#include "framework/save/VrelFileUtils.h"
#include "tests/framework/save/SaveTestSupport.h"
#include "tests/support/TestEnv.h"

using namespace Vrel;
using engine::FileSystem;
using Vrel::test::Bytes;
using Vrel::test::FolderFile;
using Vrel::test::LogCatcher;
namespace fs = std::filesystem;

namespace {

std::string DataFolder() { return engine::Application::persistentDataPath(); }

// Runs the queued worker results: the workers end, then one pass hands their results over.
void Drain() {
    // The order matters: a worker's result is queued for the main thread, so the workers must have
    // ended before the frame that runs the callbacks.
    SimpleZipUtility::WaitForAllTasks();
    arpg::test::RunFrames(1);
    DataCoder::Flush(); // the store's worker too
}

std::optional<std::vector<uint8_t>> Pack() {
    std::optional<std::vector<uint8_t>> archive;
    bool failed = false;
    VrelSave::PackSaveFile([&](std::vector<uint8_t> block) { archive = std::move(block); }, [&] { failed = true; });
    Drain();
    // Holds when one of the two is true and the other false, so a pack that called neither
    // callback, or both, is reported.
    EXPECT_TRUE(archive.has_value() != failed) << "exactly one of the pack's results";
    return archive;
}

// An empty result means that the callback did not run. Tests therefore compare with
// std::optional<bool>(true) or (false), which tells a refusal from silence.
std::optional<bool> Restore(std::span<const uint8_t> archive) {
    std::optional<bool> result;
    VrelSave::WriteFileByBytes(archive, [&](bool ok) {
        EXPECT_FALSE(result.has_value()) << "one result per restore";
        result = ok;
    });
    Drain();
    return result;
}

// Every file of the device's save (the store's folder and the top-level ".json" files) with its bytes.
std::map<std::string, std::vector<uint8_t>> SaveSnapshot() {
    savefolder::WaitIdle(); // what the writes so far replaced is deleted
    std::map<std::string, std::vector<uint8_t>> files;
    // A top-level file is recorded under its bare name, files in the store's folder under their
    // path relative to the data folder, such as "DC/D_CKF_". Empty folders leave no trace in the
    // snapshot.
    VrelSave::GetSaveFiles([&](const std::string& path, bool isDir) {
        if (!isDir) {
            files[VrelFileUtils::GetFileName(path)] = *FileSystem::ReadBytes(path);
            return;
        }
        for (const auto& entry : fs::recursive_directory_iterator(path))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), DataFolder()).string()] = *FileSystem::ReadBytes(entry.path());
    });
    return files;
}

// The same seed gives the same bytes on each run. Each output byte is the top byte of the 32-bit
// state, and the multiplication wraps around by the rules of unsigned arithmetic.
std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
    std::vector<uint8_t> v(n);
    for (auto& b : v) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return v;
}

void WriteDataFile(const std::string& name, std::string_view text) {
    ASSERT_TRUE(FileSystem::WriteText(DataFolder() + "/" + name, text));
}

void SetPlayedSeconds(double seconds) {
    // The clock is moved by a difference, not set: at 100 seconds played, a target of 125.9 adds
    // 25.9.
    PerFrameCallbacker::TotalPlayedTimeBoost(seconds - PerFrameCallbacker::TotalPlayedTime());
}

std::vector<std::string> EntryNames(std::span<const uint8_t> archive) {
    std::vector<std::string> names;
    // The zip starts right after the header, so the header is cut off before listing. An archive
    // that cannot be listed gives no names.
    auto infos = engine::Zip::List(archive.subspan(VrelSave::header.size()));
    if (infos)
        for (const auto& info : *infos) names.push_back(info.name);
    return names;
}

// An archive in the cloud-save format with the given entries.
std::vector<uint8_t> MakeArchive(const std::vector<engine::ZipEntry>& entries,
                                 const std::string& password = ArchiveSettings::ArchivePassword()) {
    auto zip = engine::Zip::Create(entries, password, 9);
    EXPECT_TRUE(zip);
    // Puts the header bytes directly before the zip bytes, the layout that EntryNames takes apart.
    std::vector<uint8_t> archive;
    archive.reserve(VrelSave::header.size() + zip->size());
    archive.insert(archive.end(), VrelSave::header.begin(), VrelSave::header.end());
    archive.insert(archive.end(), zip->begin(), zip->end());
    return archive;
}

engine::ZipEntry TextEntry(std::string name, std::string_view text) {
    // The entry's time is in seconds, hence the division of the test epoch's milliseconds by 1000.
    return {std::move(name), std::vector<uint8_t>(text.begin(), text.end()), arpg::test::kTestEpochMs / 1000};
}

// Gives each test a store without keys and a data folder without ".json" files or a leftover copy
// folder. Other files in the data folder are not removed.
class CloudSaveArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        PerFrameCallbacker::Instance();
        // A successful restore leaves saving switched off, so it is switched on here before the
        // keys are removed.
        DataCoder::enableSave = true;
        ASSERT_TRUE(DataCoder::RemoveAllKeys());
        const auto files = FileSystem::List(DataFolder(), engine::ListFilter::Files);
        for (const auto& file : *files)
            if (file.extension() == ".json") FileSystem::DeleteFile(file);
        FileSystem::DeleteTree(VrelSave::CopyFolderPath());
    }
    void TearDown() override {
        // Outstanding work ends first, while the hook a test has set, and whatever that hook
        // refers to, is still in place.
        Drain();
        VrelSave::SetSwapStepHookForTests({});
    }
};

// Runs `body` in a child process that kills itself with SIGKILL at the `killAt`-th step of an
// unpack, replacement or repair. True when it died so; false when it ended first.
bool KilledAtStep(int killAt, const std::function<void()>& body) {
    // The child has its own copy of the memory but works on the same disk. The hook it sets and
    // the store state it changes do not reach the parent; the files it leaves behind do.
    const pid_t child = ::fork();
    if (child == 0) {
        auto steps = std::make_shared<std::atomic<int>>(0);
        VrelSave::SetSwapStepHookForTests([steps, killAt] {
            // Counting starts at 1 because the counter is raised before it is compared. A killAt
            // above the number of steps lets the body run to its end.
            if (++*steps == killAt) ::kill(::getpid(), SIGKILL);
        });
        body();
        // Leaves at once, without running exit handlers or static destructors that the child
        // inherited from the test program.
        std::_Exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
    // Only death by this very signal counts. A normal exit, or a crash with another signal, gives
    // false.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace

TEST_F(CloudSaveArchiveTest, HeaderIsRecognisedOnlyInFull) {
    const std::vector<uint8_t> header(VrelSave::header.begin(), VrelSave::header.end());
    auto lastDiffers = header;
    // The header is six bytes long, so index 5 is its last byte. Together with the five-byte
    // prefix below, this shows that the whole header is compared.
    lastDiffers[5] ^= 1;
    auto longer = header;
    longer.push_back(7);
    EXPECT_FALSE(VrelSave::IsVrelSave({}));
    EXPECT_FALSE(VrelSave::IsVrelSave(std::span(header).first(5)));
    EXPECT_FALSE(VrelSave::IsVrelSave(lastDiffers));
    EXPECT_TRUE(VrelSave::IsVrelSave(header));
    EXPECT_TRUE(VrelSave::IsVrelSave(longer));
}

TEST_F(CloudSaveArchiveTest, TextFormWritesPlayedSecondsAndThreeDigitsPerByte) {
    SetPlayedSeconds(0.0);
    EXPECT_EQ(VrelSave::GetSaveStringFromSaveBytes({}), "0|");
    // The fraction is cut off, not rounded: 125.9 becomes 125. Each byte takes three decimal
    // digits, so 0x16 and 0x17, which are 22 and 23, become "022023".
    SetPlayedSeconds(125.9);
    EXPECT_EQ(VrelSave::GetSaveStringFromSaveBytes(Bytes({0x16, 0x17})), "125|022023");
    EXPECT_EQ(VrelSave::GetSaveStringFromSaveBytes(Bytes({0, 9, 99, 255})), "125|000009099255");

    struct Case {
        const char* text;
        std::optional<std::vector<uint8_t>> bytes;
    };
    // Each text is paired with the bytes it must give, or nullopt where it must be refused. "7| 22
    // 3255" splits into " 22", "  3" and "255", giving 22, 3 and 255.
    const Case cases[] = {
        {"125|022023", Bytes({22, 23})}, {"7| 22  3255", Bytes({22, 3, 255})}, // a space may stand for a leading zero
        {"0|", std::vector<uint8_t>{}},  {"125", std::nullopt},                // no separator
        {"x|022", std::nullopt},                                               // seconds not a number
        {"-5|022", std::nullopt},                                              // negative seconds
        {"-0|022", std::nullopt},        {"1|02", std::nullopt},               // not groups of three
        {"1|256", std::nullopt},                                               // not a byte
        {"1|0a1", std::nullopt},                                               // not digits
        {"1|2 2", std::nullopt},                                               // a space after a digit
        {"1|   ", std::nullopt},                                               // no digit at all
    };
    for (const auto& c : cases) {
        LogCatcher log;
        // Starts at an impossible value, so a successful parse that failed to set the played time
        // would be caught.
        int64_t played = -1;
        EXPECT_EQ(VrelSave::GetSaveBytesFromSaveString(c.text, &played), c.bytes) << c.text;
        if (!c.bytes)
            EXPECT_TRUE(log.HasError("malformed")) << c.text;
        else
            EXPECT_GE(played, 0) << c.text;
    }
}

TEST_F(CloudSaveArchiveTest, PackPutsTheSaveFolderThenTheJsonFilesIntoAnEncryptedZip) {
    ASSERT_TRUE(DataCoder::SaveValue("alpha", 7));
    ASSERT_TRUE(DataCoder::SaveValue("beta", std::string("二号")));
    DataCoder::Flush(); // both index copies settled before the folder is listed
    ASSERT_TRUE(FileSystem::CreateDirectories(DataCoder::DataCoderDirPath() + "sub"));
    // A file one level down shows that subfolders are packed with their path. The text file and
    // the "Other" folder beside the store must stay out of the archive.
    ASSERT_TRUE(FileSystem::WriteText(DataCoder::DataCoderDirPath() + "sub/deep", "d"));
    WriteDataFile("x.json", "{\"x\":1}");
    WriteDataFile("notes.txt", "not part of the save");
    ASSERT_TRUE(FileSystem::CreateDirectories(DataFolder() + "/Other"));
    // What a key write killed before its rename leaves beside the key file.
    const std::string killedWrite = "." + DataCoder::EncodeKey("alpha") + ".tmp-4242-7";
    ASSERT_TRUE(FileSystem::WriteText(DataCoder::DataCoderDirPath() + killedWrite, "half a value"));

    LogCatcher log;
    auto archive = Pack();
    ASSERT_TRUE(archive);
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "压缩成功"));
    ASSERT_TRUE(VrelSave::IsVrelSave(*archive));

    // The store's folder in its listing order (the pack wrote the pending index first), its
    // subfolder's file where it is met, then the data folder's save files. No folder entries.
    std::vector<std::string> expected;
    // The expected names come from the folder's own listing, because the pack keeps that order.
    // The left-over temporary file is on disk but must not be in the archive.
    const auto items = FileSystem::List(DataCoder::DataCoderDirPath());
    for (const auto& item : *items)
        if (item.filename() != killedWrite)
            expected.push_back("DC/" + item.filename().string() + (FileSystem::IsDirectory(item) ? "/deep" : ""));
    expected.push_back("x.json");
    EXPECT_EQ(EntryNames(*archive), expected);
    // The index file was still pending when the pack began, so its name is checked by itself.
    EXPECT_NE(std::ranges::find(expected, "DC/D_CKF_"), expected.end());

    const auto zip = std::span<const uint8_t>(*archive).subspan(6);
    const auto infos = engine::Zip::List(zip);
    ASSERT_TRUE(infos);
    for (const auto& info : *infos) EXPECT_TRUE(info.encrypted) << info.name;
    // The names can be listed without a password, but reading the contents needs the right one.
    EXPECT_FALSE(engine::Zip::Read(zip, "WrongPassword12"));
    auto read = engine::Zip::Read(zip, ArchiveSettings::ArchivePassword());
    ASSERT_TRUE(read);
    // Each entry's name is also its path below the data folder, so it leads straight to the file
    // that its bytes must match.
    for (const auto& entry : read.entries)
        EXPECT_EQ(entry.data, *FileSystem::ReadBytes(DataFolder() + "/" + entry.name)) << entry.name;
}

TEST_F(CloudSaveArchiveTest, PackOfAnEmptySaveFolderSucceedsAndPackOfNothingFails) {
    auto empty = Pack();
    // The store's folder exists but has no files, which still makes a valid archive: a header and
    // a zip without entries.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(VrelSave::IsVrelSave(*empty));
    auto infos = engine::Zip::List(std::span<const uint8_t>(*empty).subspan(6));
    ASSERT_TRUE(infos);
    EXPECT_TRUE(infos->empty());

    // With the folder gone and no ".json" files there is nothing to pack, and that counts as a
    // failure.
    ASSERT_TRUE(FileSystem::DeleteTree(DataCoder::DataCoderDirPath()));
    LogCatcher log;
    EXPECT_FALSE(Pack());
    EXPECT_TRUE(log.HasError("压缩失败"));
}

TEST_F(CloudSaveArchiveTest, PackFailsWhenAFileOfTheSaveCannotBeRead) {
    ASSERT_TRUE(DataCoder::SaveValue("alpha", 7));
    // Deep in a subfolder: the whole pack fails, it never leaves the file out.
    const std::string sub = DataCoder::DataCoderDirPath() + "sub";
    ASSERT_TRUE(FileSystem::CreateDirectories(sub));
    // The link is listed as an item of the folder, but its target does not exist, so reading it
    // fails.
    fs::create_symlink(sub + "/gone", sub + "/dangling");
    LogCatcher log;
    EXPECT_FALSE(Pack());
    EXPECT_TRUE(log.HasError("dangling"));
    EXPECT_TRUE(log.HasError("压缩失败"));
}

TEST_F(CloudSaveArchiveTest, PackWaitsForAWriteInProgressBeforeReading) {
    WriteDataFile("x.json", "old");
    std::optional<std::vector<uint8_t>> archive;
    // Another thread holds the write side as the store's worker does while it writes key files; a
    // pack started meanwhile cannot read until it is released, so it sees what was written.
    std::promise<void> locked, go;
    std::thread writer([&] {
        VrelSave::SetFileWriteLock(true);
        locked.set_value();
        go.get_future().wait();
        EXPECT_TRUE(FileSystem::WriteText(DataFolder() + "/x.json", "new"));
        VrelSave::SetFileWriteLock(false);
    });
    // Waits until the other thread holds the lock. If the pack started earlier it could read "old"
    // and the test would depend on timing.
    locked.get_future().wait();
    go.set_value();
    VrelSave::PackSaveFile([&](std::vector<uint8_t> block) { archive = std::move(block); });
    writer.join();
    Drain();
    ASSERT_TRUE(archive);
    auto read = engine::Zip::Read(std::span<const uint8_t>(*archive).subspan(6), ArchiveSettings::ArchivePassword());
    ASSERT_TRUE(read);
    // The data folder's files follow the store's folder in the archive, so the only ".json" file
    // is the last entry.
    ASSERT_EQ(read.entries.back().name, "x.json");
    EXPECT_EQ(std::string(read.entries.back().data.begin(), read.entries.back().data.end()), "new");
}

TEST_F(CloudSaveArchiveTest, PackOnWorkerWhileMainThreadWritesKeysThenUnpackIntoFreshFolder) {
    std::map<std::string, int> numbers;
    for (int i = 0; i < 40; ++i) {
        // Each key gets a number of its own, from -500 for "n0" to 39 * 37 - 500 = 943 for "n39",
        // so mixed-up files would show.
        numbers["n" + std::to_string(i)] = i * 37 - 500;
        ASSERT_TRUE(DataCoder::SaveValue("n" + std::to_string(i), i * 37 - 500));
    }
    const auto big = Noise(50000, 11);
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("big", big));
    ASSERT_TRUE(DataCoder::SaveValue("name", std::string("勇者_Vrel")));
    ASSERT_TRUE(DataCoder::SaveList("list", std::vector<int>{3, 1, 4, 1, 5}));
    // Stored before the pack starts, so the archive has a counter whatever moment the pack
    // catches.
    ASSERT_TRUE(DataCoder::SaveValue("counter", 0));
    WriteDataFile("profile.json", "{\"hero\":\"knight\"}");

    std::optional<std::vector<uint8_t>> archive;
    VrelSave::PackSaveFile([&](std::vector<uint8_t> block) { archive = std::move(block); });
    // The main thread goes on writing while the worker reads; each write waits for the read side.
    constexpr int kWrites = 300;
    for (int i = 1; i <= kWrites; ++i) {
        ASSERT_TRUE(DataCoder::SaveValue("counter", i));
        // Spreads the writes over 20 keys, each getting numbers with its own remainder: "live3"
        // gets 3, 23, 43 and so on up to 283.
        ASSERT_TRUE(DataCoder::SaveValue("live" + std::to_string(i % 20), i));
        if (i % 50 == 0) DataCoder::CheckDirtyToSaveKeys();
    }
    Drain();
    ASSERT_TRUE(archive);
    EXPECT_EQ(DataCoder::LoadValue<int>("counter"), kWrites); // the device's own save went on

    // Another device: a fresh data folder and store.
    engine::Application::SetPersistentDataPath(arpg::test::MakeTempDir("fresh"));
    DataCoder::ResetForTests();
    WriteDataFile("stale.json", "from before");
    ASSERT_EQ(Restore(*archive), std::optional<bool>(true));
    EXPECT_FALSE(DataCoder::enableSave); // the game reloads, then switches saving on
    EXPECT_FALSE(FileSystem::Exists(VrelSave::CopyFolderPath()));
    EXPECT_FALSE(FileSystem::Exists(DataFolder() + "/" + VrelSave::kAsideFolderName));
    // A restore replaces the save and does not merge into it: a ".json" file that the archive
    // lacks is gone afterwards.
    EXPECT_FALSE(FileSystem::Exists(DataFolder() + "/stale.json"));

    // Run twice, on the store as the restore left it and again after a reset that makes it read
    // from disk.
    auto check = [&] {
        for (const auto& [key, value] : numbers) EXPECT_EQ(DataCoder::LoadValue<int>(key), value) << key;
        EXPECT_EQ(DataCoder::LoadFromEncodeBytes("big"), big);
        EXPECT_EQ(DataCoder::LoadValue<std::string>("name"), "勇者_Vrel");
        EXPECT_EQ(*DataCoder::LoadList<int>("list"), (std::vector<int>{3, 1, 4, 1, 5}));
        // A snapshot: whatever the pack caught of the writes is whole.
        const int counter = DataCoder::LoadValue<int>("counter");
        EXPECT_TRUE(counter >= 0 && counter <= kWrites) << counter;
        for (int k = 0; k < 20; ++k) {
            const std::string key = "live" + std::to_string(k);
            // A "live" key may be missing if the pack read the folder before that key's first
            // write.
            if (!DataCoder::HasKey(key)) continue;
            const int v = DataCoder::LoadValue<int>(key);
            // The remainder ties a value to its key: 43 fits only "live3", since 43 % 20 = 3.
            EXPECT_TRUE(v % 20 == k && v >= 1 && v <= kWrites) << key << " = " << v;
        }
        EXPECT_EQ(FileSystem::ReadText(DataFolder() + "/profile.json"), "{\"hero\":\"knight\"}");
    };
    check();
    DataCoder::enableSave = true;
    DataCoder::ResetForTests(); // and after a restart
    check();

    // The text form carries the same archive.
    auto back = VrelSave::GetSaveBytesFromSaveString(VrelSave::GetSaveStringFromSaveBytes(*archive));
    EXPECT_EQ(back, archive);
}

TEST_F(CloudSaveArchiveTest, UnpackOfDamagedArchiveOrWrongPasswordChangesNothing) {
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("big", Noise(40000, 5)));
    ASSERT_TRUE(DataCoder::SaveValue("level", 12));
    WriteDataFile("profile.json", "{}");
    auto good = Pack();
    ASSERT_TRUE(good);

    const std::string password = ArchiveSettings::ArchivePassword();
    // Makes an archive that is whole but encrypted with another password. The old password is put
    // back right after the pack, since the restores below use the current one.
    ArchiveSettings::SetArchivePassword("SomeOtherWord99");
    auto otherPassword = Pack();
    ArchiveSettings::SetArchivePassword(password);
    ASSERT_TRUE(otherPassword);

    auto truncated = *good;
    truncated.resize(truncated.size() / 2);
    auto corrupted = *good;
    // Flips bits in 16 bytes in the middle, which keeps the length and the header as they were.
    for (size_t i = corrupted.size() / 2; i < corrupted.size() / 2 + 16; ++i) corrupted[i] ^= 0x5A;
    // Dropping the first byte leaves something that does not start with the header, so it is
    // refused with a message of its own.
    auto noHeader = std::vector<uint8_t>(good->begin() + 1, good->end());
    auto headerOnly = std::vector<uint8_t>(VrelSave::header.begin(), VrelSave::header.end());

    // The device's save has moved on since the pack; none of these may touch it.
    ASSERT_TRUE(DataCoder::SaveValue("level", 13));
    WriteDataFile("device.json", "mine");
    // Lets the pending writes reach the disk before the snapshot. Otherwise a late index write
    // would look like a change made by the restore.
    arpg::test::RunFrames(1);
    DataCoder::Flush();
    const auto before = SaveSnapshot();

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const Case cases[] = {
        {"truncated", truncated, "解压失败"},           {"corrupted", corrupted, "解压失败"},
        {"wrong password", *otherPassword, "解压失败"}, {"no header", noHeader, "do not begin with the archive header"},
        {"header only", headerOnly, "解压失败"},
    };
    for (const auto& c : cases) {
        LogCatcher log;
        EXPECT_EQ(Restore(c.bytes), std::optional<bool>(false)) << c.name;
        EXPECT_TRUE(log.HasError(c.message)) << c.name;
        EXPECT_EQ(SaveSnapshot(), before) << c.name;
        // A refused restore leaves saving on, unlike a successful one.
        EXPECT_TRUE(DataCoder::enableSave) << c.name;
        EXPECT_EQ(DataCoder::LoadValue<int>("level"), 13) << c.name;
    }
    // The archive itself was sound. A second restore while it unpacks is refused.
    std::vector<bool> results;
    LogCatcher log;
    VrelSave::WriteFileByBytes(*good, [&](bool ok) { results.push_back(ok); });
    VrelSave::WriteFileByBytes(*good, [&](bool ok) { results.push_back(ok); });
    Drain();
    ASSERT_EQ(results.size(), 2u);
    // The test does not say which callback arrives first, only that one of them succeeded and the
    // other did not.
    EXPECT_NE(results[0], results[1]) << "one restored, one refused";
    EXPECT_TRUE(log.HasError("another restore is still unpacking"));
    DataCoder::enableSave = true;
    // 12 is the level from the time of the pack. The device had moved on to 13, so this shows that
    // the old save really came back.
    EXPECT_EQ(DataCoder::LoadValue<int>("level"), 12);
    EXPECT_FALSE(FileSystem::Exists(DataFolder() + "/device.json"));
}

TEST_F(CloudSaveArchiveTest, UnpackRestoresOnlyTheSavesOwnEntries) {
    ASSERT_TRUE(DataCoder::SaveValue("gold", 900));
    DataCoder::Flush(); // the key file is written
    // The archive below needs a key file as the store itself writes it, so one is made, read and
    // then removed together with its key.
    const auto keyFile = *FileSystem::ReadBytes(Vrel::test::KeyFile("gold"));
    ASSERT_TRUE(DataCoder::RemoveKey("gold"));
    ASSERT_TRUE(DataCoder::SaveValue("old", 1));
    WriteDataFile("device.json", "mine");

    // Mixes a usable save (the index naming "gold", its key file and one top-level ".json" file)
    // with entries that must be skipped with a warning, without failing the restore.
    auto archive = MakeArchive({TextEntry("DC/D_CKF_", "gold"),
                                {"DC/" + DataCoder::EncodeKey("gold"), keyFile, arpg::test::kTestEpochMs / 1000},
                                TextEntry("a.json", "{\"a\":1}"),
                                TextEntry("notes.txt", "n"),
                                TextEntry("sub/b.json", "{}"),
                                TextEntry("Other/x.bin", "x"),
                                TextEntry("VrelSaveOld/y.json", "y"),
                                TextEntry("DC/.x.tmp-9-1", "half")});
    LogCatcher log;
    ASSERT_EQ(Restore(archive), std::optional<bool>(true));
    EXPECT_FALSE(FileSystem::Exists(DataCoder::DataCoderDirPath() + ".x.tmp-9-1"));
    for (const char* skipped : {"notes.txt", "sub/b.json", "Other/x.bin", "VrelSaveOld/y.json", "DC/.x.tmp-9-1"}) {
        EXPECT_TRUE(log.Has(engine::LogLevel::Warning, std::string("'") + skipped + "' is not part of a save"))
            << skipped;
    }
    DataCoder::enableSave = true;
    EXPECT_EQ(DataCoder::LoadValue<int>("gold"), 900);
    // "old" was on the device but not in the archive, so it goes, as does "device.json" below.
    EXPECT_FALSE(DataCoder::HasKey("old"));
    EXPECT_EQ(FileSystem::ReadText(DataFolder() + "/a.json"), "{\"a\":1}");
    for (const char* absent : {"device.json", "notes.txt", "sub", "Other", "VrelSaveOld"})
        EXPECT_FALSE(FileSystem::Exists(DataFolder() + "/" + absent)) << absent;

    // An archive with nothing of a save in it is refused.
    const auto before = SaveSnapshot();
    EXPECT_EQ(Restore(MakeArchive({TextEntry("readme.txt", "r")})), std::optional<bool>(false));
    EXPECT_EQ(SaveSnapshot(), before);
}

TEST_F(CloudSaveArchiveTest, UnpackRefusesNamesThatLeaveTheCopyFolder) {
    ASSERT_TRUE(DataCoder::SaveValue("old", 1));
    WriteDataFile("device.json", "mine");
    arpg::test::RunFrames(1);
    DataCoder::Flush();
    const auto before = SaveSnapshot();
    const std::string outside = arpg::test::TempRoot();

    for (const char* name : {"DC/../../evil.json", "/abs.json", "DC/../../../evil.bin", "..\\evil.json"}) {
        LogCatcher log;
        // The index entry makes this look like a save, so the refusal must come from the other
        // entry's name and not from an archive without save content.
        auto archive = MakeArchive({TextEntry("DC/D_CKF_", "x"), TextEntry(name, "evil")});
        EXPECT_EQ(Restore(archive), std::optional<bool>(false)) << name;
        EXPECT_TRUE(log.HasError("解压失败")) << name;
        EXPECT_EQ(SaveSnapshot(), before) << name;
        // Looks both above and inside the data folder, since a refused name must not be written in
        // a shortened form either.
        for (const char* file : {"/evil.json", "/evil.bin", "/abs.json"}) {
            EXPECT_FALSE(FileSystem::Exists(outside + file)) << name;
            EXPECT_FALSE(FileSystem::Exists(DataFolder() + file)) << name;
        }
    }
}

TEST_F(CloudSaveArchiveTest, UnpackPutsTheOldSaveBackWhenAMoveFails) {
    ASSERT_TRUE(DataCoder::SaveValue("new", 2));
    WriteDataFile("b.json", "new file");
    auto archive = Pack();
    ASSERT_TRUE(archive);

    // Clears the packed save off the device and writes a different one, so each side has a key and
    // a file that the other lacks.
    ASSERT_TRUE(DataCoder::RemoveAllKeys());
    ASSERT_TRUE(FileSystem::DeleteFile(DataFolder() + "/b.json"));
    ASSERT_TRUE(DataCoder::SaveValue("old", 1));
    WriteDataFile("device.json", "mine");
    arpg::test::RunFrames(1);
    DataCoder::Flush();
    const auto before = SaveSnapshot();
    const std::string copy = VrelSave::CopyFolderPath();
    // What must hold after each failed restore: the same files and keys, saving still on, and
    // neither the folder for set-aside files nor the swap marker left over.
    const auto expectUnchanged = [&](const char* what) {
        EXPECT_EQ(SaveSnapshot(), before) << what;
        EXPECT_TRUE(DataCoder::enableSave) << what;
        EXPECT_EQ(DataCoder::LoadValue<int>("old"), 1) << what;
        EXPECT_FALSE(DataCoder::HasKey("new")) << what;
        for (const char* name : {VrelSave::kAsideFolderName, VrelSave::kSwapMarkerName})
            EXPECT_FALSE(FileSystem::Exists(DataFolder() + "/" + name)) << what << ": " << name;
        // The unpacked save waits in the copy folder until the next restore clears it.
        EXPECT_TRUE(FileSystem::IsDirectory(copy + "/DC")) << what;
    };

    {
        // A folder where the new save's file must go is found before anything moves.
        ASSERT_TRUE(FileSystem::CreateDirectories(DataFolder() + "/b.json"));
        LogCatcher log;
        EXPECT_EQ(Restore(*archive), std::optional<bool>(false));
        EXPECT_TRUE(log.HasError("is in the way"));
        expectUnchanged("in the way");
        ASSERT_TRUE(FileSystem::DeleteTree(DataFolder() + "/b.json"));
    }
    {
        // The new save's file vanishes after its "DC" was moved in: that move fails, the new "DC"
        // goes back to the copy folder and the old save comes back.
        VrelSave::SetSwapStepHookForTests([&] {
            // The hook runs at each step. The condition holds only after "DC" has left the copy
            // folder and before "b.json" has, which is the gap between the two moves.
            if (!FileSystem::Exists(copy + "/DC") && FileSystem::Exists(copy + "/b.json"))
                FileSystem::DeleteFile(copy + "/b.json");
        });
        LogCatcher log;
        EXPECT_EQ(Restore(*archive), std::optional<bool>(false));
        VrelSave::SetSwapStepHookForTests({});
        EXPECT_TRUE(log.HasError("cannot move 'b.json' of the new save"));
        expectUnchanged("failed move");
    }

    DataCoder::ResetForTests();
    EXPECT_EQ(DataCoder::LoadValue<int>("old"), 1);
    EXPECT_FALSE(FileSystem::Exists(copy)) << "the next start clears what the failed restore left";
}

TEST_F(CloudSaveArchiveTest, RestoreKilledAtAnyStepIsWholeOldOrWholeNewAfterTheNextStart) {
    // The cloud's save.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(DataCoder::SaveValue("cloud" + std::to_string(i), i * 11));
    ASSERT_TRUE(DataCoder::SaveToEncodeBytes("cloudBig", Noise(3000, 7)));
    WriteDataFile("shared.json", "cloud");
    WriteDataFile("cloud.json", "c");
    const auto archive = Pack();
    ASSERT_TRUE(archive);

    // The device's save, kept as a template folder for every round.
    SetUp();
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(DataCoder::SaveValue("device" + std::to_string(i), -i));
    WriteDataFile("shared.json", "device");
    WriteDataFile("device.json", "d");
    WriteDataFile("notes.txt", "no part of a save");
    // Brings the store's pending writes to disk before the snapshot and the template copy are
    // taken.
    Vrel::test::RestartStore();
    const auto oldSave = SaveSnapshot();
    const std::string device = arpg::test::MakeTempDir("device");
    ASSERT_TRUE(FileSystem::Copy(DataFolder(), device, true));

    // The rounds test process deaths, not power loss: a memory-backed folder, where a sync costs
    // nothing, keeps them fast.
    struct RoundsRoot {
        fs::path path;
        RoundsRoot() {
            std::error_code ec;
            const fs::path shm = "/dev/shm";
            // Takes "/dev/shm" if it exists and is writable, else the test's temporary root. The
            // process id keeps test programs running at the same time apart.
            path = (fs::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0 ? shm
                                                                                  : fs::path(arpg::test::TempRoot())) /
                   ("arpg-restore-kill-" + std::to_string(::getpid()));
            fs::remove_all(path, ec);
            fs::create_directories(path, ec);
        }
        // Uses the error_code overload, so a failing clean-up does not throw out of the
        // destructor.
        ~RoundsRoot() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } roundsRoot;
    int round = 0;
    std::string folder;
    // Gives each round an untouched copy of the device in a folder with a new number, then points
    // the application at it and restarts the store there.
    const auto freshDevice = [&] {
        folder = (roundsRoot.path / ("round" + std::to_string(round++))).string();
        // A plain copy: the rounds need no durable files, and syncing each one costs seconds.
        fs::copy(device, folder, fs::copy_options::recursive);
        engine::Application::SetPersistentDataPath(folder);
        DataCoder::ResetForTests();
    };

    // An uninterrupted restore: the new save, and how many steps it takes.
    freshDevice();
    auto steps = std::make_shared<std::atomic<int>>(0);
    // Only counts. The total sets the range from which the killing rounds below choose their step.
    VrelSave::SetSwapStepHookForTests([steps] { ++*steps; });
    ASSERT_EQ(Restore(*archive), std::optional<bool>(true));
    VrelSave::SetSwapStepHookForTests({});
    const int restoreSteps = *steps;
    // The snapshot is taken after a start, the same point at which the rounds take theirs, so the
    // two can be compared byte for byte.
    DataCoder::ResetForTests();
    const auto newSave = SaveSnapshot();
    // If the two saves were equal, the old-or-new check in the rounds would prove nothing.
    ASSERT_NE(newSave, oldSave);

    // Every step once, then seeded ones, half of them with the next start killed in its repair.
    std::mt19937 random(20260301u);
    const int rounds = restoreSteps + 60;
    int endedOld = 0, endedNew = 0;
    for (int r = 0; r < rounds; ++r) {
        freshDevice();
        // With 10 steps, for example, rounds 0 to 9 kill at steps 1 to 10, and the 60 rounds after
        // them draw a step from 1 to 10. The fixed seed repeats the same draws.
        const int killAt = r < restoreSteps ? r + 1 : 1 + static_cast<int>(random() % restoreSteps);
        // The child must die at the chosen step. The half-finished folder it leaves is what the
        // parent then starts on.
        ASSERT_TRUE(KilledAtStep(killAt, [&] { Restore(*archive); })) << "round " << r << ", step " << killAt;
        if (r >= restoreSteps && r % 2 == 0) {
            // The result is not checked: the repair may have fewer steps than the number drawn,
            // and then the child ends by itself.
            const int repairKillAt = 1 + static_cast<int>(random() % 8);
            KilledAtStep(repairKillAt, [] { DataCoder::ResetForTests(); });
        }
        DataCoder::ResetForTests(); // the next start

        const auto now = SaveSnapshot();
        // A mixture of both saves is the failure looked for here, for instance the new "DC" beside
        // the old "shared.json".
        EXPECT_TRUE(now == oldSave || now == newSave) << "round " << r << ", killed at step " << killAt;
        endedOld += now == oldSave;
        endedNew += now == newSave;
        const auto items = FileSystem::List(folder);
        ASSERT_TRUE(items);
        for (const auto& item : *items) {
            const std::string name = item.filename().string();
            // Beyond the save itself and the unrelated text file nothing may remain, so a
            // left-over copy folder, set-aside folder, marker or hidden file fails the round.
            EXPECT_TRUE(name == "DC" || name == "notes.txt" || (name.ends_with(".json") && name[0] != '.'))
                << "round " << r << ", killed at step " << killAt << ": left behind: " << name;
        }
        EXPECT_EQ(FileSystem::ReadText(folder + "/notes.txt"), "no part of a save") << "round " << r;
        FileSystem::DeleteTree(folder);
    }
    // Both outcomes must occur, or the kills would have covered only one side of the point where
    // the restore starts to count.
    EXPECT_GT(endedOld, 0);
    EXPECT_GT(endedNew, 0);
}

TEST_F(CloudSaveArchiveTest, TrimSaveDataRemovesOnlyFilesThatNoKeyOfTheIndexOwns) {
    ASSERT_TRUE(DataCoder::SaveValue("kept", 1));
    arpg::test::RunFrames(1);
    DataCoder::Flush();                            // the backup index follows the synced main copy
    ASSERT_TRUE(DataCoder::SaveValue("fresh", 2)); // its index entry is not on disk yet
    ASSERT_TRUE(FileSystem::WriteText(FolderFile(DataCoder::EncodeKey("stray")), "left by a lost index write"));

    // The pair is the number of files before and after: two index files, "kept", "fresh" and the
    // stray one make 5, and 4 are left. "fresh" stays because the index in memory knows it.
    EXPECT_EQ(VrelSave::TrimSaveData(), std::make_pair(5, 4));
    EXPECT_FALSE(FileSystem::Exists(FolderFile(DataCoder::EncodeKey("stray"))));
    Vrel::test::RestartStore();
    EXPECT_EQ(DataCoder::LoadValue<int>("kept"), 1);
    EXPECT_EQ(DataCoder::LoadValue<int>("fresh"), 2);

    // An imported save not reloaded yet: memory knows no key while the folder's index names three
    // (the export stores the played time too).
    const auto exported = DataCoder::GetSavedDataBytes();
    ASSERT_TRUE(exported);
    ASSERT_TRUE(DataCoder::ReplaceSavesFromSavedDataBytes(*exported));
    {
        LogCatcher log;
        // Going by the empty index in memory, each key file would look like a stray. The equal
        // numbers show that the trim kept them.
        EXPECT_EQ(VrelSave::TrimSaveData(), std::make_pair(4, 4));
        EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "in memory is empty"));
    }
    DataCoder::enableSave = true;
    DataCoder::ReloadInternalKeys();
    EXPECT_EQ(DataCoder::LoadValue<int>("kept"), 1);
    EXPECT_EQ(DataCoder::LoadValue<int>("fresh"), 2);

    // With the index lost, the key files may be all that is left of the save: the store rebuilds
    // the index from them at start, and nothing goes.
    ASSERT_TRUE(FileSystem::DeleteFile(FolderFile("D_CKF_")));
    ASSERT_TRUE(FileSystem::DeleteFile(FolderFile("_-E-")));
    // A new start is needed here, since the store still has its index in memory from before the
    // files were deleted.
    DataCoder::ResetForTests();
    EXPECT_EQ(VrelSave::TrimSaveData(), std::make_pair(3, 3)); // "kept", "fresh" and the played time
    EXPECT_EQ(DataCoder::LoadValue<int>("kept"), 1);
    EXPECT_EQ(DataCoder::LoadValue<int>("fresh"), 2);

    ASSERT_TRUE(FileSystem::DeleteTree(DataCoder::DataCoderDirPath()));
    // A store folder that does not exist counts as empty and is not an error.
    EXPECT_EQ(VrelSave::TrimSaveData(), std::make_pair(0, 0));
}

TEST_F(CloudSaveArchiveTest, FileOperationsNameAndMoveFolderContent) {
    // Both kinds of slash separate names, and a path that ends in one has an empty file name.
    EXPECT_EQ(VrelFileUtils::GetFileName("a/b\\c"), "c");
    EXPECT_EQ(VrelFileUtils::GetFileName("abc"), "abc");
    EXPECT_EQ(VrelFileUtils::GetFileName("dir/"), "");

    // The form is a dot, a name, ".tmp-", digits, a dash and digits. The name may contain dots
    // itself, as ".a.b.tmp-99-100" shows.
    for (const char* name : {".k.tmp-12-3", ".D_CKF_.tmp-1-0", ".a.b.tmp-99-100"})
        EXPECT_TRUE(VrelFileUtils::IsTemporaryFileName(name)) << name;
    // Each name misses one part of the form: the leading dot, the name between the dots, one of
    // the numbers, the "tmp" mark, or the end right after the last digit.
    for (const char* name : {"k.tmp-12-3", ".tmp-1-2", "..tmp-1-2", ".k.tmp-12-", ".k.tmp--3", ".k.tmp-x-3",
                             ".k.old-1-2", ".k.tmp-1-2.json", ""})
        EXPECT_FALSE(VrelFileUtils::IsTemporaryFileName(name)) << name;

    const std::string from = arpg::test::MakeTempDir("from");
    const std::string to = arpg::test::MakeTempDir("to");
    for (bool overwrite : {false, true}) {
        ASSERT_TRUE(FileSystem::WriteText(from + "/same.txt", "source"));
        ASSERT_TRUE(FileSystem::WriteText(from + "/only.txt", "only"));
        ASSERT_TRUE(FileSystem::CreateDirectories(from + "/sub"));
        ASSERT_TRUE(FileSystem::WriteText(to + "/same.txt", "target"));
        EXPECT_TRUE(VrelFileUtils::MoveAllDirectoriesAndFiles(from, to, overwrite));
        // Without overwrite the target's file wins and the source's stays where it was; with
        // overwrite the source's file replaces it and is gone from the source.
        EXPECT_EQ(FileSystem::ReadText(to + "/same.txt"), overwrite ? "source" : "target");
        EXPECT_EQ(FileSystem::Exists(from + "/same.txt"), !overwrite);
        EXPECT_EQ(FileSystem::ReadText(to + "/only.txt"), "only");
        EXPECT_TRUE(FileSystem::IsDirectory(to + "/sub"));
        // Clears what would carry over into the second round: the moved folder, and the source
        // file that stayed behind without overwrite.
        FileSystem::DeleteTree(to + "/sub");
        FileSystem::DeleteFile(from + "/same.txt");
    }
    EXPECT_FALSE(VrelFileUtils::MoveAllDirectoriesAndFiles(from + "/missing", to, true));
}
