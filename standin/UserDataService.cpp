/*
 * Accepts the game's user-data forms and appends them to a journal, from which the constructor
 * rebuilds the set of registered accounts. Only registrations affect later answers; the other
 * files are recorded and acknowledged. Answer checks the form, then takes the mutex across the
 * duplicate check, the write and the insert, so two threads cannot both register one account.
 */
#include "standin/UserDataService.h"

#include <array>
#include <fstream>

#include <nlohmann/json.hpp>

namespace standin {
namespace {

using Json = nlohmann::ordered_json;

// The list decides what Serves accepts; the registration name comes from the header constant,
// which Answer compares against.
constexpr std::array<std::string_view, 6> kFiles = {UserDataService::kRegister,   "login.json",
                                                    "updateAdInitiativeNum.json", "updateClickNum.json",
                                                    "updateCostNum.json",         "updateIsEvaluation.json"};

// Success is 1 here, while the tracker uses 0.
constexpr int kSuccess = 1, kArgsError = 10010, kUserHasExist = 10031, kServerError = 100002;

} // namespace

UserDataService::UserDataService(std::filesystem::path dir, std::vector<std::string>& problems)
    : journal_(std::move(dir) / kJournal) {
    std::ifstream in(journal_);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        Json entry = Json::parse(line, nullptr, false);
        // The type checks come before any field is read, so a damaged line is skipped with its
        // number and loading goes on.
        if (entry.is_discarded() || !entry.is_object() || !entry.contains("path") || !entry.contains("fields") ||
            !entry["fields"].is_object()) {
            problems.push_back(journal_.string() + ": line " + std::to_string(number) +
                               " is not a kept request; skipped");
            continue;
        }
        const Json& fields = entry["fields"];
        // Lines for the other files are valid but restore nothing.
        if (entry["path"] == kRegister && fields.contains("account") && fields["account"].is_string())
            accounts_.insert(fields["account"].get<std::string>());
    }
}

bool UserDataService::Serves(std::string_view fileName) const {
    for (std::string_view f : kFiles)
        if (f == fileName) return true;
    return false;
}

// Returns a copy, so the caller can read it without the lock.
std::set<std::string> UserDataService::Accounts() const {
    std::lock_guard lock(mutex_);
    return accounts_;
}

// Runs under the caller's lock. A name that occurs twice in the form keeps its last value.
bool UserDataService::Keep(std::string_view fileName, const HttpRequestRecord& request) {
    Json fields = Json::object();
    for (const auto& [name, value] : request.params)
        if (name != "keyvalue") fields[name] = value;
    Json entry = {{"path", std::string(fileName)}, {"fields", std::move(fields)}};
    std::ofstream out(journal_, std::ios::app);
    out << entry.dump() << '\n';
    // Flushing first makes the returned state cover the actual write.
    out.flush();
    return static_cast<bool>(out);
}

HttpReply UserDataService::Answer(std::string_view fileName, const HttpRequestRecord& request) {
    if (request.method != "POST") return MethodNotAllowed(request, "POST");
    if (Field(request, "key").empty() || Field(request, "keyvalue").empty())
        return ResultReply(200, kArgsError, "the form has no key pair");
    std::lock_guard lock(mutex_);
    int code = kSuccess;
    if (fileName == kRegister) {
        const std::string account = Field(request, "account");
        if (account.empty()) return ResultReply(200, kArgsError, "a registration needs an account");
        // A duplicate is answered with HTTP 200 and its own code, and nothing is journaled for it.
        if (accounts_.count(account)) code = kUserHasExist;
    }
    if (code == kSuccess) {
        // The write goes first: if it fails, the account stays out of the set and the same
        // registration can be sent again.
        if (!Keep(fileName, request)) return ResultReply(500, kServerError, "the server cannot keep the request");
        if (fileName == kRegister) accounts_.insert(Field(request, "account"));
    }
    return ResultReply(200, code, code == kSuccess ? "ok" : "the account is registered already");
}

} // namespace standin
