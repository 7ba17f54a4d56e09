/*
 * Reads, replaces, copies, moves, lists and deletes files on a POSIX system, mixing
 * std::filesystem with raw descriptors where durability matters. New file content goes through the
 * stream form of ReplaceAtomically: a writer fills a buffered stream over a temporary file, which
 * is synced and renamed into place. File copies use that same path, and folder copies recurse
 * through CopyTree and CopyEntry. A move is a plain rename where possible and falls back to those
 * copies between devices. The one piece of shared state is an atomic counter that keeps temporary
 * names apart within the process.
 */
#include "engine/io/FileSystem.h"

#include "engine/core/Log.h"
#include "engine/io/Descriptor.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <streambuf>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {
namespace {

std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// Builds one log line of the form "FileSystem: what 'path': reason"; an empty reason also drops
// the colon. It only logs, so callers return their own failure value afterwards.
void Fail(std::string_view what, const fs::path& path, std::string_view reason) {
    std::string message = "FileSystem: ";
    message += what;
    message += ' ';
    message += Quote(path);
    if (!reason.empty()) {
        message += ": ";
        message += reason;
    }
    Log::Error(message);
}

void Fail(std::string_view what, const fs::path& path, const std::error_code& ec) { Fail(what, path, ec.message()); }

// An output buffer over a descriptor that remembers the first write error.
class FdStreamBuf : public std::streambuf {
public:
    // The whole array is the put area, so small writes just fill memory. No destructor drains it:
    // whoever uses the stream must flush before closing the descriptor, or the tail is lost.
    explicit FdStreamBuf(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof(buffer_)); }
    int Error() const { return error_; }

protected:
    // Called when the buffer is full. Once drained there is room for the character that did not
    // fit; an eof argument means drain only, and not_eof then turns it into a success value.
    int_type overflow(int_type ch) override {
        if (!Drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override {
        // A block at least as large as the buffer skips it and goes straight to the descriptor.
        // Pending bytes must be drained first, or the block would land ahead of data written
        // earlier.
        if (n >= static_cast<std::streamsize>(sizeof(buffer_))) {
            if (!Drain() || !WriteAll(fd_, s, static_cast<size_t>(n), error_)) return 0;
            return n;
        }
        return std::streambuf::xsputn(s, n);
    }

    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain() {
        // The first error sticks: after a failed write nothing more is sent, because the file
        // already has a gap and later bytes would land at the wrong offset.
        if (error_ != 0) return false;
        size_t pending = static_cast<size_t>(pptr() - pbase());
        if (pending > 0 && !WriteAll(fd_, pbase(), pending, error_)) return false;
        setp(buffer_, buffer_ + sizeof(buffer_));
        return true;
    }

    int fd_;
    int error_ = 0;
    char buffer_[64 * 1024];
};

std::atomic<unsigned> g_tempCounter{0};

// A name beside `path` that no one else uses: ".<name>.<tag>-<pid>-<n>".
fs::path SiblingName(const fs::path& path, std::string_view tag) {
    // For "save/a.dat", tag "tmp", process 41 and counter 3 this gives "save/.a.dat.tmp-41-3".
    // Staying in the same folder lets the later rename replace the target in one step, and
    // fetch_add gives concurrent threads different numbers.
    std::string name = "." + path.filename().string() + "." + std::string(tag) + "-" + std::to_string(::getpid()) +
                       "-" + std::to_string(g_tempCounter.fetch_add(1));
    return path.parent_path() / name;
}

// Makes a rename in the folder durable, since syncing a file does not cover its directory entry. A
// bare file name has an empty parent path, which means the current folder. This is best effort:
// the caller's rename is already done, so no error is reported.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Resolves links and ".." for the part of the path that exists and keeps the rest lexically, so a
// target not yet created can still be compared. If that fails, a purely lexical absolute path is
// used.
fs::path Normalised(const fs::path& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(path, ec);
    if (ec) p = fs::absolute(path, ec).lexically_normal();
    return p;
}

// True when `inner` is `outer` or lies below it.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
    // The comparison goes component by component, not by characters, so "/data/ab" is not taken to
    // lie within "/data/a". Both sides are normalised first, so different spellings of one folder
    // match.
    fs::path a = Normalised(inner);
    fs::path b = Normalised(outer);
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
        if (bi->empty()) continue; // trailing separator
        if (ai == a.end() || *ai != *bi) return false;
    }
    return true;
}

