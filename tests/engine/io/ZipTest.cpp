#include "engine/io/Zip.h"

#include "engine/io/FileSystem.h"
#include "tests/engine/io/IoTestFolder.h"

#include <cstdlib>
#include <map>

namespace fs = std::filesystem;

namespace engine::test {
namespace {

constexpr std::string_view kPassword = "s3cret-Pass";
constexpr int64_t kPackTime = 1772366400; // 2026-03-01 12:00:00 UTC

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<ZipEntry> SampleEntries() {
    std::vector<uint8_t> binary;
    for (int i = 0; i < 25600; ++i) binary.push_back(static_cast<uint8_t>((i * 7) ^ (i >> 5)));
    return {
        {"DC/", {}, kPackTime},
        {"DC/key1", binary, kPackTime},
        {"DC/sub/empty", {}, kPackTime + 2},
        {"x.json", Bytes(R"({"a":"1"})"), kPackTime + 4},
        {"名字.txt", Bytes("中文"), kPackTime},
    };
}

bool HasCommand(const char* name) {
    std::string probe = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(Le16(b, at)) | (uint32_t(Le16(b, at + 2)) << 16);
}

// Where the local header of `name` starts.
size_t LocalHeaderOf(const std::vector<uint8_t>& archive, std::string_view name) {
    for (size_t at = 0; at + 30 <= archive.size(); ++at) {
        if (Le32(archive, at) != 0x04034b50u) continue;
        size_t length = Le16(archive, at + 26);
        if (at + 30 + length <= archive.size() &&
            std::string_view(reinterpret_cast<const char*>(archive.data() + at + 30), length) == name)
            return at;
    }
    return archive.size();
}

// The traditional zip cipher's one-byte password check for the entry at `at`, done independently
// of the code under test.
bool PassesPasswordCheck(const std::vector<uint8_t>& archive, size_t at, std::string_view password) {
    auto crcByte = [](uint32_t crc, uint8_t b) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        return crc;
    };
    uint32_t k0 = 0x12345678, k1 = 0x23456789, k2 = 0x34567890;
    auto update = [&](uint8_t c) {
        k0 = crcByte(k0, c);
        k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
        k2 = crcByte(k2, uint8_t(k1 >> 24));
    };
    for (char c : password) update(static_cast<uint8_t>(c));
    size_t header = at + 30 + Le16(archive, at + 26) + Le16(archive, at + 28);
    uint8_t last = 0;
    for (size_t i = 0; i < 12; ++i) {
        uint32_t t = (k2 | 2) & 0xFFFF;
        last = archive[header + i] ^ uint8_t((t * (t ^ 1)) >> 8);
        update(last);
    }
    bool descriptor = Le16(archive, at + 6) & 8;
    return last == (descriptor ? Le16(archive, at + 10) >> 8 : Le32(archive, at + 14) >> 24);
}

class ZipTest : public IoTestFolder {};

TEST_F(ZipTest, RoundTripWithAndWithoutPassword) {
    for (std::string_view password : {kPassword, std::string_view()}) {
        SCOPED_TRACE(password);
        const auto entries = SampleEntries();
        auto archive = Zip::Create(entries, password);
        ASSERT_TRUE(archive);

        auto read = Zip::Read(*archive, password);
        ASSERT_TRUE(read) << read.message;
        ASSERT_EQ(read.entries.size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(read.entries[i].name, entries[i].name);
            EXPECT_EQ(read.entries[i].data, entries[i].data) << entries[i].name;
            EXPECT_EQ(read.entries[i].modifiedTime, entries[i].modifiedTime) << entries[i].name;
        }

        auto infos = Zip::List(*archive);
        ASSERT_TRUE(infos);
        EXPECT_TRUE((*infos)[0].isDirectory);
        EXPECT_EQ((*infos)[1].encrypted, !password.empty());
        EXPECT_EQ((*infos)[1].size, entries[1].data.size());
        EXPECT_LT((*infos)[1].compressedSize, entries[1].data.size()); // deflated
    }
}

TEST_F(ZipTest, EmptyArchiveIsValid) {
    auto archive = Zip::Create({}, kPassword);
    ASSERT_TRUE(archive);
    auto read = Zip::Read(*archive, kPassword);
    EXPECT_TRUE(read) << read.message;
    EXPECT_TRUE(read.entries.empty());
}

TEST_F(ZipTest, CreateRefusesBadEntries) {
    EXPECT_FALSE(Zip::Create({{"a.txt", Bytes("1")}, {"a.txt", Bytes("2")}}));
    EXPECT_FALSE(Zip::Create({{"", Bytes("1")}}));
    EXPECT_FALSE(Zip::Create({{"dir/", Bytes("data")}}));
    EXPECT_FALSE(Zip::Create({{"a.txt", Bytes("1")}}, {}, 10));
}

TEST_F(ZipTest, SystemUnzipReadsWhatWeWrite) {
    if (!HasCommand("unzip")) GTEST_SKIP() << "unzip is not on PATH";
    const auto entries = SampleEntries();
    auto archive = Zip::Create(entries, kPassword);
    ASSERT_TRUE(archive);
    ASSERT_TRUE(FileSystem::WriteBytes(root / "save.zip", *archive));

    std::string command = "LC_ALL=C.UTF-8 unzip -qq -P '" + std::string(kPassword) + "' '" +
                          (root / "save.zip").string() + "' -d '" + (root / "out").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const ZipEntry& entry : entries) {
        if (entry.IsDirectory())
            EXPECT_TRUE(FileSystem::IsDirectory(root / "out" / entry.name));
        else
            EXPECT_EQ(FileSystem::ReadBytes(root / "out" / entry.name), entry.data) << entry.name;
    }
    std::string wrong = "unzip -qq -o -P wrong '" + (root / "save.zip").string() + "' -d '" + (root / "bad").string() +
                        "' >/dev/null 2>&1";
    EXPECT_NE(std::system(wrong.c_str()), 0);
}

