#include "standin/ResourceService.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace standin {
namespace {

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

ResourceService::ResourceService(const std::filesystem::path& dataDir, Publishing publishing,
                                 std::vector<std::string>& problems) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(dataDir, ec)) {
        if (auto text = ReadFile(dataDir / std::string(kVersionList))) {
            std::istringstream lines(*text);
            for (std::string line; std::getline(lines, line);) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (!line.empty()) dataLines_.push_back(line);
            }
        } else {
            problems.push_back((dataDir / std::string(kVersionList)).string() +
                               ": cannot be read; no version is published from it");
        }
        for (fs::directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (!EndsWith(name, kArchiveSuffix)) continue;
            if (auto bytes = ReadFile(it->path()))
                archives_.emplace(name, std::move(*bytes));
            else
                problems.push_back(it->path().string() + ": cannot be read; not served");
        }
    }
    for (auto& [name, bytes] : publishing.archives) archives_[name] = std::string(bytes.begin(), bytes.end());
    auto add = [this](const std::string& line) { list_ += line + "\n"; };
    for (const auto& line : publishing.before) add(line);
    if (publishing.publishData)
        for (const auto& line : dataLines_) add(line);
    for (const auto& line : publishing.after) add(line);
}

bool ResourceService::Serves(std::string_view fileName) const {
    return fileName == kVersionList || EndsWith(fileName, kArchiveSuffix);
}

HttpReply ResourceService::Answer(std::string_view fileName, const HttpRequestRecord& request) {
    if (request.method != "GET") return MethodNotAllowed(request, "GET");
    if (fileName == kVersionList) return HttpReply(200, list_);
    const auto found = archives_.find(fileName);
    if (found == archives_.end()) return HttpReply(404, "no archive \"" + std::string(fileName) + "\"");
    HttpReply reply(200, found->second);
    reply.contentType = "application/octet-stream";
    return reply;
}

} // namespace standin
