#pragma once
#include <string>
#include <string_view>

namespace Vrel {

// File operations of the framework used by the cloud-save archive; safe on any thread.
class VrelFileUtils {
public:
    // The part after the last "/" or "\"; the whole text when it holds neither.
    static std::string GetFileName(std::string_view filePath);

    // Whether a file name is that of the temporary file an atomic write puts beside its target
    // (".<name>.tmp-<pid>-<n>"): left behind only by a write that was killed, never content.
    static bool IsTemporaryFileName(std::string_view fileName);

    // Moves every file, then every folder, directly in `sourceParentDir` into
    // `destinationParentDir`. An item of the same name already there is replaced when
    // `overwriteExistingDirectDirOrFile`, else the source item stays where it is. False when either
    // folder is missing (nothing moved) or a move failed (the moves before it stay done).
    static bool MoveAllDirectoriesAndFiles(const std::string& sourceParentDir, const std::string& destinationParentDir,
                                           bool overwriteExistingDirectDirOrFile);
};

} // namespace Vrel
