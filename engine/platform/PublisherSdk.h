#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// The label map of a custom event: names and text values, in order.
using PublisherLabels = std::vector<std::pair<std::string, std::string>>;

// The publisher's phone-side SDK as the game sees it: statistics, install tracking and the
// attribution conversion data. Calls are fire-and-forget; the conversion data comes back on the
// main thread in a later frame. Main thread only. Current() is the desktop stand-in unless a test
// (or the app) installs another.
class PublisherSdk {
public:
    virtual ~PublisherSdk() = default;

    virtual void Init() = 0;
    virtual void StartStatistics(const std::string& channel, const std::string& subChannel,
                                 const std::string& promotionChannel) = 0;
    virtual void CustomEvent(const std::string& name, const PublisherLabels& labels) = 0;
    // Pay type 7 is the store; coins are the diamonds bought.
    virtual void PayReport(double money, int payType, int coins) = 0;
    virtual void ItemPayReport(double money, int payType, const std::string& item, int count, double unitPrice) = 0;
    virtual void SubmitPayRecord(const std::string& orderId, double money, int coins) = 0;
    virtual void StartLevel(const std::string& level) = 0;
    virtual void FinishLevel(const std::string& level) = 0;
    virtual void FailLevel(const std::string& level, const std::string& reason) = 0;
    // Install tracking.
    virtual void TrackRegister(const std::string& userId) = 0;
    virtual void TrackLogin(const std::string& userId) = 0;
    virtual void TrackOrder(const std::string& orderId, const std::string& currency, double amount) = 0;
    virtual void TrackPayment(const std::string& orderId, const std::string& payType, const std::string& currency,
                              double amount) = 0;
    // Receives the attribution conversion data (a JSON text); replaces an earlier listener.
    virtual void SetConversionDataListener(std::function<void(const std::string&)> listener) = 0;

    static PublisherSdk& Current();
    // Installs an SDK (null: a fresh desktop stand-in on next use) and returns the previous one.
    static std::shared_ptr<PublisherSdk> Install(std::shared_ptr<PublisherSdk> sdk);
};

// The desktop stand-in: records every call as one JSON line {"call": name, "args": {...}}, appended
// to the file it was given, else in memory. Once the statistics have started it delivers one
// organic conversion record, once per install (a marker in the persistent data folder).
class DesktopPublisherSdk : public PublisherSdk {
public:
    static constexpr const char* kInstalledMarker = "Publisher/conversion-delivered";

    explicit DesktopPublisherSdk(std::string recordFile = {});

    void Init() override;
    void StartStatistics(const std::string& channel, const std::string& subChannel,
                         const std::string& promotionChannel) override;
    void CustomEvent(const std::string& name, const PublisherLabels& labels) override;
    void PayReport(double money, int payType, int coins) override;
    void ItemPayReport(double money, int payType, const std::string& item, int count, double unitPrice) override;
    void SubmitPayRecord(const std::string& orderId, double money, int coins) override;
    void StartLevel(const std::string& level) override;
    void FinishLevel(const std::string& level) override;
    void FailLevel(const std::string& level, const std::string& reason) override;
    void TrackRegister(const std::string& userId) override;
    void TrackLogin(const std::string& userId) override;
    void TrackOrder(const std::string& orderId, const std::string& currency, double amount) override;
    void TrackPayment(const std::string& orderId, const std::string& payType, const std::string& currency,
                      double amount) override;
    void SetConversionDataListener(std::function<void(const std::string&)> listener) override;

    // Every call so far, one JSON text each (none when they go to a file).
    const std::vector<std::string>& Calls() const { return calls_; }
    // Calls whose name is `call`.
    int Count(const std::string& call) const;

private:
    struct Shared;
    void Record(const std::string& call, std::string argsJson);

    std::string recordFile_;
    std::vector<std::string> calls_;
    std::shared_ptr<Shared> shared_;
};

} // namespace engine
