#pragma once
// A recording double of the Android side for tests (header-only, so tests of every layer can
// use it). It records each call and answers from scripted values, else from a desktop bridge.
#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/AndroidBridge.h"
#include "engine/platform/DesktopAndroidBridge.h"

namespace engine::test {

struct AndroidCall {
    std::string className;
    std::string method; // or the field name of a static field read
    std::vector<AndroidValue> args;
    bool isFieldRead = false;
};

class RecordingAndroidBridge : public AndroidBridge {
public:
    explicit RecordingAndroidBridge(
        std::shared_ptr<DesktopAndroidBridge> desktop = std::make_shared<DesktopAndroidBridge>())
        : desktop_(std::move(desktop)) {}

    AndroidValue CallStatic(const std::string& className, const std::string& method,
                            const std::vector<AndroidValue>& args) override {
        calls_.push_back({className, method, args, false});
        if (auto it = answers_.find({className, method}); it != answers_.end()) return it->second;
        return desktop_->CallStatic(className, method, args);
    }
    AndroidValue GetStatic(const std::string& className, const std::string& field) override {
        calls_.push_back({className, field, {}, true});
        if (auto it = answers_.find({className, field}); it != answers_.end()) return it->second;
        return desktop_->GetStatic(className, field);
    }

    // Answers every later call of class.method (or field read) with `value`.
    void Answer(const std::string& className, const std::string& method, AndroidValue value) {
        answers_[{className, method}] = std::move(value);
    }

    const std::vector<AndroidCall>& calls() const { return calls_; }
    std::vector<AndroidCall> CallsTo(const std::string& method) const {
        std::vector<AndroidCall> out;
        std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out),
                     [&](const AndroidCall& c) { return c.method == method; });
        return out;
    }
    size_t CountOf(const std::string& method) const { return CallsTo(method).size(); }
    // The methods called, in order ("getCountry", "showToast", ...).
    std::vector<std::string> Methods() const {
        std::vector<std::string> out;
        for (const auto& c : calls_) out.push_back(c.method);
        return out;
    }
    void Clear() { calls_.clear(); }
    DesktopAndroidBridge& desktop() { return *desktop_; }

private:
    std::shared_ptr<DesktopAndroidBridge> desktop_;
    std::vector<AndroidCall> calls_;
    std::map<std::pair<std::string, std::string>, AndroidValue> answers_;
};

// Installs a bridge for one scope and puts the previous one back.
class ScopedAndroidBridge {
public:
    explicit ScopedAndroidBridge(std::shared_ptr<AndroidBridge> bridge)
        : bridge_(bridge), previous_(AndroidBridge::Install(std::move(bridge))) {}
    ~ScopedAndroidBridge() { AndroidBridge::Install(std::move(previous_)); }
    ScopedAndroidBridge(const ScopedAndroidBridge&) = delete;
    ScopedAndroidBridge& operator=(const ScopedAndroidBridge&) = delete;

private:
    std::shared_ptr<AndroidBridge> bridge_;
    std::shared_ptr<AndroidBridge> previous_;
};

// A RecordingAndroidBridge installed for the scope.
struct RecordingAndroidScope {
    std::shared_ptr<RecordingAndroidBridge> bridge = std::make_shared<RecordingAndroidBridge>();
    ScopedAndroidBridge scope{bridge};
    RecordingAndroidBridge* operator->() const { return bridge.get(); }
};

} // namespace engine::test
