#pragma once
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "standin/Service.h"

namespace standin {

// The maker's pay-log server ("PayLog_Data_Server/LogData.json"): takes one pay log per order in
// the query, answers "resultCode" 1 (an order logged before is taken again, once), and keeps the
// logs, one JSON line each, in "pay-logs.jsonl" of its folder.
class PayLogService : public Service {
public:
    static constexpr std::string_view kLog = "LogData.json";
    static constexpr const char* kJournal = "pay-logs.jsonl";

    PayLogService(std::filesystem::path dir, std::vector<std::string>& problems);

    std::string_view Name() const override { return "pay-log"; }
    bool Serves(std::string_view fileName) const override { return fileName == kLog; }
    HttpReply Answer(std::string_view fileName, const HttpRequestRecord& request) override;

    std::vector<std::string> Orders() const;

private:
    const std::filesystem::path journal_;
    mutable std::mutex mutex_;
    std::vector<std::string> orders_;
};

} // namespace standin
