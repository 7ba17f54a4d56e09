#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/tables/ToleranceJsonData.h"

namespace Vrel {

// Reads INI-like texts into sections of text values. The text is cut at every "[", "]" and line
// break; a piece holding "#" is a comment; a piece without "=" names (or reopens) a section; a
// piece with "=" sets key = value in the section named last. Nothing is trimmed.
class IniReader {
public:
    // Where a data file given with its suffix ("table/VrelInitArgs.txt") is read from: the hot-fix
    // service installs its reader (patched copy first) at its set-up. Without one the packaged
    // resource is read.
    using SmartPathReader = std::function<std::optional<std::string>(const std::string& filePath)>;

    // Sections in order of first appearance: an object of key -> string, or an untyped node for a
    // section without keys. An error view until the first Parse.
    ToleranceJsonData keyValues;

    static std::optional<IniReader> ReadFromString(const std::optional<std::string>& text);
    // The packaged text resource (path without suffix); none when it is missing.
    static std::optional<IniReader> ReadFromResource(const std::string& filePath);
    // The hot-fixed copy when the hot-fixed tables are in use, else the packaged one.
    static std::optional<IniReader> ReadFromSmartPath(const std::string& filePath);
    // A file on disk (UTF-8, a byte-order mark is dropped); none when it does not exist.
    static std::optional<IniReader> ReadFromFile(const std::string& filePath);

    // Replaces the tree in place: views on the whole tree see the new sections. Views taken on a
    // section of the old tree keep reading the old values.
    void Parse(std::string_view text);

    static void SetSmartPathReader(SmartPathReader reader);
    // The packaged resource for a path given with its suffix, as read without a hot-fix.
    static std::optional<std::string> ReadPackagedText(const std::string& filePath);
    // The text of a file (path with its suffix) as the smart reader gives it: the hot-fixed copy
    // when there is one, else the packaged one.
    static std::optional<std::string> ReadSmartText(const std::string& filePath);

private:
    struct Tree;
    std::shared_ptr<Tree> tree_;
};

} // namespace Vrel
