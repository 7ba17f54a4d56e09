/*
 * Creates, lists, reads and extracts zip archives through libzip, with the archive itself held in
 * memory. The reading side goes through Reader, which opens the caller's bytes, collects the entry
 * descriptions and streams single entries into a sink. Create feeds entries to libzip through
 * EntrySource callbacks and copies the result out once the archive is closed. Extract decides on
 * the names of all entries before it writes, then checks each target again on disk. Much of the
 * care goes into ownership: libzip takes over a source only when the call that receives it
 * succeeds.
 */
#include "engine/io/Zip.h"

#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <ostream>

namespace fs = std::filesystem;

namespace engine {
namespace {

// DOS time holds 1980..2107; a day of margin keeps every time zone inside.
constexpr int64_t kEarliestTime = 315532800 + 86400;
constexpr int64_t kLatestTime = 4354819199 - 86400;

// Makes odd names, such as ones ending in a space, visible in messages.
std::string Quote(std::string_view name) { return "'" + std::string(name) + "'"; }

std::string ErrorText(zip_error_t* error) {
    const char* text = zip_error_strerror(error);
    return text ? text : "unknown zip error";
}

// Maps a libzip error while reading an entry to ours.
ZipError Classify(int code, bool encryptedWithPassword) {
    switch (code) {
    case ZIP_ER_NOPASSWD: return ZipError::PasswordRequired;
    case ZIP_ER_WRONGPASSWD: return ZipError::WrongPassword;
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP: return ZipError::UnsupportedEntry;
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
        // Garbage out of a decryption that passed the one-byte check looks exactly like this.
        return encryptedWithPassword ? ZipError::WrongPassword : ZipError::DamagedData;
    default: return ZipError::DamagedData;
    }
}

std::string Describe(ZipError error, const std::string& detail) {
    switch (error) {
    case ZipError::PasswordRequired: return "the entry is encrypted and no password was given";
    case ZipError::WrongPassword: return "wrong password or damaged data (" + detail + ")";
    default: return detail;
    }
}

// An archive open for reading over caller-owned bytes.
class Reader {
public:
    // Reports failure through the two references and leaves them untouched on success, so callers
    // pass in an error that is already None. After a failure get() is null and no other method may
    // be called.
    Reader(std::span<const uint8_t> archive, ZipError& error, std::string& message) {
        if (archive.empty()) {
            error = ZipError::InvalidArchive;
            message = "no data";
            return;
        }
        zip_error_t zerr;
        zip_error_init(&zerr);
        // The 0 tells libzip not to free the buffer. The bytes are not copied, so the span must
        // outlive this Reader.
        zip_source_t* src = zip_source_buffer_create(archive.data(), archive.size(), 0, &zerr);
        // On success the archive owns the source and zip_discard releases both. On failure the
        // source still belongs to us and is freed below. ZIP_CHECKCONS adds stricter consistency
        // checks while opening.
        if (src) archive_ = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
        if (!archive_) {
            error = ZipError::InvalidArchive;
            message = "not a readable zip archive: " + ErrorText(&zerr);
            if (src) zip_source_free(src);
        }
        zip_error_fini(&zerr);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() {
        // Closes without writing anything back, which suits an archive that was only read.
        if (archive_) zip_discard(archive_);
    }

    zip_t* get() const { return archive_; }

    // Appends descriptions in libzip's index order without skipping any, so a position in a vector
    // that started empty is also the index ReadEntry expects. When it fails, the entries before
    // the bad one are already in `out`.
    bool Infos(std::vector<ZipEntryInfo>& out, std::string& message) const {
        zip_int64_t count = zip_get_num_entries(archive_, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            // Only the name is indispensable. Other fields the archive does not supply fall back
            // to 0 or false below.
            if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
                message = "cannot read the description of entry " + std::to_string(i) + ": " +
                          ErrorText(zip_get_error(archive_));
                return false;
            }
            ZipEntryInfo info;
            info.name = st.name ? st.name : "";
            info.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
            info.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
            info.crc = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
            info.modifiedTime = (st.valid & ZIP_STAT_MTIME) ? static_cast<int64_t>(st.mtime) : 0;
            info.isDirectory = !info.name.empty() && info.name.back() == '/';
            info.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
            out.push_back(std::move(info));
        }
        return true;
    }

