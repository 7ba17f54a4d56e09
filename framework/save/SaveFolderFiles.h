#pragma once
// The save store's own file work in its folder: the check of a key file's layout, replacing a file
// by rename without a sync, the previous version of a key file kept beside it until the new one is
// synced, the batched sync of the end-of-frame pass, and the background worker that does the slow
// housekeeping no write has to wait for. POSIX only; nothing here throws.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vrel::savefolder {

// A key file is the 4-byte length N, N scrambled value bytes and, when this store wrote it, an
// 8-byte trailer: a mark and the CRC-32 of everything before it. Readers that know no trailer read
// N bytes and ignore it, so files stay readable both ways.
constexpr size_t kTrailerSize = 8;
// A file shorter than its stated length reads as its bytes then zeros, but only for this many
// missing bytes; past it the file counts as damaged (no small file may cost large memory).
constexpr size_t kShortAllowance = 4096;

enum class KeyFileState {
    Whole,     // length, value and a trailer whose checksum matches
    Unchecked, // length and value exactly, no trailer (written before trailers existed)
    Short,     // fewer value bytes than stated, within the allowance
    NoValue,   // under 4 bytes
    Damaged,   // anything else: a wrong checksum, bytes after the value, a length that cannot be
};

struct KeyFileInfo {
    KeyFileState state = KeyFileState::NoValue;
    size_t stated = 0;  // N
    size_t present = 0; // value bytes in the file (at most N)
    std::string problem;
};

KeyFileInfo InspectKeyFile(std::span<const uint8_t> raw);
// Appends the trailer over everything in `file` so far.
void AppendTrailer(std::vector<uint8_t>& file);

// ".<name>.tmp-<pid>-<n>": a temporary file of a replace that did not finish.
bool IsTempFileName(std::string_view name);
// ".<name>.prev": the synced version of key file <name>, kept until its replacement is synced.
std::string PreviousFileName(std::string_view keyFileName);
// The key file a ".<name>.prev" belongs to, or empty when `name` is not one.
std::string KeyFileOfPrevious(std::string_view name);

struct Outcome {
    bool ok = true;
    std::string cause; // what failed, with the system's reason
    int error = 0;     // the errno of the failure; repeats of one error are one fault however the paths vary
};

// Makes the file layer fail on purpose: before a replace writes its content, the hook gets the
// destination path; a nonzero errno it returns fails that write as the system would (ENOSPC for a
// full disk). An empty hook (the default) turns it off. For tests only; main thread.
void SetWriteFailureForTests(std::function<int(const std::string& path)> hook);

// Writes `content` to a temporary file beside `path` and renames it over `path`, without a sync:
// the old content survives any failure and the process dying. When `previous` is given and a file
// lies at `path`, it is first linked under `previous` (replacing a stale one); `madePrevious`
// tells whether that happened. The replaced content is left under the temporary name; the
// background worker empties it into a spare file that a later replace in the same folder writes
// instead of creating one, or deletes it. Spares are temporary files too: a kill leaves them for
// the start-up to remove.
Outcome ReplaceFile(const std::string& path, std::span<const uint8_t> content, const std::string* previous = nullptr,
                    bool* madePrevious = nullptr);
// A missing file is no failure.
Outcome RemoveFile(const std::string& path);
// The whole file; none when it is missing (cause left empty) or cannot be read (cause set).
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, std::string* cause = nullptr);
// The same for the file `name` of `folder` (ending with "/"), open at `folderFd`, which spares the
// walk of the folder's path; by the path when the folder is not open or the file not found in it.
std::optional<std::vector<uint8_t>> ReadFileIn(int folderFd, const std::string& folder, const std::string& name,
                                               std::string* cause = nullptr);

