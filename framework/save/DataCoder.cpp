#include "framework/save/DataCoder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <exception>
#include <ostream>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Json.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/VrelSave.h"

namespace Vrel {
namespace {

using engine::FileSystem;

// Scramble tables (constant: every save ever written depends on them). binEncodeKey is a
// permutation of 0..255; stringEncodeKey maps 33..126 onto itself (entry k belongs to 33 + k);
// fileNameEncodeKey maps '0'..'z' onto itself (entry k belongs to 48 + k) and keeps ':', '<', '>',
// '?' and '\' in place so that file names stay portable.
constexpr std::array<uint8_t, 256> kBinEncodeKey = {
    245, 68,  186, 147, 234, 134, 185, 123, 246, 164, 86,  140, 17,  26,  36,  109, 96,  136, 162, 156, 242, 190,
    237, 204, 142, 27,  139, 98,  45,  31,  216, 155, 150, 172, 43,  7,   224, 206, 235, 50,  219, 149, 127, 90,
    200, 212, 238, 52,  197, 112, 74,  253, 28,  88,  80,  51,  236, 102, 78,  79,  176, 198, 145, 18,  209, 21,
    173, 160, 87,  120, 25,  230, 201, 189, 254, 100, 247, 20,  177, 194, 70,  108, 59,  84,  69,  42,  203, 93,
    232, 157, 187, 223, 99,  46,  83,  57,  53,  14,  180, 49,  225, 97,  40,  23,  66,  153, 175, 165, 8,   144,
    161, 249, 9,   47,  117, 251, 221, 119, 2,   239, 170, 62,  103, 33,  166, 174, 12,  89,  34,  30,  106, 132,
    231, 148, 169, 188, 94,  205, 146, 13,  154, 208, 118, 35,  229, 240, 91,  1,   133, 6,   5,   0,   110, 61,
    202, 105, 15,  158, 41,  63,  77,  152, 141, 218, 85,  182, 250, 38,  191, 60,  217, 195, 3,   75,  159, 64,
    44,  115, 213, 199, 233, 72,  124, 37,  55,  56,  22,  128, 207, 121, 54,  228, 126, 65,  129, 215, 222, 192,
    137, 244, 82,  19,  116, 211, 48,  92,  196, 125, 11,  114, 248, 10,  101, 95,  241, 58,  67,  16,  220, 24,
    252, 76,  130, 167, 178, 81,  210, 193, 29,  171, 122, 143, 227, 32,  138, 135, 71,  4,   163, 104, 131, 181,
    168, 255, 107, 226, 179, 214, 184, 243, 39,  151, 183, 73,  113, 111};
constexpr std::array<uint8_t, 94> kStringEncodeKey = {
    79,  78,  116, 124, 109, 72,  73,  44,  110, 36, 41, 68, 95,  99,  117, 115, 123, 114, 83,  59, 63, 120, 62,  125,
    88,  105, 102, 113, 38,  108, 50,  101, 100, 64, 54, 96, 76,  39,  94,  55,  40,  82,  106, 60, 33, 46,  112, 84,
    111, 90,  97,  51,  65,  104, 80,  58,  57,  49, 86, 91, 48,  126, 77,  92,  34,  69,  121, 42, 45, 118, 71,  37,
    70,  67,  61,  66,  119, 85,  103, 122, 89,  81, 75, 87, 107, 47,  35,  52,  74,  93,  56,  53, 98, 43};
constexpr std::array<char, 75> kFileNameEncodeKey = {
    111, 59,  80, 100, 53, 70,  72,  105, 88,  54, 58,  110, 60,  98, 62, 63,  87,  91, 64, 107, 97, 102, 79, 113, 116,
    120, 90,  69, 99,  61, 73,  89,  65,  84,  95, 121, 76,  66,  48, 57, 114, 78,  71, 67, 92,  50, 49,  52, 117, 82,
    85,  101, 86, 104, 51, 118, 109, 119, 122, 93, 112, 96,  106, 56, 75, 94,  108, 74, 55, 68,  81, 103, 77, 115, 83};

// Lookups applied at position i: the first of "divisible by 6, 5, 4, 3, 2" that holds gives 1 to 5,
// odd positions 6. The pattern repeats every 60 positions.
constexpr std::array<uint8_t, 60> kRepeat = [] {
    std::array<uint8_t, 60> r{};
    for (int i = 0; i < 60; ++i) {
        r[i] = i % 6 == 0 ? 1 : i % 5 == 0 ? 2 : i % 4 == 0 ? 3 : i % 3 == 0 ? 4 : i % 2 == 0 ? 5 : 6;
    }
    return r;
}();

// A truncated key file reads as its bytes, then zeros; past this shortfall it is taken as damaged.
constexpr size_t kMaxZeroFill = 64u << 20;

struct StoreState {
    // composed[r][b]: the byte table applied r times (r = 1..6).
    std::array<std::array<uint8_t, 256>, 7> encode{};
    std::array<std::array<uint8_t, 256>, 7> decode{};
    std::array<uint8_t, 94> stringEncodeKey{};
    std::array<uint8_t, 94> stringDecodeKey{};
    std::array<char, 75> fileNameEncodeKey{};
    std::array<char, 75> fileNameDecodeKey{};

