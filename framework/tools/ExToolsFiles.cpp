// The toolbox's file listing for the designers' tools.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "framework/tools/ExTools.h"

namespace Vrel {

namespace fs = std::filesystem;

namespace {

// '*' any run of characters, '?' one character; the rest literally.
bool Matches(std::string_view name, std::string_view pattern) {
    // Remembers the latest '*' and how much of the name it has swallowed. On a mismatch it lets
    // that star take one more character and tries again: with "*.txt" and "a.b.txt" the star grows
    // from nothing to "a.b" before the rest fits.
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up, so only stars may be left over: "a" fits "a*" but not "a?".
    return p == pattern.size();
}

// Resolves links first, then compares whole path parts, so a folder "data2" beside root "data"
// doesn't pass as inside it. The root itself counts as inside. `root` must already be resolved, or
// the comparison means nothing.
bool Inside(const fs::path& p, const fs::path& root) {
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(p, ec);
    if (ec) return false;
    const auto rel = real.lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

// The entries of one folder by name: the file system's own order differs between machines.
std::vector<fs::directory_entry> Entries(const fs::path& dir) {
    std::vector<fs::directory_entry> out;
    std::error_code ec;
    // An error ends the walk without throwing; an unreadable folder gives an empty list.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) out.push_back(*it);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });
    return out;
}

// Every folder below dir, depth first; a linked folder is not entered.
void SubFolders(const fs::path& dir, std::vector<fs::path>& out) {
    for (const auto& e : Entries(dir)) {
        std::error_code ec;
        // The link test is needed because is_directory follows links; without it a link to a
        // parent folder could make the recursion circle.
        if (e.is_symlink(ec) || !e.is_directory(ec)) continue;
        out.push_back(e.path());
        SubFolders(e.path(), out);
    }
}

} // namespace

std::vector<std::string> ExTools::GetFiles(const std::string& path, const std::vector<std::string>& patterns) {
    std::string relative = path;
    // Removes every occurrence, not just a leading one: "Assets/Config/" becomes "Config/".
    for (auto at = relative.find("Assets/"); at != std::string::npos; at = relative.find("Assets/"))
        relative.erase(at, 7);
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::path(engine::Application::dataPath()), ec);
    if (ec) return {};
    const fs::path folder = (root / fs::path(relative).relative_path()).lexically_normal();
    const auto rel = folder.lexically_relative(root);
    // Checks the path as text, after ".." parts are folded: "Config/../.." and paths starting at a
    // root are refused. Links are checked on disk by Inside below, where a refusal or a missing
    // folder gives an empty list without a log line.
    if (fs::path(relative).has_root_path() || rel.empty() || *rel.begin() == "..") {
        engine::Log::Error("ExTools.GetFiles: \"" + path + "\" leads out of the data folder; nothing listed");
        return {};
    }
    if (!fs::is_directory(folder, ec) || !Inside(folder, root)) return {};
    const fs::path realFolder = fs::weakly_canonical(folder, ec);

    std::vector<fs::path> folders;
    SubFolders(folder, folders);
    folders.push_back(folder);
    std::vector<std::string> out;
    for (const auto& dir : folders) {
        const auto entries = Entries(dir);
        // Patterns are the outer loop, so a file fitting two of them is listed twice.
        for (const auto& pattern : patterns)
            for (const auto& e : entries) {
                // is_regular_file follows links, so a linked file passes here and needs the check
                // below.
                if (!e.is_regular_file(ec) || !Matches(e.path().filename().string(), pattern)) continue;
                // a linked file counts only when what it leads to lies inside the folder asked
                if (e.is_symlink(ec) && !Inside(e.path(), realFolder)) continue;
                out.push_back(e.path().string());
            }
    }
    return out;
}

} // namespace Vrel
