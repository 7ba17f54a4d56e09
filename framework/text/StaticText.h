#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Vrel {

// The localised texts of one language at a time. Every visible text is a text id resolved here.
// The texts come from the file list "text/atx_files" (one path per line, without extension) and
// one JSON file per entry: rows keyed by text id, cells keyed by column. A column serves every
// language among its '|'-separated name parts that begin with an upper-case letter; "Default" is
// the fallback column, and an empty or "-" cell reads as the row's "Default" cell.
class StaticText {
public:
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    // Text id to text; looked up by any string view without a copy.
    using TextMap = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

    static constexpr const char* kFileListPath = "text/atx_files";
    static constexpr const char* kDefaultLanguage = "Default";

    // Runs the one-time set-up: loads the device's language, else "Default".
    static void Init();

    // The text of the id in the loaded language; "" when the id is empty or unknown.
    static std::string GetText(std::string_view textId);

    // The loaded language; "" when nothing could be loaded.
    static const std::string& NowUseLanguage();
    // Loads that language when the files offer it, else "Default" when they have it; with
    // ForceSetLanguage the name is taken as given in any case. The current language: no reload.
    static void SetNowUseLanguage(const std::string& value);
    // NowUseLanguage, with "Chinese" told apart as "ChineseSimplified" (inland) or "ChineseTraditional".
    static std::string NowUseLanguageWithNoSingleChinese();
    // Loads the current language again (after a hot-fix replaced the files).
    static void Reload();
    // Rebuilds the texts for a language (see the file format above).
    static void ReloadTextByLanguage(const std::string& lang);

    static inline bool ForceSetLanguage = false;
    static const TextMap& Texts();
    // The languages the files offer, "Default" included.
    static const std::set<std::string>& AllowedLanguages();
    // The device's language as the engine names it, taken at set-up.
    static const std::string& SystemLanguage();

    // Reads a localisation file by its path with suffix ("text/text_common.json"). By default the
    // copy shipped with the application; the hot-fix installs its reader, which prefers the
    // patched copy on the device.
    using SmartPathReader = std::function<std::optional<std::string>(const std::string& filePath)>;
    static void SetSmartPathReader(SmartPathReader reader);
    // Whether the device counts as inland; set by the SDK bridge. Unset: not inland.
    static void SetInlandCheck(std::function<bool()> isInland);
};

} // namespace Vrel
