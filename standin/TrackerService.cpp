/*
 * Checks signed forms from the game, hands out one id per device and appends what it accepts to a
 * journal. The constructor replays that journal, so ids and the message count carry over from an
 * earlier run. Answer holds the mutex while a handler runs, and the handlers change the maps and
 * the count only after Keep reports the line written. Refusals of a form's content travel as HTTP
 * 200 with a result code in the body; a failed write is a 500.
 */
#include "standin/TrackerService.h"

#include <algorithm>
#include <array>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/io/Crypto.h"

#ifndef DROMLET_TRACKER_SIGN_OFFSETS
#error "DROMLET_TRACKER_SIGN_OFFSETS (three insertion offsets) must be set by the build"
#endif

namespace standin {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kSuccess = 0, kArgsError = 10001, kUnknownUser = 10003, kServerError = 100002;

HttpReply Ok(Json data) {
    return JsonReply(200, Json{{"resultCode", kSuccess}, {"resultMessage", "ok"}, {"data", std::move(data)}}.dump());
}

} // namespace

// No lock is needed here, as no other thread can have the object yet.
TrackerService::TrackerService(std::filesystem::path dir, std::vector<std::string>& problems)
    : journal_(std::move(dir) / kJournal) {
    std::ifstream in(journal_);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // With exceptions turned off, bad JSON comes back as a discarded value, so a damaged line
        // is reported by its number and the rest still loads.
        const Json entry = Json::parse(line, nullptr, false);
        if (entry.is_discarded() || !entry.is_object() || !entry.contains("kind")) {
            problems.push_back(journal_.string() + ": line " + std::to_string(number) +
                               " is not a kept entry; skipped");
            continue;
        }
        // For a device listed twice the later id wins, though both ids stay known.
        if (entry["kind"] == "register" && entry.value("uId", "").size() && entry.contains("eId")) {
            idByDevice_[entry.value("eId", "")] = entry.value("uId", "");
            knownIds_[entry.value("uId", "")] = true;
        } else if (entry["kind"] == "message") {
            ++messages_;
        }
    }
}

bool TrackerService::Serves(std::string_view fileName) const {
    return fileName == kRegister || fileName == kBatch || fileName == kAdsRules;
}

// Must not be called from the handlers: they already run under this mutex, which is not recursive.
size_t TrackerService::MessageCount() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

// Inserts up to three letters of appName into the text and returns the MD5 of the result. The last
// three characters of deviceTime, read as digits, pick the letters: for "...129" and "Abcd" they
// are b, c and, since 9 is cut to the last index 3, d. An empty appName inserts nothing.
std::string TrackerService::Sign(const std::string& signingText, const std::string& deviceTime,
                                 const std::string& appName) {
    constexpr std::array<int, 3> offsets = {DROMLET_TRACKER_SIGN_OFFSETS};
    std::string text = signingText;
    // A deviceTime shorter than three characters is used from its start, and the loop then ends
    // early.
    const size_t from = deviceTime.size() >= 3 ? deviceTime.size() - 3 : 0;
    for (size_t i = 0; !appName.empty() && i < 3 && from + i < deviceTime.size(); ++i) {
        const int pick = std::clamp(deviceTime[from + i] - '0', 0, static_cast<int>(appName.size()) - 1);
        const int length = static_cast<int>(text.size());
        // The first offset counts from the front and the other two from the end of the text as it
        // has grown so far. Were the offsets 2, 1 and 0, "wxyz" with letters b, c, d would become
        // "wxbyz", "wxbycz", then "wxbyczd". The limits keep a short text from being indexed
        // outside its range.
        const int at = i == 0 ? std::min(offsets[0], length) : std::max(length - offsets[i], 0);
        text.insert(text.begin() + std::max(at, 0), appName[static_cast<size_t>(pick)]);
    }
    return engine::Crypto::Md5Hex(text);
}

// Expects mutex_ to be held, so lines do not mix. The entry must be a single line, which dump()
// without indentation gives, because the constructor reads the journal line by line. Flushing
// before the check brings a write error to light here; a file that cannot be opened also gives
// false.
bool TrackerService::Keep(const std::string& line) {
    std::ofstream out(journal_, std::ios::app);
    out << line << '\n';
    out.flush();
    return static_cast<bool>(out);
}

