#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "standin/Service.h"

namespace standin {

// The hot-fix resource server: the version list "VersionsController.txt" and the ".azx" table
// archives, read once at start. The list it publishes is `before`, then (when `publishData`) the
// lines of the data folder's own list, then `after`; it serves the data folder's archives and
// `archives`, by file name. Nothing changes while it runs.
class ResourceService : public Service {
public:
    static constexpr std::string_view kVersionList = "VersionsController.txt";
    static constexpr std::string_view kArchiveSuffix = ".azx";

    struct Publishing {
        std::vector<std::string> before;
        bool publishData = false;
        std::vector<std::string> after;
        std::map<std::string, std::vector<uint8_t>> archives; // file name -> bytes
    };

    // Reads `dataDir` (its "VersionsController.txt" and every ".azx" in it; no folder: nothing);
    // what cannot be read is named in `problems` and left out.
    ResourceService(const std::filesystem::path& dataDir, Publishing publishing, std::vector<std::string>& problems);

    std::string_view Name() const override { return "resource"; }
    bool Serves(std::string_view fileName) const override;
    HttpReply Answer(std::string_view fileName, const HttpRequestRecord& request) override;

    // The lines of the data folder's list, without empty lines.
    const std::vector<std::string>& DataLines() const { return dataLines_; }

private:
    std::string list_;
    std::vector<std::string> dataLines_;
    std::map<std::string, std::string, std::less<>> archives_;
};

} // namespace standin
