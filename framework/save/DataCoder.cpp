#include "framework/save/DataCoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"
#include "engine/io/Crypto.h"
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

// Values kept in memory after a read or write; past this many bytes the cache starts afresh.
constexpr size_t kCacheBudget = 32u << 20;

// A run of identical failures of one key (or file) is logged once with its cause, then as counts.
struct FailureRun {
    std::string cause;
    int error = 0; // the system's error, when there is one: it, not the text (which names temporary files), tells runs apart
    uint64_t repeats = 0;
};

// A change of a key held by an open group, or by a group whose file is on disk but whose keys are
// not all written yet.
struct GroupEntry {
    bool write = true;          // false: a removal
    std::vector<uint8_t> bytes; // the plain value of a write
    bool wasIndexed = false;    // whether the key was in the index before the group touched it
};
using GroupEntries = std::map<std::string, GroupEntry>; // by key

// Writes since a sync began: files written (by name), whether entries were removed, and the key
// files written, true where the synced version waits as ".<name>.prev" until the batch is durable.
struct WriteBatch {
    std::set<std::string> files;
    bool folder = false;
    std::map<std::string, bool> firstWrites;
    // The index generation at which the main index was written in this batch.
    std::optional<uint64_t> mainIndexAt;
    bool Empty() const { return files.empty() && !folder && firstWrites.empty(); }
    // Takes in an older batch that must be synced again with this one.
    void Absorb(WriteBatch&& older) {
        files.merge(older.files);
        folder = folder || older.folder;
        firstWrites.merge(older.firstWrites); // an entry of this batch came from the older one
        if (older.mainIndexAt && (!mainIndexAt || *mainIndexAt < *older.mainIndexAt)) mainIndexAt = older.mainIndexAt;
    }
};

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

    // Plain values by key, as last read or written; none for a key without a readable value.
    std::unordered_map<std::string, std::optional<std::vector<uint8_t>>> cache;
    size_t cachedBytes = 0;
    // Writes not yet handed to a sync, and the batch the worker is syncing (at most one).
    WriteBatch pending;
    std::optional<WriteBatch> syncing;
    uint64_t syncTicket = 0;
    std::shared_ptr<savefolder::Outcome> syncOutcome; // set by the worker before its job ends
    // Grows with every write or removal of the main index, so that a backup follows only the
    // main copy it copies.
    uint64_t indexGeneration = 0;
    std::map<std::string, FailureRun> failures;

    int groupDepth = 0;
    GroupEntries group;
    // A group whose file is written but some of whose keys could not be: it is written again by
    // every pass, and a later change of one of its keys joins it, until all are written.
    GroupEntries unfinished;
};

bool FinishGroup(StoreState& s, GroupEntries entries);
std::optional<GroupEntries> ReadGroupFile(StoreState& s);

// Drops of kept versions (".<name>.prev") queued to the worker, by key file name, each with the
// token of its job. A write that needs a kept version of its own first takes the name back, so
// the worker never deletes a kept version made after its drop was queued.
struct QueuedDrops {
    std::mutex lock;
    std::unordered_map<std::string, uint64_t> byName;
    uint64_t lastToken = 0;
};
QueuedDrops& Drops() {
    static auto* drops = new QueuedDrops; // the detached worker may use it while the process exits
    return *drops;
}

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

void CacheStore(StoreState& s, const std::string& key, std::optional<std::vector<uint8_t>> value) {
    CacheDrop(s, key);
    const size_t size = value ? value->size() : 0;
    if (s.cachedBytes + size > kCacheBudget) {
        s.cache.clear();
        s.cachedBytes = 0;
        if (size > kCacheBudget) return;
    }
    s.cachedBytes += size;
    s.cache.emplace(key, std::move(value));
}

// Takes back the drop of key file `name`'s kept version when one is queued; true then (the kept
// version is still there). Waits at most for one deletion under way on the worker.
bool TakeBackDrop(const std::string& name) {
    auto& drops = Drops();
    std::lock_guard lock(drops.lock);
    return drops.byName.erase(name) > 0;
}

