/*
 * Stands in for a publisher SDK on the desktop by writing the reporting calls down as lines of
 * JSON and by making up one attribution record. Calls go from the typed methods through Record to
 * a file or to memory. The attribution record takes a second path: StartStatistics marks it as
 * due, a posted task runs Shared::Deliver on the main thread, and that writes the marker file and
 * calls the listener. Listener and statistics may come in either order, since the record stays due
 * until both are there.
 */
#include "engine/platform/PublisherSdk.h"

#include <chrono>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/StateRegistry.h"
#include "engine/io/FileSystem.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

std::shared_ptr<PublisherSdk>& Installed() {
    static std::shared_ptr<PublisherSdk> sdk;
    [[maybe_unused]] static const bool kept = StateRegistry::Keep(StateLayer::Engine, "engine::PublisherSdk", sdk);
    return sdk;
}

std::string MarkerPath() { return Application::persistentDataPath() + "/" + DesktopPublisherSdk::kInstalledMarker; }

// "yyyy-MM-dd HH:mm:ss.SSS" in UTC, as attribution services write install times.
std::string InstallTime() {
    const int64_t ms = Clock::NowMs();
    const std::chrono::sys_time<std::chrono::milliseconds> t{std::chrono::milliseconds(ms)};
    // Flooring to days splits the time into a date and a rest within that day: 90061001 ms gives
    // 1970-01-02 and 01:01:01.001.
    const auto day = std::chrono::floor<std::chrono::days>(t);
    const std::chrono::year_month_day ymd{day};
    const std::chrono::hh_mm_ss hms{t - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d.%03d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()), static_cast<int>(hms.subseconds().count()));
    return text;
}

Json Labels(const PublisherLabels& labels) {
    // Starting from an object makes an empty label list {} rather than null. A repeated name keeps
    // its first place but takes the last value.
    Json out = Json::object();
    for (const auto& [name, value] : labels) out[name] = value;
    return out;
}

} // namespace

PublisherSdk& PublisherSdk::Current() {
    auto& sdk = Installed();
    if (!sdk) sdk = std::make_shared<DesktopPublisherSdk>();
    return *sdk;
}

std::shared_ptr<PublisherSdk> PublisherSdk::Install(std::shared_ptr<PublisherSdk> sdk) {
    auto previous = std::move(Installed());
    Installed() = std::move(sdk);
    return previous;
}

// ---- desktop ------------------------------------------------------------------------------------

struct DesktopPublisherSdk::Shared {
    std::function<void(const std::string&)> listener;
    bool pending = false; // a record is due and nobody listened yet
    // A Deliver task is already queued; Post then adds no second one.
    bool posted = false;

    void Deliver() {
        // Cleared before the early return, so a task that found no listener does not block the
        // next Post.
        posted = false;
        if (!pending || !listener) return;
        // The flag and the marker are both dealt with before the listener runs, so a
        // StartStatistics made from inside it finds the written marker and queues nothing more.
        pending = false;
        FileSystem::CreateDirectories(FileSystem::Path(MarkerPath()).parent_path());
        FileSystem::WriteText(MarkerPath(), InstallTime());
        // All values are text, so the listener gets the strings "true" and "null", not a JSON
        // boolean or null.
        const Json record = {{"af_status", "Organic"},    {"af_message", "organic install"},
                             {"is_first_launch", "true"}, {"install_time", InstallTime()},
                             {"media_source", "null"},    {"campaign", "null"}};
        listener(record.dump());
    }
    static void Post(const std::shared_ptr<Shared>& self) {
        if (self->posted) return;
        self->posted = true;
        // The task holds only a weak pointer: if the SDK is destroyed first, nothing is delivered
        // and no marker is written.
        Engine::PostToMainThread([weak = std::weak_ptr<Shared>(self)] {
            if (auto s = weak.lock()) s->Deliver();
        });
    }
};

DesktopPublisherSdk::DesktopPublisherSdk(std::string recordFile)
    : recordFile_(std::move(recordFile)), shared_(std::make_shared<Shared>()) {}