    std::string dataCoderDirPath;
    std::set<std::string> allKeys;
    bool saveKeyDirty = false;
    std::string lastKeyString;
    bool backupWritePending = false;
};

std::string ParentFolder() { return engine::Application::persistentDataPath(); }
std::string SaveFolder() { return ParentFolder() + "/DC"; }
// The import builds the new folder here, then swaps it in; the old one is parked while swapping.
std::string ImportFolder() { return ParentFolder() + "/DC.import"; }
std::string ReplacedFolder() { return ParentFolder() + "/DC.replaced"; }

using WriteLock = VrelSave::WriteLock;

std::optional<std::string> ReadFolderText(const StoreState& s, const std::string& relative) {
    const std::string path = s.dataCoderDirPath + relative;
    if (!FileSystem::IsFile(path)) return std::nullopt;
    return FileSystem::ReadText(path);
}

void ReloadKeys(StoreState& s) {
    s.allKeys.clear();
    s.backupWritePending = false; // a queued backup of the index held before must not land here
    auto text = ReadFolderText(s, DataCoder::keySavePath);
    if (text && !text->empty() && !FileSystem::Exists(s.dataCoderDirPath + DataCoder::keySavePathBackup))
        FileSystem::WriteText(s.dataCoderDirPath + DataCoder::keySavePathBackup, *text);
    if (!text || text->empty()) text = ReadFolderText(s, DataCoder::keySavePathBackup);
    if (!text || text->empty()) return;
    size_t start = 0;
    while (start <= text->size()) {
        size_t end = text->find('|', start);
        if (end == std::string::npos) end = text->size();
        if (end > start) s.allKeys.insert(text->substr(start, end - start));
        start = end + 1;
    }
}

// Puts back a save folder that an interrupted import left parked, and drops its leftovers.
void RecoverInterruptedImport() {
    if (!FileSystem::Exists(SaveFolder()) && FileSystem::IsDirectory(ReplacedFolder())) {
        engine::Log::Warning("DataCoder: restoring the save folder parked by an interrupted import");
        FileSystem::Move(ReplacedFolder(), SaveFolder());
    }
    if (FileSystem::Exists(ReplacedFolder())) FileSystem::DeleteTree(ReplacedFolder());
    if (FileSystem::Exists(ImportFolder())) FileSystem::DeleteTree(ImportFolder());
}

void SetUp(StoreState& s) {
    for (int b = 0; b < 256; ++b) {
        s.encode[1][b] = kBinEncodeKey[b];
        s.decode[1][kBinEncodeKey[b]] = static_cast<uint8_t>(b);
    }
    for (int r = 2; r <= 6; ++r) {
        for (int b = 0; b < 256; ++b) {
            s.encode[r][b] = kBinEncodeKey[s.encode[r - 1][b]];
            s.decode[r][b] = s.decode[1][s.decode[r - 1][b]];
        }
    }
    for (size_t k = 0; k < kStringEncodeKey.size(); ++k) {
        s.stringEncodeKey[k] = kStringEncodeKey[k];
        s.stringDecodeKey[kStringEncodeKey[k] - 33] = static_cast<uint8_t>(33 + k);
    }
    for (size_t k = 0; k < kFileNameEncodeKey.size(); ++k) {
        s.fileNameEncodeKey[k] = kFileNameEncodeKey[k];
        s.fileNameDecodeKey[kFileNameEncodeKey[k] - 48] = static_cast<char>(48 + k);
    }
    s.saveKeyDirty = false;
    s.lastKeyString.clear();
    s.backupWritePending = false;
    DataCoder::enableSave = true;

    VrelSave::RepairInterruptedRestore();
    RecoverInterruptedImport();
    const std::string folder = SaveFolder();
    if (!FileSystem::IsDirectory(folder)) FileSystem::CreateDirectories(folder);
    s.dataCoderDirPath = folder + "/";
    ReloadKeys(s);
}

StoreState& S() {
    static StoreState* state = [] {
        auto* s = new StoreState();
        SetUp(*s);
        return s;
    }();
    return *state;
}

std::string MapChars(std::string_view text, const std::array<char, 75>& table) {
    std::string out(text);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 48 && u <= 122) c = table[u - 48];
    }
    return out;
}

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