TEST_F(ZipTest, ReadsWhatSystemZipWrites) {
    if (!HasCommand("zip")) GTEST_SKIP() << "zip is not on PATH";
    ASSERT_TRUE(FileSystem::CreateDirectories(root / "in" / "DC"));
    ASSERT_TRUE(FileSystem::WriteText(root / "in" / "DC" / "k", std::string(5000, 'k')));
    ASSERT_TRUE(FileSystem::WriteText(root / "in" / "x.json", "{}"));
    std::string command = "cd '" + (root / "in").string() + "' && zip -qq -r -9 -P '" + std::string(kPassword) + "' '" +
                          (root / "sys.zip").string() + "' DC x.json";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto archive = FileSystem::ReadBytes(root / "sys.zip");
    ASSERT_TRUE(archive);

    auto read = Zip::Read(*archive, kPassword);
    ASSERT_TRUE(read) << read.message;
    std::map<std::string, std::string> got;
    for (const ZipEntry& e : read.entries) got[e.name] = std::string(e.data.begin(), e.data.end());
    EXPECT_EQ(got,
              (std::map<std::string, std::string>{{"DC/", ""}, {"DC/k", std::string(5000, 'k')}, {"x.json", "{}"}}));
    EXPECT_EQ(Zip::Read(*archive, "wrong").error, ZipError::WrongPassword);
}

TEST_F(ZipTest, WrongPasswordIsRefused) {
    auto archive = Zip::Create(SampleEntries(), kPassword);
    ASSERT_TRUE(archive);
    const std::pair<std::string_view, ZipError> cases[] = {
        {"", ZipError::PasswordRequired},
        {"wrong", ZipError::WrongPassword},
        {"s3cret-pasS", ZipError::WrongPassword},
        {"s3cret-Pass ", ZipError::WrongPassword},
    };
    for (const auto& [password, expected] : cases) {
        auto read = Zip::Read(*archive, password);
        EXPECT_EQ(read.error, expected) << password;
        EXPECT_TRUE(read.entries.empty());
        EXPECT_FALSE(read.message.empty());
    }
}

