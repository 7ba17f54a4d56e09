#include "framework/save/DataCoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"

#include "engine/io/Crypto.h"
#include "engine/io/Descriptor.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Json.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/SaveFolderFiles.h"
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

// out[i] = table[i % 60][in[i]] for i < n.
// Eight bytes are read and written as one word: byte stores to one buffer right after loads from
// another stall on their addresses' false overlaps, and the word keeps the lookups independent.
void MapBytes(const std::array<std::array<uint8_t, 256>, 60>& table, const uint8_t* __restrict in,
              uint8_t* __restrict out, size_t n) {
    static_assert(std::endian::native == std::endian::little, "the word's bytes are taken lowest first");
    constexpr size_t kSpan = 120; // 15 words, two turns of the pattern
    size_t i = 0;
    for (; i + kSpan <= n; i += kSpan) {
#pragma GCC unroll 15
        for (size_t w = 0; w < kSpan / 8; ++w) {
            uint64_t word;
            std::memcpy(&word, in + i + w * 8, 8);
            uint64_t mapped = 0;
#pragma GCC unroll 8
            for (size_t b = 0; b < 8; ++b)
                mapped |= static_cast<uint64_t>(table[(w * 8 + b) % 60][(word >> (8 * b)) & 0xFF]) << (8 * b);
            std::memcpy(out + i + w * 8, &mapped, 8);
        }
    }
    for (size_t k = 0; i + k < n; ++k) out[i + k] = table[k % 60][in[i + k]];
}

// Values kept in memory after a read or write; past this many bytes the cache starts afresh.
constexpr size_t kCacheBudget = 32u << 20;
// Values read from a key file are kept up to this size; written ones whatever their size.
constexpr size_t kCacheReadLimit = 1024;
// The largest key file whose value is kept: its length, the value and the trailer.
constexpr size_t kKeyFileKeptUpTo = 4 + kCacheReadLimit + savefolder::kTrailerSize;

// A run of identical failures of one key (or file) is logged once with its cause, then as counts.
struct FailureRun {
    std::string cause;
    int error =
        0; // the system's error, when there is one: it, not the text (which names temporary files), tells runs apart
    uint64_t repeats = 0;
};

// A change of a key held in memory until its key file is written: by an open group, by the
// frame (in the journal, not yet handed to the worker) or by the worker (handed, not yet written).
struct GroupEntry {
    bool write = true;          // false: a removal
    std::vector<uint8_t> bytes; // the plain value of a write
    bool wasIndexed = false;    // whether the key was in the index before the group touched it
    std::vector<uint8_t> file;  // the key file's bytes, once journaled
};
using GroupEntries = std::map<std::string, GroupEntry>; // by key

// What the worker reports of one hand-off: the journal's sync, then the key files and the index.
struct LandOutcome {
    savefolder::Outcome sync;
    std::map<std::string, savefolder::Outcome> failed; // by key file name
    savefolder::Outcome index;
};

// One hand-off of the frame's changes to the worker.
struct Landing {
    uint64_t ticket = 0;
    int journal = 0; // the journal file that holds their records
    std::vector<std::string> keys;
    std::shared_ptr<LandOutcome> outcome;
};

// One of the two journal files: records are appended to the current one; once it has grown past
// a bound, appends go to the other and the worker trims it (its key files synced first).
struct JournalFile {
    int fd = -1;
    size_t size = 0;
    std::set<std::string> names; // files its records changed, synced before it is trimmed
    int outstanding = 0;         // its hand-offs whose outcome is not yet taken in
    bool stuck = false;          // a change of it could not be journaled again: kept until restart
    uint64_t trimTicket = 0;     // nonzero while a trim is under way
    std::shared_ptr<savefolder::Outcome> trimOutcome;
};

struct StoreState {
    // composed[r][b]: the byte table applied r times (r = 1..6).
    std::array<std::array<uint8_t, 256>, 7> encode{};
    std::array<std::array<uint8_t, 256>, 7> decode{};
    // The table of each position of the 60-byte pattern, so a run of bytes needs one lookup each.
    std::array<std::array<uint8_t, 256>, 60> encodeAt{};
    std::array<std::array<uint8_t, 256>, 60> decodeAt{};
    std::array<uint8_t, 94> stringEncodeKey{};
    std::array<uint8_t, 94> stringDecodeKey{};
    std::array<char, 75> fileNameEncodeKey{};
    std::array<char, 75> fileNameDecodeKey{};

    std::string dataCoderDirPath;
    int folderFd = -1; // the save folder, opened again whenever it may have been replaced
    // The journal files' paths (see JournalPath).
    mutable std::array<std::string, 2> journalPaths;
    std::set<std::string> allKeys;
    bool saveKeyDirty = false;
    std::string lastKeyString; // the main index as last handed to the worker
    bool indexOnDisk = false;  // whether that hand-off wrote it (false: removed)

    // Plain values by key, as last read or written; none for a key without a readable value.
    std::unordered_map<std::string, std::optional<std::vector<uint8_t>>> cache;
    size_t cachedBytes = 0;
    savefolder::ReadBuffer readBuffer; // the key files' reads
    // The indexed keys' files read on other threads since the index was loaded, for the first
    // reads of a start; a key changed since is never answered from it.
    savefolder::ReadAhead readAhead;

    std::array<JournalFile, 2> journal;
    int current = 0;
    uint64_t nextSequence = 1;
    GroupEntries frame; // journaled since the last hand-off
    // The journal record being appended (its memory kept).
    std::vector<uint8_t> record;
    size_t frameBytes = 0;
    // Handed to the worker and not yet known written, by key, with the ticket of their hand-off.
    std::unordered_map<std::string, std::pair<GroupEntry, uint64_t>> landing;
    std::deque<Landing> landings;
    uint64_t durableTicket = 0; // the last sync of the journal handed to the worker
    bool syncOwed = false;      // a sync failed: the next pass syncs again
    std::map<std::string, FailureRun> failures;
    // Keys whose file the worker could not write: their next write is tried at once, so that a
    // failure once known is reported by the write itself.
    std::set<std::string> failing;

    int groupDepth = 0;
    GroupEntries group;
};

std::optional<GroupEntries> ReadGroupFile(StoreState& s);
GroupEntries ReadJournals(StoreState& s, bool& anyBytes);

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

bool IsPowerOfTen(uint64_t n) {
    if (n < 10) return false;
    while (n % 10 == 0) n /= 10;
    return n == 1;
}

std::string_view Unprefixed(std::string_view message) {
    constexpr std::string_view prefix = "DataCoder: ";
    return message.starts_with(prefix) ? message.substr(prefix.size()) : message;
}

// The first failure of `what` is logged with its cause; repeats of the same cause are counted and
// logged at 10, 100, 1000, ... repeats; a different cause is logged at once.
void ReportFailure(StoreState& s, const std::string& what, const std::string& message, int error = 0) {
    auto& run = s.failures[what];
    const bool same = !run.cause.empty() && (error != 0 || run.error != 0 ? run.error == error : run.cause == message);
    if (same) {
        ++run.repeats;
        if (IsPowerOfTen(run.repeats))
            engine::Log::Error("DataCoder: " + std::to_string(run.repeats) +
                               " more failures as before: " + std::string(Unprefixed(message)));
        return;
    }
    if (run.repeats > 0)
        engine::Log::Warning("DataCoder: " + std::to_string(run.repeats) +
                             " more failures as before: " + std::string(Unprefixed(run.cause)));
    run = {message, error, 0};
    engine::Log::Error(message);
}

void ReportSuccess(StoreState& s, const std::string& what) {
    auto it = s.failures.find(what);
    if (it == s.failures.end()) return;
    if (it->second.repeats > 0)
        engine::Log::Warning("DataCoder: " + what + " succeeded again after " + std::to_string(it->second.repeats) +
                             " more failures: " + std::string(Unprefixed(it->second.cause)));
    s.failures.erase(it);
}