void QueueDrops(const StoreState& s, std::vector<std::string> names) {
    if (names.empty()) return;
    auto& drops = Drops();
    uint64_t token = 0;
    {
        std::lock_guard lock(drops.lock);
        token = ++drops.lastToken;
        for (const auto& name : names) drops.byName[name] = token;
    }
    savefolder::Post([folder = s.dataCoderDirPath, names = std::move(names), token] {
        auto& queued = Drops();
        for (const auto& name : names) {
            WriteLock folderLock; // a pack reading the folder finishes first
            std::lock_guard lock(queued.lock);
            auto it = queued.byName.find(name);
            if (it == queued.byName.end() || it->second != token) continue; // taken back
            queued.byName.erase(it);
            savefolder::RemoveFile(folder + savefolder::PreviousFileName(name));
        }
    });
}

// Takes in the outcome of the sync the worker has finished, if it has: the kept versions that
// batch made needless are dropped on the worker, and, with `followWithBackup`, the backup index
// is written once the main copy it copies is durable. A failed sync gives its batch back to the
// next one.
void TakeSyncOutcome(StoreState& s, bool followWithBackup) {
    if (!s.syncing || !savefolder::HasRun(s.syncTicket)) return;
    WriteBatch done = std::move(*s.syncing);
    s.syncing.reset();
    const auto outcome = std::move(s.syncOutcome);
    if (!outcome->ok) {
        ReportFailure(s, "sync", "DataCoder: recent writes are not yet durable: " + outcome->cause, outcome->error);
        s.pending.Absorb(std::move(done));
        return;
    }
    ReportSuccess(s, "sync");
    std::vector<std::string> drops;
    for (const auto& [name, kept] : done.firstWrites)
        if (kept) drops.push_back(name);
    QueueDrops(s, std::move(drops));
    if (followWithBackup && done.mainIndexAt && *done.mainIndexAt == s.indexGeneration) {
        s.backupWritePending = false;
        if (!DataCoder::WriteStringToFile(s.lastKeyString, DataCoder::keySavePathBackup)) s.saveKeyDirty = true;
    }
}

// Hands what was written since the last sync to the worker, unless a sync is under way (the next
// pass tries again): one sync job per pass at most, however many files were written.
void StartSync(StoreState& s) {
    if (s.syncing || s.pending.Empty()) return;
    auto outcome = std::make_shared<savefolder::Outcome>();
    std::vector<std::string> names(s.pending.files.begin(), s.pending.files.end());
    s.syncTicket = savefolder::Post([folder = s.dataCoderDirPath, names = std::move(names), outcome] {
        *outcome = savefolder::SyncFolder(folder, names);
    });
    s.syncOutcome = std::move(outcome);
    s.syncing = std::move(s.pending);
    s.pending = {};
}

// Lets the worker finish, taking in the outcome of its sync; with `syncRest` what was written
// since is synced too. The backup index is left alone: a reload or a swap may follow. The spare
// files go: what follows clears, swaps or recovers the folder.
void Drain(StoreState& s, bool syncRest) {
    savefolder::WaitIdle();
    TakeSyncOutcome(s, false);
    if (syncRest) {
        StartSync(s);
        savefolder::WaitIdle();
        TakeSyncOutcome(s, false);
    }
    savefolder::WaitIdle(); // the drops just queued too: the start-up's recovery must not meet them
    savefolder::DropSpares();
}

// Forgets the writes in memory; the worker must be drained first.
void ForgetPending(StoreState& s) {
    s.cache.clear();
    s.cachedBytes = 0;
    s.pending = {};
    s.syncing.reset();
    s.syncOutcome.reset();
    s.group.clear();
    s.unfinished.clear();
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
                s.pending.folder = true;
                files.insert(keyFile);
            }
            continue;
        }
        if (name != DataCoder::keySavePath && name != DataCoder::keySavePathBackup && name != DataCoder::groupFilePath)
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