void AppendInt32(std::vector<uint8_t>& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((u >> (8 * i)) & 0xFF));
}

int32_t ReadInt32(const uint8_t* p) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
    return static_cast<int32_t>(u);
}

bool WriteIndexBackup() {
    // Dropped when the index files were written, removed or replaced since it was queued.
    if (!S().backupWritePending) return true;
    S().backupWritePending = false;
    return DataCoder::WriteStringToFile(S().lastKeyString, DataCoder::keySavePathBackup);
}

} // namespace

namespace detail {
bool IsJsonNullText(std::string_view text) {
    size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return true;
    size_t e = text.find_last_not_of(" \t\r\n");
    return text.substr(b, e - b + 1) == "null";
}
void LogStoreError(std::string_view message) { engine::Log::Error(message); }
} // namespace detail

void DataCoder::Init() { S(); }

void DataCoder::ResetForTests() { SetUp(S()); }

const std::string& DataCoder::DataCoderDirPath() { return S().dataCoderDirPath; }

// ---- key names ----------------------------------------------------------------------------------

std::string DataCoder::EncodeKey(std::string_view key) { return MapChars(key, S().fileNameEncodeKey); }

std::string DataCoder::DecodeKey(std::string_view encodeKey) { return MapChars(encodeKey, S().fileNameDecodeKey); }

std::string DataCoder::KeyProblem(std::string_view key) {
    if (key.empty()) return "the key is empty";
    if (key.find('|') != std::string_view::npos) return "the key holds '|', the index separator";
    if (key.find('/') != std::string_view::npos) return "the key holds '/'";
    if (key.find('\0') != std::string_view::npos) return "the key holds a NUL character";
    if (key == "." || key == "..") return "the key names a folder";
    const std::string name = EncodeKey(key);
    if (name == keySavePath || name == keySavePathBackup) return "the key's file would overwrite the key index";
    return {};
}

// ---- byte scramble ------------------------------------------------------------------------------

uint8_t DataCoder::EncodeByte(uint8_t b, int byteIndex) {
    return S().encode[kRepeat[static_cast<unsigned>(byteIndex) % 60]][b];
}

uint8_t DataCoder::DecodeByte(uint8_t b, int byteIndex) {
    return S().decode[kRepeat[static_cast<unsigned>(byteIndex) % 60]][b];
}

uint8_t DataCoder::EncodeCharInternal(uint8_t input) {
    return input >= 33 && input <= 126 ? S().stringEncodeKey[input - 33] : input;
}

uint8_t DataCoder::DecodeCharInternal(uint8_t input) {
    return input >= 33 && input <= 126 ? S().stringDecodeKey[input - 33] : input;
}

