#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What FileSystem::List returns from a folder.
enum class ListFilter { Files, Directories, All };

// File access for everything the game stores. Nothing here throws: failures come back as
// false / nullopt and are logged with the path that failed.
class FileSystem {
public:
    using Path = std::filesystem::path;
    // Writes the new content; returns false (or throws) to abandon the replace.
    using StreamWriter = std::function<bool(std::ostream&)>;

    static std::optional<std::vector<uint8_t>> ReadBytes(const Path& path);
    // UTF-8 text; a leading byte-order mark is dropped.
    static std::optional<std::string> ReadText(const Path& path);

    // Both write through ReplaceAtomically: the old content survives any failure. No BOM is written.
    // The parent folder must exist.
    static bool WriteBytes(const Path& path, std::span<const uint8_t> bytes);
    static bool WriteText(const Path& path, std::string_view text);

    // Writes a temporary file beside `path`, flushes and fsyncs it, then renames it over `path`.
    // On any failure (or a writer that returns false or throws) the old file stays whole, the
    // temporary file is removed and false is returned. An existing file keeps its permissions.
    static bool ReplaceAtomically(const Path& path, std::span<const uint8_t> bytes);
    static bool ReplaceAtomically(const Path& path, const StreamWriter& writer);

    static bool Exists(const Path& path);
    static bool IsFile(const Path& path);
    static bool IsDirectory(const Path& path);

    // True when `path` is a folder afterwards (also when it already was one).
    static bool CreateDirectories(const Path& path);
    // True when no file is left at `path` (a missing file is fine). Refuses folders.
    static bool DeleteFile(const Path& path);
    // Deletes a file or a folder with everything in it; true when nothing is left at `path`.
    // Refuses an empty path and a file-system root.
    static bool DeleteTree(const Path& path);

    // The entries directly in `folder` (full paths), sorted by name byte-wise; nullopt when the
    // folder cannot be read.
    static std::optional<std::vector<Path>> List(const Path& folder, ListFilter filter = ListFilter::All);

    // Moves a file or a folder to `to` (the new full path, not the folder to move into). Works
    // across devices (copy, then delete the source). An existing `to` is an error unless
    // `overwrite`: then it is replaced, and restored if the move fails.
    static bool Move(const Path& from, const Path& to, bool overwrite = false);
    // Copies a file, or a folder with everything in it, to `to`. An existing `to` is an error
    // unless `overwrite`: then a file is replaced atomically and a folder is merged into, files
    // of the same name replaced.
    static bool Copy(const Path& from, const Path& to, bool overwrite = false);

    static std::optional<uint64_t> FileSize(const Path& path);
};

} // namespace engine