TEST_F(ZipTest, WrongPasswordPassingTheOneByteCheckIsStillRefused) {
    // Deflated garbage usually breaks the inflater; stored garbage is caught by the CRC alone.
    for (int level : {9, 0}) {
        SCOPED_TRACE(level);
        auto archive = Zip::Create(SampleEntries(), kPassword, level);
        ASSERT_TRUE(archive);
        size_t key1 = LocalHeaderOf(*archive, "DC/key1");
        ASSERT_LT(key1, archive->size());
        ASSERT_TRUE(Le16(*archive, key1 + 6) & 1) << "the entry is not encrypted";

        std::string slipping;
        for (int i = 0; i < 100000 && slipping.empty(); ++i) {
            std::string candidate = "guess-" + std::to_string(i);
            if (PassesPasswordCheck(*archive, key1, candidate)) slipping = candidate;
        }
        ASSERT_FALSE(slipping.empty());
        auto read = Zip::Read(*archive, slipping);
        EXPECT_EQ(read.error, ZipError::WrongPassword) << read.message;
        EXPECT_TRUE(read.entries.empty());
        auto extracted = Zip::Extract(*archive, root / "out", {.password = slipping});
        EXPECT_EQ(extracted.error, ZipError::WrongPassword);
        EXPECT_FALSE(FileSystem::Exists(root / "out" / "DC" / "key1"));
    }
}

TEST_F(ZipTest, ExtractWritesEntriesFiltersAndReports) {
    auto archive = Zip::Create(SampleEntries(), kPassword);
    ASSERT_TRUE(archive);
    ASSERT_TRUE(FileSystem::CreateDirectories(root / "out"));
    ASSERT_TRUE(FileSystem::WriteText(root / "out" / "x.json", "old"));

    std::vector<std::string> seen;
    ZipExtractOptions options;
    options.password = kPassword;
    options.accept = [](const ZipEntryInfo& info) { return info.name != "名字.txt"; };
    options.written = [&](const ZipEntryInfo& info) { seen.push_back(info.name); };
    auto result = Zip::Extract(*archive, root / "out", options);

    ASSERT_TRUE(result) << result.message;
    const std::vector<std::string> expected = {"DC/", "DC/key1", "DC/sub/empty", "x.json"};
    EXPECT_EQ(result.written, expected);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(FileSystem::ReadBytes(root / "out" / "DC" / "key1"), SampleEntries()[1].data);
    EXPECT_EQ(FileSystem::ReadText(root / "out" / "DC" / "sub" / "empty"), "");
    EXPECT_EQ(FileSystem::ReadText(root / "out" / "x.json"), R"({"a":"1"})");
    EXPECT_FALSE(FileSystem::Exists(root / "out" / "名字.txt"));
}

TEST_F(ZipTest, ExtractRefusesNamesLeavingTheFolder) {
    auto archive = Zip::Create({{"ok.txt", Bytes("ok")},
                                {"../evil", Bytes("evil")},
                                {"/abs", Bytes("abs")},
                                {"DC/../../up", Bytes("up")},
                                {"..\\win", Bytes("win")}});
    ASSERT_TRUE(archive);
    auto result = Zip::Extract(*archive, root / "out");

    EXPECT_EQ(result.error, ZipError::UnsafeName);
    EXPECT_EQ(result.refused, (std::vector<std::string>{"../evil", "/abs", "DC/../../up", "..\\win"}));
    EXPECT_NE(result.message.find("../evil"), std::string::npos) << result.message;
    EXPECT_TRUE(result.written.empty());
    EXPECT_FALSE(FileSystem::Exists(root / "out" / "ok.txt")); // nothing written at all
    EXPECT_FALSE(FileSystem::Exists(root / "evil"));
    EXPECT_FALSE(FileSystem::Exists("/abs"));
}