uint8_t DataCoder::EncodeChar(uint8_t c, int charIndex) {
    for (int n = kRepeat[static_cast<unsigned>(charIndex) % 60]; n > 0; --n) c = EncodeCharInternal(c);
    return c;
}

uint8_t DataCoder::DecodeChar(uint8_t c, int charIndex) {
    for (int n = kRepeat[static_cast<unsigned>(charIndex) % 60]; n > 0; --n) c = DecodeCharInternal(c);
    return c;
}

// ---- store --------------------------------------------------------------------------------------

bool DataCoder::SaveToEncodeBytes(const std::string& key, std::span<const uint8_t> bytes) {
    auto& s = S();
    if (!enableSave) return false;
    if (std::string problem = KeyProblem(key); !problem.empty()) {
        engine::Log::Error("DataCoder: cannot save key '" + key + "': " + problem);
        return false;
    }
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        engine::Log::Error("DataCoder: cannot save key '" + key + "': the value is larger than 2 GB");
        return false;
    }
    const std::string path = s.dataCoderDirPath + EncodeKey(key);
    const auto writer = [&](std::ostream& out) {
        uint8_t header[4];
        const auto n = static_cast<uint32_t>(bytes.size());
        for (int i = 0; i < 4; ++i) header[i] = static_cast<uint8_t>((n >> (8 * i)) & 0xFF);
        out.write(reinterpret_cast<const char*>(header), 4);
        // Scrambled in chunks; the position pattern repeats every 60 bytes.
        char chunk[4096];
        size_t i = 0;
        while (i < bytes.size() && out) {
            const size_t len = std::min(sizeof(chunk), bytes.size() - i);
            for (size_t j = 0; j < len; ++j, ++i) chunk[j] = static_cast<char>(s.encode[kRepeat[i % 60]][bytes[i]]);
            out.write(chunk, static_cast<std::streamsize>(len));
        }
        return static_cast<bool>(out);
    };
    bool written;
    {
        WriteLock lock;
        written = FileSystem::ReplaceAtomically(path, writer);
        if (!written) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            written = FileSystem::ReplaceAtomically(path, writer);
        }
    }
    if (written) AddInternalKey(key);
    return written;
}

std::optional<std::vector<uint8_t>> DataCoder::LoadFromEncodeBytes(const std::string& key) {
    auto& s = S();
    if (!HasKey(key)) return std::nullopt;
    const std::string path = s.dataCoderDirPath + EncodeKey(key);
    if (!FileSystem::IsFile(path)) return std::nullopt;
    auto raw = FileSystem::ReadBytes(path);
    if (!raw || raw->size() < 4) return std::nullopt;
    const int32_t n = ReadInt32(raw->data());
    if (n <= 0) return std::nullopt;
    const size_t stated = static_cast<size_t>(n);
    const size_t present = std::min(stated, raw->size() - 4);
    if (present < stated) {
        if (stated - present > kMaxZeroFill) {
            engine::Log::Error("DataCoder: key '" + key + "': its file states " + std::to_string(stated) +
                               " bytes but holds " + std::to_string(present) + "; taken as damaged");
            return std::nullopt;
        }
        engine::Log::Warning("DataCoder: key '" + key + "': its file holds " + std::to_string(present) + " of " +
                             std::to_string(stated) + " bytes; the rest read as zeros");
    }
    std::vector<uint8_t> out(stated, 0);
    const uint8_t* p = raw->data() + 4;
    for (size_t i = 0; i < present; ++i) out[i] = s.decode[kRepeat[i % 60]][p[i]];
    return out;
}

std::optional<std::string> DataCoder::LoadText(const std::string& key) {
    auto bytes = LoadFromEncodeBytes(key);
    if (!bytes) return std::nullopt;
    return textEncoding.GetString(*bytes);
}

bool DataCoder::HasKey(const std::string& key) { return S().allKeys.contains(key); }

