#pragma once
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "standin/Service.h"

namespace standin {

// The maker's analytics server: registers installations ("register.json", one id per device id,
// kept across runs), takes signed batches of messages ("all_interface.json") and answers the
// ad-rules query ("ad_rules.json"). Every sign is checked; a wrong one is refused with code 10002.
// Registrations and messages are kept, one JSON line each, in "tracker.jsonl" of its folder.
class TrackerService : public Service {
public:
    static constexpr std::string_view kRegister = "register.json";
    static constexpr std::string_view kBatch = "all_interface.json";
    static constexpr std::string_view kAdsRules = "ad_rules.json";
    static constexpr const char* kJournal = "tracker.jsonl";
    static constexpr int kSignError = 10002;

    TrackerService(std::filesystem::path dir, std::vector<std::string>& problems);

    std::string_view Name() const override { return "tracker"; }
    bool Serves(std::string_view fileName) const override;
    HttpReply Answer(std::string_view fileName, const HttpRequestRecord& request) override;

    // The sign the server expects (the client's rule, written again on the server's side).
    static std::string Sign(const std::string& signingText, const std::string& deviceTime, const std::string& appName);

    size_t MessageCount() const;

private:
    HttpReply Register(const HttpRequestRecord& request);
    HttpReply Batch(const HttpRequestRecord& request);
    HttpReply AdsRules(const HttpRequestRecord& request);
    bool Keep(const std::string& line);

    const std::filesystem::path journal_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> idByDevice_;
    std::map<std::string, bool> knownIds_;
    size_t messages_ = 0;
};

} // namespace standin
