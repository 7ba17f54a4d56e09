#include "services/analytics/DromletTracker.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "framework/save/DataCoder.h"
#include "framework/tables/VrelInitArgs.h"
#include "services/analytics/DromletAdsUnitInfo.h"
#include "services/analytics/DromletRequestSaver.h"
#include "services/analytics/DromletTrackerSign.h"
#include "services/analytics/EventTracker.h"
#include "services/net/HttpSender.h"
#include "shop/ads/AdsUnit.h"
#include "standin/PayLogService.h"
#include "standin/StandIns.h"
#include "standin/TrackerService.h"
#include "tests/services/SaveSwapSupport.h"
#include "tests/services/ServerServicesTestSupport.h"
#include "tests/services/analytics/ScriptedPublisher.h"

using arpg::test::HttpReply;
using arpg::test::HttpRequestRecord;
using services_test::TickUntil;

namespace {

constexpr const char* kOrganic =
    R"({"af_status":"Organic","install_time":"2026-03-01 12:00:00.000","media_source":"null"})";

// Seconds of game time at a coarse step (the tracker counts its waits in frame time).
void Seconds(float seconds, float dt = 0.25f) {
    // Both step sizes used, 0.25 and 0.5, are exact in binary, so the sum does not drift: 18
    // seconds are 72 frames of 0.25.
    for (float t = 0; t < seconds; t += dt) arpg::test::RunFrames(1, dt);
}

// The stand-in tracker and pay-log servers behind one local server, each answer replaceable by
// the test first; every server address of the init arguments points at it.
class TrackerTest : public ::testing::Test {
protected:
    TrackerTest()
        : tracker(arpg::test::MakeTempDir("tracker"), problems), payLog(arpg::test::MakeTempDir("paylog"), problems) {
        server.On("*", "*", [this](const HttpRequestRecord& request) {
            const std::string name = standin::StandIns::FileName(request.path);
            {
                std::lock_guard lock(mutex);
                auto found = scripted.find(name);
                if (found != scripted.end() && !found->second.empty()) {
                    auto answer = found->second.front();
                    found->second.erase(found->second.begin());
                    return answer(request);
                }
            }
            if (tracker.Serves(name)) return tracker.Answer(name, request);
            if (payLog.Serves(name)) return payLog.Answer(name, request);
            return HttpReply(404, "none");
        });
        Vrel::VrelInitArgs::Init();
        // Needs the port of the running server, and comes after Init so that the test address is
        // the one that stays.
        Vrel::VrelInitArgs::SetServerOrigin("http://127.0.0.1:" + std::to_string(server.port()));
    }
    // The time-out override belongs to the class and would outlast the fixture, so the 1 second
    // set by one test is put back to 0 for the next.
    ~TrackerTest() override { DromletTracker::SetRequestTimeoutOverride(0); }

    // The next answers for that file name, before the stand-in's own.
    void Script(const std::string& name, std::function<HttpReply(const HttpRequestRecord&)> answer, int times = 1) {
        std::lock_guard lock(mutex);
        // The copies are appended, so several calls for one name are answered in the order they
        // were scripted.
        for (int i = 0; i < times; ++i) scripted[name].push_back(answer);
    }
    void Start() {
        EventTracker::Init();
        DromletTracker::Init();
    }
    void Register() {
        // Delivering the conversion is what starts a registration. The assertion below ends only
        // this helper, so a test runs on after a failed registration.
        publisher->DeliverConversion(kOrganic);
        ASSERT_TRUE(TickUntil([] { return DromletTracker::IsReg(); }));
    }
    std::vector<HttpRequestRecord> Requests(const std::string& name) const {
        std::vector<HttpRequestRecord> found;
        for (auto& r : server.Requests())
            if (standin::StandIns::FileName(r.path) == name) found.push_back(r);
        return found;
    }
    static int BatchSize(const HttpRequestRecord& r) {
        // JsonData holds a JSON array with one element per message; a request without it counts as
        // 0.
        return static_cast<int>(nlohmann::json::parse(r.Param("JsonData").value_or("[]")).size());
    }