TEST_F(ZipTest, SafeEntryNames) {
    const std::pair<std::string_view, bool> cases[] = {
        {"a.txt", true}, {"DC/key", true},     {"./a", true},       {"a..b", true},    {"..a/b", true},
        {"../a", false}, {"a/../../b", false}, {"a/..", false},     {"/etc/x", false}, {"\\x", false},
        {"C:/x", false}, {"c:x", false},       {"a\\..\\b", false}, {"", false},
    };
    for (const auto& [name, safe] : cases) EXPECT_EQ(Zip::IsSafeEntryName(name), safe) << name;
}

TEST_F(ZipTest, ExtractDoesNotFollowALinkOutOfTheFolder) {
    ASSERT_TRUE(FileSystem::CreateDirectories(root / "out"));
    ASSERT_TRUE(FileSystem::CreateDirectories(root / "outside"));
    ASSERT_TRUE(FileSystem::WriteText(root / "outside" / "victim.txt", "keep"));
    fs::create_directory_symlink(root / "outside", root / "out" / "link");
    fs::create_symlink(root / "outside" / "victim.txt", root / "out" / "a.txt");

    for (const char* name : {"link/evil.txt", "a.txt"}) {
        auto archive = Zip::Create({{name, Bytes("evil")}});
        ASSERT_TRUE(archive);
        auto result = Zip::Extract(*archive, root / "out");
        EXPECT_EQ(result.error, ZipError::UnsafeName) << name;
        EXPECT_EQ(result.refused, std::vector<std::string>{name});
    }
    EXPECT_EQ(FileSystem::List(root / "outside")->size(), 1u);
    EXPECT_EQ(FileSystem::ReadText(root / "outside" / "victim.txt"), "keep");
}

TEST_F(ZipTest, FailedExtractKeepsExistingFile) {
    auto archive = Zip::Create({{"a.txt", Bytes(std::string(4000, 'n'))}}, kPassword);
    ASSERT_TRUE(archive);
    ASSERT_TRUE(FileSystem::CreateDirectories(root / "out"));
    ASSERT_TRUE(FileSystem::WriteText(root / "out" / "a.txt", "old"));

    auto result = Zip::Extract(*archive, root / "out", {.password = "wrong"});
    EXPECT_EQ(result.error, ZipError::WrongPassword);
    EXPECT_EQ(FileSystem::ReadText(root / "out" / "a.txt"), "old");
    EXPECT_EQ(FileSystem::List(root / "out")->size(), 1u);
}

TEST_F(ZipTest, DamagedArchivesAreRefused) {
    auto archive = Zip::Create({{"a.txt", Bytes(std::string(20000, 'a') + std::string(20000, 'b'))}});
    ASSERT_TRUE(archive);
    size_t data = 30 + Le16(*archive, 26) + Le16(*archive, 28);
    size_t compressed = Le32(*archive, 18);
    ASSERT_GT(compressed, 8u);

    auto flipped = *archive;
    flipped[data + compressed / 2] ^= 0x55;
    std::vector<uint8_t> truncated(archive->begin(), archive->end() - 10);
    const std::pair<std::vector<uint8_t>, ZipError> cases[] = {
        {flipped, ZipError::DamagedData},
        {truncated, ZipError::InvalidArchive},
        {Bytes("not a zip at all, just text"), ZipError::InvalidArchive},
        {{}, ZipError::InvalidArchive},
    };
    for (const auto& [bytes, expected] : cases) {
        auto read = Zip::Read(bytes);
        EXPECT_EQ(read.error, expected) << read.message;
        EXPECT_TRUE(read.entries.empty());
        EXPECT_EQ(Zip::Extract(bytes, root / "out").error, expected);
        EXPECT_FALSE(FileSystem::Exists(root / "out" / "a.txt"));
    }
}

} // namespace
} // namespace engine::test
