#pragma once
// The archives the resource server publishes for the table hot fix, as the run reads them back:
// a zip under the archive password whose entries are paths inside the patch folder, each stored
// with the save store's character substitution, except "TableVersion.txt" (plain INI text naming
// the archive's own version).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vrel {

class HotFixArchive {
public:
    using Files = std::vector<std::pair<std::string, std::string>>; // path inside the patch folder, plain text

    // The stored bytes of one patched file: every byte but CR and LF goes through the store's
    // substitution at a position that counts every byte except an LF right after a CR.
    static std::vector<uint8_t> EncodePatched(std::string_view text);
    // "[Version]\nVersion=<name>\n".
    static std::string VersionFileText(const std::string& versionName);

    // The archive of `files` for `versionName`; a "TableVersion.txt" among them is replaced by the
    // version's own. None, with the reason in `error`, for an unsafe or repeated name.
    static std::optional<std::vector<uint8_t>> Pack(const Files& files, const std::string& versionName,
                                                    std::string* error = nullptr);
    // Every file under `folder`, named from the folder on ("table_item.json", "JP/table_item.json").
    static std::optional<Files> ReadFolder(const std::string& folder, std::string* error = nullptr);
};

} // namespace Vrel