    services_test::ServicesTestBase base;
    services_test::LogCapture log;
    std::shared_ptr<analytics_test::ScriptedPublisher> publisher = analytics_test::ScriptedPublisher::Install();
    std::vector<std::string> problems;
    standin::TrackerService tracker;
    standin::PayLogService payLog;
    std::mutex mutex;
    std::map<std::string, std::vector<std::function<HttpReply(const HttpRequestRecord&)>>> scripted;
    arpg::test::LocalHttpServer server;
};

} // namespace

TEST(DromletTrackerSignTest, TheSignIsTheSameWhateverTheFieldOrderAndTheServerAgrees) {
    // The values in name order are 1, 2 and 3, so either field order signs the text "123". The
    // sign field takes no part, which lets the receiver check a form that already carries it.
    const DromletTrackerSign::Form form = {{"b", "2"}, {"A", "1"}, {"c", "3"}, {"sign", "ignored"}};
    const DromletTrackerSign::Form reordered = {{"c", "3"}, {"sign", "x"}, {"A", "1"}, {"b", "2"}};
    const std::string time = "1772366400123";
    EXPECT_EQ(DromletTrackerSign::SignForm(form, time, "arpg-Android"),
              DromletTrackerSign::SignForm(reordered, time, "arpg-Android"));
    // Ordinal order: upper case before lower case, names not signed.
    EXPECT_EQ(DromletTrackerSign::SignForm(form, time, "arpg-Android"),
              DromletTrackerSign::Sign("123", time, "arpg-Android"));
    EXPECT_EQ(DromletTrackerSign::Sign("signing text", time, "arpg-Android"),
              standin::TrackerService::Sign("signing text", time, "arpg-Android"));
    // Three characters of the app name go in; other last digits pick others.
    EXPECT_EQ(DromletTrackerSign::Salted("signing text", time, "arpg-Android").size(), 15u);
    // The two times differ only in their last three digits, 123 against 456, which pick different
    // characters of the app name.
    EXPECT_NE(DromletTrackerSign::Sign("signing text", time, "arpg-Android"),
              DromletTrackerSign::Sign("signing text", "1772366400456", "arpg-Android"));
    // A short text takes the insertions at its ends.
    EXPECT_EQ(DromletTrackerSign::Salted("", "000", "xyz"), "xxx");
}

// ---- registration ---------------------------------------------------------------------------------

struct RegisterFailure {
    const char* name;
    std::function<HttpReply(const HttpRequestRecord&)> answer; // null: the port refuses
    // Part of the log line to wait for. The time-out and refused-port cases leave out the code and
    // message, since no scripted body determines them.
    const char* logged;
};

void PrintTo(const RegisterFailure& f, std::ostream* os) { *os << f.name; }

class TrackerRegisterTest : public TrackerTest, public ::testing::WithParamInterface<RegisterFailure> {};

TEST_P(TrackerRegisterTest, AFailedRegistrationIsReportedAndTriedAgainTwentySecondsLater) {
    Start();
    std::optional<arpg::test::ClosedPort> closed;
    if (GetParam().answer) {
        Script("register.json", GetParam().answer);
    } else {
        closed.emplace();
        // The refused-port case bypasses the server by pointing the sender at a closed port; the
        // address is put back before the retry is due.
        DromletTracker::httpSender().BaseUrl = closed->Url("/QZ_Operate_Data/");
    }
    // Shorter than the 1.5 seconds for which the TimeOut answer sleeps, so that the client gives
    // up first.
    DromletTracker::SetRequestTimeoutOverride(1);
    publisher->DeliverConversion(kOrganic);
    // A time-out takes a real second: frames are spaced so that it can pass.
    ASSERT_TRUE(TickUntil(
        [&] {
            // Two milliseconds per step over 1500 steps give at least 3 seconds of real time,
            // enough for the 1 second time-out.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return log.Has(GetParam().logged);
        },
        1500));
    ASSERT_TRUE(TickUntil([&] { return log.Has("EventTracker: event DromletTrackError"); }, 10));
    EXPECT_TRUE(log.Has("|功能Register|")) << "the report names the function";
    EXPECT_FALSE(DromletTracker::IsReg());
    EXPECT_EQ(DromletTracker::RegisterAttempts(), 1);

    if (closed) DromletTracker::httpSender().BaseUrl = server.Url("/QZ_Operate_Data/");
    // 18 seconds stay below the 20 second wait, so a second attempt at this point would mean a
    // retry that came too soon.
    Seconds(18.0f);
    EXPECT_EQ(DromletTracker::RegisterAttempts(), 1);
    ASSERT_TRUE(TickUntil([] { return DromletTracker::IsReg(); }, 400, 0.25f));
    EXPECT_EQ(DromletTracker::RegisterAttempts(), 2);
    // The id must be the one of the second attempt. In the TimeOut case the first reply carries
    // "late", which must not be taken when it arrives after the client gave up.
    EXPECT_EQ(DromletTracker::DromletId(), "DT100001");
}

