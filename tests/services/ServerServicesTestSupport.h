#pragma once
// Shared pieces of the tests of the SDK bridge, remote configuration, analytics and player profile.
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/DeviceInfo.h"
#include "framework/events/PerFrameCallbacker.h"
#include "services/net/WebTime.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestEnv.h"

namespace services_test {

using arpg::test::TickUntil;

// The local day the tests run on (the test epoch at UTC+0).
inline int TestDay() { return static_cast<int>(arpg::test::kTestEpochMs / 86400000LL); }

// A copy of the shipped resources in the test's own folder, used as the resource root, so a test
// can replace a table or the init arguments. Made before any service reads a resource.
class TempAssets {
public:
    TempAssets() : root_(arpg::test::MakeTempDir("assets")) {
        std::filesystem::copy(arpg::test::SourceAssetsDir(), root_,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        engine::Application::SetDataPath(root_);
    }
    void Write(const std::string& relativePath, const std::string& text) const {
        std::ofstream(root_ + "/" + relativePath, std::ios::binary | std::ios::trunc) << text;
    }
    void Remove(const std::string& relativePath) const { std::filesystem::remove(root_ + "/" + relativePath); }
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

// Every log line while it lives.
class LogCapture {
public:
    LogCapture() {
        id_ = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        });
    }
    ~LogCapture() { engine::Log::RemoveSink(id_); }
    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Lines holding `part`.
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& line : Lines()) n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    bool Has(const std::string& part) const { return Count(part) > 0; }

private:
    int id_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// The network on, requests pumped briskly, the time sources pointed at a refusing port (so that
// nothing leaves the machine) and the frame scheduler in place; undone at the end.
class ServicesTestBase {
public:
    ServicesTestBase() {
        engine::DeviceInfo::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        engine::WebClient::SetPumpWaitMs(5);
        Vrel::PerFrameCallbacker::Instance();
        WebTime::webTimeSite() = closedPort_.Url("/time");
        WebTime::webTimeSiteBackup() = closedPort_.Url("/time-backup");
    }
    ~ServicesTestBase() {
        engine::WebClient::AbortAll();
        TickUntil([] { return engine::WebClient::ActiveCount() == 0; }, 10);
        engine::WebClient::SetPumpWaitMs(0);
        engine::DeviceInfo::ClearOverrides();
    }

private:
    arpg::test::ClosedPort closedPort_;
};

} // namespace services_test