bool DataCoder::RemoveKey(const std::string& key) {
    auto& s = S();
    WriteLock lock;
    if (!DeleteInternalKey(key)) return true;
    return FileSystem::DeleteFile(s.dataCoderDirPath + EncodeKey(key));
}

bool DataCoder::RemoveAllKeys() {
    auto& s = S();
    WriteLock lock;
    s.allKeys.clear();
    s.backupWritePending = false;
    const std::string folder = SaveFolder();
    bool ok = true;
    if (FileSystem::Exists(folder)) ok = FileSystem::DeleteTree(folder);
    return FileSystem::CreateDirectories(folder) && ok;
}

std::set<std::string>& DataCoder::GetAllKeys() { return S().allKeys; }

// ---- index --------------------------------------------------------------------------------------

void DataCoder::AddInternalKey(const std::string& key) {
    if (S().allKeys.insert(key).second) SaveInternalKeys();
}

bool DataCoder::DeleteInternalKey(const std::string& key) {
    if (S().allKeys.erase(key) == 0) return false;
    SaveInternalKeys();
    return true;
}

void DataCoder::ClearInternalKeys() {
    S().allKeys.clear();
    SaveInternalKeys();
}

void DataCoder::SaveInternalKeys() { S().saveKeyDirty = true; }

void DataCoder::CheckDirtyToSaveKeys() {
    auto& s = S();
    if (!s.saveKeyDirty) return;
    s.saveKeyDirty = false;
    if (s.allKeys.empty()) {
        s.backupWritePending = false;
        const bool main = RemoveFile(keySavePath);
        const bool backup = RemoveFile(keySavePathBackup);
        if (!main || !backup) s.saveKeyDirty = true;
        return;
    }
    s.lastKeyString.clear();
    for (const auto& key : s.allKeys) {
        if (!s.lastKeyString.empty()) s.lastKeyString += '|';
        s.lastKeyString += key;
    }
    if (WriteStringToFile(s.lastKeyString, keySavePath)) {
        s.backupWritePending = false;
        if (!WriteStringToFile(s.lastKeyString, keySavePathBackup)) s.saveKeyDirty = true;
        return;
    }
    // The main index failed: try it again next pass, and get the backup written meanwhile.
    s.saveKeyDirty = true;
    if (!s.backupWritePending) {
        s.backupWritePending = true;
        PerFrameCallbacker::DelayCall(
            nullptr, 0.0f, [] { WriteIndexBackup(); }, false);
    }
}

void DataCoder::ReloadInternalKeys() { ReloadKeys(S()); }

bool DataCoder::WriteStringToFile(std::string_view str, const std::string& fileRelativePath) {
    auto& s = S();
    WriteLock lock;
    return FileSystem::WriteText(s.dataCoderDirPath + fileRelativePath, str);
}

std::optional<std::string> DataCoder::GetStringFromFile(const std::string& fileRelativePath) {
    return ReadFolderText(S(), fileRelativePath);
}

bool DataCoder::RemoveFile(const std::string& filePath) {
    auto& s = S();
    WriteLock lock;
    return FileSystem::DeleteFile(s.dataCoderDirPath + filePath);
}

// ---- whole save ---------------------------------------------------------------------------------

std::optional<std::vector<uint8_t>> DataCoder::GetSavedDataBytes() {
    auto& s = S();
    // Bring the index file up to date first, so that a save whose index is still pending exports.
    PerFrameCallbacker::SaveTotalPlayedTime();
    CheckDirtyToSaveKeys();
    const std::string indexPath = s.dataCoderDirPath + keySavePath;
    if (!FileSystem::IsFile(indexPath)) return std::nullopt;
    try {
        std::vector<uint8_t> out;
        out.reserve(32768);
        auto append = [&out](std::string_view name, const std::vector<uint8_t>* data) {
            AppendInt32(out, static_cast<int32_t>(name.size()));
            out.insert(out.end(), name.begin(), name.end());
            AppendInt32(out, data ? static_cast<int32_t>(data->size()) : 0);
            if (data) out.insert(out.end(), data->begin(), data->end());
        };
        auto index = FileSystem::ReadBytes(indexPath);
        if (!index) return std::nullopt;
        append(keySavePath, &*index);
        for (const auto& key : s.allKeys) {
            if (key.empty()) continue;
            const std::string name = EncodeKey(key);
            const std::string path = s.dataCoderDirPath + name;
            std::optional<std::vector<uint8_t>> data;
            if (FileSystem::IsFile(path)) {
                data = FileSystem::ReadBytes(path);
                // Carrying it as empty would lose the value on import.
                if (!data) {
                    engine::Log::Error("DataCoder: cannot export the save: the file of key '" + key +
                                       "' cannot be read");
                    return std::nullopt;
                }
            }
            append(name, data ? &*data : nullptr);
        }
        if (out.empty()) return std::nullopt;
        return out;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("DataCoder: cannot export the save: ") + e.what());
        return std::nullopt;
    }
}

