/*
 * Turns the calls made to the publisher SDK into lines of text in one ordered list, so a test can
 * check arguments, number and order by comparing strings. Install makes the double the current SDK
 * and hands it back to the test, and the recording overrides format their arguments and end in
 * Add. The conversion listener is the one way back: it is stored when set and called by
 * DeliverConversion.
 */
#pragma once
// A publisher SDK double: keeps every call as "Name arg|arg" and hands over conversion data when
// the test says.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/PublisherSdk.h"

namespace analytics_test {

class ScriptedPublisher : public engine::PublisherSdk {
public:
    // Installed for the test's life.
    static std::shared_ptr<ScriptedPublisher> Install() {
        // The test and the SDK slot share ownership, so the recorded calls stay readable even
        // after another SDK is installed.
        auto sdk = std::make_shared<ScriptedPublisher>();
        engine::PublisherSdk::Install(sdk);
        return sdk;
    }

    void Init() override { Add("Init"); }
    void StartStatistics(const std::string& a, const std::string& b, const std::string& c) override {
        Add("StartStatistics " + a + "|" + b + "|" + c);
    }
    // Labels are added in the order given, as in "CustomEvent Buy|item=sword|count=2". Without
    // labels the line ends after the name.
    void CustomEvent(const std::string& name, const engine::PublisherLabels& labels) override {
        std::string line = "CustomEvent " + name;
        for (const auto& [k, v] : labels) line += "|" + k + "=" + v;
        Add(line);
    }
    void PayReport(double money, int payType, int coins) override {
        Add("PayReport " + Num(money) + "|" + std::to_string(payType) + "|" + std::to_string(coins));
    }
    void ItemPayReport(double money, int payType, const std::string& item, int count, double unitPrice) override {
        Add("ItemPayReport " + Num(money) + "|" + std::to_string(payType) + "|" + item + "|" + std::to_string(count) +
            "|" + Num(unitPrice));
    }
    void SubmitPayRecord(const std::string& orderId, double money, int coins) override {
        Add("SubmitPayRecord " + orderId + "|" + Num(money) + "|" + std::to_string(coins));
    }
    void StartLevel(const std::string& level) override { Add("StartLevel " + level); }
    void FinishLevel(const std::string& level) override { Add("FinishLevel " + level); }
    void FailLevel(const std::string& level, const std::string& reason) override {
        Add("FailLevel " + level + "|" + reason);
    }
    void TrackRegister(const std::string& userId) override { Add("TrackRegister " + userId); }
    void TrackLogin(const std::string& userId) override { Add("TrackLogin " + userId); }
    void TrackOrder(const std::string& orderId, const std::string& currency, double amount) override {
        Add("TrackOrder " + orderId + "|" + currency + "|" + Num(amount));
    }
    void TrackPayment(const std::string& orderId, const std::string& payType, const std::string& currency,
                      double amount) override {
        Add("TrackPayment " + orderId + "|" + payType + "|" + currency + "|" + Num(amount));
    }
    // Adds no line to the list; a new listener replaces the earlier one.
    void SetConversionDataListener(std::function<void(const std::string&)> listener) override {
        listener_ = std::move(listener);
    }

    // Runs the listener at once, inside this call. Without one it does nothing, since calling an
    // empty std::function would throw.
    void DeliverConversion(const std::string& data) {
        if (listener_) listener_(data);
    }
    // Compares whole lines, so "CustomEvent Buy" does not count a Buy event that has labels;
    // CountPrefix does.
    int Count(const std::string& line) const { return static_cast<int>(std::count(calls.begin(), calls.end(), line)); }
    int CountPrefix(const std::string& prefix) const {
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.starts_with(prefix); }));
    }

    // In call order and public, so tests can compare positions or clear it between two steps.
    std::vector<std::string> calls;

private:
    // Two fixed decimals hide the noise of a float widened to double: 6.0f gives "6.00" and 5.99f
    // gives "5.99".
    static std::string Num(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", v);
        return text;
    }
    void Add(std::string line) { calls.push_back(std::move(line)); }
    std::function<void(const std::string&)> listener_;
};

} // namespace analytics_test