void ReloadKeys(StoreState& s) {
    s.allKeys.clear();
    s.backupWritePending = false; // a queued backup of the index held before must not land here
    ForgetPending(s);
    const std::set<std::string> files = RecoverFolder(s);
    // A group the process was writing when it ended lands now, whole.
    const GroupEntries group = ReadGroupFile(s).value_or(GroupEntries{});
    std::set<std::string> pending;
    for (const auto& [key, entry] : group) pending.insert(DataCoder::EncodeKey(key));
    IndexCopy main = ReadIndexCopy(s, DataCoder::keySavePath, files, pending);
    IndexCopy backup = ReadIndexCopy(s, DataCoder::keySavePathBackup, files, pending);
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
            rewrite = true;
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
    for (const auto& [key, entry] : group) {
        if (entry.write)
            s.allKeys.insert(key);
        else
            s.allKeys.erase(key);
    }
    // Key files this store wrote whose index entry was still to be written when the process ended.
    std::vector<std::string> adopted;
    for (const auto& file : files) {
        const std::string key = DataCoder::DecodeKey(file);
        if (s.allKeys.contains(key) || !DataCoder::KeyProblem(key).empty()) continue;
        auto raw = savefolder::ReadFile(s.dataCoderDirPath + file);
        if (raw && savefolder::InspectKeyFile(*raw).state == savefolder::KeyFileState::Whole) adopted.push_back(key);
    }
    if (!adopted.empty()) {
        s.allKeys.insert(adopted.begin(), adopted.end());
        engine::Log::Warning("DataCoder: " + std::to_string(adopted.size()) +
                             " keys written after the index was last saved were taken back: " + JoinNames(adopted, 8));
        rewrite = true;
    }
    if (rewrite) s.saveKeyDirty = true;
    if (!group.empty()) {
        engine::Log::Warning("DataCoder: finishing a group of " + std::to_string(group.size()) +
                             " keys that was being written when the process ended");
        // The index first, so that a kill while the keys are written finds them named.
        s.saveKeyDirty = true;
        s.unfinished = group;
        DataCoder::CheckDirtyToSaveKeys();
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
    Drain(s, false);
    s.saveKeyDirty = false;
    s.lastKeyString.clear();
    s.backupWritePending = false;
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
                Drain(*state, false);
                ForgetPending(*state);
                state->allKeys.clear();
                state->dataCoderDirPath.clear();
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

bool WriteIndexBackup() {
    // Dropped when the index files were written, removed or replaced since it was queued.
    if (!S().backupWritePending) return true;
    S().backupWritePending = false;
    return DataCoder::WriteStringToFile(S().lastKeyString, DataCoder::keySavePathBackup);
}

// ---- key files and groups ----

std::vector<uint8_t> BuildKeyFile(const StoreState& s, std::span<const uint8_t> bytes) {
    std::vector<uint8_t> file;
    file.reserve(4 + bytes.size() + savefolder::kTrailerSize);
    AppendInt32(file, static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) file.push_back(s.encode[kRepeat[i % 60]][bytes[i]]);
    savefolder::AppendTrailer(file);
    return file;
}

// Writes a key's file, once more at once when that fails (nothing waits while the folder is
// locked); the caller holds the folder's write lock. A written key joins the next sync, the cache
// and the index.
savefolder::Outcome WriteKeyLocked(StoreState& s, const std::string& key, std::span<const uint8_t> bytes) {
    const std::string name = DataCoder::EncodeKey(key);
    const std::vector<uint8_t> file = BuildKeyFile(s, bytes);
    // The first write of a key since its last sync keeps the synced version beside it, so that a
    // power loss before the next sync finds an old value instead of an unwritten file. A key
    // written again while its sync is under way keeps the version kept for that sync: its file
    // now is not known to be durable.
    bool first = !s.pending.firstWrites.contains(name);
    if (first && s.syncing) {
        if (auto it = s.syncing->firstWrites.find(name); it != s.syncing->firstWrites.end()) {
            s.pending.firstWrites.insert(*it);
            s.syncing->firstWrites.erase(it);
            first = false;
        }
    }
    if (first) TakeBackDrop(name); // a stale kept version is replaced by the write
    const std::string previous = s.dataCoderDirPath + savefolder::PreviousFileName(name);
    bool keptPrevious = false;
    const std::string path = s.dataCoderDirPath + name;
    auto written = savefolder::ReplaceFile(path, file, first ? &previous : nullptr, &keptPrevious);
    if (!written.ok) written = savefolder::ReplaceFile(path, file, first ? &previous : nullptr, &keptPrevious);
    if (!written.ok) return written;
    if (first) s.pending.firstWrites[name] = keptPrevious;
    s.pending.files.insert(name);
    CacheStore(s, key, bytes.empty() ? std::nullopt : std::optional(std::vector<uint8_t>(bytes.begin(), bytes.end())));
    DataCoder::AddInternalKey(key);
    return written;
}

// Removes a key from the index and its file; the caller holds the folder's write lock.
savefolder::Outcome RemoveKeyLocked(StoreState& s, const std::string& key) {
    const std::string name = DataCoder::EncodeKey(key);
    bool kept = TakeBackDrop(name);
    DataCoder::DeleteInternalKey(key);
    CacheDrop(s, key);
    // The kept version first: a removal must not come back from it.
    for (WriteBatch* batch : {&s.pending, s.syncing ? &*s.syncing : nullptr}) {
        if (!batch) continue;
        if (auto it = batch->firstWrites.find(name); it != batch->firstWrites.end()) {
            kept = kept || it->second;
            batch->firstWrites.erase(it);
        }
    }
    if (kept) savefolder::RemoveFile(s.dataCoderDirPath + savefolder::PreviousFileName(name));
    s.pending.files.erase(name);
    s.pending.folder = true;
    return savefolder::RemoveFile(s.dataCoderDirPath + name);
}

// The group file: a mark, the number of changes, per change the key file's name and its whole
// content (length -1 for a removal), then the CRC-32 of everything before it.
constexpr uint8_t kGroupMark[4] = {'V', 'G', 'R', 'P'};

std::vector<uint8_t> BuildGroupFile(const StoreState& s, const GroupEntries& entries) {
    std::vector<uint8_t> out(kGroupMark, kGroupMark + 4);
    AppendInt32(out, static_cast<int32_t>(entries.size()));
    for (const auto& [key, entry] : entries) {
        const std::string name = DataCoder::EncodeKey(key);
        AppendInt32(out, static_cast<int32_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        if (!entry.write) {
            AppendInt32(out, -1);
            continue;
        }
        const auto file = BuildKeyFile(s, entry.bytes);
        AppendInt32(out, static_cast<int32_t>(file.size()));
        out.insert(out.end(), file.begin(), file.end());
    }
    AppendInt32(out, static_cast<int32_t>(engine::Crypto::Crc32(out)));
    return out;
}

std::string GroupKeyNames(const GroupEntries& entries) {
    std::vector<std::string> keys;
    for (const auto& [key, entry] : entries) keys.push_back(key);
    return JoinNames(keys, 6);
}

// The group a process left in its file; none when there is none. A damaged file is logged and
// removed: it was never whole, so none of its changes had been made.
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
    size_t pos = 8;
    if (b.size() < 12 || std::memcmp(b.data(), kGroupMark, 4) != 0) {
        problem = "it does not begin as a group file";
    } else if (static_cast<uint32_t>(ReadInt32(b.data() + b.size() - 4)) !=
               engine::Crypto::Crc32(std::span<const uint8_t>(b.data(), b.size() - 4))) {
        problem = "its checksum does not match its bytes";
    } else {
        const size_t end = b.size() - 4;
        const int32_t count = ReadInt32(b.data() + 4);
        for (int32_t i = 0; i < count && problem.empty(); ++i) {
            if (end - pos < 4) { problem = "change " + std::to_string(i + 1) + " runs past the end"; break; }
            const int32_t nameLength = ReadInt32(b.data() + pos);
            pos += 4;
            if (nameLength <= 0 || end - pos < static_cast<size_t>(nameLength) + 4) {
                problem = "change " + std::to_string(i + 1) + " has no readable name";
                break;
            }
            const std::string key =
                DataCoder::DecodeKey(std::string_view(reinterpret_cast<const char*>(b.data() + pos), nameLength));
            pos += static_cast<size_t>(nameLength);
            const int32_t fileLength = ReadInt32(b.data() + pos);
            pos += 4;
            if (std::string why = DataCoder::KeyProblem(key); !why.empty()) {
                problem = "it names '" + key + "', which is no key (" + why + ")";
            } else if (fileLength < 0) {
                entries[key] = GroupEntry{false, {}, true};
            } else if (end - pos < static_cast<size_t>(fileLength)) {
                problem = "the value of key '" + key + "' runs past the end";
            } else {
                const auto file = std::span<const uint8_t>(b.data() + pos, static_cast<size_t>(fileLength));
                const auto info = savefolder::InspectKeyFile(file);
                if (info.state != savefolder::KeyFileState::Whole) {
                    problem = "the value of key '" + key + "' is not whole";
                } else {
                    GroupEntry entry{true, std::vector<uint8_t>(info.stated), true};
                    for (size_t k = 0; k < info.stated; ++k) entry.bytes[k] = s.decode[kRepeat[k % 60]][file[4 + k]];
                    entries[key] = std::move(entry);
                }
                pos += static_cast<size_t>(fileLength);
            }
        }
        if (problem.empty() && pos != end) problem = "it holds bytes after its last change";
    }
    if (!problem.empty()) {
        engine::Log::Error("DataCoder: the group file '" + path + "' is damaged (" + problem +
                           "); none of its changes were made");
        savefolder::RemoveFile(path);
        return std::nullopt;
    }
    return entries;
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

// Writes a group, joined with the unfinished one: with more than one change, the group file first
// (from then on the group lands whole, at the next start if need be), then every key, then the
// group file goes. A key that cannot be written leaves the group unfinished, written again by
// every pass. False, with the changes taken back, when nothing of them could be written. `entries`
// may be empty to write the unfinished group again.
bool FinishGroup(StoreState& s, GroupEntries entries) {
    GroupEntries all = s.unfinished;
    for (const auto& [key, entry] : entries) all[key] = entry;
    if (all.empty()) return true;
    const std::string groupPath = s.dataCoderDirPath + DataCoder::groupFilePath;
    // One hold of the lock throughout: a pack of the folder sees the whole group or none of it.
    WriteLock lock;
    if (all.size() == 1 && s.unfinished.empty()) {
        const auto& [key, entry] = *all.begin();
        const auto out = entry.write ? WriteKeyLocked(s, key, entry.bytes) : RemoveKeyLocked(s, key);
        if (!out.ok) {
            ReportFailure(s, key, "DataCoder: cannot save key '" + key + "': " + out.cause, out.error);
            TakeBack(s, entries);
            return false;
        }
        ReportSuccess(s, key);
        return true;
    }
    if (!entries.empty()) {
        const auto content = BuildGroupFile(s, all);
        auto written = savefolder::ReplaceFile(groupPath, content);
        if (!written.ok) written = savefolder::ReplaceFile(groupPath, content);
        if (!written.ok) {
            ReportFailure(s, "group",
                          "DataCoder: cannot save a group of " + std::to_string(all.size()) + " keys (" +
                              GroupKeyNames(all) + "); none was changed: " + written.cause,
                          written.error);
            TakeBack(s, entries);
            return false;
        }
        ReportSuccess(s, "group");
        s.pending.files.insert(DataCoder::groupFilePath);
    }
    s.unfinished = all;
    bool whole = true;
    for (const auto& [key, entry] : all) {
        const auto out = entry.write ? WriteKeyLocked(s, key, entry.bytes) : RemoveKeyLocked(s, key);
        if (out.ok) {
            ReportSuccess(s, key);
            continue;
        }
        whole = false;
        ReportFailure(s, key,
                      "DataCoder: cannot save key '" + key + "' of a group; it is tried again: " + out.cause,
                      out.error);
    }
    if (!whole) return true;
    const auto removed = savefolder::RemoveFile(groupPath);
    if (!removed.ok) {
        ReportFailure(s, "group", "DataCoder: cannot remove the group file: " + removed.cause, removed.error);
        return true;
    }
    ReportSuccess(s, "group");
    s.pending.files.erase(DataCoder::groupFilePath);
    s.pending.folder = true;
    s.unfinished.clear();
    return true;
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
    if (name == groupFilePath || savefolder::IsTempFileName(name) || !savefolder::KeyFileOfPrevious(name).empty())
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
    if (bytes.size() > static_cast<size_t>(INT32_MAX) - savefolder::kTrailerSize) {
        ReportFailure(s, key, "DataCoder: cannot save key '" + key + "': the value is larger than 2 GB");
        return false;
    }
    GroupEntry entry{true, std::vector<uint8_t>(bytes.begin(), bytes.end()), HasKey(key)};
    if (s.groupDepth > 0) {
        // Held until the group closes; reads see it at once.
        if (auto it = s.group.find(key); it != s.group.end()) entry.wasIndexed = it->second.wasIndexed;
        CacheStore(s, key, entry.bytes.empty() ? std::nullopt : std::optional(entry.bytes));
        AddInternalKey(key);
        s.group[key] = std::move(entry);
        return true;
    }
    // A key of an unfinished group changes with that group, or its next start would undo this.
    if (s.unfinished.contains(key)) return FinishGroup(s, GroupEntries{{key, std::move(entry)}});
    savefolder::Outcome written;
    {
        WriteLock lock;
        written = WriteKeyLocked(s, key, entry.bytes);
    }
    if (!written.ok) {
        ReportFailure(s, key, "DataCoder: cannot save key '" + key + "': " + written.cause, written.error);
        return false;
    }
    ReportSuccess(s, key);
    return true;
}

std::optional<std::vector<uint8_t>> DataCoder::LoadFromEncodeBytes(const std::string& key) {
    auto& s = S();
    if (!HasKey(key)) return std::nullopt;
    // An open or unfinished group's value is the key's value, whatever the cache dropped.
    for (const GroupEntries* held : {&s.group, &s.unfinished}) {
        if (auto it = held->find(key); it != held->end()) {
            if (!it->second.write || it->second.bytes.empty()) return std::nullopt;
            return it->second.bytes;
        }
    }
    if (auto hit = s.cache.find(key); hit != s.cache.end()) return hit->second;
    const std::string path = s.dataCoderDirPath + EncodeKey(key);
    std::string cause;
    auto raw = savefolder::ReadFile(path, &cause);
    if (!raw) {
        if (!cause.empty()) {
            engine::Log::Error("DataCoder: cannot read key '" + key + "': " + cause);
            return std::nullopt; // maybe passing; read again next time
        }
        CacheStore(s, key, std::nullopt);
        return std::nullopt;
    }
    const auto info = savefolder::InspectKeyFile(*raw);
    std::optional<std::vector<uint8_t>> value;
    if (info.state == savefolder::KeyFileState::Damaged) {
        engine::Log::Error("DataCoder: key '" + key + "' reads as none: its file '" + path +
                           "' is damaged: " + info.problem);
    } else if (info.stated > 0 && info.state != savefolder::KeyFileState::NoValue) {
        if (info.state == savefolder::KeyFileState::Short)
            engine::Log::Warning("DataCoder: key '" + key + "': its file holds " + std::to_string(info.present) +
                                 " of " + std::to_string(info.stated) + " bytes; the rest read as zeros");
        value.emplace(info.stated, 0);
        const uint8_t* p = raw->data() + 4;
        for (size_t i = 0; i < info.present; ++i) (*value)[i] = s.decode[kRepeat[i % 60]][p[i]];
    }
    CacheStore(s, key, value);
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
    GroupEntry entry{false, {}, true};
    if (s.groupDepth > 0) {
        if (auto it = s.group.find(key); it != s.group.end()) entry.wasIndexed = it->second.wasIndexed;
        DeleteInternalKey(key);
        CacheDrop(s, key);
        s.group[key] = std::move(entry);
        return true;
    }
    if (s.unfinished.contains(key)) return FinishGroup(s, GroupEntries{{key, std::move(entry)}});
    savefolder::Outcome removed;
    {
        WriteLock lock;
        removed = RemoveKeyLocked(s, key);
    }
    if (!removed.ok) ReportFailure(s, key, "DataCoder: cannot remove key '" + key + "': " + removed.cause, removed.error);
    return removed.ok;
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
    return FinishGroup(s, std::move(entries));
}

bool DataCoder::InGroup() { return S().groupDepth > 0; }

bool DataCoder::RemoveAllKeys() {
    auto& s = S();
    Drain(s, false);
    WriteLock lock;
    s.allKeys.clear();
    s.backupWritePending = false;
    ForgetPending(s);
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
    TakeSyncOutcome(s, true);
    // An open group's new keys have no files yet: the index waits for it.
    if (s.saveKeyDirty && s.groupDepth == 0) {
        s.saveKeyDirty = false;
        if (s.allKeys.empty()) {
            s.backupWritePending = false;
            ++s.indexGeneration;
            const bool main = RemoveFile(keySavePath);
            const bool backup = RemoveFile(keySavePathBackup);
            if (!main || !backup) s.saveKeyDirty = true;
        } else {
            s.lastKeyString.clear();
            for (const auto& key : s.allKeys) {
                if (!s.lastKeyString.empty()) s.lastKeyString += '|';
                s.lastKeyString += key;
            }
            if (WriteStringToFile(s.lastKeyString, keySavePath)) {
                s.backupWritePending = false;
                s.pending.mainIndexAt = ++s.indexGeneration;
            } else {
                // The main index failed: try it again next pass, and get the backup written meanwhile.
                s.saveKeyDirty = true;
                if (!s.backupWritePending) {
                    s.backupWritePending = true;
                    PerFrameCallbacker::DelayCall(
                        nullptr, 0.0f, [] { WriteIndexBackup(); }, false);
                }
            }
        }
    }
    if (s.groupDepth == 0 && !s.unfinished.empty()) FinishGroup(s, {});
    // The frame's key files and the main index become durable together on the worker; the
    // backup is written by the first pass that finds them durable.
    StartSync(s);
}

void DataCoder::Flush() {
    auto& s = S();
    // A pass, the sync of what it wrote, the backup that follows, its sync: then all is settled.
    for (int round = 0; round < 3; ++round) {
        CheckDirtyToSaveKeys();
        if (!s.syncing) break;
        savefolder::WaitIdle();
    }
    TakeSyncOutcome(s, true);
    savefolder::WaitIdle();
    savefolder::DropSpares(); // nothing is left for the next start to clear
}

void DataCoder::ReloadInternalKeys() {
    auto& s = S();
    Drain(s, true);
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
    s.pending.files.insert(fileRelativePath);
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
    s.pending.files.erase(filePath);
    s.pending.folder = true;
    return true;
}

// ---- whole save ---------------------------------------------------------------------------------

std::optional<std::vector<uint8_t>> DataCoder::GetSavedDataBytes() {
    auto& s = S();
    // A store that has never written its index has nothing to export, and the export leaves it so.
    const std::string indexPath = s.dataCoderDirPath + keySavePath;
    if (!FileSystem::IsFile(indexPath)) return std::nullopt;
    PerFrameCallbacker::SaveTotalPlayedTime();
    CheckDirtyToSaveKeys();
    if (s.saveKeyDirty) {
        engine::Log::Error("DataCoder: cannot export the save: its key index could not be written");
        return std::nullopt;
    }
    if (!s.unfinished.empty()) {
        engine::Log::Error("DataCoder: cannot export the save: a group of keys (" + GroupKeyNames(s.unfinished) +
                           ") is not yet wholly written");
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
        if (name == groupFilePath) return refuse("'" + name + "' is the store's own group file");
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
    Drain(s, false);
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
    s.backupWritePending = false;
    ForgetPending(s);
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