void CacheDrop(StoreState& s, const std::string& key) {
    auto it = s.cache.find(key);
    if (it == s.cache.end()) return;
    if (it->second) s.cachedBytes -= it->second->size();
    s.cache.erase(it);
}

// A key not in the cache.
void CacheAdd(StoreState& s, const std::string& key, std::optional<std::vector<uint8_t>> value) {
    const size_t size = value ? value->size() : 0;
    if (s.cachedBytes + size > kCacheBudget) {
        s.cache.clear();
        s.cachedBytes = 0;
        if (size > kCacheBudget) return;
    }
    s.cachedBytes += size;
    s.cache.emplace(key, std::move(value));
}

// A written value (empty: none), copied over the kept one's memory when the key is kept already.
void CacheStore(StoreState& s, const std::string& key, const std::vector<uint8_t>& bytes) {
    auto it = s.cache.find(key);
    const size_t old = it == s.cache.end() || !it->second ? 0 : it->second->size();
    if (it == s.cache.end() || s.cachedBytes - old + bytes.size() > kCacheBudget) {
        CacheDrop(s, key);
        CacheAdd(s, key, bytes.empty() ? std::nullopt : std::optional(bytes));
        return;
    }
    s.cachedBytes = s.cachedBytes - old + bytes.size();
    if (bytes.empty())
        it->second.reset();
    else if (it->second)
        it->second->assign(bytes.begin(), bytes.end());
    else
        it->second.emplace(bytes);
}

constexpr const char* kJournalNames[2] = {".journal0", ".journal1"};
// Past this size the current journal file hands over to the other, and is trimmed.
constexpr size_t kJournalTrimAt = 4u << 20;
// A frame whose journaled changes pass this size hands them to the worker at once.
constexpr size_t kFrameHandOverAt = 8u << 20;

void CloseJournals(StoreState& s) {
    for (auto& j : s.journal) {
        if (j.fd >= 0) ::close(j.fd);
        j = JournalFile{};
    }
    s.current = 0;
}

// Whether a journal file holds records, or files were written under it that its trim syncs.
bool Pending(const JournalFile& file) { return file.size > 0 || !file.names.empty(); }

// Kept, so a write builds no path (it names it only when it fails).
const std::string& JournalPath(const StoreState& s, int j) {
    std::string& path = s.journalPaths[j];
    const std::string_view name = kJournalNames[j];
    if (path.size() != s.dataCoderDirPath.size() + name.size() || !path.starts_with(s.dataCoderDirPath))
        path = s.dataCoderDirPath + kJournalNames[j];
    return path;
}

// Lets the worker finish what it was given and takes in its outcomes. The spare files go: what
// follows clears, swaps or recovers the folder.
void TakeWorkerOutcomes(StoreState& s);
void Drain(StoreState& s) {
    savefolder::WaitIdle();
    TakeWorkerOutcomes(s);
    savefolder::DropSpares();
}

// Forgets the changes in memory; the worker must be drained first. What was journaled is
// written by the next start.
void ForgetPending(StoreState& s) {
    s.readAhead.Stop();
    s.cache.clear();
    s.cachedBytes = 0;
    s.group.clear();
    s.frame.clear();
    s.frameBytes = 0;
    s.landing.clear();
    s.landings.clear();
    s.syncOwed = false;
    s.failing.clear();
    CloseJournals(s);
}

std::vector<std::string> SplitIndex(std::string_view text, bool keepEmpty) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('|', start);
        if (end == std::string_view::npos) end = text.size();
        if (keepEmpty || end > start) names.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::string_view WithoutBom(std::string_view text) { return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text; }

// One copy of the key index, read and checked against the key files present.
struct IndexCopy {
    bool exists = false;
    bool sound = false;
    std::string text;
    std::vector<std::string> names;
    std::string problem;
};

// `pending` are the key files a group file still writes or removes: their absence is no damage.
IndexCopy ReadIndexCopy(const StoreState& s, const std::string& fileName, const std::set<std::string>& files,
                        const std::set<std::string>& pending) {
    IndexCopy copy;
    std::string cause;
    auto raw = savefolder::ReadFile(s.dataCoderDirPath + fileName, &cause);
    if (!raw) {
        copy.exists = !cause.empty();
        copy.problem = copy.exists ? "cannot be read (" + cause + ")" : "is missing";
        return copy;
    }
    copy.exists = true;
    const std::string_view text = WithoutBom(std::string_view(reinterpret_cast<const char*>(raw->data()), raw->size()));
    copy.text = std::string(text);
    if (text.empty()) {
        copy.problem = "is empty";
        return copy;
    }
    // Blocks a power loss left unwritten read as zeros; keys never hold a NUL.
    if (const size_t zero = text.find('\0'); zero != std::string_view::npos) {
        copy.problem = "holds a zero byte at byte " + std::to_string(zero);
        return copy;
    }
    copy.names = SplitIndex(text, true);
    size_t missing = 0;
    for (size_t i = 0; i < copy.names.size(); ++i) {
        const std::string& name = copy.names[i];
        if (name.empty()) {
            copy.problem = "has an empty key name at position " + std::to_string(i + 1);
            return copy;
        }
        // An index this store wrote names only keys it accepted; any other name came from outside.
        if (std::string why = DataCoder::KeyProblem(name); !why.empty()) {
            copy.problem = "names '" + name + "', which is no key (" + why + ")";
            return copy;
        }
        if (!files.contains(DataCoder::EncodeKey(name)) && !pending.contains(DataCoder::EncodeKey(name))) {
            if (missing++ == 0) copy.problem = "names key '" + name + "' whose file is missing";
        }
    }
    if (missing > 1) copy.problem += " (and " + std::to_string(missing - 1) + " more)";
    copy.sound = missing == 0;
    return copy;
}

// Clears what interrupted writes left in the folder: temporary files go, and a key file that an
// unfinished write (or a power loss) left incomplete gets its previous version back. Gives the
// names of the key files present.
std::set<std::string> RecoverFolder(StoreState& s) {
    std::set<std::string> files;
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(s.dataCoderDirPath, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (it->is_regular_file(typeEc)) names.push_back(it->path().filename().string());
    }
    if (ec) engine::Log::Error("DataCoder: cannot list the save folder '" + s.dataCoderDirPath + "': " + ec.message());
    size_t temps = 0;
    for (const auto& name : names) {
        if (savefolder::IsTempFileName(name)) {
            if (savefolder::RemoveFile(s.dataCoderDirPath + name).ok) ++temps;
            continue;
        }
        const std::string keyFile = savefolder::KeyFileOfPrevious(name);
        if (!keyFile.empty()) {
            const std::string keyPath = s.dataCoderDirPath + keyFile;
            auto raw = savefolder::ReadFile(keyPath);
            // Only this store writes beside a kept version, and it always writes a trailer.
            if (raw && savefolder::InspectKeyFile(*raw).state == savefolder::KeyFileState::Whole) {
                savefolder::RemoveFile(s.dataCoderDirPath + name);
            } else if (::rename((s.dataCoderDirPath + name).c_str(), keyPath.c_str()) == 0) {
                engine::Log::Warning("DataCoder: key '" + DataCoder::DecodeKey(keyFile) +
                                     "' was left incomplete by an interrupted write; its previous value was put back");
                files.insert(keyFile);
            }
            continue;
        }
        if (name != DataCoder::keySavePath && name != DataCoder::keySavePathBackup &&
            name != DataCoder::groupFilePath && name != kJournalNames[0] && name != kJournalNames[1])
            files.insert(name);
    }
    if (temps > 0)
        engine::Log::Warning("DataCoder: removed " + std::to_string(temps) +
                             " temporary files that interrupted writes left in the save folder");
    return files;
}

