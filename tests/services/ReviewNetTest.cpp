/*
 * Feeds malformed answers from a local HTTP server to DromletService and WebTime and checks that
 * neither takes them for good ones. A test sets the next body with Answer, starts a request and
 * ticks the engine until it is done, since replies come in through the frame loop. The server's
 * handlers and the test share the reply under a mutex.
 */
#include <functional>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/io/Json.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/DeviceInfo.h"
#include "framework/events/PerFrameCallbacker.h"
#include "services/DromletService.h"
#include "services/HttpSender.h"
#include "services/WebTime.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestEnv.h"

using arpg::test::HttpReply;
using arpg::test::HttpRequestRecord;
using arpg::test::LocalHttpServer;
using engine::OrderedJson;

namespace {

using arpg::test::TickUntil;

// Puts the body's length in front of it as four bytes, lowest byte first. The length leaves out
// the prefix itself: a body of 300 bytes (0x012C) starts with 2C 01 00 00.
std::string Frame(const std::string& json) {
    std::string out(4, '\0');
    auto n = static_cast<uint32_t>(json.size());
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    return out + json;
}

class ReviewNetTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DeviceInfo::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        engine::WebClient::SetPumpWaitMs(5);
        Vrel::PerFrameCallbacker::Instance();
        server.On("GET", "/answer", [this](const HttpRequestRecord&) {
            std::lock_guard lock(mutex);
            return reply;
        });
        server.On("POST", "/answer", [this](const HttpRequestRecord&) {
            std::lock_guard lock(mutex);
            return reply;
        });
    }
    // Open requests are aborted and ticked out before the pump wait and the device overrides go
    // back, so none runs on into the next test.
    void TearDown() override {
        engine::WebClient::AbortAll();
        TickUntil([] { return engine::WebClient::ActiveCount() == 0; }, 10);
        engine::WebClient::SetPumpWaitMs(0);
        engine::DeviceInfo::ClearOverrides();
    }
    void Answer(std::string body) {
        std::lock_guard lock(mutex);
        reply = HttpReply(200, std::move(body));
    }

    LocalHttpServer server;
    std::mutex mutex;
    HttpReply reply{503, "down"};
};

} // namespace

// A status code that is there but cannot be read as an int must not count as "0, success".
TEST_F(ReviewNetTest, DromletUnreadableStatusCodeIsNoSuccess) {
    DromletService::Init();
    const std::string shipped = DromletService::httpSender().BaseUrl;
    DromletService::httpSender().BaseUrl = server.Url("/");
    // 4294967296 is 2^32, which cut down to 32 bits would be 0 and pass for success. The others
    // are too large, not numbers, or not scalars at all.
    const char* codes[] = {"4294967296", "99999999999999999999", "\"abc\"", "true", "{}", "[]", "1.5e300"};
    for (const char* code : codes) {
        // The frame and the data text are well formed, so the status code is the only possible
        // cause of the error.
        Answer(Frame(std::string("{\"stateCode\":") + code + ",\"data\":\"{\\\"v\\\":1}\"}"));
        std::shared_ptr<DromletServiceResponse> out;
        DromletService::SendData("answer", OrderedJson::object(), nullptr, [&](const auto& r) { out = r; });
        ASSERT_TRUE(TickUntil([&] { return out != nullptr; })) << code;
        EXPECT_TRUE(out->IsAnyError()) << code;
        EXPECT_EQ(out->ErrorCode, 107) << code;
        EXPECT_EQ(out->ErrorMessage, "原生解析失败") << code;
    }
    // The sender is shared by all users of the service, so its address is put back.
    DromletService::httpSender().BaseUrl = shipped;
}

// Seconds beyond what the clock can hold are a malformed answer: the clock stays where it was.
TEST_F(ReviewNetTest, WebTimeOutOfRangeAnswerLeavesTheClock) {
    engine::Clock::Set(arpg::test::kTestEpochMs);
    WebTime::Init();
    WebTime::webTimeSite() = server.Url("/answer");
    WebTime::webTimeSiteBackup() = server.Url("/answer");
    WebTime::NormalWebTimeSite(false);
    // Two hours behind the local clock, so the local time cannot be mistaken for the server's
    // answer.
    const int64_t good = arpg::test::kTestEpochMs / 1000 - 7200;
    // Waits out a request that may already be running, so that the one started here is the one
    // that fetches the current answer.
    auto ask = [] {
        ASSERT_TRUE(TickUntil([] { return !WebTime::IsInRequest(); }));
        WebTime::RequestWebTime();
        ASSERT_TRUE(TickUntil([] { return !WebTime::IsInRequest(); }));
    };
    Answer(std::to_string(good) + ".0");
    ask();
    ASSERT_TRUE(WebTime::IsWebTimeAvailable());
    ASSERT_EQ(WebTime::NowUnixSeconds(), good);
    // The last value is the first second of the year 10000; the two before it lie at the limits of
    // int64_t.
    for (const std::string bad : {"99999999999999.0", "-99999999999999.0", "9223372036854775807.0",
                                  "-9223372036854775808.9999", "253402300800.0"}) {
        Answer(bad);
        ask();
        EXPECT_EQ(WebTime::NowUnixSeconds(), good) << bad;
    }
}