    // Streams entry `index` to `sink` to its very end, so that libzip checks size and CRC.
    template <class Sink> ZipError ReadEntry(zip_uint64_t index, const ZipEntryInfo& info, std::string_view password,
                                             std::string& message, Sink&& sink) const {
        // libzip wants a null-terminated string, which a string_view does not guarantee.
        std::string pw(password);
        // An empty password is passed as null, so an encrypted entry fails with ZIP_ER_NOPASSWD
        // and is reported as PasswordRequired rather than WrongPassword.
        zip_file_t* file = zip_fopen_index_encrypted(archive_, index, 0, pw.empty() ? nullptr : pw.c_str());
        // A password may be given for an archive that also holds plain entries. Damage in a plain
        // entry must still count as DamagedData, so both conditions are needed.
        bool withPassword = info.encrypted && !pw.empty();
        if (!file) {
            zip_error_t* zerr = zip_get_error(archive_);
            ZipError error = Classify(zip_error_code_zip(zerr), withPassword);
            message = "entry " + Quote(info.name) + ": " + Describe(error, ErrorText(zerr));
            return error;
        }
        uint8_t buffer[64 * 1024];
        uint64_t total = 0;
        ZipError error = ZipError::None;
        for (;;) {
            zip_int64_t n = zip_fread(file, buffer, sizeof(buffer));
            if (n < 0) {
                // Read errors are kept on the open file, while errors from opening, above, are
                // kept on the archive.
                zip_error_t* zerr = zip_file_get_error(file);
                error = Classify(zip_error_code_zip(zerr), withPassword);
                message = "entry " + Quote(info.name) + ": " + Describe(error, ErrorText(zerr));
                break;
            }
            if (n == 0) break;
            total += static_cast<uint64_t>(n);
            // A sink that returns false ends the entry early. Breaking instead of returning lets
            // the file be closed below.
            if (!sink(buffer, static_cast<size_t>(n))) {
                error = ZipError::WriteFailed;
                message = "entry " + Quote(info.name) + ": the data could not be stored";
                break;
            }
        }
        // Catches a stream that ends without an error but at the wrong length, such as 90 bytes
        // where the directory promised 100. It is skipped after an earlier error so that the first
        // cause is kept.
        if (error == ZipError::None && total != info.size) {
            error = withPassword ? ZipError::WrongPassword : ZipError::DamagedData;
            message = "entry " + Quote(info.name) + ": " + Describe(error, "size does not match");
        }
        zip_fclose(file);
        return error;
    }

private:
    zip_t* archive_ = nullptr;
};

// Compares whole path components, not characters: with root /out, /out/a/b is inside, but
// /output/a is not, although its text starts the same. `root` must already be canonical, since
// only `path` is resolved here.
bool IsInside(const fs::path& path, const fs::path& root) {
    std::error_code ec;
    // Resolves links in the part of the path that exists and accepts a missing tail, so a file
    // that is still to be written can be tested.
    fs::path p = fs::weakly_canonical(path, ec);
    if (ec) return false;
    auto pi = p.begin();
    for (auto ri = root.begin(); ri != root.end(); ++ri, ++pi) {
        // A trailing separator in the root yields an empty last component that has nothing to
        // match.
        if (ri->empty()) continue;
        if (pi == p.end() || *pi != *ri) return false;
    }
    return true;
}

// Entry data for the writer. It reports the entry's time in its stat: libzip derives the
// encryption header's check byte from the source's time, so setting the time afterwards with
// zip_file_set_mtime would write a check byte that no reader accepts.
struct EntrySource {
    // Borrowed from the ZipEntry, not copied. The entry must stay alive and unchanged until
    // zip_close has read it.
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    uint64_t position = 0;
    time_t modified = 0;
    // Has no initialiser of its own; Make calls zip_error_init before libzip can see the object.
    zip_error_t error;