std::string JoinNames(const std::vector<std::string>& names, size_t limit) {
    std::string out;
    for (size_t i = 0; i < names.size() && i < limit; ++i) out += (i ? ", '" : "'") + names[i] + "'";
    if (names.size() > limit) out += ", ...";
    return out;
}

// Writes what the journal (and a group file an older build left) holds into the key files that do
// not hold it yet, makes those files and the index durable and empties the journal. The index
// reflects every change first.
void Replay(StoreState& s, const GroupEntries& changes, const std::string& groupPath) {
    std::vector<std::string> names;
    std::vector<std::string> written;
    {
        WriteLock lock;
        for (const auto& [key, entry] : changes) {
            const std::string name = DataCoder::EncodeKey(key);
            const std::string path = s.dataCoderDirPath + name;
            names.push_back(name);
            auto raw = savefolder::ReadFile(path);
            savefolder::Outcome out;
            if (entry.write && raw != entry.file) {
                out = savefolder::ReplaceFile(path, entry.file);
                written.push_back(key);
            } else if (!entry.write && raw) {
                out = savefolder::RemoveFile(path);
                written.push_back(key);
            }
            if (!out.ok) engine::Log::Error("DataCoder: cannot finish the change of key '" + key + "': " + out.cause);
        }
        if (!written.empty())
            engine::Log::Warning("DataCoder: " + std::to_string(written.size()) +
                                 " changes that were made durable but not yet written to their key files were "
                                 "written now: " +
                                 JoinNames(written, 8));
    }
    DataCoder::CheckDirtyToSaveKeys(); // hands the index to the worker
    savefolder::WaitIdle();
    TakeWorkerOutcomes(s);
    savefolder::WaitIdle();
    savefolder::DropSpares(); // a kill now leaves nothing for the next start to clear
    if (s.indexOnDisk) names.push_back(DataCoder::keySavePath);
    const auto synced = savefolder::SyncFolder(s.dataCoderDirPath, names);
    if (!synced.ok) {
        engine::Log::Error("DataCoder: the journal is kept: " + synced.cause);
        return;
    }
    if (!groupPath.empty()) savefolder::RemoveFile(groupPath);
    for (int j = 0; j < 2; ++j)
        if (auto out = savefolder::RemoveFile(JournalPath(s, j)); !out.ok)
            engine::Log::Error("DataCoder: cannot remove the journal: " + out.cause);
    savefolder::SyncFolder(s.dataCoderDirPath, {});
}