bool IsRoot(const fs::path& path) {
    fs::path p = Normalised(path);
    return p == p.root_path();
}

bool ReadFd(int fd, std::vector<uint8_t>& out, int& err) {
    struct stat st {};
    // The size is only a hint that saves reallocations. The loop below still reads until end of
    // file, because the file may grow or shrink meanwhile and some descriptors report no size.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    uint8_t chunk[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof(chunk));
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        if (n == 0) return true;
        out.insert(out.end(), chunk, chunk + n);
    }
}

bool CopyFileAtomically(const fs::path& from, const fs::path& to) {
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) {
        Fail("cannot open", from, ErrnoText(errno));
        return false;
    }
    // ReplaceAtomically learns only that the writer gave up, so the read error is kept here and
    // logged afterwards against the source path.
    int readError = 0;
    bool ok = FileSystem::ReplaceAtomically(to, [&](std::ostream& out) {
        char chunk[64 * 1024];
        for (;;) {
            ssize_t n = ::read(in.fd, chunk, sizeof(chunk));
            if (n < 0) {
                if (errno == EINTR) continue;
                readError = errno;
                return false;
            }
            if (n == 0) return true;
            if (!out.write(chunk, n)) return false;
        }
    });
    if (readError != 0) Fail("cannot read", from, ErrnoText(readError));
    if (ok) {
        struct stat st {};
        // Applied after the replace, which keeps an old target's permissions or uses the default
        // mode for a new file; the copy ends up with the source's mode instead.
        if (::fstat(in.fd, &st) == 0) ::chmod(to.c_str(), st.st_mode & 07777);
    }
    return ok;
}

// Copies a file to `to`, which may be replaced only when `overwrite` and never when a folder.
bool CopyFileOver(const fs::path& from, const fs::path& to, bool overwrite) {
    std::error_code ec;
    // Follows links, so a link to a folder is refused just as the folder itself would be.
    fs::file_status target = fs::status(to, ec);
    if (fs::exists(target)) {
        if (fs::is_directory(target)) {
            Fail("cannot copy a file over the folder", to, "");
            return false;
        }
        if (!overwrite) {
            Fail("cannot copy over", to, "it already exists");
            return false;
        }
    }
    return CopyFileAtomically(from, to);
}

bool CopyTree(const fs::path& from, const fs::path& to, bool overwrite);

bool CopyEntry(const fs::path& from, const fs::path& to, bool overwrite) {
    std::error_code ec;
    // Looks at the entry itself, not at what it points to, so that links are caught here before
    // the folder and file cases.
    fs::file_status own = fs::symlink_status(from, ec);
    if (ec) {
        Fail("cannot copy", from, ec);
        return false;
    }
    if (fs::is_symlink(own)) {
        // Links are copied as links so that a link to a parent folder cannot loop.
        fs::file_status target = fs::symlink_status(to, ec);
        if (fs::exists(target)) {
            if (!overwrite || fs::is_directory(target)) {
                Fail("cannot copy over", to, "it already exists");
                return false;
            }
            // copy_symlink cannot replace an existing entry, so the old one goes first. If the
            // removal fails, the copy then fails on the leftover and reports it.
            fs::remove(to, ec);
        }
        fs::copy_symlink(from, to, ec);
        if (ec) {
            Fail("cannot copy link to", to, ec);
            return false;
        }
        return true;
    }
    if (fs::is_directory(own)) return CopyTree(from, to, overwrite);
    if (fs::is_regular_file(own)) {
        return CopyFileOver(from, to, overwrite);
    }
    Log::Warning("FileSystem: skipped " + Quote(from) + ": not a file, folder or link");
    return true;
}