    // libzip drives the source through this one function. `state` is the EntrySource given to
    // zip_source_function, and the meaning of `data` and `length` depends on the command.
    static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        auto* self = static_cast<EntrySource*>(state);
        switch (command) {
        // Rewinds, so the source gives the same bytes each time it is opened.
        case ZIP_SOURCE_OPEN: self->position = 0; return 0;
        case ZIP_SOURCE_READ: {
            // Clips the request to what is left. With size 10 and position 8, a request for 4
            // bytes returns 2, and the next one returns 0, which means end of data.
            uint64_t n = std::min<uint64_t>(length, self->size - self->position);
            if (n > 0) std::memcpy(data, self->data + self->position, static_cast<size_t>(n));
            self->position += n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: {
            if (length < sizeof(zip_stat_t)) {
                zip_error_set(&self->error, ZIP_ER_INVAL, 0);
                return -1;
            }
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->size = self->size;
            st->mtime = self->modified;
            // Describes the bytes as this source delivers them, raw and unencrypted. Compression
            // and encryption for the archive are chosen separately in Create.
            st->comp_method = ZIP_CM_STORE;
            st->encryption_method = ZIP_EM_NONE;
            // libzip uses only the fields whose bits are set here, so a field added above needs
            // its bit too.
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&self->error, data, length);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&self->error);
            // The object ends with its source: after Make succeeds, nothing else may delete it.
            delete self;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // Must list each command the switch handles; the -1 ends the argument list.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default: zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0); return -1;
        }
    }

    static zip_source_t* Make(zip_t* za, const ZipEntry& entry, time_t modified) {
        auto* self = new EntrySource;
        self->data = entry.data.data();
        self->size = entry.data.size();
        self->modified = modified;
        zip_error_init(&self->error);
        zip_source_t* src = zip_source_function(za, &EntrySource::Callback, self);
        if (!src) {
            // No source exists to send ZIP_SOURCE_FREE, so the object is released by hand.
            zip_error_fini(&self->error);
            delete self;
        }
        return src;
    }
};

} // namespace

// The views point into `name`, which must outlive them. "a//b\.\c" gives "a", "b", "c". A ".."
// part is kept, because IsSafeEntryName has to see it.
std::vector<std::string_view> Zip::NameParts(std::string_view name) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Runs one step past the end so that a last part without a separator after it is added too.
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            std::string_view part = name.substr(start, i - start);
            if (!part.empty() && part != ".") parts.push_back(part);
            start = i + 1;
        }
    }
    return parts;
}

