#include "framework/save/VrelFileUtils.h"

#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"

namespace Vrel {

using engine::FileSystem;

std::string VrelFileUtils::GetFileName(std::string_view filePath) {
    const size_t cut = filePath.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? filePath : filePath.substr(cut + 1));
}

bool VrelFileUtils::IsTemporaryFileName(std::string_view fileName) {
    if (fileName.size() < 2 || fileName.front() != '.') return false;
    const auto isNumber = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const size_t lastDash = fileName.rfind('-');
    if (lastDash == std::string_view::npos || !isNumber(fileName.substr(lastDash + 1))) return false;
    const size_t pidDash = fileName.rfind('-', lastDash - 1);
    if (pidDash == std::string_view::npos || !isNumber(fileName.substr(pidDash + 1, lastDash - pidDash - 1)))
        return false;
    constexpr std::string_view tag = ".tmp";
    const std::string_view head = fileName.substr(0, pidDash);
    // At least one character of the target's own name between the leading "." and the tag.
    return head.size() > tag.size() + 1 && head.ends_with(tag);
}

bool VrelFileUtils::MoveAllDirectoriesAndFiles(const std::string& sourceParentDir,
                                               const std::string& destinationParentDir,
                                               bool overwriteExistingDirectDirOrFile) {
    if (!FileSystem::IsDirectory(sourceParentDir) || !FileSystem::IsDirectory(destinationParentDir)) return false;
    std::string destination = destinationParentDir;
    if (destination.back() != '/' && destination.back() != '\\') destination += '/';

    for (auto filter : {engine::ListFilter::Files, engine::ListFilter::Directories}) {
        auto items = FileSystem::List(sourceParentDir, filter);
        if (!items) return false;
        for (const auto& item : *items) {
            const std::string target = destination + GetFileName(item.string());
            if (FileSystem::Exists(target) && !overwriteExistingDirectDirOrFile) continue;
            if (!FileSystem::Move(item, target, overwriteExistingDirectDirOrFile)) {
                engine::Log::Error("VrelFileUtils: cannot move '" + item.string() + "' to '" + target + "'");
                return false;
            }
        }
    }
    return true;
}

} // namespace Vrel