bool IsMissing(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// A folder this store left settled is taken at its index's word, with no listing of the folder and
// no check per key: the flush that settled it emptied the journal, then stamped the backup index,
// so a folder changed since in any way (a file added, replaced or removed, by this store or
// another program) is newer than the stamp and gets the full recovery. Both index copies must be
// alike and name only plain keys.
bool OpenSettled(StoreState& s) {
    const std::string backupPath = s.dataCoderDirPath + DataCoder::keySavePathBackup;
    struct stat folder {
    }, backup{};
    if (::stat(s.dataCoderDirPath.c_str(), &folder) != 0 || ::stat(backupPath.c_str(), &backup) != 0) return false;
    const auto stamp = [](const struct stat& st) { return std::pair(st.st_mtim.tv_sec, st.st_mtim.tv_nsec); };
    if (stamp(folder) > stamp(backup)) return false;
    for (const std::string name : {kJournalNames[0], kJournalNames[1], DataCoder::groupFilePath})
        if (!IsMissing(s.dataCoderDirPath + name)) return false;
    auto main = savefolder::ReadFile(s.dataCoderDirPath + DataCoder::keySavePath);
    if (!main || main->empty() || savefolder::ReadFile(backupPath) != main) return false;
    const std::string_view text =
        WithoutBom(std::string_view(reinterpret_cast<const char*>(main->data()), main->size()));
    if (text.empty() || text.find('\0') != std::string_view::npos || text.find('/') != std::string_view::npos)
        return false;
    // What a key may not be (see KeyProblem) all begins with '.' or names an index file.
    const std::string mainKey = DataCoder::DecodeKey(DataCoder::keySavePath);
    const std::string backupKey = DataCoder::DecodeKey(DataCoder::keySavePathBackup);
    std::vector<std::string> names = SplitIndex(text, true);
    for (const auto& name : names)
        if (name.empty() || name[0] == '.' || name == mainKey || name == backupKey) return false;
    for (auto& name : names) s.allKeys.emplace_hint(s.allKeys.end(), std::move(name)); // written in order
    s.lastKeyString = std::string(text);
    s.indexOnDisk = true;
    return true;
}

void OpenFolder(StoreState& s) {
    s.readAhead.Stop();
    if (s.folderFd >= 0) ::close(s.folderFd);
    s.folderFd = ::open(s.dataCoderDirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

std::string MapChars(std::string_view text, const std::array<char, 75>& table);

// A start of a store this small reads its keys faster than threads start.
constexpr size_t kReadAheadFrom = 64;
// Opening and reading a small file is mostly the kernel's work, which threads share out well;
// past three the folder's lookups contend.
constexpr int kReadAheadThreads = 3;

void LoadKeys(StoreState& s);
void ReloadKeys(StoreState& s) {
    LoadKeys(s);
    if (s.allKeys.size() < kReadAheadFrom) return;
    // The names are made on the reading threads, from a copy of the table.
    s.readAhead.Start(
        s.folderFd, std::vector<std::string>(s.allKeys.begin(), s.allKeys.end()),
        [table = s.fileNameEncodeKey](std::string_view key) { return MapChars(key, table); }, kKeyFileKeptUpTo,
        kReadAheadThreads);
}

void LoadKeys(StoreState& s) {
    s.allKeys.clear();
    ForgetPending(s);
    OpenFolder(s);
    if (OpenSettled(s)) return;
    const std::set<std::string> files = RecoverFolder(s);
    // What the process was writing when it ended lands now, whole: an older build's group file,
    // then the journal's records in their order.
    const bool hadGroupFile = FileSystem::IsFile(s.dataCoderDirPath + DataCoder::groupFilePath);
    GroupEntries changes = ReadGroupFile(s).value_or(GroupEntries{});
    bool journalBytes = false;
    for (auto& [key, entry] : ReadJournals(s, journalBytes)) changes[key] = std::move(entry);
    std::set<std::string> pending;
    for (const auto& [key, entry] : changes) pending.insert(DataCoder::EncodeKey(key));
    IndexCopy main = ReadIndexCopy(s, DataCoder::keySavePath, files, pending);
    // Most starts find the two copies alike: one check serves both.
    IndexCopy backup = main.exists && main.sound && ReadFolderText(s, DataCoder::keySavePathBackup) == main.text
                           ? main
                           : ReadIndexCopy(s, DataCoder::keySavePathBackup, files, pending);
    bool rewrite = false;
    if (main.sound) {
        s.allKeys.insert(main.names.begin(), main.names.end());
        if (backup.sound) {
            s.allKeys.insert(backup.names.begin(), backup.names.end());
            rewrite = s.allKeys.size() != main.names.size();
        } else if (!backup.exists) {
            DataCoder::WriteStringToFile(main.text, DataCoder::keySavePathBackup);
        } else {
            engine::Log::Warning(std::string("DataCoder: the key index backup \"") + DataCoder::keySavePathBackup +
                                 "\" " + backup.problem + "; it is written again from the main index");
            DataCoder::WriteStringToFile(main.text, DataCoder::keySavePathBackup);
        }
    } else if (backup.sound) {
        engine::Log::Warning(std::string("DataCoder: the key index \"") + DataCoder::keySavePath + "\" " +
                             main.problem + "; the keys were read from its backup \"" + DataCoder::keySavePathBackup +
                             "\"");
        s.allKeys.insert(backup.names.begin(), backup.names.end());
        rewrite = true;
    } else if (main.exists || backup.exists || !files.empty()) {
        // Never start over silently: the key files' names are the keys.
        for (const auto& file : files) {
            const std::string key = DataCoder::DecodeKey(file);
            if (DataCoder::KeyProblem(key).empty()) s.allKeys.insert(key);
        }
        engine::Log::Error(std::string("DataCoder: the key index \"") + DataCoder::keySavePath + "\" " + main.problem +
                           " and its backup \"" + DataCoder::keySavePathBackup + "\" " + backup.problem +
                           "; the index was rebuilt from the " + std::to_string(s.allKeys.size()) +
                           " key files in the save folder");
        rewrite = true;
    }
    s.lastKeyString = main.sound ? main.text : std::string();
    s.indexOnDisk = main.sound;
    for (const auto& [key, entry] : changes) {
        if (entry.write)
            s.allKeys.insert(key);
        else
            s.allKeys.erase(key);
    }
    // Key files an older build wrote whose index entry was still to be written when it ended.
    std::vector<std::string> adopted;
    for (const auto& file : files) {
        const std::string key = DataCoder::DecodeKey(file);
        if (s.allKeys.contains(key) || changes.contains(key) || !DataCoder::KeyProblem(key).empty()) continue;
        auto raw = savefolder::ReadFile(s.dataCoderDirPath + file);
        if (raw && savefolder::InspectKeyFile(*raw).state == savefolder::KeyFileState::Whole) adopted.push_back(key);
    }
    if (!adopted.empty()) {
        s.allKeys.insert(adopted.begin(), adopted.end());
        engine::Log::Warning("DataCoder: " + std::to_string(adopted.size()) +
                             " keys written after the index was last saved were taken back: " + JoinNames(adopted, 8));
        rewrite = true;
    }
    if (rewrite || !changes.empty()) s.saveKeyDirty = true;
    if (!changes.empty() || hadGroupFile || journalBytes)
        Replay(s, changes, hadGroupFile ? s.dataCoderDirPath + DataCoder::groupFilePath : std::string());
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

void FillTables(StoreState& s) {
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
    for (size_t i = 0; i < 60; ++i) {
        s.encodeAt[i] = s.encode[kRepeat[i]];
        s.decodeAt[i] = s.decode[kRepeat[i]];
    }
    for (size_t k = 0; k < kStringEncodeKey.size(); ++k) {
        s.stringEncodeKey[k] = kStringEncodeKey[k];
        s.stringDecodeKey[kStringEncodeKey[k] - 33] = static_cast<uint8_t>(33 + k);
    }
    for (size_t k = 0; k < kFileNameEncodeKey.size(); ++k) {
        s.fileNameEncodeKey[k] = kFileNameEncodeKey[k];
        s.fileNameDecodeKey[kFileNameEncodeKey[k] - 48] = static_cast<char>(48 + k);
    }
}

void SetUp(StoreState& s) {
    Drain(s);
    s.saveKeyDirty = false;
    s.lastKeyString.clear();
    s.failures.clear();
    ForgetPending(s);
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
        FillTables(*s);
        return s;
    }();
    // Marked first: the set-up itself uses the store's members.
    static bool setUp = false;
    // On a reset the worker finishes what it was given and the spares go; the next use opens the
    // store again in the data folder of that time. Written values are in files already.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Add(engine::StateLayer::Framework, "Vrel::DataCoder", [] {
            if (setUp) {
                Drain(*state);
                ForgetPending(*state);
                state->allKeys.clear();
                state->dataCoderDirPath.clear();
                OpenFolder(*state);
            }
            setUp = false;
            DataCoder::enableSave = true;
        });
    if (!setUp) {
        setUp = true;
        SetUp(*state);
    }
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

// ---- key files and groups ----

std::vector<uint8_t> BuildKeyFile(const StoreState& s, std::span<const uint8_t> bytes) {
    std::vector<uint8_t> file;
    file.reserve(4 + bytes.size() + savefolder::kTrailerSize);
    AppendInt32(file, static_cast<int32_t>(bytes.size()));
    file.resize(4 + bytes.size());
    MapBytes(s.encodeAt, bytes.data(), file.data() + 4, bytes.size());
    savefolder::AppendTrailer(file);
    return file;
}

// The journal's record: a mark, the length of what follows up to the checksum, a sequence number,
// the number of changes, per change the key file's name and its whole content (length -1 for a
// removal), then the CRC-32 of everything before it. An older build's group file is the mark
// "VGRP", the number of changes, the same changes and the checksum.
constexpr uint8_t kRecordMark[4] = {'V', 'J', 'N', 'L'};
constexpr uint8_t kGroupMark[4] = {'V', 'G', 'R', 'P'};

void AppendChanges(std::vector<uint8_t>& out, const GroupEntries& entries) {
    AppendInt32(out, static_cast<int32_t>(entries.size()));
    for (const auto& [key, entry] : entries) {
        const std::string name = DataCoder::EncodeKey(key);
        AppendInt32(out, static_cast<int32_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        if (!entry.write) {
            AppendInt32(out, -1);
            continue;
        }
        AppendInt32(out, static_cast<int32_t>(entry.file.size()));
        out.insert(out.end(), entry.file.begin(), entry.file.end());
    }
}

// Builds the record into `out`, whose memory later records reuse.
void BuildRecord(std::vector<uint8_t>& out, uint64_t sequence, const GroupEntries& entries) {
    size_t size = 4 + 4 + 8 + 4 + 4;
    for (const auto& [key, entry] : entries) size += 4 + key.size() + 4 + entry.file.size();
    out.clear();
    out.reserve(size);
    out.insert(out.end(), kRecordMark, kRecordMark + 4);
    AppendInt32(out, 0); // the length, filled in below
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>((sequence >> (8 * i)) & 0xFF));
    AppendChanges(out, entries);
    const auto length = static_cast<int32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>((static_cast<uint32_t>(length) >> (8 * i)) & 0xFF);
    AppendInt32(out, static_cast<int32_t>(engine::Crypto::Crc32(out)));
}

// One change as the changes of a record (moved in, not copied).
GroupEntries One(const std::string& key, GroupEntry entry) {
    GroupEntries entries;
    entries.emplace(key, std::move(entry));
    return entries;
}

// Reads `count` changes from b[pos, end); empty when they are sound, else what is wrong.
std::string ParseChanges(const StoreState& s, std::span<const uint8_t> b, size_t pos, size_t end,
                         GroupEntries& entries) {
    if (end - pos < 4) return "it holds no number of changes";
    const int32_t count = ReadInt32(b.data() + pos);
    pos += 4;
    for (int32_t i = 0; i < count; ++i) {
        if (end - pos < 4) return "change " + std::to_string(i + 1) + " runs past the end";
        const int32_t nameLength = ReadInt32(b.data() + pos);
        pos += 4;
        if (nameLength <= 0 || end - pos < static_cast<size_t>(nameLength) + 4)
            return "change " + std::to_string(i + 1) + " has no readable name";
        const std::string key =
            DataCoder::DecodeKey(std::string_view(reinterpret_cast<const char*>(b.data() + pos), nameLength));
        pos += static_cast<size_t>(nameLength);
        const int32_t fileLength = ReadInt32(b.data() + pos);
        pos += 4;
        if (std::string why = DataCoder::KeyProblem(key); !why.empty())
            return "it names '" + key + "', which is no key (" + why + ")";
        if (fileLength < 0) {
            entries[key] = GroupEntry{false, {}, true, {}};
            continue;
        }
        if (end - pos < static_cast<size_t>(fileLength)) return "the value of key '" + key + "' runs past the end";
        const auto file = b.subspan(pos, static_cast<size_t>(fileLength));
        const auto info = savefolder::InspectKeyFile(file);
        if (info.state != savefolder::KeyFileState::Whole) return "the value of key '" + key + "' is not whole";
        GroupEntry entry{true, std::vector<uint8_t>(info.stated), true, std::vector<uint8_t>(file.begin(), file.end())};
        MapBytes(s.decodeAt, file.data() + 4, entry.bytes.data(), info.stated);
        entries[key] = std::move(entry);
        pos += static_cast<size_t>(fileLength);
    }
    return pos == end ? std::string() : "it holds bytes after its last change";
}

// The group an older build left in its group file; none when there is none. A damaged file is
// logged and removed: it was never whole, so none of its changes had been made.
std::optional<GroupEntries> ReadGroupFile(StoreState& s) {
    const std::string path = s.dataCoderDirPath + DataCoder::groupFilePath;
    std::string cause;
    auto raw = savefolder::ReadFile(path, &cause);
    if (!raw) {
        if (!cause.empty()) engine::Log::Error("DataCoder: cannot read the group file: " + cause);
        return std::nullopt;
    }
    GroupEntries entries;
    std::string problem;
    const auto& b = *raw;
    if (b.size() < 12 || std::memcmp(b.data(), kGroupMark, 4) != 0) {
        problem = "it does not begin as a group file";
    } else if (static_cast<uint32_t>(ReadInt32(b.data() + b.size() - 4)) !=
               engine::Crypto::Crc32(std::span<const uint8_t>(b.data(), b.size() - 4))) {
        problem = "its checksum does not match its bytes";
    } else {
        problem = ParseChanges(s, b, 4, b.size() - 4, entries);
    }
    if (!problem.empty()) {
        engine::Log::Error("DataCoder: the group file '" + path + "' is damaged (" + problem +
                           "); none of its changes were made");
        savefolder::RemoveFile(path);
        return std::nullopt;
    }
    return entries;
}

// The changes of both journal files' sound records, the later of two changes of a key winning.
// A file's records end at the first that is not whole: a power cut before its sync or a kill
// during its append left it, so none of its changes (nor any after it) had been acknowledged as
// durable. `anyBytes` tells whether either file held anything.
GroupEntries ReadJournals(StoreState& s, bool& anyBytes) {
    std::map<uint64_t, GroupEntries> records;
    anyBytes = false;
    for (int j = 0; j < 2; ++j) {
        const std::string path = JournalPath(s, j);
        std::string cause;
        auto raw = savefolder::ReadFile(path, &cause);
        if (!raw) {
            if (!cause.empty()) engine::Log::Error("DataCoder: cannot read the journal: " + cause);
            continue;
        }
        anyBytes = anyBytes || !raw->empty();
        const std::span<const uint8_t> b(*raw);
        size_t pos = 0;
        std::string problem;
        while (pos < b.size() && problem.empty()) {
            // The zeros a new file was filled with end its records.
            if (std::all_of(b.begin() + static_cast<std::ptrdiff_t>(pos), b.end(), [](uint8_t c) { return c == 0; }))
                break;
            if (b.size() - pos < 16 || std::memcmp(b.data() + pos, kRecordMark, 4) != 0) {
                problem = "no record begins there";
                break;
            }
            const auto length = static_cast<uint32_t>(ReadInt32(b.data() + pos + 4));
            if (length < 12 || b.size() - pos - 8 < static_cast<size_t>(length) + 4) {
                problem = "the record runs past the end";
                break;
            }
            const size_t end = pos + 8 + length;
            if (static_cast<uint32_t>(ReadInt32(b.data() + end)) != engine::Crypto::Crc32(b.subspan(pos, end - pos))) {
                problem = "its checksum does not match its bytes";
                break;
            }
            uint64_t sequence = 0;
            for (int i = 0; i < 8; ++i) sequence |= static_cast<uint64_t>(b[pos + 8 + i]) << (8 * i);
            GroupEntries entries;
            problem = ParseChanges(s, b, pos + 16, end, entries);
            if (!problem.empty()) break;
            records[sequence] = std::move(entries);
            s.nextSequence = std::max(s.nextSequence, sequence + 1);
            pos = end + 4;
        }
        s.journal[j].size = pos; // the next record goes here, over what is no whole record
        if (!problem.empty())
            engine::Log::Warning("DataCoder: the journal '" + path + "' ends in " + std::to_string(b.size() - pos) +
                                 " bytes that are no whole record (" + problem +
                                 "): an interrupted write left them, and none of their changes were made");
    }
    GroupEntries changes;
    for (auto& [sequence, entries] : records)
        for (auto& [key, entry] : entries) changes[key] = std::move(entry);
    return changes;
}

std::string GroupKeyNames(const GroupEntries& entries) {
    std::vector<std::string> keys;
    for (const auto& [key, entry] : entries) keys.push_back(key);
    return JoinNames(keys, 6);
}

// Gives the index and the cache back what they held before a group that could not be written.
void TakeBack(StoreState& s, const GroupEntries& entries) {
    for (const auto& [key, entry] : entries) {
        CacheDrop(s, key);
        if (entry.wasIndexed)
            DataCoder::AddInternalKey(key);
        else
            DataCoder::DeleteInternalKey(key);
    }
}

// A new journal file is first filled with zeros to this size, so that appends within it change
// neither its size nor its blocks: the frame's sync then writes data alone (no file system
// journal commit, whose cost would follow what other processes left unwritten).
constexpr size_t kJournalPrefill = 256u << 10;

// Records are written at the file's record end (`size`: read by the start, zero for a new file).
int OpenJournal(StoreState& s, int j) {
    auto& file = s.journal[j];
    if (file.fd < 0) {
        file.fd = ::open(JournalPath(s, j).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        struct stat st {};
        if (file.fd >= 0 && ::fstat(file.fd, &st) == 0 && st.st_size == 0) {
            file.size = 0;
            savefolder::Prefill(file.fd, kJournalPrefill); // without it appends still work, only grow it
        }
    }
    return file.fd;
}

void HandOver(StoreState& s, std::optional<std::string> index);

// Appends the changes to the journal as one record (once more at once when that fails); from then
// on they survive the process dying and land whole. They are held in memory (reads see them) until
// the worker has written their key files. False, with nothing changed, when the record could not
// be appended; `what` names the changes in the message.
bool Journal(StoreState& s, GroupEntries entries, const std::string& what) {
    for (auto& [key, entry] : entries)
        if (entry.write && entry.file.empty()) entry.file = BuildKeyFile(s, entry.bytes);
    BuildRecord(s.record, s.nextSequence, entries);
    const std::vector<uint8_t>& record = s.record;
    const std::string& path = JournalPath(s, s.current);
    savefolder::Outcome out;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = OpenJournal(s, s.current);
        out = fd < 0 ? savefolder::Outcome{false, "cannot open '" + path + "': " + std::strerror(errno), errno}
                     : savefolder::Append(fd, path, s.journal[s.current].size, record);
        if (out.ok) break;
    }
    if (!out.ok) {
        ReportFailure(
            s, what, "DataCoder: cannot save " + (entries.size() == 1 ? "key '" + what + "'" : what) + ": " + out.cause,
            out.error);
        return false;
    }
    if (!s.failing.contains(what)) ReportSuccess(s, what); // a key file still failing is no success
    ++s.nextSequence;
    s.journal[s.current].size += record.size();
    s.frameBytes += record.size();
    for (auto& [key, entry] : entries) {
        s.journal[s.current].names.insert(DataCoder::EncodeKey(key));
        if (entry.write) {
            CacheStore(s, key, entry.bytes);
            DataCoder::AddInternalKey(key);
        } else {
            CacheDrop(s, key);
            DataCoder::DeleteInternalKey(key);
        }
        s.frame[key] = std::move(entry);
    }
    if (s.frameBytes >= kFrameHandOverAt) HandOver(s, std::nullopt);
    return true;
}

// A key whose file the worker could not write is written at once, then journaled, so that its
// write tells whether the file takes it. False, with nothing changed, when it does not.
bool WriteFailingKey(StoreState& s, const std::string& key, GroupEntry entry) {
    const std::string path = s.dataCoderDirPath + DataCoder::EncodeKey(key);
    entry.file = BuildKeyFile(s, entry.bytes);
    std::string cause;
    std::optional<std::vector<uint8_t>> old;
    savefolder::Outcome out;
    {
        WriteLock lock;
        old = savefolder::ReadFile(path, &cause);
        out = savefolder::ReplaceFile(path, entry.file);
    }
    if (!out.ok) {
        ReportFailure(s, key, "DataCoder: cannot save key '" + key + "': " + out.cause, out.error);
        return false;
    }
    s.failing.erase(key);
    if (Journal(s, One(key, std::move(entry)), key)) return true;
    // Not journaled: the file gets back what it held.
    WriteLock lock;
    if (old)
        savefolder::ReplaceFile(path, *old);
    else if (cause.empty())
        savefolder::RemoveFile(path);
    return false;
}

// Hands the frame's changes (and the main index, when given) to the worker: one sync of the
// journal makes them durable, then their key files and the index are written, all under one hold
// of the save-folder lock so a pack sees all of them or none.
void HandOver(StoreState& s, std::optional<std::string> index) {
    if (s.frame.empty() && !index && !s.syncOwed) return;
    auto outcome = std::make_shared<LandOutcome>();
    Landing landing{0, s.current, {}, outcome};
    std::vector<std::pair<std::string, std::optional<std::vector<uint8_t>>>> files;
    for (auto& [key, entry] : s.frame) {
        files.emplace_back(DataCoder::EncodeKey(key),
                           entry.write ? std::optional(std::move(entry.file)) : std::nullopt);
        entry.file.clear();
        landing.keys.push_back(key);
        s.landing[key] = {std::move(entry), 0};
    }
    const bool journaled = !s.frame.empty() || s.syncOwed;
    s.frame.clear();
    s.frameBytes = 0;
    if (journaled) {
        s.syncOwed = false;
        const int fd = OpenJournal(s, s.current);
        s.durableTicket = savefolder::Post([fd, path = JournalPath(s, s.current), outcome] {
            outcome->sync = fd < 0 ? savefolder::Outcome{false, "cannot open '" + path + "'", EBADF}
                                   : savefolder::SyncData(fd, path);
        });
    }
    const bool removeIndex = index && index->empty();
    // Taken before the index moves into the job.
    if (index) {
        s.lastKeyString = *index;
        s.indexOnDisk = !removeIndex;
        // Its backup follows with the trim, once the main copy is synced.
        s.journal[s.current].names.insert(DataCoder::keySavePath);
    }
    landing.ticket = savefolder::Post(
        [folder = s.dataCoderDirPath, files = std::move(files), index = std::move(index), removeIndex, outcome] {
            WriteLock lock;
            for (const auto& [name, file] : files) {
                const std::string path = folder + name;
                auto out = file ? savefolder::ReplaceFile(path, *file) : savefolder::RemoveFile(path);
                if (!out.ok) out = file ? savefolder::ReplaceFile(path, *file) : savefolder::RemoveFile(path);
                if (!out.ok) outcome->failed[name] = std::move(out);
            }
            if (removeIndex) {
                outcome->index = savefolder::RemoveFile(folder + DataCoder::keySavePath);
                if (outcome->index.ok) outcome->index = savefolder::RemoveFile(folder + DataCoder::keySavePathBackup);
            } else if (index) {
                const std::span<const uint8_t> text(reinterpret_cast<const uint8_t*>(index->data()), index->size());
                outcome->index = savefolder::ReplaceFile(folder + DataCoder::keySavePath, text);
            }
        });
    for (const auto& key : landing.keys) s.landing[key].second = landing.ticket;
    ++s.journal[landing.journal].outstanding;
    s.landings.push_back(std::move(landing));
}

// Trims journal file `j` on the worker: the files its records changed and the index are synced,
// the backup index written from the main one, then the file is emptied.
void StartTrim(StoreState& s, int j) {
    auto& file = s.journal[j];
    if (file.trimTicket || file.stuck || file.outstanding > 0 || !Pending(file) || j == s.current) return;
    std::vector<std::string> names(file.names.begin(), file.names.end());
    names.push_back(DataCoder::keySavePath);
    auto outcome = std::make_shared<savefolder::Outcome>();
    file.trimOutcome = outcome;
    file.trimTicket =
        savefolder::Post([folder = s.dataCoderDirPath, names = std::move(names), empty = file.size == 0,
                          fd = file.size == 0 ? -1 : OpenJournal(s, j), path = JournalPath(s, j),
                          backup = s.indexOnDisk ? std::optional(s.lastKeyString) : std::nullopt, outcome] {
            *outcome = savefolder::SyncFolder(folder, names);
            if (!outcome->ok) return;
            if (backup) {
                WriteLock lock;
                const std::span<const uint8_t> text(reinterpret_cast<const uint8_t*>(backup->data()), backup->size());
                *outcome = savefolder::ReplaceFile(folder + DataCoder::keySavePathBackup, text);
                if (outcome->ok) *outcome = savefolder::SyncFolder(folder, {DataCoder::keySavePathBackup});
                if (!outcome->ok) return;
            }
            if (empty) return;
            if (fd < 0 || ::ftruncate(fd, 0) != 0) {
                *outcome = {false, "cannot empty '" + path + "': " + std::strerror(errno), errno};
                return;
            }
            savefolder::Prefill(fd, kJournalPrefill);
            *outcome = savefolder::SyncData(fd, path);
        });
}

// Once the current journal file has grown past its bound (or with `all`, once it holds
// anything), appends go to the other one, when that is empty, and the full one is trimmed.
void Rotate(StoreState& s, bool all) {
    auto& now = s.journal[s.current];
    auto& other = s.journal[1 - s.current];
    if ((all ? Pending(now) : now.size >= kJournalTrimAt) && !Pending(other) && !other.trimTicket)
        s.current = 1 - s.current;
    StartTrim(s, 1 - s.current);
}

void TakeWorkerOutcomes(StoreState& s) {
    while (!s.landings.empty() && savefolder::HasRun(s.landings.front().ticket)) {
        Landing done = std::move(s.landings.front());
        s.landings.pop_front();
        --s.journal[done.journal].outstanding;
        const LandOutcome& out = *done.outcome;
        if (!out.sync.ok) {
            ReportFailure(s, "sync", "DataCoder: recent writes are not yet durable: " + out.sync.cause, out.sync.error);
            s.syncOwed = true;
        } else {
            ReportSuccess(s, "sync");
        }
        if (!out.index.ok) {
            ReportFailure(s, DataCoder::keySavePath, "DataCoder: cannot write the key index: " + out.index.cause,
                          out.index.error);
            s.saveKeyDirty = true;
            // Tried again by the next pass; the backup holds the keys meanwhile.
            if (!s.lastKeyString.empty()) DataCoder::WriteStringToFile(s.lastKeyString, DataCoder::keySavePathBackup);
        } else {
            ReportSuccess(s, DataCoder::keySavePath);
        }
        GroupEntries again;
        for (const auto& key : done.keys) {
            auto it = s.landing.find(key);
            if (it == s.landing.end() || it->second.second != done.ticket) continue; // changed again since
            auto failed = out.failed.find(DataCoder::EncodeKey(key));
            if (s.frame.contains(key)) {
                // Journaled again since, later in the journal: that change alone is still to land.
            } else if (failed == out.failed.end()) {
                ReportSuccess(s, key);
                s.failing.erase(key);
            } else {
                s.failing.insert(key);
                ReportFailure(s, key,
                              "DataCoder: cannot write the file of key '" + key +
                                  "'; it is tried again: " + failed->second.cause,
                              failed->second.error);
                again[key] = std::move(it->second.first);
            }
            s.landing.erase(it);
        }
        // Journaled again, so the file that holds them can still be trimmed.
        for (auto& [key, entry] : again) {
            entry.file.clear();
            if (!Journal(s, One(key, entry), key)) {
                s.journal[done.journal].stuck = true;
                s.frame[key] = std::move(entry);
            }
        }
    }
    for (int j = 0; j < 2; ++j) {
        auto& file = s.journal[j];
        if (!file.trimTicket || !savefolder::HasRun(file.trimTicket)) continue;
        file.trimTicket = 0;
        if (file.trimOutcome->ok) {
            ReportSuccess(s, "trim");
            file.size = 0;
            file.names.clear();
        } else {
            ReportFailure(s, "trim", "DataCoder: the journal cannot be trimmed yet: " + file.trimOutcome->cause,
                          file.trimOutcome->error);
        }
        file.trimOutcome.reset();
    }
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

void savefolder::WaitForStoreReadAheadForTests() { S().readAhead.WaitForTests(); }

const std::string& DataCoder::DataCoderDirPath() { return S().dataCoderDirPath; }

bool DataCoder::IsJournalFileName(std::string_view name) {
    return name == kJournalNames[0] || name == kJournalNames[1];
}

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
    if (name == groupFilePath || name == kJournalNames[0] || name == kJournalNames[1] ||
        savefolder::IsTempFileName(name) || !savefolder::KeyFileOfPrevious(name).empty())
        return "the key's file name is one the store uses for its own files";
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
        ReportFailure(s, key, "DataCoder: cannot save key '" + key + "': " + problem);
        return false;
    }
    s.readAhead.Forget(key);
    if (bytes.size() > static_cast<size_t>(INT32_MAX) - savefolder::kTrailerSize) {
        ReportFailure(s, key, "DataCoder: cannot save key '" + key + "': the value is larger than 2 GB");
        return false;
    }
    GroupEntry entry{true, std::vector<uint8_t>(bytes.begin(), bytes.end()), HasKey(key), {}};
    if (s.groupDepth > 0) {
        // Held until the group closes; reads see it at once.
        if (auto it = s.group.find(key); it != s.group.end()) entry.wasIndexed = it->second.wasIndexed;
        CacheStore(s, key, entry.bytes);
        AddInternalKey(key);
        s.group[key] = std::move(entry);
        return true;
    }
    if (s.failing.contains(key)) return WriteFailingKey(s, key, std::move(entry));
    return Journal(s, One(key, std::move(entry)), key);
}

std::optional<std::vector<uint8_t>> DataCoder::LoadFromEncodeBytes(const std::string& key) {
    auto& s = S();
    if (!HasKey(key)) return std::nullopt;
    // A change not yet in its key file is the key's value, whatever the cache dropped.
    const GroupEntry* held = nullptr;
    for (const GroupEntries* changes : {&s.group, &s.frame})
        if (auto it = changes->find(key); !held && it != changes->end()) held = &it->second;
    if (!held && !s.landing.empty())
        if (auto it = s.landing.find(key); it != s.landing.end()) held = &it->second.first;
    if (held) {
        if (!held->write || held->bytes.empty()) return std::nullopt;
        return held->bytes;
    }
    if (auto hit = s.cache.find(key); hit != s.cache.end()) return hit->second;
    std::span<const uint8_t> raw;
    const auto ahead = s.readAhead.Take(key, raw);
    if (ahead == savefolder::ReadAhead::Answer::Missing) {
        CacheAdd(s, key, std::nullopt);
        return std::nullopt;
    }
    if (ahead == savefolder::ReadAhead::Answer::None) {
        std::string cause;
        if (!savefolder::ReadFileInto(s.folderFd, s.dataCoderDirPath, EncodeKey(key), s.readBuffer, &cause)) {
            if (!cause.empty()) {
                engine::Log::Error("DataCoder: cannot read key '" + key + "': " + cause);
                return std::nullopt; // maybe passing; read again next time
            }
            CacheAdd(s, key, std::nullopt);
            return std::nullopt;
        }
        raw = s.readBuffer.Bytes();
    }
    const auto info = savefolder::InspectKeyFile(raw);
    std::optional<std::vector<uint8_t>> value;
    if (info.state == savefolder::KeyFileState::Damaged || info.state == savefolder::KeyFileState::NoValue) {
        // The store never writes a file too short for its length field: one was cut.
        const std::string problem =
            info.state == savefolder::KeyFileState::Damaged
                ? info.problem
                : "it holds " + std::to_string(raw.size()) + " bytes, too few for its 4-byte length";
        engine::Log::Error("DataCoder: key '" + key + "' reads as none: its file '" + s.dataCoderDirPath +
                           EncodeKey(key) + "' is damaged: " + problem);
    } else if (info.stated > 0) {
        if (info.state == savefolder::KeyFileState::Short)
            engine::Log::Warning("DataCoder: key '" + key + "': its file holds " + std::to_string(info.present) +
                                 " of " + std::to_string(info.stated) + " bytes; the rest read as zeros");
        value.emplace(info.stated, 0);
        MapBytes(s.decodeAt, raw.data() + 4, value->data(), info.present);
    }
    s.readBuffer.Shrink();
    // A large value read is not kept: reading it again costs little more than a copy would, and
    // a start that reads every key once would otherwise fill memory it never reuses.
    if (!value || value->size() <= kCacheReadLimit || info.state == savefolder::KeyFileState::Short)
        CacheAdd(s, key, value); // a short file's warning is given once
    return value;
}

std::optional<std::string> DataCoder::LoadText(const std::string& key) {
    auto bytes = LoadFromEncodeBytes(key);
    if (!bytes) return std::nullopt;
    return textEncoding.GetString(*bytes);
}

bool DataCoder::HasKey(const std::string& key) { return S().allKeys.contains(key); }

bool DataCoder::RemoveKey(const std::string& key) {
    auto& s = S();
    if (!HasKey(key)) return true;
    s.readAhead.Forget(key);
    GroupEntry entry{false, {}, true, {}};
    if (s.groupDepth > 0) {
        if (auto it = s.group.find(key); it != s.group.end()) entry.wasIndexed = it->second.wasIndexed;
        DeleteInternalKey(key);
        CacheDrop(s, key);
        s.group[key] = std::move(entry);
        return true;
    }
    return Journal(s, One(key, std::move(entry)), key);
}

// ---- grouped writes -----------------------------------------------------------------------------

void DataCoder::BeginGroup() { ++S().groupDepth; }

bool DataCoder::EndGroup() {
    auto& s = S();
    if (s.groupDepth <= 0) {
        engine::Log::Error("DataCoder: a group was closed that was never opened");
        return false;
    }
    if (--s.groupDepth > 0) return true;
    GroupEntries entries = std::move(s.group);
    s.group.clear();
    if (entries.empty()) return true;
    const std::string what = entries.size() == 1 ? entries.begin()->first
                                                 : "a group of " + std::to_string(entries.size()) + " keys (" +
                                                       GroupKeyNames(entries) + "); none was changed";
    if (Journal(s, entries, what)) return true;
    TakeBack(s, entries);
    return false;
}

bool DataCoder::InGroup() { return S().groupDepth > 0; }

bool DataCoder::RemoveAllKeys() {
    auto& s = S();
    Drain(s);
    WriteLock lock;
    s.allKeys.clear();
    ForgetPending(s);
    const std::string folder = SaveFolder();
    bool ok = true;
    if (FileSystem::Exists(folder)) ok = FileSystem::DeleteTree(folder);
    ok = FileSystem::CreateDirectories(folder) && ok;
    OpenFolder(s);
    return ok;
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
    TakeWorkerOutcomes(s);
    // An open group's new keys have no files yet: the index waits for it.
    std::optional<std::string> index;
    if (s.saveKeyDirty && s.groupDepth == 0) {
        s.saveKeyDirty = false;
        std::string text;
        for (const auto& key : s.allKeys) {
            if (!text.empty()) text += '|';
            text += key;
        }
        index = std::move(text); // empty: the index files go
    }
    HandOver(s, std::move(index));
    Rotate(s, false);
}

void DataCoder::WaitUntilDurable() { savefolder::WaitFor(S().durableTicket); }

void DataCoder::Flush() {
    auto& s = S();
    // A hand-off, its landing, the trims of both journal files: then all is settled.
    for (int round = 0; round < 3; ++round) {
        CheckDirtyToSaveKeys();
        savefolder::WaitIdle();
        TakeWorkerOutcomes(s);
        Rotate(s, true);
        savefolder::WaitIdle();
        TakeWorkerOutcomes(s);
        if (s.frame.empty() && s.landing.empty() && !s.saveKeyDirty && !Pending(s.journal[0]) &&
            !Pending(s.journal[1])) {
            // Settled: the folder holds only what it did before there was a journal.
            WriteLock lock;
            CloseJournals(s);
            bool removed = true;
            for (int j = 0; j < 2; ++j) removed = savefolder::RemoveFile(JournalPath(s, j)).ok && removed;
            savefolder::DropSpares(); // nothing is left for the next start to clear
            // The stamp the next start checks (see OpenSettled): this folder's last change.
            if (removed && s.indexOnDisk)
                ::utimensat(AT_FDCWD, (s.dataCoderDirPath + keySavePathBackup).c_str(), nullptr, 0);
            return;
        }
    }
    savefolder::DropSpares(); // nothing is left for the next start to clear
}

void DataCoder::ReloadInternalKeys() {
    auto& s = S();
    CheckDirtyToSaveKeys();
    Drain(s);
    ReloadKeys(s);
}

bool DataCoder::WriteStringToFile(std::string_view str, const std::string& fileRelativePath) {
    auto& s = S();
    savefolder::Outcome written;
    {
        WriteLock lock;
        written =
            savefolder::ReplaceFile(s.dataCoderDirPath + fileRelativePath,
                                    std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(str.data()), str.size()));
    }
    if (!written.ok) {
        ReportFailure(s, fileRelativePath, "DataCoder: cannot write '" + fileRelativePath + "': " + written.cause,
                      written.error);
        return false;
    }
    ReportSuccess(s, fileRelativePath);
    s.journal[s.current].names.insert(fileRelativePath); // synced by the next trim
    return true;
}

