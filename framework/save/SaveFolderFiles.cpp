#include "framework/save/SaveFolderFiles.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "engine/io/Crypto.h"
#include "engine/io/Descriptor.h"
#include "framework/save/VrelFileUtils.h"

namespace Vrel::savefolder {
namespace {

using engine::Fd;
using engine::WriteAll;

constexpr uint8_t kTrailerMark[4] = {0xC4, 0x5A, 0x0D, 0x9E};

std::atomic<uint64_t> g_syncCalls{0};
std::atomic<unsigned> g_tempCounter{0};

std::string Reason(int err) { return std::error_code(err, std::generic_category()).message(); }

uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// Swaps two names in one step; false with errno set when the file system cannot.
bool Exchange(const std::string& a, const std::string& b) {
#if defined(SYS_renameat2)
    constexpr unsigned kRenameExchange = 2;
    return ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), kRenameExchange) == 0;
#else
    errno = ENOSYS;
    return false;
#endif
}

bool SyncPath(const std::string& path, bool folder, std::string& cause) {
    const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT && !folder) return true; // removed since it was written
        cause = "cannot open '" + path + "' to sync it: " + Reason(errno);
        return false;
    }
    ++g_syncCalls;
    const int r = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    if (r != 0) {
        cause = "cannot sync '" + path + "': " + Reason(err);
        return false;
    }
    return true;
}

} // namespace

KeyFileInfo InspectKeyFile(std::span<const uint8_t> raw) {
    KeyFileInfo info;
    if (raw.size() < 4) {
        info.state = KeyFileState::NoValue;
        return info;
    }
    const auto n = static_cast<int32_t>(ReadU32(raw.data()));
    if (n < 0) {
        info.state = KeyFileState::Damaged;
        info.problem = "its length field is negative (" + std::to_string(n) + ")";
        return info;
    }
    info.stated = static_cast<size_t>(n);
    const size_t body = raw.size() - 4;
    info.present = std::min(body, info.stated);
    if (body == info.stated) {
        info.state = KeyFileState::Unchecked;
    } else if (body == info.stated + kTrailerSize) {
        const uint8_t* t = raw.data() + 4 + info.stated;
        const bool marked = std::memcmp(t, kTrailerMark, 4) == 0;
        if (marked && ReadU32(t + 4) == engine::Crypto::Crc32(raw.first(4 + info.stated))) {
            info.state = KeyFileState::Whole;
        } else {
            info.state = KeyFileState::Damaged;
            info.problem = marked ? "its checksum does not match its bytes" : "its last 8 bytes are not a trailer";
        }
    } else if (body < info.stated) {
        if (info.stated - body <= kShortAllowance) {
            info.state = KeyFileState::Short;
        } else {
            info.state = KeyFileState::Damaged;
            info.problem =
                "it states " + std::to_string(info.stated) + " value bytes but holds " + std::to_string(body);
        }
    } else {
        info.state = KeyFileState::Damaged;
        info.problem = "it holds " + std::to_string(body - info.stated) + " bytes after its " +
                       std::to_string(info.stated) + " value bytes";
    }
    return info;
}

void AppendTrailer(std::vector<uint8_t>& file) {
    const uint32_t crc = engine::Crypto::Crc32(file);
    file.insert(file.end(), kTrailerMark, kTrailerMark + 4);
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>((crc >> (8 * i)) & 0xFF));
}

bool IsTempFileName(std::string_view name) { return VrelFileUtils::IsTemporaryFileName(name); }

std::string PreviousFileName(std::string_view keyFileName) { return "." + std::string(keyFileName) + ".prev"; }

std::string KeyFileOfPrevious(std::string_view name) {
    constexpr std::string_view suffix = ".prev";
    if (name.size() <= 1 + suffix.size() || name[0] != '.' || !name.ends_with(suffix)) return {};
    return std::string(name.substr(1, name.size() - 1 - suffix.size()));
}

Outcome ReplaceFile(const std::string& path, std::span<const uint8_t> content, const std::string* previous,
                    bool* madePrevious) {
    if (madePrevious) *madePrevious = false;
    std::string temp;
    Fd fd(-1);
    for (int attempt = 0; attempt < 8 && fd.fd < 0; ++attempt) {
        temp = FolderOf(path) + "." + FileNameOf(path) + ".tmp-" + std::to_string(::getpid()) + "-" +
               std::to_string(g_tempCounter.fetch_add(1));
        fd.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd.fd < 0 && errno != EEXIST) break;
    }
    if (fd.fd < 0) return {false, "cannot create '" + temp + "': " + Reason(errno)};
    int err = 0;
    if (!WriteAll(fd.fd, content.data(), content.size(), err)) {
        fd.Close();
        ::unlink(temp.c_str());
        return {false, "cannot write '" + temp + "': " + Reason(err)};
    }
    if (fd.Close() != 0) {
        err = errno;
        ::unlink(temp.c_str());
        return {false, "cannot close '" + temp + "': " + Reason(err)};
    }
    bool linked = false;
    if (previous) {
        if (::link(path.c_str(), previous->c_str()) == 0) {
            linked = true;
        } else if (errno == EEXIST) {
            // Left from an earlier run; the file at `path` is what was synced since.
            ::unlink(previous->c_str());
            linked = ::link(path.c_str(), previous->c_str()) == 0;
        }
        // No file at `path` (a new key) needs no previous version.
        if (!linked && errno != ENOENT) {
            err = errno;
            ::unlink(temp.c_str());
            return {false, "cannot keep the previous version of '" + path + "': " + Reason(err)};
        }
    }
    // Swapping the new file in (and deleting the old one after) costs far less than renaming over
    // it, which makes some file systems write the new data out at once.
    struct stat target {};
    const bool regular = ::lstat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode);
    if (regular && Exchange(temp, path)) {
        ::unlink(temp.c_str()); // now the old content (its kept version, when one was made, stays)
    } else if (::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
        if (linked) ::unlink(previous->c_str());
        return {false, "cannot rename '" + temp + "' to '" + path + "': " + Reason(err)};
    }
    if (madePrevious) *madePrevious = linked;
    return {};
}

Outcome RemoveFile(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
    return {false, "cannot delete '" + path + "': " + Reason(errno)};
}

std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, std::string* cause) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.fd < 0) {
        if (cause) *cause = errno == ENOENT ? std::string() : "cannot open '" + path + "': " + Reason(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (cause) *cause = "'" + path + "' is not a readable file";
        return std::nullopt;
    }
    std::vector<uint8_t> out(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (true) {
        if (got == out.size()) out.resize(out.size() + 4096); // the file grew since fstat
        const ssize_t n = ::read(fd.fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (cause) *cause = "cannot read '" + path + "': " + Reason(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    return out;
}

Outcome SyncFolder(const std::string& folder, const std::vector<std::string>& fileNames) {
    std::string base = folder;
    if (!base.empty() && base.back() != '/') base += '/';
    std::string cause;
    if (fileNames.size() > kPerFileSyncLimit) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return {false, "cannot open '" + folder + "' to sync it: " + Reason(errno)};
        ++g_syncCalls;
        const int r = ::syncfs(fd);
        const int err = errno;
        ::close(fd);
        if (r == 0) return {};
        cause = "cannot sync the file system of '" + folder + "': " + Reason(err);
        // Fall back to the files one by one.
    }
    for (const auto& name : fileNames)
        if (!SyncPath(base + name, false, cause)) return {false, cause};
    if (!SyncPath(folder, true, cause)) return {false, cause};
    return {};
}

uint64_t SyncCalls() { return g_syncCalls.load(); }

} // namespace Vrel::savefolder