void DesktopPublisherSdk::Record(const std::string& call, std::string argsJson) {
    // argsJson goes in as it stands and must already be valid JSON, while the name is quoted and
    // escaped by dump. StartLevel("3") gives {"call":"StartLevel","args":{"level":"3"}}.
    std::string line = R"({"call":)" + Json(call).dump() + R"(,"args":)" + argsJson + "}";
    // With a file the calls go there only: a long session keeps nothing in memory.
    if (!recordFile_.empty())
        std::ofstream(recordFile_, std::ios::app) << line << '\n';
    else
        calls_.push_back(std::move(line));
}

int DesktopPublisherSdk::Count(const std::string& call) const {
    // The head repeats the start of Record's format, so the two must change together. Its closing
    // quote and comma keep "Track" from matching "TrackLogin".
    const std::string head = R"({"call":)" + Json(call).dump() + ",";
    int n = 0;
    for (const auto& line : calls_) n += line.starts_with(head) ? 1 : 0;
    return n;
}

void DesktopPublisherSdk::Init() { Record("Init", "{}"); }

void DesktopPublisherSdk::StartStatistics(const std::string& channel, const std::string& subChannel,
                                          const std::string& promotionChannel) {
    Record("StartStatistics",
           Json{{"channel", channel}, {"subChannel", subChannel}, {"promotionChannel", promotionChannel}}.dump());
    // The call itself is recorded each time, but the conversion record is due only while the
    // marker is missing.
    if (FileSystem::Exists(MarkerPath())) return;
    shared_->pending = true;
    Shared::Post(shared_);
}

void DesktopPublisherSdk::CustomEvent(const std::string& name, const PublisherLabels& labels) {
    Record("CustomEvent", Json{{"name", name}, {"labels", Labels(labels)}}.dump());
}

void DesktopPublisherSdk::PayReport(double money, int payType, int coins) {
    // Keys keep this order because Json is an ordered type, and a whole amount stays a
    // floating-point number: 6 is written as 6.0.
    Record("PayReport", Json{{"money", money}, {"payType", payType}, {"coins", coins}}.dump());
}

void DesktopPublisherSdk::ItemPayReport(double money, int payType, const std::string& item, int count,
                                        double unitPrice) {
    Record("ItemPayReport",
           Json{{"money", money}, {"payType", payType}, {"item", item}, {"count", count}, {"unitPrice", unitPrice}}
               .dump());
}

void DesktopPublisherSdk::SubmitPayRecord(const std::string& orderId, double money, int coins) {
    Record("SubmitPayRecord", Json{{"orderId", orderId}, {"money", money}, {"coins", coins}}.dump());
}

void DesktopPublisherSdk::StartLevel(const std::string& level) { Record("StartLevel", Json{{"level", level}}.dump()); }
void DesktopPublisherSdk::FinishLevel(const std::string& level) {
    Record("FinishLevel", Json{{"level", level}}.dump());
}
void DesktopPublisherSdk::FailLevel(const std::string& level, const std::string& reason) {
    Record("FailLevel", Json{{"level", level}, {"reason", reason}}.dump());
}
void DesktopPublisherSdk::TrackRegister(const std::string& userId) {
    Record("TrackRegister", Json{{"userId", userId}}.dump());
}
void DesktopPublisherSdk::TrackLogin(const std::string& userId) {
    Record("TrackLogin", Json{{"userId", userId}}.dump());
}
void DesktopPublisherSdk::TrackOrder(const std::string& orderId, const std::string& currency, double amount) {
    Record("TrackOrder", Json{{"orderId", orderId}, {"currency", currency}, {"amount", amount}}.dump());
}
void DesktopPublisherSdk::TrackPayment(const std::string& orderId, const std::string& payType,
                                       const std::string& currency, double amount) {
    Record("TrackPayment",
           Json{{"orderId", orderId}, {"payType", payType}, {"currency", currency}, {"amount", amount}}.dump());
}

void DesktopPublisherSdk::SetConversionDataListener(std::function<void(const std::string&)> listener) {
    shared_->listener = std::move(listener);
    // A record that became due before anyone listened is posted again here.
    if (shared_->pending) Shared::Post(shared_);
}

} // namespace engine