bool DataCoder::ReplaceSavesFromSavedDataBytes(std::span<const uint8_t> input) {
    auto& s = S();
    if (input.empty()) {
        engine::Log::Warning("DataCoder: the save to import is empty; nothing was changed");
        return false;
    }
    // 1. Check every record in memory.
    struct Record {
        std::string name;
        std::span<const uint8_t> data;
    };
    std::vector<Record> records;
    size_t pos = 0;
    auto refuse = [&](const std::string& why) {
        engine::Log::Error("DataCoder: refused the save to import (" + std::to_string(input.size()) +
                           " bytes): record " + std::to_string(records.size() + 1) + " at byte " + std::to_string(pos) +
                           ": " + why + "; nothing was changed");
        return false;
    };
    while (pos < input.size()) {
        if (input.size() - pos < 4) return refuse("the name length runs past the end");
        const int32_t nameLength = ReadInt32(input.data() + pos);
        if (nameLength < 0) return refuse("negative name length");
        if (input.size() - pos - 4 < static_cast<size_t>(nameLength)) return refuse("the name runs past the end");
        std::string name(reinterpret_cast<const char*>(input.data() + pos + 4), static_cast<size_t>(nameLength));
        const size_t afterName = pos + 4 + static_cast<size_t>(nameLength);
        if (!IsPlainFileName(name)) return refuse("'" + name + "' is not a plain file name");
        if (input.size() - afterName < 4) return refuse("the data length runs past the end");
        const int32_t dataLength = ReadInt32(input.data() + afterName);
        if (dataLength < 0) return refuse("negative data length");
        if (input.size() - afterName - 4 < static_cast<size_t>(dataLength)) return refuse("the data runs past the end");
        if (records.empty() && name != keySavePath)
            return refuse("the first record is '" + name + "', not the key index");
        records.push_back({std::move(name), input.subspan(afterName + 4, static_cast<size_t>(dataLength))});
        pos = afterName + 4 + static_cast<size_t>(dataLength);
    }

    // 2. Build the new folder beside the old one.
    const std::string staging = ImportFolder();
    if (FileSystem::Exists(staging) && !FileSystem::DeleteTree(staging)) return false;
    if (!FileSystem::CreateDirectories(staging)) return false;
    for (const auto& r : records) {
        if (!FileSystem::WriteBytes(staging + "/" + r.name, r.data)) {
            engine::Log::Error("DataCoder: cannot write '" + r.name + "' of the imported save; nothing was changed");
            FileSystem::DeleteTree(staging);
            return false;
        }
    }

    // 3. Swap it in.
    WriteLock lock;
    const std::string folder = SaveFolder();
    const std::string parked = ReplacedFolder();
    if (FileSystem::Exists(parked)) FileSystem::DeleteTree(parked);
    const bool hadFolder = FileSystem::Exists(folder);
    if (hadFolder && !FileSystem::Move(folder, parked)) {
        FileSystem::DeleteTree(staging);
        engine::Log::Error("DataCoder: cannot set the save folder aside for the import; nothing was changed");
        return false;
    }
    if (!FileSystem::Move(staging, folder)) {
        if (hadFolder) FileSystem::Move(parked, folder);
        FileSystem::DeleteTree(staging);
        engine::Log::Error("DataCoder: cannot move the imported save in; nothing was changed");
        return false;
    }
    if (hadFolder) FileSystem::DeleteTree(parked);
    // The new folder's index is on disk; a change pending from before must not overwrite it.
    s.allKeys.clear();
    s.saveKeyDirty = false;
    s.backupWritePending = false;
    enableSave = false;
    return true;
}