// Only a whole part equal to ".." is refused: "a/../b" fails, while "a..b/c" passes. "C:x" fails
// on its drive letter even without a slash.
bool Zip::IsSafeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return false;
    for (std::string_view part : NameParts(name)) {
        if (part == "..") return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> Zip::Create(const std::vector<ZipEntry>& entries, std::string_view password,
                                                int level) {
    if (level < 0 || level > 9) {
        Log::Error("Zip: deflate level " + std::to_string(level) + " is not 0-9");
        return std::nullopt;
    }
    // All entries are checked before any libzip object exists, so these returns have nothing to
    // release.
    for (const ZipEntry& entry : entries) {
        if (entry.name.empty()) {
            Log::Error("Zip: an entry has no name");
            return std::nullopt;
        }
        if (entry.IsDirectory() && !entry.data.empty()) {
            Log::Error("Zip: folder entry " + Quote(entry.name) + " carries data");
            return std::nullopt;
        }
    }
    if (entries.empty()) {
        // libzip writes nothing for an archive without entries; an end record alone is a valid archive.
        std::vector<uint8_t> empty(22, 0);
        // The signature of the end record. The other 18 bytes stay zero, giving zero entries,
        // sizes and offset and no comment.
        empty[0] = 'P';
        empty[1] = 'K';
        empty[2] = 5;
        empty[3] = 6;
        return empty;
    }

    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    // ZIP_TRUNCATE starts an empty archive instead of trying to parse the empty buffer as an
    // existing one.
    zip_t* za = out ? zip_open_from_source(out, ZIP_TRUNCATE, &zerr) : nullptr;
    if (!za) {
        Log::Error("Zip: cannot start an archive: " + ErrorText(&zerr));
        if (out) zip_source_free(out);
        zip_error_fini(&zerr);
        return std::nullopt;
    }
    zip_error_fini(&zerr);
    zip_source_keep(out); // the archive's bytes live in it after zip_close
    std::string pw(password);

    // Releases both the archive and our extra reference to its source. It reads the error from
    // `za` first, and it may only be used while `za` exists, which is until zip_close succeeds.
    auto fail = [&](const std::string& what) -> std::optional<std::vector<uint8_t>> {
        Log::Error("Zip: " + what + ": " + ErrorText(zip_get_error(za)));
        zip_discard(za);
        zip_source_free(out);
        return std::nullopt;
    };

    for (const ZipEntry& entry : entries) {
        // Times outside the DOS range are moved to its edge: an unset time of 0 becomes 1980-01-02
        // UTC.
        time_t when = static_cast<time_t>(std::clamp(entry.modifiedTime, kEarliestTime, kLatestTime));
        if (entry.IsDirectory()) {
            zip_int64_t index = zip_dir_add(za, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
            if (index < 0) return fail("cannot add folder " + Quote(entry.name));
            // Folders carry no encryption header, so their time can be set directly.
            if (zip_file_set_mtime(za, static_cast<zip_uint64_t>(index), when, 0) != 0)
                return fail("cannot set the time of " + Quote(entry.name));
            // Folders have no data, so the compression and encryption steps below do not apply.
            continue;
        }
        zip_source_t* data = EntrySource::Make(za, entry, when);
        if (!data) return fail("cannot add " + Quote(entry.name));
        // Without ZIP_FL_OVERWRITE a name that is already present makes this fail, which is how
        // duplicates are refused. On success the archive owns `data`; on failure we free it, and
        // that also deletes the EntrySource.
        zip_int64_t index = zip_file_add(za, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(data);
            return fail("cannot add " + Quote(entry.name));
        }
        zip_uint64_t i = static_cast<zip_uint64_t>(index);
        // Level 0 means stored as is; 1 to 9 select deflate with that effort.
        int method = level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression(za, i, method, static_cast<zip_uint32_t>(level)) != 0)
            return fail("cannot compress " + Quote(entry.name));
        if (!pw.empty() && zip_file_set_encryption(za, i, ZIP_EM_TRAD_PKWARE, pw.c_str()) != 0)
            return fail("cannot encrypt " + Quote(entry.name));
    }
    // The real work happens here: libzip pulls the data out of the entry sources, compresses,
    // encrypts and writes. A failed close leaves `za` open, so `fail` can still discard it.
    if (zip_close(za) != 0) return fail("cannot finish the archive");

    std::optional<std::vector<uint8_t>> result;
    zip_stat_t st;
    zip_stat_init(&st);
    // `za` is gone now, and our kept reference is what keeps `out` usable. The size comes first so
    // that the whole archive can be read in one call.
    if (zip_source_stat(out, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(out) == 0) {
        std::vector<uint8_t> bytes(static_cast<size_t>(st.size));
        zip_int64_t n = zip_source_read(out, bytes.data(), bytes.size());
        zip_source_close(out);
        // A short or failed read leaves the result empty, which is logged below.
        if (n == static_cast<zip_int64_t>(bytes.size())) result = std::move(bytes);
    }
    if (!result) Log::Error("Zip: cannot take the archive's bytes: " + ErrorText(zip_source_error(out)));
    zip_source_free(out);
    return result;
}

std::optional<std::vector<ZipEntryInfo>> Zip::List(std::span<const uint8_t> archive, std::string* error) {
    ZipError code = ZipError::None;
    std::string message;
    Reader reader(archive, code, message);
    std::vector<ZipEntryInfo> infos;
    // The Reader must have opened before Infos may touch its archive, so the order of this test
    // matters.
    if (code == ZipError::None && !reader.Infos(infos, message)) code = ZipError::InvalidArchive;
    if (code != ZipError::None) {
        Log::Error("Zip: " + message);
        if (error) *error = message;
        return std::nullopt;
    }
    return infos;
}

// All or nothing: the first error ends the loop, and the entries read before it are dropped.
// Folder entries take the same path and come back with empty data.
ZipReadResult Zip::Read(std::span<const uint8_t> archive, std::string_view password) {
    ZipReadResult result;
    Reader reader(archive, result.error, result.message);
    std::vector<ZipEntryInfo> infos;
    if (result.error == ZipError::None && !reader.Infos(infos, result.message)) result.error = ZipError::InvalidArchive;
    for (size_t i = 0; result.error == ZipError::None && i < infos.size(); ++i) {
        ZipEntry entry;
        entry.name = infos[i].name;
        entry.modifiedTime = infos[i].modifiedTime;
        // The size is only the archive's claim, so the reservation stops at 64 MiB. A larger entry
        // still works, as the vector grows while data arrives.
        entry.data.reserve(static_cast<size_t>(std::min<uint64_t>(infos[i].size, 64u << 20)));
        result.error = reader.ReadEntry(i, infos[i], password, result.message, [&](const uint8_t* data, size_t size) {
            entry.data.insert(entry.data.end(), data, data + size);
            return true;
        });
        if (result.error == ZipError::None) result.entries.push_back(std::move(entry));
    }
    if (result.error != ZipError::None) {
        result.entries.clear();
        Log::Error("Zip: cannot read the archive: " + result.message);
    }
    return result;
}

ZipExtractResult Zip::Extract(std::span<const uint8_t> archive, const fs::path& folder,
                              const ZipExtractOptions& options) {
    ZipExtractResult result;
    // Each failure leaves through here, so it is logged once and the result still lists what was
    // written before it. The message is taken by value, which lets callers pass result.message
    // itself.
    auto finish = [&](ZipError error, std::string message) {
        result.error = error;
        result.message = std::move(message);
        Log::Error("Zip: cannot extract into '" + folder.string() + "': " + result.message);
        return result;
    };

    Reader reader(archive, result.error, result.message);
    if (result.error != ZipError::None) return finish(result.error, result.message);
    std::vector<ZipEntryInfo> infos;
    std::string message;
    if (!reader.Infos(infos, message)) return finish(ZipError::InvalidArchive, message);

    // Decide every entry first: one unsafe name refuses the archive before anything is written.
    std::vector<bool> take(infos.size(), false);
    for (size_t i = 0; i < infos.size(); ++i) {
        const ZipEntryInfo& info = infos[i];
        // Names such as "./" have no parts left and would mean the output folder itself.
        if (info.name.empty() || NameParts(info.name).empty()) continue;
        // Runs before the name check, so an unsafe entry that the caller declines does not refuse
        // the archive.
        if (options.accept && !options.accept(info)) continue;
        // Unsafe names are collected rather than returned at once, so the message can list them
        // all.
        if (!IsSafeEntryName(info.name)) result.refused.push_back(info.name);
        take[i] = true;
    }
    if (!result.refused.empty()) {
        std::string names;
        for (const std::string& name : result.refused) names += (names.empty() ? "" : ", ") + Quote(name);
        return finish(ZipError::UnsafeName, "entry names leave the output folder: " + names);
    }

    if (!FileSystem::CreateDirectories(folder)) return finish(ZipError::WriteFailed, "cannot create the output folder");
    std::error_code ec;
    // Resolved after the folder exists. IsInside compares against resolved paths, so an unresolved
    // link in the root would make good targets look as if they were outside.
    fs::path root = fs::weakly_canonical(folder, ec);
    if (ec) return finish(ZipError::WriteFailed, "cannot resolve the output folder: " + ec.message());

    for (size_t i = 0; i < infos.size(); ++i) {
        if (!take[i]) continue;
        const ZipEntryInfo& info = infos[i];
        fs::path target = root;
        // Joining the cleaned parts makes both separators work on each platform. No part can be
        // "..", since a taken name has passed IsSafeEntryName.
        for (std::string_view part : NameParts(info.name)) target /= fs::path(std::string(part));
        // An archive need not list a file's folders as entries, so the parents are created for
        // files too.
        fs::path parent = info.isDirectory ? target : target.parent_path();
        if (!FileSystem::CreateDirectories(parent))
            return finish(ZipError::WriteFailed, "entry " + Quote(info.name) + ": cannot create its folder");
        // A link already in the output folder (the target or a folder on the way) must not carry
        // an entry outside it.
        if (!IsInside(target, root)) {
            result.refused.push_back(info.name);
            return finish(ZipError::UnsafeName, "entry " + Quote(info.name) + " leads out of the output folder");
        }
        if (!info.isDirectory) {
            if (FileSystem::IsDirectory(target))
                return finish(ZipError::WriteFailed,
                              "entry " + Quote(info.name) + ": a folder of that name is in the way");
            ZipError error = ZipError::None;
            // ReadEntry's result leaves the callback through `error` and `message`, while the
            // returned bool only tells FileSystem whether the content is complete.
            bool ok = FileSystem::ReplaceAtomically(target, [&](std::ostream& out) {
                error = reader.ReadEntry(i, info, options.password, message, [&](const uint8_t* data, size_t size) {
                    // A failed stream turns into false here, which makes ReadEntry stop with
                    // WriteFailed.
                    return static_cast<bool>(
                        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size)));
                });
                return error == ZipError::None;
            });
            // Tested before `ok`, so a wrong password or damaged data is reported as such and not
            // as a general write failure.
            if (error != ZipError::None) return finish(error, message);
            if (!ok)
                return finish(ZipError::WriteFailed,
                              "entry " + Quote(info.name) + ": cannot write '" + target.string() + "'");
        }
        result.written.push_back(info.name);
        if (options.written) options.written(info);
    }
    return result;
}

} // namespace engine
