#pragma once
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "standin/Service.h"

namespace standin {

// The user-data server: takes a registration and the per-player counters, answers code 1 (10031
// for an account already registered), and keeps what it was sent, one JSON line a request, in
// "user-data.jsonl" of its folder. The token value is never kept.
class UserDataService : public Service {
public:
    static constexpr std::string_view kRegister = "setBaseData.json";
    static constexpr const char* kJournal = "user-data.jsonl";

    // Reads what an earlier run kept; a line that cannot be read is skipped and named in `problems`.
    UserDataService(std::filesystem::path dir, std::vector<std::string>& problems);

    std::string_view Name() const override { return "user-data"; }
    bool Serves(std::string_view fileName) const override;
    HttpReply Answer(std::string_view fileName, const HttpRequestRecord& request) override;

    // The accounts registered so far.
    std::set<std::string> Accounts() const;

private:
    bool Keep(std::string_view fileName, const HttpRequestRecord& request);

    const std::filesystem::path journal_;
    mutable std::mutex mutex_;
    std::set<std::string> accounts_;
};

} // namespace standin