HttpReply TrackerService::Answer(std::string_view fileName, const HttpRequestRecord& request) {
    if (request.method != "POST") return MethodNotAllowed(request, "POST");
    std::lock_guard lock(mutex_);
    if (fileName == kRegister) return Register(request);
    if (fileName == kBatch) return Batch(request);
    // Any name other than the first two lands here, so callers are expected to ask Serves first.
    return AdsRules(request);
}

HttpReply TrackerService::Register(const HttpRequestRecord& request) {
    const std::string deviceTime = Field(request, "DeviceTime"), appName = Field(request, "AppName");
    const std::string eId = Field(request, "eId");
    if (deviceTime.empty() || appName.empty() || eId.empty())
        return ResultReply(200, kArgsError, "a registration needs AppName, DeviceTime and eId");
    // The form's values ordered by field name, the sign left out.
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto& field : request.params)
        if (field.first != "sign") fields.push_back(field);
    // Names compare by byte, capitals first; the stable sort leaves repeated names in the order
    // sent, which matters because their values are joined next. AppName=G, DeviceTime=123 and
    // eId=7 give "G1237".
    std::stable_sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& field : fields) text += field.second;
    if (Sign(text, deviceTime, appName) != Field(request, "sign"))
        return ResultReply(200, kSignError, "sign does not match");
    auto found = idByDevice_.find(eId);
    // A device that registers again gets its old id and no second journal line.
    if (found != idByDevice_.end()) return Ok({{"uId", found->second}});
    // The number follows the count of known devices: the first is DT100001, and with two known the
    // next is DT100003.
    const std::string uId = "DT" + std::to_string(100001 + idByDevice_.size());
    Json entry = {{"kind", "register"}, {"uId", uId}, {"eId", eId}};
    for (const auto& [name, value] : fields) entry["form"][name] = value;
    // Written before the maps change, so after a failure the device is still unregistered and can
    // try again.
    if (!Keep(entry.dump())) return ResultReply(500, kServerError, "the server cannot keep the registration");
    idByDevice_[eId] = uId;
    knownIds_[uId] = true;
    return Ok({{"uId", uId}});
}

HttpReply TrackerService::Batch(const HttpRequestRecord& request) {
    const std::string uId = Field(request, "uId"), deviceTime = Field(request, "DeviceTime");
    const std::string appName = Field(request, "AppName");
    if (uId.empty() || deviceTime.empty() || appName.empty())
        return ResultReply(200, kArgsError, "a batch needs uId, AppName and DeviceTime");
    // The order here is fixed, unlike the sorted form values that Register signs.
    if (Sign(appName + deviceTime + uId, deviceTime, appName) != Field(request, "sign"))
        return ResultReply(200, kSignError, "sign does not match");
    if (!knownIds_.count(uId)) return ResultReply(200, kUnknownUser, "no such user");
    // An absent JsonData parses to a discarded value, which the array check below refuses.
    const Json messages = Json::parse(Field(request, "JsonData"), nullptr, false);
    if (!messages.is_array()) return ResultReply(200, kArgsError, "JsonData is not a JSON array");
    // Each message gets its own line and is counted once written, so a failure part way leaves the
    // earlier ones kept and counted. An empty array succeeds with count 0.
    for (const Json& message : messages) {
        if (!Keep(Json{{"kind", "message"}, {"uId", uId}, {"message", message}}.dump()))
            return ResultReply(500, kServerError, "the server cannot keep the messages");
        ++messages_;
    }
    return Ok({{"count", messages.size()}});
}

HttpReply TrackerService::AdsRules(const HttpRequestRecord& request) {
    const std::string uId = Field(request, "uId"), deviceTime = Field(request, "DeviceTime");
    const std::string appName = Field(request, "AppName");
    if (Sign(appName + deviceTime + uId, deviceTime, appName) != Field(request, "sign"))
        return ResultReply(200, kSignError, "sign does not match");
    // An absent uId ends here as well, since no empty id is ever stored in the map.
    if (!knownIds_.count(uId)) return ResultReply(200, kUnknownUser, "no such user");
    // No ad rules are set for any player here.
    return Ok({{"RulesM", "{}"}});
}

} // namespace standin
