#include "standin/PayLogService.h"

#include <algorithm>
#include <array>
#include <fstream>

#include <nlohmann/json.hpp>

namespace standin {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kTaken = 1, kRefused = 0;
constexpr std::array<const char*, 8> kFields = {"gameid", "channel",  "payType",  "orderNumber",
                                                "rmb",    "deviceId", "dataTime", "remarks"};

} // namespace

PayLogService::PayLogService(std::filesystem::path dir, std::vector<std::string>& problems)
    : journal_(std::move(dir) / kJournal) {
    std::ifstream in(journal_);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const Json entry = Json::parse(line, nullptr, false);
        if (entry.is_discarded() || !entry.is_object() || !entry.contains("orderNumber") ||
            !entry["orderNumber"].is_string()) {
            problems.push_back(journal_.string() + ": line " + std::to_string(number) + " is not a pay log; skipped");
            continue;
        }
        orders_.push_back(entry["orderNumber"].get<std::string>());
    }
}

std::vector<std::string> PayLogService::Orders() const {
    std::lock_guard lock(mutex_);
    return orders_;
}

HttpReply PayLogService::Answer(std::string_view, const HttpRequestRecord& request) {
    if (request.method != "POST") return MethodNotAllowed(request, "POST");
    const std::string order = Field(request, "orderNumber");
    if (order.empty() || Field(request, "gameid").empty())
        return ResultReply(200, kRefused, "a pay log needs gameid and orderNumber");
    std::lock_guard lock(mutex_);
    if (std::find(orders_.begin(), orders_.end(), order) != orders_.end()) return ResultReply(200, kTaken, "ok");
    Json entry = Json::object();
    for (const char* name : kFields) entry[name] = Field(request, name);
    std::ofstream out(journal_, std::ios::app);
    out << entry.dump() << '\n';
    out.flush();
    if (!out) return ResultReply(500, kRefused, "the server cannot keep the pay log");
    orders_.push_back(order);
    return ResultReply(200, kTaken, "ok");
}

} // namespace standin