// A buffer that reads reuse (it grows and stays), so a read of a small file costs no allocation.
struct ReadBuffer {
    std::unique_ptr<uint8_t[]> data;
    size_t capacity = 0;
    size_t size = 0; // the bytes of the last read
    std::span<const uint8_t> Bytes() const { return {data.get(), size}; }
    // Lets go of a buffer one large file grew, so it does not hold that memory for good.
    void Shrink() {
        if (capacity > (1u << 20)) *this = ReadBuffer{};
    }
};
// ReadFileIn's read into `buffer`: false when the file is missing (cause left empty) or cannot be
// read (cause set). One open of the name under the folder's descriptor and one read for a file
// that fits the buffer.
bool ReadFileInto(int folderFd, const std::string& folder, const std::string& name, ReadBuffer& buffer,
                  std::string* cause = nullptr);

// Makes the given files of `folder` and the folder itself durable, one file at a time (never the
// whole file system: its cost would follow what other processes left unwritten). Missing files
// are skipped.
Outcome SyncFolder(const std::string& folder, const std::vector<std::string>& fileNames);
// Makes an open file's data durable (fdatasync).
Outcome SyncData(int fd, const std::string& path);
// Writes all of `bytes` at offset `size` of the file open at `fd` (its records' end); on a failure
// the file is cut back to `size`, so no part of the bytes stays.
Outcome Append(int fd, const std::string& path, size_t size, std::span<const uint8_t> bytes);
// Writes zeros over the first `size` bytes of the file open at `fd` (its blocks then exist, so
// later writes within them change no metadata); stops quietly at a failure.
void Prefill(int fd, size_t size);
// Sync calls made so far by this process (for tests of the batching).
uint64_t SyncCalls();

// ---- the read-ahead of key files ----
// Reads the files of a sorted list of keys on a few threads of its own while the main thread goes
// on, each thread a contiguous slice of the list into its own memory, publishing its progress with
// one atomic per slice. Only files of at most `keepLimit` bytes are kept; a larger or unreadable
// one, and one whose slice has not reached it yet, is left for the caller to read itself. It only
// reads: a kill loses nothing. Main thread only, but for the reading threads; a fork or the
// process's exit stops and joins them first, and in the child of a process with threads (where
// the worker runs inline) no thread is started at all.
class ReadAhead {
public:
    enum class Answer : uint8_t {
        None,    // read it yourself: not reached, not kept, taken already or forgotten
        Kept,    // the file's bytes
        Missing, // the file does not exist
    };
    ReadAhead();
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Starts reading the files of `keys` (sorted, no repeats) in the folder open at `folderFd`,
    // named by `nameOf` (called on the reading threads: it must touch no shared state), on
    // `threads` threads; a read-ahead under way is stopped first.
    void Start(int folderFd, std::vector<std::string> keys, std::function<std::string(std::string_view)> nameOf,
               size_t keepLimit, int threads);
    // Stops and joins the threads and lets go of everything read.
    void Stop();
    bool Active() const { return impl_ != nullptr; }
    // What was read of `key`'s file; `bytes` stays valid until the next call on this object. Each
    // key answers once.
    Answer Take(std::string_view key, std::span<const uint8_t>& bytes);
    // `key` changed after the read started: it is never answered.
    void Forget(std::string_view key);
    // Returns once every slice is read or stopped (tests).
    void WaitForTests();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Returns once the read-ahead the store's last open started has read every key (the store's own,
// kept here to spare its wide header). For tests only.
void WaitForStoreReadAheadForTests();

// ---- the background worker ----
// One thread, started on first use, runs the posted jobs in order. Jobs are self-contained file
// work (deletions, syncs); they report back only through what they capture. A fork waits for the
// worker to run dry first; a child of a process with other threads runs its jobs where they are
// posted (a thread started there is not safe everywhere), any other starts its own worker.
// Posts a job and gives its ticket (tickets grow by one per job).
uint64_t Post(std::function<void()> job);
// Whether the job of `ticket` (and every job before it) has run.
bool HasRun(uint64_t ticket);
// Returns once every job posted so far has run.
void WaitIdle();
// Returns once the job of `ticket` (and every job before it) has run.
void WaitFor(uint64_t ticket);
// Closes and deletes the spare files (before the folder is cleared, swapped or recovered).
void DropSpares();

} // namespace Vrel::savefolder