std::optional<std::string> DataCoder::GetStringFromFile(const std::string& fileRelativePath) {
    return ReadFolderText(S(), fileRelativePath);
}

bool DataCoder::RemoveFile(const std::string& filePath) {
    auto& s = S();
    WriteLock lock;
    auto removed = savefolder::RemoveFile(s.dataCoderDirPath + filePath);
    if (!removed.ok) {
        ReportFailure(s, filePath, "DataCoder: " + removed.cause, removed.error);
        return false;
    }
    ReportSuccess(s, filePath);
    return true;
}

// ---- whole save ---------------------------------------------------------------------------------

std::optional<std::vector<uint8_t>> DataCoder::GetSavedDataBytes() {
    auto& s = S();
    // A store that has never written its index has nothing to export, and the export leaves it so.
    const std::string indexPath = s.dataCoderDirPath + keySavePath;
    savefolder::WaitIdle(); // what earlier frames handed over is written first
    TakeWorkerOutcomes(s);
    if (!FileSystem::IsFile(indexPath)) return std::nullopt;
    PerFrameCallbacker::SaveTotalPlayedTime();
    // The key files are read: everything journaled is written to them first.
    CheckDirtyToSaveKeys();
    savefolder::WaitIdle();
    TakeWorkerOutcomes(s);
    if (s.saveKeyDirty) {
        engine::Log::Error("DataCoder: cannot export the save: its key index could not be written");
        return std::nullopt;
    }
    if (!s.frame.empty() || !s.landing.empty()) {
        std::vector<std::string> keys;
        for (const auto& [key, entry] : s.frame) keys.push_back(key);
        for (const auto& [key, entry] : s.landing) keys.push_back(key);
        engine::Log::Error("DataCoder: cannot export the save: the files of keys " + JoinNames(keys, 6) +
                           " are not yet written");
        return std::nullopt;
    }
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
    std::set<std::string> names;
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
        if (name == groupFilePath || name == kJournalNames[0] || name == kJournalNames[1])
            return refuse("'" + name + "' is one of the store's own files");
        if (input.size() - afterName < 4) return refuse("the data length runs past the end");
        const int32_t dataLength = ReadInt32(input.data() + afterName);
        if (dataLength < 0) return refuse("negative data length");
        if (input.size() - afterName - 4 < static_cast<size_t>(dataLength)) return refuse("the data runs past the end");
        if (records.empty() && name != keySavePath)
            return refuse("the first record is '" + name + "', not the key index");
        if (!names.insert(name).second) return refuse("a second record is named '" + name + "'");
        const auto data = input.subspan(afterName + 4, static_cast<size_t>(dataLength));
        if (!records.empty() && !data.empty()) {
            const auto info = savefolder::InspectKeyFile(data);
            if (info.state == savefolder::KeyFileState::Damaged)
                return refuse("the key file '" + name + "' is damaged: " + info.problem);
        }
        records.push_back({std::move(name), data});
        pos = afterName + 4 + static_cast<size_t>(dataLength);
    }
    // An export cut at a record boundary still parses: its index tells what is missing.
    const auto& index = records.front().data;
    const std::string_view indexText =
        WithoutBom(std::string_view(reinterpret_cast<const char*>(index.data()), index.size()));
    for (const auto& key : SplitIndex(indexText, false)) {
        if (std::string why = KeyProblem(key); !why.empty()) {
            pos = input.size();
            return refuse("its index names '" + key + "', which is no key (" + why + ")");
        }
        if (!names.contains(EncodeKey(key))) {
            pos = input.size();
            return refuse("its index names key '" + key + "' but no record holds it");
        }
    }

    // 2. Build the new folder beside the old one, durable before it replaces anything. The worker
    // is done with the old one first.
    Drain(s);
    const std::string staging = ImportFolder();
    if (FileSystem::Exists(staging) && !FileSystem::DeleteTree(staging)) return false;
    if (!FileSystem::CreateDirectories(staging)) return false;
    std::vector<std::string> written;
    for (const auto& r : records) {
        auto out = savefolder::ReplaceFile(staging + "/" + r.name, r.data);
        if (!out.ok) {
            engine::Log::Error("DataCoder: cannot write '" + r.name + "' of the imported save (" + out.cause +
                               "); nothing was changed");
            FileSystem::DeleteTree(staging);
            return false;
        }
        written.push_back(r.name);
    }
    if (auto synced = savefolder::SyncFolder(staging, written); !synced.ok) {
        engine::Log::Error("DataCoder: cannot make the imported save durable (" + synced.cause +
                           "); nothing was changed");
        FileSystem::DeleteTree(staging);
        return false;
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
    savefolder::SyncFolder(ParentFolder(), {});
    if (hadFolder) FileSystem::DeleteTree(parked);
    // The new folder's index is on disk; a change pending from before must not overwrite it.
    s.allKeys.clear();
    s.saveKeyDirty = false;
    ForgetPending(s);
    OpenFolder(s);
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
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Framework, "Vrel::DataCoder url getter", getter);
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