// ---- local flags --------------------------------------------------------------------------------

bool DataCoder::SaveLocalBoolValue(const std::string& name, bool value) {
    if (!IsPlainFileName(name)) {
        engine::Log::Error("DataCoder: '" + name + "' is not a plain file name for a local flag");
        return false;
    }
    const std::string path = ParentFolder() + "/" + name;
    if (FileSystem::Exists(path) && !FileSystem::DeleteFile(path)) return false;
    if (!value) return true;
    return FileSystem::WriteBytes(path, std::span<const uint8_t>());
}

bool DataCoder::GetLocalBoolValue(const std::string& name) {
    return IsPlainFileName(name) && FileSystem::Exists(ParentFolder() + "/" + name);
}

// ---- resources and JSON -------------------------------------------------------------------------

namespace {
DataCoder::UrlGetter& StreamingGetter() {
    static DataCoder::UrlGetter getter;
    return getter;
}
} // namespace

void DataCoder::SetUrlGetter(UrlGetter getter) { StreamingGetter() = std::move(getter); }

void DataCoder::GetFileDataFromStreamingAssetsPath(const std::string& path, StreamingReadFinished onReadFinished) {
    std::string url = engine::Application::streamingAssetsPath() + "/" + path;
    auto& getter = StreamingGetter();
    if (!getter) {
        // Nothing to read through: report the failure in a later frame, as a request would.
        engine::Log::Error("DataCoder: no network layer installed to read '" + url + "'");
        PerFrameCallbacker::Instance();
        if (onReadFinished)
            PerFrameCallbacker::DelayCall(
                WeakHolder(), 0.0f, [cb = std::move(onReadFinished)] { cb(false, std::nullopt); }, false);
        return;
    }
    getter(url, [cb = std::move(onReadFinished)](bool ok, std::optional<std::vector<uint8_t>> data) {
        if (!cb) return;
        if (!ok || !data)
            cb(false, std::nullopt);
        else
            cb(true, std::move(data));
    });
}

std::optional<std::string> DataCoder::GetStringFromAssetsResources(const std::string& filePathWithNoSuffix) {
    try {
        return engine::Resources::LoadText(filePathWithNoSuffix);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool DataCoder::GetJsonFromAssetsResources(const std::string& filePathWithNoSuffix, engine::OrderedJson& out) {
    out = engine::OrderedJson();
    auto text = GetStringFromAssetsResources(filePathWithNoSuffix);
    return text && GetJsonFromString(*text, out);
}

bool DataCoder::GetJsonFromString(const std::string& str, engine::OrderedJson& out) {
    auto parsed = engine::Json::Parse(str);
    if (!parsed) {
        out = engine::OrderedJson();
        return false;
    }
    out = std::move(*parsed);
    return true;
}

// ---- JSON trees as values -----------------------------------------------------------------------

std::vector<uint8_t> DataCoder::GetValueBytes(const engine::OrderedJson& value) {
    return textEncoding.GetBytes(engine::Json::Dump(value));
}

bool DataCoder::SaveValue(const std::string& key, const engine::OrderedJson& value) {
    return SaveToEncodeBytes(key, GetValueBytes(value));
}

bool DataCoder::LoadValue(const std::string& key, engine::OrderedJson& outValue) {
    outValue = engine::OrderedJson();
    auto text = LoadText(key);
    if (!text) return false;
    std::string error;
    auto parsed = engine::Json::Parse(*text, &error);
    if (!parsed) {
        engine::Log::Error("DataCoder: key '" + key + "' does not hold readable JSON: " + error);
        return false;
    }
    outValue = std::move(*parsed);
    return true;
}

} // namespace Vrel
