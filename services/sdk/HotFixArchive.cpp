/*
 * Builds a table patch archive in memory and gathers its input from a folder on disk. The pairs of
 * path and text that ReadFolder returns can go straight into Pack, which encodes each text, adds
 * one plain version entry at the end and hands the entries to the zip writer with the archive
 * password. The methods share no state; a failure is an empty optional, with the reason in the
 * caller's string when one was given.
 */
#include "services/sdk/HotFixArchive.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/io/Zip.h"
#include "framework/save/ArchiveSettings.h"
#include "framework/save/DataCoder.h"
#include "services/sdk/HotFix.h"

namespace Vrel {

std::vector<uint8_t> HotFixArchive::EncodePatched(std::string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size());
    // Position of the next byte: for "a\r\nb", a takes 0, CR takes 1, the LF none and b takes 2.
    // An LF with no CR before it goes through EncodeChar and takes a position.
    int counter = 0;
    bool afterCr = false;
    for (unsigned char b : text) {
        if (b == '\r') {
            out.push_back(b);
            ++counter;
            afterCr = true;
            continue;
        }
        if (b == '\n' && afterCr) {
            out.push_back(b);
            afterCr = false;
            continue;
        }
        afterCr = false;
        out.push_back(DataCoder::EncodeChar(b, counter));
        ++counter;
    }
    return out;
}

std::string HotFixArchive::VersionFileText(const std::string& versionName) {
    return "[Version]\nVersion=" + versionName + "\n";
}

std::optional<std::vector<uint8_t>> HotFixArchive::Pack(const Files& files, const std::string& versionName,
                                                        std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::vector<uint8_t>> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::vector<engine::ZipEntry> entries;
    std::set<std::string> names;
    for (const auto& [name, text] : files) {
        // Skipped before the name checks, since the entry added after the loop bears this name.
        if (name == HotFix::kTableVersionFile) continue;
        if (!engine::Zip::IsSafeEntryName(name)) return fail("the name \"" + name + "\" leaves the patch folder");
        if (!names.insert(name).second) return fail("the name \"" + name + "\" comes twice");
        engine::ZipEntry entry;
        entry.name = name;
        entry.data = EncodePatched(text);
        entries.push_back(std::move(entry));
    }
    engine::ZipEntry version;
    version.name = HotFix::kTableVersionFile;
    const std::string versionText = VersionFileText(versionName);
    version.data.assign(versionText.begin(), versionText.end());
    entries.push_back(std::move(version));
    auto bytes = engine::Zip::Create(entries, ArchiveSettings::ArchivePassword());
    if (!bytes) return fail("the archive could not be built");
    return bytes;
}

std::optional<HotFixArchive::Files> HotFixArchive::ReadFolder(const std::string& folder, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        if (error) *error = folder + " is not a folder";
        return std::nullopt;
    }
    Files files;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // A file that did not open has failed here; an empty one sets the fail bit on `text` alone
        // and passes as an empty string.
        if (!in.good() && !in.eof()) {
            if (error) *error = "cannot read " + it->path().string();
            return std::nullopt;
        }
        files.emplace_back(fs::relative(it->path(), folder, ec).generic_string(), text.str());
    }
    if (ec) {
        if (error) *error = "cannot list " + folder + ": " + ec.message();
        return std::nullopt;
    }
    // Directory iteration has no fixed order; sorting makes the entry order depend on the paths.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace Vrel