// Copies depth first and stops at the first failure, leaving what was already copied in place.
// With overwrite an existing folder is merged into: entries that exist only in the target stay
// untouched.
bool CopyTree(const fs::path& from, const fs::path& to, bool overwrite) {
    std::error_code ec;
    fs::file_status target = fs::symlink_status(to, ec);
    if (fs::exists(target)) {
        if (!fs::is_directory(target)) {
            Fail("cannot copy a folder over", to, "it is not a folder");
            return false;
        }
        if (!overwrite) {
            Fail("cannot copy over", to, "it already exists");
            return false;
        }
    } else if (!fs::create_directory(to, from, ec)) {
        Fail("cannot create folder", to, ec);
        return false;
    }
    // List follows links when it filters, so links to existing files and folders show up here;
    // CopyEntry then copies them as links.
    auto entries = FileSystem::List(from, ListFilter::All);
    if (!entries) return false;
    for (const fs::path& entry : *entries) {
        if (!CopyEntry(entry, to / entry.filename(), overwrite)) return false;
    }
    // Symlinked entries are not in List's output when they dangle; pick them up too.
    for (auto it = fs::directory_iterator(from, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code sec;
        if (it->is_symlink(sec) && !fs::exists(it->path(), sec) &&
            !CopyEntry(it->path(), to / it->path().filename(), overwrite))
            return false;
    }
    if (ec) {
        Fail("cannot list", from, ec);
        return false;
    }
    return true;
}

// Moves by rename, or across devices by a copy beside the target, a rename and deleting the source.
bool MoveInto(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    int err = errno;
    // Only EXDEV, a rename between two file systems, is worth a copy; any other error would not be
    // cured by one.
    if (err != EXDEV) {
        Fail("cannot move " + Quote(from) + " to", to, ErrnoText(err));
        return false;
    }
    // The copy is built under a temporary name on the target's own device, so a half-finished tree
    // is never visible as the target and a failure needs only the temporary removed.
    fs::path temp = SiblingName(to, "move");
    if (!CopyEntry(from, temp, false)) {
        std::error_code ec;
        fs::remove_all(temp, ec);
        Fail("cannot move " + Quote(from) + " to", to, "copying across devices failed");
        return false;
    }
    if (::rename(temp.c_str(), to.c_str()) != 0) {
        err = errno;
        std::error_code ec;
        fs::remove_all(temp, ec);
        Fail("cannot move " + Quote(from) + " to", to, ErrnoText(err));
        return false;
    }
    // The new name is synced before the source is deleted, so that a crash between the two steps
    // should not lose both.
    SyncFolder(to.parent_path());
    std::error_code ec;
    fs::remove_all(from, ec);
    if (ec) {
        Fail("copied to " + Quote(to) + " but cannot remove the source", from, ec);
        return false;
    }
    return true;
}

} // namespace

