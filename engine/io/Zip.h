#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One archive entry. Folders are entries whose name ends with "/" and that carry no data.
struct ZipEntry {
    std::string name; // "/"-separated path inside the archive
    std::vector<uint8_t> data;
    // Seconds since the Unix epoch; stored as local DOS time (2-second steps, 1980 at the earliest).
    int64_t modifiedTime = 0;

    bool IsDirectory() const { return !name.empty() && name.back() == '/'; }
};

// What an archive says about an entry, before its data is read.
struct ZipEntryInfo {
    std::string name;
    uint64_t size = 0;
    uint64_t compressedSize = 0;
    uint32_t crc = 0;
    int64_t modifiedTime = 0;
    bool isDirectory = false;
    bool encrypted = false;
};

enum class ZipError {
    None,
    InvalidArchive,   // not a zip archive, or its directory is damaged
    PasswordRequired, // an entry is encrypted and no password was given
    WrongPassword,    // the password check failed, or the data did not decrypt to its checksum
    DamagedData,      // an entry's data is damaged (checksum or compressed stream)
    UnsupportedEntry, // compression or encryption method we cannot read
    UnsafeName,       // absolute entry names or names that leave the output folder
    WriteFailed,      // building the archive or writing an extracted file failed
};

struct ZipReadResult {
    ZipError error = ZipError::None;
    std::string message; // empty on success
    std::vector<ZipEntry> entries;

    explicit operator bool() const { return error == ZipError::None; }
};

struct ZipExtractResult {
    ZipError error = ZipError::None;
    std::string message;
    std::vector<std::string> written; // entry names written, in archive order
    std::vector<std::string> refused; // unsafe entry names (nothing is written when there are any)

    explicit operator bool() const { return error == ZipError::None; }
};

struct ZipExtractOptions {
    std::string_view password = {};
    // Return false to skip an entry. Called for every entry before anything is written.
    std::function<bool(const ZipEntryInfo&)> accept = {};
    // Called after a file entry was written (or a folder entry created).
    std::function<void(const ZipEntryInfo&)> written = {};
};

// Zip archives in memory: deflate, and the zip format's traditional (PKWARE) password encryption.
// The password is never logged.
class Zip {
public:
    // Builds an archive in the given order. An empty password writes unencrypted entries.
    // `level` is the deflate level (0-9). nullopt (logged, with the entry name) on failure, e.g.
    // an empty or duplicate name. No entries gives a valid empty archive.
    static std::optional<std::vector<uint8_t>> Create(const std::vector<ZipEntry>& entries,
                                                      std::string_view password = {}, int level = 9);

    // The entries' descriptions in archive order, without reading data.
    static std::optional<std::vector<ZipEntryInfo>> List(std::span<const uint8_t> archive,
                                                         std::string* error = nullptr);

    // Reads every entry to its end, so each checksum is checked: a wrong password that slips
    // through the one-byte password check is still refused.
    static ZipReadResult Read(std::span<const uint8_t> archive, std::string_view password = {});

    // Extracts into `folder` (created when missing). Unsafe names refuse the whole archive before
    // anything is written. Each file is written through a temporary file, so a damaged entry never
    // replaces an existing file; entries written before a failure stay.
    static ZipExtractResult Extract(std::span<const uint8_t> archive, const std::filesystem::path& folder,
                                    const ZipExtractOptions& options = {});

    // True when `name` stays inside a folder it is extracted into: not absolute, no drive
    // letter, no ".." part ("/" and "\" both count as separators).
    static bool IsSafeEntryName(std::string_view name);

    // The parts of an entry name, "/" and "\" both separating; empty and "." parts dropped.
    static std::vector<std::string_view> NameParts(std::string_view name);
};

} // namespace engine