// The status is 200 in each case, so with this helper a failure is told by the body alone.
HttpReply Text(const char* body) { return HttpReply(200, body); }

INSTANTIATE_TEST_SUITE_P(
    Failures, TrackerRegisterTest,
    ::testing::Values(RegisterFailure{"NoUserId", [](const auto&) { return Text(R"({"resultCode":0,"data":{}})"); },
                                      "DromletTracker: Register error by response no user id!"},
                      RegisterFailure{"CodeNotZero",
                                      [](const auto&) { return Text(R"({"resultCode":7,"resultMessage":"busy"})"); },
                                      "DromletTracker: Register error by code 7, busy"},
                      RegisterFailure{"NotJson", [](const auto&) { return Text("<html>"); },
                                      "DromletTracker: Register error by code -3, Can not parse json from <html>"},
                      RegisterFailure{"TimeOut",
                                      [](const auto&) {
                                          std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                                          return Text(R"({"resultCode":0,"data":{"uId":"late"}})");
                                      },
                                      "DromletTracker: Register error by code"},
                      RegisterFailure{"RefusedPort", nullptr, "DromletTracker: Register error by code"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackerTest, RegistrationStopsAfterSixAttempts) {
    Start();
    Script(
        "register.json", [](const auto&) { return Text(R"({"resultCode":1,"resultMessage":"no"})"); }, 10);
    publisher->DeliverConversion(kOrganic);
    // One attempt and five more at 20 second intervals need about 100 seconds, so 150 leave room
    // for a seventh to show, and the 60 seconds further down add three more waits. The script
    // holds ten refusals, so extra attempts would be refused too and not end in a registration.
    Seconds(150.0f, 0.5f);
    ASSERT_TRUE(TickUntil([&] { return log.Count("Register error by code 1") == 6; }, 200));
    Seconds(60.0f, 0.5f);
    EXPECT_EQ(Requests("register.json").size(), 6u);
    EXPECT_FALSE(DromletTracker::IsReg());
}

// ---- batches --------------------------------------------------------------------------------------

TEST_F(TrackerTest, FortyFiveQueuedGoAsTwentyTwentyAndFiveRightAfterRegistration) {
    Start(); // queues "login"
    // 44 more on top of the login message make 45, which the batch size of 20 splits into 20, 20
    // and 5.
    for (int i = 0; i < 44; ++i) DromletTracker::PostPurchaseWanna("shop_" + std::to_string(i));
    Register();
    ASSERT_TRUE(TickUntil(
        [&] { return Requests("all_interface.json").size() == 3 && DromletRequestSaver::BuffListCount() == 0; }, 90));
    std::vector<int> sizes;
    for (const auto& r : Requests("all_interface.json")) sizes.push_back(BatchSize(r));
    EXPECT_EQ(sizes, (std::vector<int>{20, 20, 5}));
    EXPECT_EQ(tracker.MessageCount(), 45u);
    EXPECT_EQ(DromletTracker::SentThisRun(), 45);
    // The login message was queued first, so finding it at the head of the first batch shows that
    // the queue goes out oldest first.
    const auto first = nlohmann::json::parse(Requests("all_interface.json")[0].Param("JsonData").value_or("[]"));
    EXPECT_EQ(first[0]["InterfaceName"], "login");
}

TEST_F(TrackerTest, ABatchFailingTwiceStaysQueuedUntilTheNextRound) {
    Start();
    Script(
        "all_interface.json", [](const auto&) { return Text(R"({"resultCode":5})"); }, 2);
    Register();
    // Two failures: the first send and one repeat. The 30 seconds that follow bring no third
    // request, so after the second failure the tracker waits for the next round.
    ASSERT_TRUE(TickUntil([&] { return log.Count("EventTracker: event DromletTrackError") == 2; }, 300));
    Seconds(30.0f);
    EXPECT_EQ(Requests("all_interface.json").size(), 2u);
    EXPECT_GE(DromletRequestSaver::BuffListCount(), 1);
    EXPECT_EQ(tracker.MessageCount(), 0u);
    // 120 s after the group started the queue goes again.
    Seconds(95.0f);
    // 30 and 95 seconds make 125, just past the 120.
    ASSERT_TRUE(TickUntil([&] { return tracker.MessageCount() > 0; }, 200));
    EXPECT_EQ(DromletRequestSaver::BuffListCount(), 0);
}

TEST_F(TrackerTest, TwoMessagesOfOneFrameAreOneMillisecondApart) {
    Start();
    // Starts a new frame after the login message. Both posts then fall into one frame and would
    // share its time if the tracker did not move the second on by a millisecond.
    arpg::test::RunFrames(1);
    DromletTracker::PostPurchaseWanna("a");
    DromletTracker::PostPurchaseWanna("b");
    const auto& buffer = DromletRequestSaver::LastBufferList();
    ASSERT_GE(buffer.size(), 2u);
    // Only the last two entries belong to this test; earlier ones such as login stay in front of
    // them.
    const auto a = nlohmann::json::parse(buffer[buffer.size() - 2]), b = nlohmann::json::parse(buffer.back());
    EXPECT_EQ(b["DeviceTime"].get<int64_t>() - a["DeviceTime"].get<int64_t>(), 1);
    EXPECT_EQ(a["ButtonName"], "a");
}

TEST_F(TrackerTest, AdMessagesNameTheUnitsKindNetworkAndTier) {
    Start();
    DromletTracker::PostShowAds(DromletAdsUnitInfo(AdsType::Video, AdsPlatform::Max, AdsEcpmTier::High, "ca-1"),
                                "revive", 12);
    DromletTracker::PostRequestAds(AdsType::Banner, "home", false);
    const auto& buffer = DromletRequestSaver::LastBufferList();
    ASSERT_GE(buffer.size(), 2u);
    const auto shown = nlohmann::json::parse(buffer[buffer.size() - 2]), asked = nlohmann::json::parse(buffer.back());
    EXPECT_EQ(shown["InterfaceName"], "ad_over");
    EXPECT_EQ(shown["AdType"], "Video");
    EXPECT_EQ(shown["AdSource"], "Max");
    EXPECT_EQ(shown["AdValue"], "High");
    EXPECT_EQ(shown["AdPositionId"], "ca-1");
    EXPECT_EQ(shown["AdEcpm"], 12);
    EXPECT_EQ(asked["AdType"], "Banner");
    EXPECT_EQ(asked["IsPlay"], 0);
    // 9 has no kind name, so the number itself is given as text.
    EXPECT_EQ(DromletAdsUnitInfo::GetAdsTypeStr(static_cast<AdsType>(9)), "9");
}

// ---- pay logs -------------------------------------------------------------------------------------

TEST_F(TrackerTest, APayLogIsResentEveryFifteenSecondsUntilTaken) {
    Start();
    // A 0 is a refusal for the pay log, while registration and batches use 0 for success.
    auto refuse = [](const auto&) { return Text(R"({"resultCode":0})"); };
    // Two refusals, used up by the first send and by the first resend.
    Script("LogData.json", refuse, 2);
    DromletTracker::SendPayExtraTrack("gameid=g&orderNumber=first", true);
    DromletTracker::SendPayExtraTrack("gameid=g&orderNumber=second", true); // one in flight: kept for later
    // The second log is buffered at once because the first is still in flight; the first joins it
    // after being refused. The buffer therefore holds second, then first, and the resends keep
    // that order.
    ASSERT_TRUE(TickUntil([] { return DromletTracker::BufferPayTrackCount() == 2; }, 100));
    EXPECT_EQ(Requests("LogData.json").size(), 1u);

    Seconds(14.0f);
    EXPECT_EQ(Requests("LogData.json").size(), 1u);
    Seconds(2.0f);
    // A reply completed on the server is not necessarily handled by the tracker yet, so a few
    // frames follow before the count is read.
    ASSERT_TRUE(TickUntil([&] { return server.CompletedReplies() >= 2; }, 100));
    arpg::test::RunFrames(3);
    EXPECT_EQ(DromletTracker::BufferPayTrackCount(), 2) << "a failed resend keeps the buffer";
    EXPECT_EQ(Requests("LogData.json")[1].Param("orderNumber"), "second") << "oldest first";

    Seconds(16.0f);
    // Each interval resends one log only, so emptying the buffer of two takes two intervals.
    ASSERT_TRUE(TickUntil([] { return DromletTracker::BufferPayTrackCount() == 1; }, 100));
    Seconds(16.0f);
    ASSERT_TRUE(TickUntil([] { return DromletTracker::BufferPayTrackCount() == 0; }, 100));
    EXPECT_EQ(payLog.Orders(), (std::vector<std::string>{"second", "first"}));
    Seconds(20.0f);
    // The 4 requests are the refused first send, the refused resend of the second log and the two
    // that were taken. The 20 seconds before show that an empty buffer sends nothing.
    EXPECT_EQ(Requests("LogData.json").size(), 4u);
}

// ---- redeem codes and ad rules --------------------------------------------------------------------

struct CodeCase {
    const char* name;
    std::function<HttpReply(const HttpRequestRecord&)> answer;
    int resultCode;
};

void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

class TrackerActiveCodeTest : public TrackerTest, public ::testing::WithParamInterface<CodeCase> {};

HttpReply Rules(const HttpRequestRecord& request, bool goodSign) {
    const std::string rules = R"({"gift":"2|1|100"})";
    // The reply is signed over the application name, the request's own DeviceTime and the rules,
    // in this order, so a signature is tied to the time of the request it answers.
    const std::string time = request.Param("DeviceTime").value_or("");
    const std::string appName = request.Param("AppName").value_or("");
    nlohmann::json body = {{"resultCode", 0},
                           {"data",
                            {{"rulesData", rules},
                             {"sign", goodSign ? standin::TrackerService::Sign(appName + time + rules, time, appName)
                                               : std::string("0000")}}}};
    return HttpReply(200, body.dump());
}

// The client turns each reply into a small result code: 0 for accepted, -1 for an HTTP error, 1
// for empty rules, 2 for a wrong signature and 3 for server code 10131. Server code 10132 is split
// by its message text: 4 when it says the code was already claimed, 5 for the other text.
TEST_P(TrackerActiveCodeTest, TheReplyGivesItsResultCode) {
    Start();
    Script("topup_back.json", GetParam().answer);
    std::optional<DromletTracker::ActiveCodeResult> result;
    // The space, & and = in the code are what matters here. Sent unencoded, the & would end the
    // field after "AB 12" and add a parameter x.
    DromletTracker::SendActiveCode("AB 12&x=1", [&](const auto& r) { result = r; });
    ASSERT_TRUE(TickUntil([&] { return result.has_value(); }, 300));
    EXPECT_EQ(result->resultCode, GetParam().resultCode);
    const auto request = Requests("topup_back.json").at(0);
    EXPECT_EQ(request.Param("OrderNumber"), "AB 12&x=1");
    EXPECT_EQ(request.target.find("x=1&"), std::string::npos) << "the code is percent-encoded";
    // No registration takes place in this test, so the form carries None as the id; redeeming does
    // not wait for one.
    EXPECT_EQ(request.Param("uId"), "None");
    if (result->resultCode == 0) {
        EXPECT_EQ(result->message, R"({"gift":"2|1|100"})");
        EXPECT_EQ(result->jsonData["gift"].AsString(), "2|1|100");
        EXPECT_EQ(result->timestamp, request.Param("DeviceTime"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, TrackerActiveCodeTest,
    ::testing::Values(
        CodeCase{"Accepted", [](const auto& r) { return Rules(r, true); }, 0},
        CodeCase{"HttpError", [](const auto&) { return HttpReply(500, "down"); }, -1},
        CodeCase{"EmptyRules", [](const auto&) { return Text(R"({"resultCode":0,"data":{"rulesData":""}})"); }, 1},
        CodeCase{"SignDoesNotMatch", [](const auto& r) { return Rules(r, false); }, 2},
        CodeCase{"Code10131", [](const auto&) { return Text(R"({"resultCode":10131,"resultMessage":"expired"})"); }, 3},
        CodeCase{"AlreadyClaimed",
                 [](const auto&) { return Text(R"({"resultCode":10132,"resultMessage":"兑换码已被领取"})"); }, 4},
        CodeCase{"Code10132", [](const auto&) { return Text(R"({"resultCode":10132,"resultMessage":"used up"})"); },
                 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackerTest, AdRulesNeedARegistration) {
    Start();
    // The outer optional tells whether the callback ran, the inner one whether it brought rules.
    // Before registration the callback runs inside the call itself, with an empty inner value.
    std::optional<std::optional<std::string>> rules;
    DromletTracker::SendToGetAdsRules([&](const auto& r) { rules = r; });
    ASSERT_TRUE(rules.has_value()); // at once
    EXPECT_FALSE(rules->has_value());
    Register();
    // Cleared so that the earlier callback cannot satisfy the wait below.
    rules.reset();
    DromletTracker::SendToGetAdsRules([&](const auto& r) { rules = r; });
    ASSERT_TRUE(TickUntil([&] { return rules.has_value(); }, 300));
    EXPECT_EQ(*rules, std::optional<std::string>("{}"));
}

// ---- save replace ---------------------------------------------------------------------------------

TEST_F(TrackerTest, ASaveReplaceTakesTheNewSavesIdOrRegistersAgain) {
    // The two saves differ in the tracker id; the one without it holds an unrelated key, so it is
    // not empty.
    const auto withId = save_swap::MakeOtherSave(
        [] { Vrel::DataCoder::SaveValue(DromletTracker::kDromletIdKey, std::string("DT777")); });
    const auto withoutId = save_swap::MakeOtherSave([] { Vrel::DataCoder::SaveValue("other", 1); });
    Start();
    Register(); // registered during this run
    ASSERT_EQ(DromletTracker::DromletId(), "DT100001");

    // Not registered at the start: the new save keeps this run's registration.
    save_swap::ReplaceSave(withoutId);
    // ReplaceSave swaps the data under the running tracker, and the reload has to follow for the
    // tracker to act on it. Here the id goes from memory into the new save; with the next save it
    // goes the other way.
    DromletTracker::ReloadNeededSave();
    EXPECT_EQ(Vrel::DataCoder::LoadValue<std::string>(DromletTracker::kDromletIdKey), "DT100001");

    // The new save's own id wins.
    save_swap::ReplaceSave(withId);
    DromletTracker::ReloadNeededSave();
    EXPECT_EQ(DromletTracker::DromletId(), "DT777");
}

TEST_F(TrackerTest, AnInstallationRegisteredAtTheStartRegistersAgainForASaveWithoutId) {
    const auto withoutId = save_swap::MakeOtherSave([] { Vrel::DataCoder::SaveValue("other", 1); });
    // The id is in the save before Start, which makes this installation registered from the
    // outset. That is the difference from the test above: such an id belongs to the old save and
    // is not carried into the new one.
    Vrel::DataCoder::SaveValue(DromletTracker::kDromletIdKey, std::string("DT5"));
    Start();
    ASSERT_TRUE(DromletTracker::IsReg());
    // The conversion is delivered once, and no request goes out while an id is held. It is not
    // delivered again after the swap, so the tracker must have kept it to be able to register.
    publisher->DeliverConversion(kOrganic); // known, not used while registered
    arpg::test::RunFrames(3);
    EXPECT_TRUE(Requests("register.json").empty());

    save_swap::ReplaceSave(withoutId);
    DromletTracker::ReloadNeededSave();
    EXPECT_FALSE(DromletTracker::IsReg());
    ASSERT_TRUE(TickUntil([] { return DromletTracker::IsReg(); }));
    EXPECT_EQ(DromletTracker::DromletId(), "DT100001");
}