std::optional<std::vector<uint8_t>> FileSystem::ReadBytes(const Path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.fd < 0) {
        Fail("cannot open", path, ErrnoText(errno));
        return std::nullopt;
    }
    struct stat st {};
    // Opening a folder read-only succeeds on POSIX, so it is caught here to give a clear reason
    // instead of a read error.
    if (::fstat(fd.fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        Fail("cannot read", path, "it is a folder");
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    int err = 0;
    if (!ReadFd(fd.fd, bytes, err)) {
        Fail("cannot read", path, ErrnoText(err));
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> FileSystem::ReadText(const Path& path) {
    auto bytes = ReadBytes(path);
    if (!bytes) return std::nullopt;
    size_t skip = 0;
    // A file holding EF BB BF 68 69 comes back as "hi". The size test comes first so that shorter
    // files are not indexed past their end.
    if (bytes->size() >= 3 && (*bytes)[0] == 0xEF && (*bytes)[1] == 0xBB && (*bytes)[2] == 0xBF) skip = 3;
    return std::string(reinterpret_cast<const char*>(bytes->data()) + skip, bytes->size() - skip);
}

bool FileSystem::WriteBytes(const Path& path, std::span<const uint8_t> bytes) { return ReplaceAtomically(path, bytes); }

bool FileSystem::WriteText(const Path& path, std::string_view text) {
    return ReplaceAtomically(path,
                             std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Wraps the bytes in a writer for the stream form below. An empty span still succeeds and leaves
// an empty file.
bool FileSystem::ReplaceAtomically(const Path& path, std::span<const uint8_t> bytes) {
    return ReplaceAtomically(path, [bytes](std::ostream& out) {
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    });
}

bool FileSystem::ReplaceAtomically(const Path& path, const StreamWriter& writer) {
    if (path.empty() || !path.has_filename()) {
        Fail("cannot write", path, "not a file path");
        return false;
    }
    std::error_code ec;
    Path target = path;
    // Replace what a link points at, not the link.
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        Path resolved = fs::canonical(path, ec);
        if (!ec) target = resolved;
    }
    struct stat old {};
    bool hadOld = ::stat(target.c_str(), &old) == 0;
    if (hadOld && S_ISDIR(old.st_mode)) {
        Fail("cannot write", path, "it is a folder");
        return false;
    }

    Path temp;
    Fd fd(-1);
    // O_EXCL makes the open fail if the name is taken, for instance by a leftover from an earlier
    // process with the same id. Each retry draws a new counter value; any error other than EEXIST
    // ends the loop at once.
    for (int attempt = 0; attempt < 16 && fd.fd < 0; ++attempt) {
        temp = SiblingName(target, "tmp");
        fd.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd.fd < 0 && errno != EEXIST) break;
    }
    if (fd.fd < 0) {
        Fail("cannot create a temporary file for", path, ErrnoText(errno));
        return false;
    }
    // The shared way out for failures from here on: close if still open, delete the temporary,
    // log, return false. Callers turn errno into text in the argument, before the cleanup can
    // change it.
    auto abandon = [&](std::string_view reason) {
        if (fd.fd >= 0) fd.Close();
        ::unlink(temp.c_str());
        Fail("cannot write", path, reason);
        return false;
    };
    // The rename puts a new file in place of the old one, so the old mode has to be carried over
    // by hand.
    if (hadOld) ::fchmod(fd.fd, old.st_mode & 07777);

    FdStreamBuf buffer(fd.fd);
    std::ostream out(&buffer);
    bool written = false;
    try {
        // An empty std::function would throw when called; testing it first makes it count as a
        // writer that gave up.
        written = writer && writer(out);
    } catch (const std::exception& e) {
        return abandon(std::string("the writer failed: ") + e.what());
    } catch (...) {
        return abandon("the writer failed");
    }
    if (!written) return abandon(buffer.Error() != 0 ? ErrnoText(buffer.Error()) : "the writer gave up");
    // The writer may return true while its last bytes are still in the buffer, so a full disk may
    // first show here. The buffer's own error is checked too, as the writer could have cleared the
    // stream's state.
    out.flush();
    if (!out || buffer.Error() != 0)
        return abandon(buffer.Error() != 0 ? ErrnoText(buffer.Error()) : "the stream failed");
    // The order matters: data reaches the disk, then the close is checked, then the rename makes
    // it visible. Renaming before the sync could leave the real name pointing at incomplete
    // content after a crash.
    if (::fsync(fd.fd) != 0) return abandon(ErrnoText(errno));
    if (fd.Close() != 0) return abandon(ErrnoText(errno));
    if (::rename(temp.c_str(), target.c_str()) != 0) return abandon(ErrnoText(errno));
    SyncFolder(target.parent_path());
    return true;
}

bool FileSystem::Exists(const Path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool FileSystem::IsFile(const Path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool FileSystem::IsDirectory(const Path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool FileSystem::CreateDirectories(const Path& path) {
    if (path.empty()) {
        Fail("cannot create folder", path, "empty path");
        return false;
    }
    std::error_code ec;
    // The return value is false for a folder that was already there, so success is judged by the
    // final state instead.
    fs::create_directories(path, ec);
    if (fs::is_directory(path)) return true;
    Fail("cannot create folder", path, ec ? ec.message() : "a file is in the way");
    return false;
}

bool FileSystem::DeleteFile(const Path& path) {
    std::error_code ec;
    // The link itself is examined, so a link to a folder can be deleted here and its target stays.
    fs::file_status st = fs::symlink_status(path, ec);
    if (!fs::exists(st)) return true;
    if (fs::is_directory(st)) {
        Fail("cannot delete the file", path, "it is a folder");
        return false;
    }
    // remove also returns false without an error when the file vanished in the meantime, which
    // still counts as deleted.
    if (!fs::remove(path, ec) && ec) {
        Fail("cannot delete", path, ec);
        return false;
    }
    return true;
}

bool FileSystem::DeleteTree(const Path& path) {
    // IsRoot normalises first, so a spelling such as "/tmp/.." is refused as well.
    if (path.empty() || IsRoot(path)) {
        Fail("refusing to delete", path, "empty path or file-system root");
        return false;
    }
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return true;
    fs::remove_all(path, ec);
    if (ec) {
        Fail("cannot delete", path, ec);
        return false;
    }
    return true;
}

std::optional<std::vector<FileSystem::Path>> FileSystem::List(const Path& folder, ListFilter filter) {
    std::error_code ec;
    std::vector<Path> result;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // Kept apart from ec so that one entry whose type cannot be read is left out without
        // ending the listing.
        std::error_code tec;
        bool keep = false;
        switch (filter) {
        case ListFilter::Files: keep = it->is_regular_file(tec); break;
        case ListFilter::Directories: keep = it->is_directory(tec); break;
        case ListFilter::All: keep = it->is_regular_file(tec) || it->is_directory(tec); break;
        }
        if (keep) result.push_back(it->path());
    }
    if (ec) {
        Fail("cannot list", folder, ec);
        return std::nullopt;
    }
    // Directory order is unspecified, so sorting makes results repeatable. Byte order puts
    // "item10" before "item2" and "B" before "a".
    std::sort(result.begin(), result.end(),
              [](const Path& a, const Path& b) { return a.filename().native() < b.filename().native(); });
    return result;
}

bool FileSystem::Move(const Path& from, const Path& to, bool overwrite) {
    std::error_code ec;
    fs::file_status source = fs::symlink_status(from, ec);
    if (from.empty() || !fs::exists(source)) {
        Fail("cannot move", from, "it does not exist");
        return false;
    }
    if (to.empty() || IsRoot(from)) {
        Fail("cannot move " + Quote(from) + " to", to, "bad path");
        return false;
    }
    // Tested before the target is looked at, because otherwise the source itself would count as an
    // existing target and be refused or parked.
    if (Normalised(from) == Normalised(to)) return true;
    if (fs::is_directory(source) && IsWithin(to, from)) {
        Fail("cannot move " + Quote(from) + " into itself at", to, "");
        return false;
    }
    fs::file_status target = fs::symlink_status(to, ec);
    if (!fs::exists(target)) return MoveInto(from, to);
    if (!overwrite) {
        Fail("cannot move " + Quote(from) + " to", to, "it already exists");
        return false;
    }
    if (!fs::is_directory(source) && !fs::is_directory(target))
        return MoveInto(from, to); // rename replaces a file in one step

    // A folder on either side: park the old target, move, then drop it (or put it back).
    Path parked = SiblingName(to, "old");
    // rename cannot put a folder over a file or over a folder with content, so the old target
    // steps aside under a sibling name. For a moment nothing exists at the target path.
    if (::rename(to.c_str(), parked.c_str()) != 0) {
        Fail("cannot replace", to, ErrnoText(errno));
        return false;
    }
    if (!MoveInto(from, to)) {
        if (::rename(parked.c_str(), to.c_str()) != 0)
            Fail("cannot restore " + Quote(to) + " from", parked, ErrnoText(errno));
        return false;
    }
    // The move has already succeeded here, so a parked leftover earns only a warning.
    fs::remove_all(parked, ec);
    if (ec) Log::Warning("FileSystem: cannot delete the replaced " + Quote(parked) + ": " + ec.message());
    return true;
}

bool FileSystem::Copy(const Path& from, const Path& to, bool overwrite) {
    std::error_code ec;
    // Follows links, so copying a link given directly copies what it points to, unlike links met
    // inside a folder.
    fs::file_status source = fs::status(from, ec);
    if (from.empty() || !fs::exists(source)) {
        Fail("cannot copy", from, "it does not exist");
        return false;
    }
    if (to.empty()) {
        Fail("cannot copy " + Quote(from) + " to", to, "bad path");
        return false;
    }
    if (fs::is_directory(source)) {
        // Also true when both paths are the same folder. Copying into a subfolder would make the
        // new folder part of its own source listing and recurse without end.
        if (IsWithin(to, from)) {
            Fail("cannot copy " + Quote(from) + " into itself at", to, "");
            return false;
        }
        return CopyTree(from, to, overwrite);
    }
    if (!fs::is_regular_file(source)) {
        Fail("cannot copy", from, "not a file or folder");
        return false;
    }
    if (Normalised(from) == Normalised(to)) {
        Fail("cannot copy " + Quote(from) + " onto itself", to, "");
        return false;
    }
    return CopyFileOver(from, to, overwrite);
}

std::optional<uint64_t> FileSystem::FileSize(const Path& path) {
    std::error_code ec;
    // The standard leaves file_size on a folder to the implementation, so folders are refused
    // before asking.
    if (fs::is_directory(path, ec)) {
        Fail("no file size for", path, "it is a folder");
        return std::nullopt;
    }
    uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        Fail("no file size for", path, ec);
        return std::nullopt;
    }
    return static_cast<uint64_t>(size);
}

} // namespace engine
