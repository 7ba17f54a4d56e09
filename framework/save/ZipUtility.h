#pragma once
// Zip archives of folders and files on disk, over the engine's zip reader and writer: deflate and
// the zip format's traditional password encryption. Every operation runs on the calling thread.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Zip.h"

namespace Vrel {

class ZipUtility {
public:
    // What the callbacks are told about an entry: name, time stamp, size, folder flag.
    using Entry = engine::ZipEntryInfo;
    // Whether a file goes into an in-memory archive, by its entry name ("DC/a").
    using IncludeFile = std::function<bool(const std::string& entryName)>;

    class ZipCallback {
    public:
        virtual ~ZipCallback() = default;
        // Whether to archive the entry; refusing a folder skips everything in it.
        virtual bool OnPreZip(const Entry& entry) { return true; }
        // After an entry went into the archive.
        virtual void OnPostZip(const Entry& entry) {}
        virtual void OnFinished(bool result) {}

    protected:
        ZipCallback() = default;
    };

    class UnzipCallback {
    public:
        virtual ~UnzipCallback() = default;
        // Whether to extract the entry. Called for every entry before anything is written.
        virtual bool OnPreUnzip(const Entry& entry) { return true; }
        // After a file entry was written.
        virtual void OnPostUnzip(const Entry& entry) {}
        // Called exactly once per unpack.
        virtual void OnFinished(bool result) {}

    protected:
        UnzipCallback() = default;
    };

    // Writes a zip file (deflate level 6) of the folders and files, with folder entries, asking the
    // callback about each entry. A path that is neither a folder nor a file fails. The output file
    // is replaced only when the whole archive was built.
    static bool Zip(const std::vector<std::string>& fileOrDirectoryArray, const std::string& outputPathName,
                    std::string_view password = {}, ZipCallback* zipCallback = nullptr);

    // Extracts an archive into `outputPath` (created when missing). Absolute entry names and names
    // that leave the output folder fail the whole unpack before anything is written. False on a
    // damaged archive, a wrong password or a file that cannot be written; entries written before
    // such a failure stay.
    static bool UnzipFile(const std::string& filePathName, const std::string& outputPath,
                          std::string_view password = {}, UnzipCallback* unzipCallback = nullptr);
    static bool UnzipFile(std::span<const uint8_t> fileBytes, const std::string& outputPath,
                          std::string_view password = {}, UnzipCallback* unzipCallback = nullptr);
    static bool UnzipFile(std::istream& inputStream, const std::string& outputPath, std::string_view password = {},
                          UnzipCallback* unzipCallback = nullptr);

    // The header, then a zip (deflate level 9, no folder entries) of the folders and files. A
    // folder's entries are named from the folder's own name on ("DC/a"), a file's by its name. A
    // path that is neither a folder nor a file is skipped; a file that cannot be read fails the
    // whole archive. Nothing to archive (no paths) fails. `include`, when given, leaves files out
    // unread.
    static bool CreateZipFile(const std::vector<std::string>& fileOrDirectoryArray, const std::string& outputPathName,
                              std::string_view password = {}, std::span<const uint8_t> header = {});
    static std::optional<std::vector<uint8_t>> CreateZipMemory(const std::vector<std::string>& fileOrDirectoryArray,
                                                               std::string_view password = {},
                                                               std::span<const uint8_t> header = {},
                                                               const IncludeFile& include = {});
};

// A zip callback that reports the end through one of two actions.
class VrelZipCallback : public ZipUtility::ZipCallback {
public:
    std::function<void()> onZipSuccessAct;
    std::function<void()> onZipFailAct;

    void OnPostZip(const ZipUtility::Entry&) override {}
    void OnFinished(bool result) override {
        const auto& act = result ? onZipSuccessAct : onZipFailAct;
        if (act) act();
    }
};

} // namespace Vrel
