/*
 * Packs folders and files into zip archives and unpacks them again, holding the whole archive in
 * memory both ways. Zip collects folder and file entries in a CallbackZip, compresses them at
 * level 6, writes the file and only then reports the finished entries. CreateZipFile and
 * CreateZipMemory share BuildZip, which collects file entries alone at level 9, and put the
 * caller's header in front. The path and stream forms of UnzipFile load the bytes and pass them to
 * the span form, which does the extraction. In the callback forms each return goes through Finish
 * once, so OnFinished comes last and a single time.
 */
#include "framework/save/ZipUtility.h"

#include <algorithm>
#include <filesystem>
#include <istream>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/io/Crypto.h"
#include "engine/io/FileSystem.h"
#include "framework/save/VrelFileUtils.h"

namespace Vrel {
namespace {

using engine::FileSystem;
namespace fs = std::filesystem;

// Whole seconds; the division drops the rest, so 1999 ms gives 1. Each archive reads it once,
// which gives all its entries the same time stamp.
int64_t NowSeconds() { return engine::Clock::NowMs() / 1000; }

// A path as given, without separators at its end ("a/DC/" names the folder "DC").
std::string Trimmed(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    // A lone "/" survives, because the loop stops at one character, and an empty path stays empty.
    return path;
}

// An empty parent adds no slash, so top-level entries stay relative: ("", "DC") gives "DC" and
// ("DC", "a") gives "DC/a".
std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// ---- archives in memory (no folder entries) ----

// Every entry directly in `folder` (dangling links and other special files included), by name.
std::optional<std::vector<fs::path>> ListEverything(const fs::path& folder) {
    // The error code overloads report failures here instead of throwing.
    std::error_code ec;
    std::vector<fs::path> items;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        items.push_back(it->path());
    // A failed step ends the loop just as the end of the folder does; only the error code tells a
    // broken listing from a complete one.
    if (ec) return std::nullopt;
    // The directory iterator promises no order. Sorting by name gives the same folder content the
    // same entry order on every run.
    std::ranges::sort(
        items, [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    return items;
}

// Every file under `folder`, named from `prefix` on. Anything below that cannot be read fails the
// whole folder: an archive never leaves a file out silently.
bool CollectFolder(const fs::path& folder, const std::string& prefix, int64_t time,
                   const ZipUtility::IncludeFile& include, std::vector<engine::ZipEntry>& out) {
    auto items = ListEverything(folder);
    if (!items) {
        engine::Log::Error("ZipUtility: cannot list the folder '" + folder.string() + "'; the archive is not made");
        return false;
    }
    for (const auto& item : *items) {
        // Entry names are joined with "/" whatever separator the platform uses on disk.
        const std::string name = prefix + "/" + item.filename().string();
        std::error_code ec;
        // The status follows links, so a link to a folder is walked like a folder. A dangling link
        // is neither folder nor regular file: it gets no bytes and fails the archive, unless the
        // filter refuses it first.
        const auto status = fs::status(item, ec);
        if (fs::is_directory(status)) {
            if (!CollectFolder(item, name, time, include, out)) return false;
            continue;
        }
        // Asked before the read, so an unreadable file that the filter refuses does not fail the
        // archive. Folders are not put to the filter; they are walked even if each file in them is
        // refused.
        if (include && !include(name)) continue;
        // Special files (pipes, sockets) are never opened: a read could block the worker for good.
        std::optional<std::vector<uint8_t>> bytes;
        if (fs::is_regular_file(status)) bytes = FileSystem::ReadBytes(item);
        if (!bytes) {
            engine::Log::Error("ZipUtility: cannot read '" + item.string() + "'; the archive is not made");
            return false;
        }
        out.push_back({name, std::move(*bytes), time});
    }
    return true;
}

std::optional<std::vector<uint8_t>> BuildZip(const std::vector<std::string>& paths, std::string_view password,
                                             const ZipUtility::IncludeFile& include) {
    // Only an empty list fails here. When all the given paths are skipped or filtered out,
    // Zip::Create is still called, with no entries.
    if (paths.empty()) {
        engine::Log::Error("ZipUtility: nothing to archive");
        return std::nullopt;
    }
    const int64_t time = NowSeconds();
    std::vector<engine::ZipEntry> entries;
    for (const auto& given : paths) {
        const std::string path = Trimmed(given);
        if (FileSystem::IsDirectory(path)) {
            if (!CollectFolder(path, VrelFileUtils::GetFileName(path), time, include, entries)) return std::nullopt;
        } else if (FileSystem::IsFile(path)) {
            // A file given directly is filtered by its bare name, the same name it gets in the
            // archive, without its folder.
            if (include && !include(VrelFileUtils::GetFileName(path))) continue;
            auto bytes = FileSystem::ReadBytes(path);
            if (!bytes) {
                engine::Log::Error("ZipUtility: cannot read '" + path + "'; the archive is not made");
                return std::nullopt;
            }
            entries.push_back({VrelFileUtils::GetFileName(path), std::move(*bytes), time});
        } else {
            // A missing path costs only a warning here, while ZipUtility::Zip fails on one.
            engine::Log::Warning("ZipUtility: '" + path + "' is neither a folder nor a file; left out");
        }
    }
    return engine::Zip::Create(entries, password, 9);
}

// ---- the callback form (folder entries, level 6) ----

struct CallbackZip {
    // May be null, and is not owned; it has to outlive the Zip call that fills this struct.
    ZipUtility::ZipCallback* callback;
    int64_t time;
    std::vector<engine::ZipEntry> entries;
    std::vector<ZipUtility::Entry> posts; // in the order the entries are reported as done

    bool Accept(const ZipUtility::Entry& entry) const { return !callback || callback->OnPreZip(entry); }

    // False means a read failed and the whole archive must be given up. A refused file returns
    // true, since leaving it out is a normal outcome.
    bool AddFile(const fs::path& file, const std::string& parent) {
        ZipUtility::Entry info;
        info.name = Join(parent, file.filename().string());
        info.modifiedTime = time;
        if (!Accept(info)) return true;
        auto bytes = FileSystem::ReadBytes(file);
        if (!bytes) {
            engine::Log::Error("[ZipUtility.ZipFile]: cannot read '" + file.string() + "'");
            return false;
        }
        // Size and checksum are known only after the read, so OnPreZip sees an entry without them
        // and OnPostZip sees them filled in. Both must be taken before the bytes are moved into
        // the entry list.
        info.size = bytes->size();
        info.crc = engine::Crypto::Crc32(*bytes);
        entries.push_back({info.name, std::move(*bytes), time});
        posts.push_back(std::move(info));
        return true;
    }

    // A folder's entry goes in before its content, but its report comes after it. For "DC" holding
    // the file "a" and the folder "s", the entries are "DC/", "DC/a", "DC/s/" and the reports
    // "DC/a", "DC/s/", "DC/".
    bool AddFolder(const fs::path& folder, const std::string& parent) {
        const std::string inner = Join(parent, folder.filename().string());
        ZipUtility::Entry info;
        // The slash at the end is what marks a folder entry in a zip; with an entry of its own, an
        // empty folder is kept too.
        info.name = inner + "/";
        info.modifiedTime = time;
        info.isDirectory = true;
        // Returning before the listing is what makes a refusal cover the whole subtree: nothing
        // below is read or offered to the callback.
        if (!Accept(info)) return true;
        entries.push_back({info.name, {}, time});
        auto files = FileSystem::List(folder, engine::ListFilter::Files);
        auto folders = FileSystem::List(folder, engine::ListFilter::Directories);
        if (!files || !folders) {
            engine::Log::Error("[ZipUtility.ZipDirectory]: cannot list '" + folder.string() + "'");
            return false;
        }
        for (const auto& file : *files)
            if (!AddFile(file, inner)) return false;
        for (const auto& sub : *folders)
            if (!AddFolder(sub, inner)) return false;
        posts.push_back(std::move(info));
        return true;
    }
};

// Reports the result and hands it back, so that one return statement does both.
bool Finish(ZipUtility::UnzipCallback* callback, bool result) {
    if (callback) callback->OnFinished(result);
    return result;
}

bool Finish(ZipUtility::ZipCallback* callback, bool result) {
    if (callback) callback->OnFinished(result);
    return result;
}

} // namespace

bool ZipUtility::Zip(const std::vector<std::string>& fileOrDirectoryArray, const std::string& outputPathName,
                     std::string_view password, ZipCallback* zipCallback) {
    if (fileOrDirectoryArray.empty() || outputPathName.empty()) return Finish(zipCallback, false);
    CallbackZip zip{zipCallback, NowSeconds(), {}, {}};
    for (const auto& given : fileOrDirectoryArray) {
        // Without the trim, the path "a/DC/" would have an empty filename() and its entries would
        // lose the folder name "DC".
        const fs::path path = Trimmed(given);
        bool ok;
        if (FileSystem::IsDirectory(path)) {
            ok = zip.AddFolder(path, "");
        } else if (FileSystem::IsFile(path)) {
            ok = zip.AddFile(path, "");
        } else {
            engine::Log::Error("[ZipUtility.Zip]: '" + path.string() + "' is neither a folder nor a file");
            ok = false;
        }
        if (!ok) return Finish(zipCallback, false);
    }
    auto archive = engine::Zip::Create(zip.entries, password, 6);
    if (!archive || !FileSystem::WriteBytes(outputPathName, *archive)) return Finish(zipCallback, false);
    // Reports wait until the file is written, so no entry is announced as done when building or
    // writing the archive fails.
    if (zipCallback)
        for (const auto& entry : zip.posts) zipCallback->OnPostZip(entry);
    return Finish(zipCallback, true);
}

bool ZipUtility::UnzipFile(const std::string& filePathName, const std::string& outputPath, std::string_view password,
                           UnzipCallback* unzipCallback) {
    if (filePathName.empty() || outputPath.empty()) return Finish(unzipCallback, false);
    auto bytes = FileSystem::ReadBytes(filePathName);
    if (!bytes) {
        engine::Log::Error("[ZipUtility.UnzipFile]: cannot read the archive '" + filePathName + "'");
        return Finish(unzipCallback, false);
    }
    // The span form reports the end from here on; a Finish at this point as well would call
    // OnFinished twice.
    return UnzipFile(std::span<const uint8_t>(*bytes), outputPath, password, unzipCallback);
}

bool ZipUtility::UnzipFile(std::istream& inputStream, const std::string& outputPath, std::string_view password,
                           UnzipCallback* unzipCallback) {
    if (outputPath.empty()) return Finish(unzipCallback, false);
    std::vector<uint8_t> bytes;
    char block[1024];
    // The last, short block sets the fail state although it delivered bytes, so gcount decides
    // whether to go on. A stream of 1500 bytes gives 1024, then 476, then 0, which ends the loop.
    while (inputStream.read(block, sizeof(block)) || inputStream.gcount() > 0)
        bytes.insert(bytes.end(), block, block + inputStream.gcount());
    // Reaching the end sets only the eof and fail bits; the bad bit means that reading itself
    // broke, and the bytes so far are not a whole archive.
    if (inputStream.bad()) {
        engine::Log::Error("[ZipUtility.UnzipFile]: cannot read the archive stream");
        return Finish(unzipCallback, false);
    }
    return UnzipFile(std::span<const uint8_t>(bytes), outputPath, password, unzipCallback);
}

bool ZipUtility::UnzipFile(std::span<const uint8_t> fileBytes, const std::string& outputPath, std::string_view password,
                           UnzipCallback* unzipCallback) {
    if (fileBytes.empty() || outputPath.empty()) return Finish(unzipCallback, false);
    engine::ZipExtractOptions options;
    options.password = password;
    options.accept = [unzipCallback](const Entry& entry) { return !unzipCallback || unzipCallback->OnPreUnzip(entry); };
    // Folder entries are offered to OnPreUnzip but not reported to OnPostUnzip, unlike Zip, which
    // reports folders as well.
    options.written = [unzipCallback](const Entry& entry) {
        if (unzipCallback && !entry.isDirectory) unzipCallback->OnPostUnzip(entry);
    };
    auto result = engine::Zip::Extract(fileBytes, outputPath, options);
    if (!result) {
        engine::Log::Error("[ZipUtility.UnzipFile]: " + result.message);
        return Finish(unzipCallback, false);
    }
    return Finish(unzipCallback, true);
}

bool ZipUtility::CreateZipFile(const std::vector<std::string>& fileOrDirectoryArray, const std::string& outputPathName,
                               std::string_view password, std::span<const uint8_t> header) {
    // Checked first, so that no files are read for an archive that has nowhere to go.
    if (outputPathName.empty()) return false;
    auto archive = CreateZipMemory(fileOrDirectoryArray, password, header);
    return archive && FileSystem::WriteBytes(outputPathName, *archive);
}

std::optional<std::vector<uint8_t>> ZipUtility::CreateZipMemory(const std::vector<std::string>& fileOrDirectoryArray,
                                                                std::string_view password,
                                                                std::span<const uint8_t> header,
                                                                const IncludeFile& include) {
    auto zip = BuildZip(fileOrDirectoryArray, password, include);
    if (!zip) return std::nullopt;
    std::vector<uint8_t> block;
    // The header is copied unchanged and the zip follows without a gap: a header of 16 bytes puts
    // the zip's first byte at index 16. The header is neither compressed nor encrypted here.
    block.reserve(header.size() + zip->size());
    block.insert(block.end(), header.begin(), header.end());
    block.insert(block.end(), zip->begin(), zip->end());
    return block;
}

} // namespace Vrel
