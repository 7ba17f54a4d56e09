#include "framework/save/VrelFileUtils.h"

#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"

namespace Vrel {

using engine::FileSystem;

std::string VrelFileUtils::GetFileName(std::string_view filePath) {
    const size_t cut = filePath.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? filePath : filePath.substr(cut + 1));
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
