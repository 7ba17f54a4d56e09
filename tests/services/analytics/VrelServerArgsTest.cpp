/*
 * Runs the remote configuration client against a local HTTP server and checks what it holds for
 * this run, what it stores for later runs and when it calls back. A test sets the reply for a
 * path, starts a download or a list query, then ticks the engine until the callback arrives.
 * Values marked [Save] go to storage while the others stay in memory, and the presets differ in
 * whether they accept a stored value. Parameterised suites put failed requests, malformed answers
 * and version rules through the same fixture. A reply has to be set before the request that needs
 * it.
 */
#include "services/analytics/VrelServerArgs.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "framework/VrelUtils.h"
#include "framework/condition/VrelCondition.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/DataCoder.h"
#include "services/analytics/DromletTracker.h"
#include "services/net/HttpSender.h"
#include "services/sdk/SDKManager.h"
#include "tests/engine/platform/RecordingAndroidBridge.h"
#include "tests/services/ServerServicesTestSupport.h"

using arpg::test::HttpReply;
using arpg::test::HttpRequestRecord;
using arpg::test::LocalHttpServer;
using services_test::LogCapture;
using services_test::TickUntil;
using Vrel::DataCoder;

namespace {

// Reads the dictionary from storage instead of asking VrelServerArgs, so a test can tell a value
// that was really saved from one that is only held in memory.
auto SavedTexts() { return DataCoder::LoadDict<std::string, std::string>(VrelServerArgs::kLastSaveKeyValuesKey); }
// Answers are stored as int, 1 for a value that is in the list, under a key that joins list and
// value with "||", such as "Black||u1".
auto SavedAnswers() { return DataCoder::LoadDict<std::string, int>(VrelServerArgs::kLastSaveContainKey); }

constexpr const char* kKeysPath = "/cfg/getGameChannelKeyData.json";
constexpr const char* kListPath = "/cfg/getGameChannelTypeData.json";

HttpReply Json(std::string body, int status = 200) {
    HttpReply reply(status, std::move(body));
    reply.contentType = "application/json";
    return reply;
}

// Covers each way an entry can be treated. Two entries carry [Save], one of them after other text,
// so the marker need not stand alone. "iOS Audit" has no marker and must stay in memory only. The
// last one is marked but has an empty key and must be dropped. The result is three values for this
// run and two in storage.
const char* kAllKeysReply = R"({"resultCode": 1, "data": {"data": [
    {"key": "Gift Code Below 2", "value": "105", "remarks": "gift codes [Save]"},
    {"key": "iOS Audit", "value": "105", "remarks": ""},
    {"key": "Debug Mode Expression", "value": "1 == 1", "remarks": "[Save]"},
    {"key": "", "value": "ignored", "remarks": "[Save]"}]}})";

// The configuration server on 127.0.0.1; each path answers what the test set.
class ConfigServer {
public:
    ConfigServer() {
        for (const char* path : {kKeysPath, kListPath}) {
            // The reply is looked up on each request, not when the handler is registered, so a
            // test can change the answer between two requests. The path is captured as its own
            // std::string because the handler outlives the loop variable.
            server.On("POST", path, [this, path = std::string(path)](const HttpRequestRecord&) {
                std::lock_guard lock(mutex_);
                auto it = replies_.find(path);
                // A path without a reply answers 404 with an empty body, so a test that forgets to
                // call Answer sees a failed request and not an empty success.
                return it == replies_.end() ? Json("", 404) : it->second;
            });
        }
    }
    void Answer(const std::string& path, HttpReply reply) {
        // The same lock is taken in the request handler, so a reply is never replaced while it is
        // being copied out.
        std::lock_guard lock(mutex_);
        replies_[path] = std::move(reply);
    }
    LocalHttpServer server;

private:
    std::mutex mutex_;
    std::map<std::string, HttpReply> replies_;
};

// Every test gets a fresh server and points the settings at it before its first request. The
// helpers turn the callback style of VrelServerArgs into plain return values by ticking until the
// answer is there.
class VrelServerArgsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings row names the server; it is read when the remote configuration starts.
        SDKManager::SDKSettings().ArgsServer = config.server.Url("/cfg/");
    }
    // The condition service is set through a static function and would carry over into the next
    // test, so it is replaced by an empty one even for tests that never set it.
    void TearDown() override { Vrel::VrelCondition::SetServerListService({}); }

    // Downloads every key (or the one key) and waits for the answer.
    std::shared_ptr<const VrelServerArgs::KeyValues> DownloadAll(int timeoutSeconds = 10, const std::string& key = "") {
        int calls = 0;
        std::shared_ptr<const VrelServerArgs::KeyValues> got;
        // The callback only counts and keeps the values. Counting lets the check below catch a
        // second call, which a simple done flag would hide.
        VrelServerArgs::DownloadKeyValueData(
            key, [&](auto values) { got = values, ++calls; }, timeoutSeconds);
        EXPECT_TRUE(TickUntil([&] { return calls > 0; }));
        EXPECT_EQ(calls, 1);
        // Null does not have to mean failure: a successful reply with an empty list also gives
        // null. Tests that need to tell the two apart look at the events or at
        // IsEverDownloadKeyValueSuccess.
        return got;
    }
    // Asks whether the value is in the list and waits for the answer. The result has three states:
    // true for listed, false for not listed, and nullopt when the server gave no usable answer.
    std::optional<bool> Query(const std::string& list, const std::string& value, int timeoutSeconds = 10) {
        int calls = 0;
        std::optional<bool> got;
        VrelServerArgs::QueryServerKeyListContain(
            list, value, [&](std::optional<bool> v) { got = v, ++calls; }, timeoutSeconds);
        EXPECT_TRUE(TickUntil([&] { return calls > 0; }));
        EXPECT_EQ(calls, 1);
        return got;
    }

    // Every request answered and its answer handed over.
    static void Settle() {
        // For requests that may end without a callback there is nothing to wait on, so the count
        // of active requests is watched instead.
        EXPECT_TRUE(TickUntil([] { return engine::WebClient::ActiveCount() == 0; }));
        // The predicate never holds, so this just keeps ticking up to the limit and gives answers
        // that have already arrived time to be handed over.
        TickUntil([] { return false; }, 3);
    }

    services_test::ServicesTestBase base;
    ConfigServer config;
};

TEST_F(VrelServerArgsTest, DownloadOfAllKeysKeepsThisRunsValuesAndSavesTheMarkedOnes) {
    config.Answer(kKeysPath, Json(kAllKeysReply));
    int successEvents = 0, failedEvents = 0;
    // Both handlers are added before the download starts; the counts at the end cover the two
    // downloads of this test.
    VrelServerArgs::OnFirstDownloadKeyValuesSuccessEvent().Add([&] { ++successEvents; });
    VrelServerArgs::OnFirstDownloadKeyValuesFailedEvent().Add([&] { ++failedEvents; });

    auto got = DownloadAll();
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, (VrelServerArgs::KeyValues{
                        {"Gift Code Below 2", "105"}, {"iOS Audit", "105"}, {"Debug Mode Expression", "1 == 1"}}));
    const auto request = config.server.Requests().at(0);
    EXPECT_EQ(request.Param("gameid"), std::optional<std::string>("com.studio.arpg.Android"));
    EXPECT_EQ(request.Param("channel"), std::optional<std::string>("Official"));
    // An empty key is sent as a present but empty parameter, and that is how all keys are asked
    // for.
    EXPECT_EQ(request.Param("key"), std::optional<std::string>(""));

    EXPECT_EQ(VrelServerArgs::LastRuntimeKeyValues().size(), 3u);
    auto saved = DataCoder::LoadDict<std::string, std::string>(VrelServerArgs::kLastSaveKeyValuesKey);
    ASSERT_TRUE(saved);
    // "iOS Audit" is missing here although it is among the three values of this run, because its
    // remarks lack [Save].
    EXPECT_EQ(*saved, (std::unordered_map<std::string, std::string>{{"Gift Code Below 2", "105"},
                                                                    {"Debug Mode Expression", "1 == 1"}}));
    // The values arrive as text and are converted when read: "105" gives 105 or 105.0, and "1 ==
    // 1" gives 0.0 as a double. An absent key gives 0 for a number, so a caller who must tell
    // absent from zero has to ask for an optional.
    EXPECT_EQ(VrelServerArgs::QueryLastRuntimeKeyValue<int>("iOS Audit"), 105);
    EXPECT_EQ(VrelServerArgs::QueryLastRuntimeKeyValue<double>("Gift Code Below 2"), 105.0);
    EXPECT_EQ(VrelServerArgs::QueryLastRuntimeKeyValue<double>("Debug Mode Expression"), 0.0); // not a number
    EXPECT_EQ(VrelServerArgs::QueryLastRuntimeKeyValue<std::optional<std::string>>("Absent"), std::nullopt);
    EXPECT_EQ(VrelServerArgs::QueryLastSaveKeyValue<int>("Absent"), 0);
    EXPECT_TRUE(VrelServerArgs::IsEverDownloadKeyValueSuccess());
    EXPECT_FALSE(VrelServerArgs::IsInDownloadKeyValues());

    // The first-success event fires once per run.
    DownloadAll();
    EXPECT_EQ(successEvents, 1);
    EXPECT_EQ(failedEvents, 0);
}

TEST_F(VrelServerArgsTest, StoredValuesAnswerInALaterRunUntilTheServerSendsAnother) {
    // Writing straight to the storage key imitates what an earlier run left behind. It has to be
    // saved before the first query, so that VrelServerArgs finds it there.
    Vrel::AutoSaveDict<std::string, std::string> earlier(VrelServerArgs::kLastSaveKeyValuesKey, {});
    (*earlier.Value())["Gift Code Below 2"] = "99";
    earlier.Save();
    EXPECT_EQ(VrelServerArgs::QueryLastSaveKeyValue<int>("Gift Code Below 2"), 99);
    // Nothing was downloaded in this run, so the runtime query gives 0 while the saved query gives
    // 99. The two sources are not mixed at this level; only the presets combine them.
    EXPECT_EQ(VrelServerArgs::QueryLastRuntimeKeyValue<int>("Gift Code Below 2"), 0);
    EXPECT_EQ(VrelServerArgs::QueryLastSaveKeyValue<std::string>("Gift Code Below 2"), "99");

    config.Answer(kKeysPath, Json(kAllKeysReply));
    DownloadAll();
    // The marked value from the server replaces 99 both in what the query returns and in storage,
    // which the next line reads separately.
    EXPECT_EQ(VrelServerArgs::QueryLastSaveKeyValue<int>("Gift Code Below 2"), 105);
    EXPECT_EQ(SavedTexts()->at("Gift Code Below 2"), "105");
}

TEST_F(VrelServerArgsTest, SecondDownloadOfAllKeysWhileOneRunsGetsNoneAtOnce) {
    // The gate holds the reply back part-way, which keeps the first download running for as long
    // as the test needs.
    auto gate = config.server.NewGate();
    HttpReply held = Json(kAllKeysReply);
    held.pauseAfter = 1;
    held.gate = gate;
    config.Answer(kKeysPath, held);
    int successEvents = 0;
    VrelServerArgs::OnFirstDownloadKeyValuesSuccessEvent().Add([&] { ++successEvents; });

    bool firstDone = false;
    VrelServerArgs::DownloadKeyValueData(
        "", [&](auto) { firstDone = true; }, 10);
    EXPECT_TRUE(VrelServerArgs::IsInDownloadKeyValues());
    int secondCalls = 0;
    // Starts out non-null on purpose: only a callback that really passes null can make the check
    // below hold.
    std::shared_ptr<const VrelServerArgs::KeyValues> second = std::make_shared<VrelServerArgs::KeyValues>();
    VrelServerArgs::DownloadKeyValueData(
        "", [&](auto values) { ++secondCalls, second = values; }, 10);
    // There is no tick between the call and this check, so the refusal must come from inside
    // DownloadKeyValueData itself. A caller therefore has to be ready for its callback to run
    // before the function returns.
    EXPECT_EQ(secondCalls, 1);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(successEvents, 0);

    gate->Open();
    ASSERT_TRUE(TickUntil([&] { return firstDone; }));
    EXPECT_EQ(successEvents, 1);
    // The refused call must not have reached the server, and it must not have disturbed the first
    // download, which still ends in success.
    EXPECT_EQ(config.server.RequestCount(), 1u);
}

// Success depends on the result code and the presence of the list, not on how many entries it has.
// The callback still gets null, since there are no values to hand over.
TEST_F(VrelServerArgsTest, EmptyAnswerStillCountsAsASuccessfulDownload) {
    config.Answer(kKeysPath, Json(R"({"resultCode": 1, "data": {"data": []}})"));
    int successEvents = 0;
    VrelServerArgs::OnFirstDownloadKeyValuesSuccessEvent().Add([&] { ++successEvents; });
    EXPECT_EQ(DownloadAll(), nullptr);
    EXPECT_EQ(successEvents, 1);
    EXPECT_TRUE(VrelServerArgs::IsEverDownloadKeyValueSuccess());
}

// One way for a request to fail. The status and body matter only for the Reply kind; the other
// kinds fail before a complete answer arrives and leave them at their defaults.
struct FailureCase {
    enum Kind { Reply, Offline, Timeout, RefusedPort };
    const char* name;
    Kind kind;
    int status = 200;
    const char* body = "";
};

// GoogleTest finds this overload by the argument's type and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class VrelServerArgsFailureTest : public VrelServerArgsTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(VrelServerArgsFailureTest, FailedDownloadAnswersNoneAndChangesNothing) {
    // Stored data is put in place first, for texts and for list answers, so that the checks at the
    // end can show that a failure neither clears nor overwrites it.
    Vrel::AutoSaveDict<std::string, std::string> earlier(VrelServerArgs::kLastSaveKeyValuesKey, {});
    (*earlier.Value())["App Store Link"] = "https://store.example/a";
    earlier.Save();
    Vrel::AutoSaveDict<std::string, int> earlierAnswers(VrelServerArgs::kLastSaveContainKey, {});
    (*earlierAnswers.Value())["Black||u1"] = 1;
    earlierAnswers.Save();
    arpg::test::ClosedPort refusing;
    int timeout = 10;
    switch (GetParam().kind) {
    case FailureCase::Offline: engine::DeviceInfo::SetReachability(engine::NetworkReachability::NotReachable); break;
    // The address has to change before the first request, because the settings row is read when
    // the remote configuration starts.
    case FailureCase::RefusedPort: SDKManager::SDKSettings().ArgsServer = refusing.Url("/cfg/"); break;
    case FailureCase::Timeout: {
        // The server sends part of the answer and never the rest.
        HttpReply held = Json(kAllKeysReply);
        held.pauseAfter = 4;
        // Nothing opens this gate, so the one-second timeout is what ends the request.
        held.gate = config.server.NewGate();
        config.Answer(kKeysPath, held);
        config.Answer(kListPath, held);
        timeout = 1;
        break;
    }
    case FailureCase::Reply:
        config.Answer(kKeysPath, Json(GetParam().body, GetParam().status));
        config.Answer(kListPath, Json(GetParam().body, GetParam().status));
        break;
    }
    int failedEvents = 0, successEvents = 0;
    VrelServerArgs::OnFirstDownloadKeyValuesFailedEvent().Add([&] { ++failedEvents; });
    VrelServerArgs::OnFirstDownloadKeyValuesSuccessEvent().Add([&] { ++successEvents; });
    LogCapture log;

    EXPECT_EQ(DownloadAll(timeout), nullptr);
    // The second attempt shows two things: the failed event does not fire again, and the first
    // failure did not leave the client stuck in its downloading state, which would have swallowed
    // this request without a log line.
    EXPECT_EQ(DownloadAll(timeout), nullptr);
    EXPECT_EQ(Query("Black", "u1", timeout), std::nullopt);
    EXPECT_EQ(failedEvents, 1);
    EXPECT_EQ(successEvents, 0);
    EXPECT_FALSE(VrelServerArgs::IsEverDownloadKeyValueSuccess());
    EXPECT_FALSE(VrelServerArgs::IsInDownloadKeyValues());
    EXPECT_TRUE(VrelServerArgs::LastRuntimeKeyValues().empty());
    // This preset accepts a stored value, so the link from the earlier run still answers although
    // this run received nothing.
    EXPECT_EQ(VrelServerArgs::Preset_GetAppStoreLink(), std::optional<std::string>("https://store.example/a"));
    EXPECT_EQ(*SavedTexts(),
              (std::unordered_map<std::string, std::string>{{"App Store Link", "https://store.example/a"}}));
    EXPECT_EQ(*SavedAnswers(), (std::unordered_map<std::string, int>{{"Black||u1", 1}}));
    // One line per failed request.
    EXPECT_EQ(log.Count("VrelServerArgs:"), 3);
    EXPECT_EQ(log.Count("VrelServerArgs: the download of all keys failed"), 2);
}

// Only resultCode 1 counts as success. Codes 0 and 2 and a missing code all fail with HTTP status
// 200 and a well-formed entry, and that entry must not be taken over. The names become part of the
// test names, so they have to be unique and consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, VrelServerArgsFailureTest,
    ::testing::Values(
        FailureCase{"Offline", FailureCase::Offline}, FailureCase{"HttpError", FailureCase::Reply, 500, "oops"},
        FailureCase{"NotJson", FailureCase::Reply, 200, "<html>busy</html>"},
        FailureCase{"RefusedByServer", FailureCase::Reply, 200,
                    R"({"resultCode": 0, "resultMessage": "no game", "data": {"data": [{"key": "a", "value": "1"}]}})"},
        FailureCase{"OtherCode", FailureCase::Reply, 200,
                    R"({"resultCode": 2, "data": {"data": [{"key": "a", "value": "1"}]}})"},
        FailureCase{"NoResultCode", FailureCase::Reply, 200, R"({"data": {"data": [{"key": "a", "value": "1"}]}})"},
        FailureCase{"Timeout", FailureCase::Timeout}, FailureCase{"RefusedPort", FailureCase::RefusedPort}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VrelServerArgsTest, ListAnswersAreStoredUnderListAndValue) {
    // Before any answer is stored, the Advance query says nullopt while the plain one says false.
    // Only the first can tell "not listed" from "never asked".
    EXPECT_EQ(VrelServerArgs::QueryLastSaveKeyListContainAdvance("Black", "u1"), std::nullopt);
    EXPECT_FALSE(VrelServerArgs::QueryLastSaveKeyListContain("Black", "u1"));

    // Any entry in the list means yes. The entry here holds just an id and does not repeat "u1",
    // so the client judges by whether the list is empty and not by its content.
    config.Answer(kListPath, Json(R"({"resultCode": 1, "data": {"data": [{"id": 3}]}})"));
    EXPECT_EQ(Query("Black", "u1"), std::optional<bool>(true));
    const auto request = config.server.Requests().back();
    EXPECT_EQ(request.Param("key"), std::optional<std::string>("Black"));
    EXPECT_EQ(request.Param("gameData"), std::optional<std::string>("u1"));
    EXPECT_EQ(request.Param("gameid"), std::optional<std::string>("com.studio.arpg.Android"));
    EXPECT_EQ(SavedAnswers()->at("Black||u1"), 1);
    EXPECT_TRUE(VrelServerArgs::QueryLastSaveKeyListContain("Black", "u1"));

    config.Answer(kListPath, Json(R"({"resultCode": 1, "data": {"data": []}})"));
    // A later answer replaces the stored one: the same key goes from true to false, and the
    // Advance query then gives false and not nullopt.
    EXPECT_EQ(Query("Black", "u1"), std::optional<bool>(false));
    EXPECT_EQ(VrelServerArgs::QueryLastSaveKeyListContainAdvance("Black", "u1"), std::optional<bool>(false));

    // An error answers none and leaves the stored answer as it was.
    config.Answer(kListPath, Json("", 502));
    EXPECT_EQ(Query("Black", "u1"), std::nullopt);
    EXPECT_EQ(VrelServerArgs::QueryLastSaveKeyListContainAdvance("Black", "u1"), std::optional<bool>(false));
}

TEST_F(VrelServerArgsTest, ConditionListsAreAnsweredFromTheConfigurationServer) {
    Vrel::VrelCondition::SetServerListService(VrelServerArgs::ConditionServerListService());
    config.Answer(kListPath, Json(R"({"resultCode": 1, "data": {"data": [{"id": 3}]}})"));
    // The outer optional says whether the callback has run, the inner one is the answer itself.
    // With a single optional, a callback that passed nullopt would look like no callback at all.
    std::optional<std::optional<bool>> result;
    // The text left of the operator is the value and the text right of it names the list, as the
    // stored key checked below confirms. The list name also shows that non-ASCII text survives the
    // request and the save.
    Vrel::VrelCondition::EvaluateAsync("u-7 <<<< 测试名单", [&](std::optional<bool> v) { result = v; });
    ASSERT_TRUE(TickUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, std::optional<bool>(true));
    EXPECT_TRUE(VrelServerArgs::QueryLastSaveKeyListContain("测试名单", "u-7"));
}

TEST_F(VrelServerArgsTest, AuditSwitchNeedsThisVersionsCode) {
    // The reply carries 105 for "iOS Audit", so the switch is on for version code 105 and off for
    // 106. It needs an exact match, unlike the gift code presets, which accept a range.
    Vrel::VrelUtils::SetThisVersionNameIntValue(105);
    EXPECT_FALSE(VrelServerArgs::Preset_IsIOSAudit()); // nothing received yet
    config.Answer(kKeysPath, Json(kAllKeysReply));
    DownloadAll();
    EXPECT_TRUE(VrelServerArgs::Preset_IsIOSAudit());
    Vrel::VrelUtils::SetThisVersionNameIntValue(106);
    EXPECT_FALSE(VrelServerArgs::Preset_IsIOSAudit());
}

TEST_F(VrelServerArgsTest, DebugModeExpressionIsEvaluatedAtMostOncePerTenSecondsOfPlay) {
    EXPECT_FALSE(VrelServerArgs::Preset_IsDebugMode()); // no expression
    config.Answer(kKeysPath, Json(kAllKeysReply));
    DownloadAll();
    // The first call found no expression and cached false. That answer holds even though the
    // download has brought "1 == 1" since, because no ten seconds of play have passed.
    EXPECT_FALSE(VrelServerArgs::Preset_IsDebugMode()); // cached
    // Moves the played time past the ten-second limit without waiting, so that the next call looks
    // at the expression again.
    Vrel::PerFrameCallbacker::TotalPlayedTimeBoost(10.5);
    EXPECT_TRUE(VrelServerArgs::Preset_IsDebugMode()); // "1 == 1"

    config.Answer(kKeysPath, Json(R"({"resultCode": 1, "data": {"data": [
        {"key": "Debug Mode Expression", "value": "0", "remarks": "[Save]"}]}})"));
    DownloadAll();
    // The cache works in the other direction too: the server has switched the mode off, but the
    // cached true stays until the played time moves on.
    EXPECT_TRUE(VrelServerArgs::Preset_IsDebugMode());
    Vrel::PerFrameCallbacker::TotalPlayedTimeBoost(10.5);
    EXPECT_FALSE(VrelServerArgs::Preset_IsDebugMode()); // "0" is off without evaluating
}

TEST_F(VrelServerArgsTest, ReloadWritesTheHeldValuesIntoTheNewSave) {
    config.Answer(kKeysPath, Json(kAllKeysReply));
    DownloadAll();
    config.Answer(kListPath, Json(R"({"resultCode": 1, "data": {"data": [{"id": 3}]}})"));
    Query("Black", "u1");

    // Empties the storage while VrelServerArgs still holds its values in memory, as when the
    // player's save is replaced during a run. ReloadNeededSave has to write them back, or a later
    // run would find nothing.
    DataCoder::RemoveAllKeys();
    VrelServerArgs::ReloadNeededSave();
    // Two entries, not three: only values marked [Save] are written back, and "iOS Audit" stays
    // out of the new save.
    EXPECT_EQ(SavedTexts()->size(), 2u);
    EXPECT_EQ(SavedAnswers()->at("Black||u1"), 1);
}

TEST_F(VrelServerArgsTest, OneKeyIsAskedByNameAndLeavesTheStartUpStateAlone) {
    config.Answer(kKeysPath, Json(R"({"resultCode": 1, "data": {"data": [
        {"key": "Settings Notice", "value": "Hello", "remarks": "[Save]"}]}})"));
    int successEvents = 0;
    VrelServerArgs::OnFirstDownloadKeyValuesSuccessEvent().Add([&] { ++successEvents; });

    // A download by name still goes through the usual handling: the value is returned, saved
    // because of its marker, and visible to the preset. What it skips is the first-success event
    // and the success flag.
    auto got = DownloadAll(10, "Settings Notice");
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, (VrelServerArgs::KeyValues{{"Settings Notice", "Hello"}}));
    EXPECT_EQ(config.server.Requests().at(0).Param("key"), std::optional<std::string>("Settings Notice"));
    EXPECT_EQ(SavedTexts()->at("Settings Notice"), "Hello");
    EXPECT_EQ(VrelServerArgs::Preset_GetSettingsNotice(), std::optional<std::string>("Hello"));
    // Only a download of every key counts for the start-up.
    EXPECT_EQ(successEvents, 0);
    EXPECT_FALSE(VrelServerArgs::IsEverDownloadKeyValueSuccess());
}

// ---- presets ----------------------------------------------------------------------------------------

struct PresetCase {
    const char* name;
    // A plain function pointer returning int, so that presets with a yes/no answer and presets
    // with a number fit in one table.
    int (*preset)();
    const char* key;
    std::optional<std::string> runValue;   // sent by the server in this run
    std::optional<std::string> savedValue; // stored by an earlier run
    // The code this build pretends to have while the preset is read; most presets compare their
    // value with it.
    int versionCode;
    int expected;
};

void PrintTo(const PresetCase& c, std::ostream* os) { *os << c.name; }

class VrelServerArgsPresetTest : public VrelServerArgsTest, public ::testing::WithParamInterface<PresetCase> {
protected:
    // The device's country for the ad-permission countries, answered before the SDK bridge starts.
    VrelServerArgsPresetTest() { bridge->Answer(SDKManager::kAndroidClassName, "getCountry", "DE"); }
    engine::test::RecordingAndroidScope bridge;
};

// Turns a bool preset into a function of the type the table needs. The preset is a template
// argument, so each use yields its own function with an ordinary address and no captured state.
template <bool (*F)()> int AsInt() { return F() ? 1 : 0; }

TEST_P(VrelServerArgsPresetTest, PresetReadsItsKeyAgainstThisVersion) {
    const PresetCase& c = GetParam();
    Vrel::VrelUtils::SetThisVersionNameIntValue(c.versionCode);
    if (c.savedValue) {
        // Has to happen before the download, so that the stored value is already there when the
        // client first reads its save.
        Vrel::AutoSaveDict<std::string, std::string> earlier(VrelServerArgs::kLastSaveKeyValuesKey, {});
        (*earlier.Value())[c.key] = *c.savedValue;
        earlier.Save();
    }
    // The extra entry keeps the list from being empty. Without it, a case that has no run value
    // would get null from DownloadAll and stop at the ASSERT before its preset is read.
    std::string entries = R"({"key": "Other", "value": "1", "remarks": ""})";
    // The remarks are empty, so the run value is not saved and cannot overwrite the stored one.
    // That is what allows a case to have two different values. Key and value are pasted in
    // unescaped and must not contain quotes or backslashes.
    if (c.runValue)
        entries += std::string(R"(, {"key": ")") + c.key + R"(", "value": ")" + *c.runValue + R"(", "remarks": ""})";
    config.Answer(kKeysPath, Json(std::string(R"({"resultCode": 1, "data": {"data": [)") + entries + "]}}"));
    ASSERT_TRUE(DownloadAll());
    EXPECT_EQ(c.preset(), c.expected);
}

// An empty fourth or fifth field means nothing from the server or nothing stored. In
// GiftCode2RunBeatsStored the server sends 104 and storage holds 106: version 105 is above 104, so
// the answer is 0, although 106 would have allowed it. GiftCode2Zero shows that "0" means off and
// is not a limit that version 0 meets. In the country cases whole pieces between the bars are
// compared, so "CN|DEU" does not match "DE", while empty pieces are skipped.
INSTANTIATE_TEST_SUITE_P(
    Table, VrelServerArgsPresetTest,
    ::testing::Values(
        // "Gift Code Below 2": on up to that version, from this run or an earlier one.
        PresetCase{"GiftCode2SameVersion",
                   AsInt<VrelServerArgs::Preset_IsGiftCodeEnabled2>,
                   "Gift Code Below 2",
                   "105",
                   {},
                   105,
                   1},
        PresetCase{"GiftCode2NewerVersion",
                   AsInt<VrelServerArgs::Preset_IsGiftCodeEnabled2>,
                   "Gift Code Below 2",
                   "105",
                   {},
                   106,
                   0},
        PresetCase{"GiftCode2OlderVersion",
                   AsInt<VrelServerArgs::Preset_IsGiftCodeEnabled2>,
                   "Gift Code Below 2",
                   "105",
                   {},
                   104,
                   1},
        PresetCase{
            "GiftCode2Missing", AsInt<VrelServerArgs::Preset_IsGiftCodeEnabled2>, "Gift Code Below 2", {}, {}, 105, 0},
        PresetCase{
            "GiftCode2Zero", AsInt<VrelServerArgs::Preset_IsGiftCodeEnabled2>, "Gift Code Below 2", "0", {}, 0, 0},
        PresetCase{"GiftCode2Stored",
                   AsInt<VrelServerArgs::Preset_IsGiftCodeEnabled2>,
                   "Gift Code Below 2",
                   {},
                   "105",
                   105,
                   1},
        PresetCase{"GiftCode2RunBeatsStored", AsInt<VrelServerArgs::Preset_IsGiftCodeEnabled2>, "Gift Code Below 2",
                   "104", "106", 105, 0},
        PresetCase{"GiftCodeSameVersion",
                   AsInt<VrelServerArgs::Preset_IsGiftCodeEnabled>,
                   "Gift Code Below",
                   "105",
                   {},
                   105,
                   1},
        PresetCase{"GiftCodeNewerVersion",
                   AsInt<VrelServerArgs::Preset_IsGiftCodeEnabled>,
                   "Gift Code Below",
                   "105",
                   {},
                   106,
                   0},
        PresetCase{
            "GiftCodeMissing", AsInt<VrelServerArgs::Preset_IsGiftCodeEnabled>, "Gift Code Below", {}, {}, 105, 0},
        // "Gift Code Control": on for every version but that one.
        PresetCase{"GiftControlSameVersion",
                   AsInt<VrelServerArgs::Preset_IsGiftCodeControl>,
                   "Gift Code Control",
                   "105",
                   {},
                   105,
                   0},
        PresetCase{"GiftControlOtherVersion",
                   AsInt<VrelServerArgs::Preset_IsGiftCodeControl>,
                   "Gift Code Control",
                   {},
                   "105",
                   106,
                   1},
        PresetCase{
            "GiftControlMissing", AsInt<VrelServerArgs::Preset_IsGiftCodeControl>, "Gift Code Control", {}, {}, 106, 0},
        // "Manager Mode Above": this run only, from that version on.
        PresetCase{
            "ManagerSameVersion", AsInt<VrelServerArgs::Preset_IsManagerMode>, "Manager Mode Above", "105", {}, 105, 1},
        PresetCase{"ManagerNewerVersion",
                   AsInt<VrelServerArgs::Preset_IsManagerMode>,
                   "Manager Mode Above",
                   "105",
                   {},
                   106,
                   1},
        PresetCase{"ManagerOlderVersion",
                   AsInt<VrelServerArgs::Preset_IsManagerMode>,
                   "Manager Mode Above",
                   "105",
                   {},
                   104,
                   0},
        PresetCase{
            "ManagerStoredOnly", AsInt<VrelServerArgs::Preset_IsManagerMode>, "Manager Mode Above", {}, "105", 105, 0},
        PresetCase{"AuditStoredOnly", AsInt<VrelServerArgs::Preset_IsIOSAudit>, "iOS Audit", {}, "105", 105, 0},
        // "Is Forced Track Simulate Pay": equal to this version's code.
        PresetCase{"TrackSimulateSameVersion",
                   AsInt<VrelServerArgs::Preset_IsForcedTrackSimulatePay>,
                   "Is Forced Track Simulate Pay",
                   "105",
                   {},
                   105,
                   1},
        PresetCase{"TrackSimulateNewerVersion",
                   AsInt<VrelServerArgs::Preset_IsForcedTrackSimulatePay>,
                   "Is Forced Track Simulate Pay",
                   "105",
                   {},
                   106,
                   0},
        PresetCase{"TrackSimulateMissing",
                   AsInt<VrelServerArgs::Preset_IsForcedTrackSimulatePay>,
                   "Is Forced Track Simulate Pay",
                   {},
                   {},
                   105,
                   0},
        PresetCase{"TrackSimulateStoredOnly",
                   AsInt<VrelServerArgs::Preset_IsForcedTrackSimulatePay>,
                   "Is Forced Track Simulate Pay",
                   {},
                   "105",
                   105,
                   0},
        // The ad-permission countries hold the device's country ("DE").
        PresetCase{"AdsCountryListed",
                   AsInt<VrelServerArgs::Preset_CheckForcedCheckAdsPermissionsWhenFirstPlayAdsCountry>,
                   "Allow Require Ads Permissions Countries",
                   "CN|DE",
                   {},
                   105,
                   1},
        PresetCase{"AdsCountryEmptyPieces",
                   AsInt<VrelServerArgs::Preset_CheckForcedCheckAdsPermissionsWhenFirstPlayAdsCountry>,
                   "Allow Require Ads Permissions Countries",
                   "||DE|",
                   {},
                   105,
                   1},
        PresetCase{"AdsCountryNotListed",
                   AsInt<VrelServerArgs::Preset_CheckForcedCheckAdsPermissionsWhenFirstPlayAdsCountry>,
                   "Allow Require Ads Permissions Countries",
                   "CN|DEU",
                   {},
                   105,
                   0},
        PresetCase{"AdsCountryEmpty",
                   AsInt<VrelServerArgs::Preset_CheckForcedCheckAdsPermissionsWhenFirstPlayAdsCountry>,
                   "Allow Require Ads Permissions Countries",
                   "",
                   {},
                   105,
                   0},
        PresetCase{"AdsCountryStoredOnly",
                   AsInt<VrelServerArgs::Preset_CheckForcedCheckAdsPermissionsWhenFirstPlayAdsCountry>,
                   "Allow Require Ads Permissions Countries",
                   {},
                   "DE",
                   105,
                   0},
        // The fee version: a lenient number, this run's else the stored one.
        PresetCase{"FeeVersionRun", VrelServerArgs::Preset_GetChangePurchaseFeeVersion, "Change Purchase Fee Version",
                   "7", "4", 105, 7},
        PresetCase{"FeeVersionStored",
                   VrelServerArgs::Preset_GetChangePurchaseFeeVersion,
                   "Change Purchase Fee Version",
                   {},
                   "4",
                   105,
                   4},
        PresetCase{"FeeVersionNotANumber",
                   VrelServerArgs::Preset_GetChangePurchaseFeeVersion,
                   "Change Purchase Fee Version",
                   "v2",
                   {},
                   105,
                   0},
        PresetCase{"FeeVersionMissing",
                   VrelServerArgs::Preset_GetChangePurchaseFeeVersion,
                   "Change Purchase Fee Version",
                   {},
                   {},
                   105,
                   0},
        // The all-open expression, a condition like the debug mode's.
        PresetCase{"AllOpenTrue",
                   AsInt<VrelServerArgs::Preset_IsAllOpenMode>,
                   "All-Open Mode Expression",
                   "1 == 1",
                   {},
                   105,
                   1},
        PresetCase{"AllOpenFalse",
                   AsInt<VrelServerArgs::Preset_IsAllOpenMode>,
                   "All-Open Mode Expression",
                   "1 == 2",
                   {},
                   105,
                   0},
        PresetCase{
            "AllOpenZero", AsInt<VrelServerArgs::Preset_IsAllOpenMode>, "All-Open Mode Expression", {}, "0", 105, 0},
        PresetCase{
            "AllOpenMissing", AsInt<VrelServerArgs::Preset_IsAllOpenMode>, "All-Open Mode Expression", {}, {}, 105, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VrelServerArgsTest, FeeVersionRefreshAsksForItsKeyAndAnswersOnlyWithAValue) {
    std::vector<int32_t> versions;
    auto refresh = [&] {
        VrelServerArgs::Preset_RefreshChangePurchaseFeeVersion([&](int32_t v) { versions.push_back(v); });
        // Two of the three refreshes are expected to stay silent, so waiting for the callback
        // would only run into the limit. Settling also makes sure that a wrong late callback would
        // be seen.
        Settle();
    };
    config.Answer(kKeysPath, Json(R"({"resultCode": 1, "data": {"data": [
        {"key": "Change Purchase Fee Version", "value": "12", "remarks": ""}]}})"));
    refresh();
    EXPECT_EQ(config.server.Requests().back().Param("key"), std::optional<std::string>("Change Purchase Fee Version"));
    config.Answer(kKeysPath, Json(R"({"resultCode": 1, "data": {"data": []}})"));
    refresh();
    config.Answer(kKeysPath, Json(R"({"resultCode": 0})"));
    refresh();
    // Only the first reply carries a value. The empty list and the refused request must not report
    // 0, which a caller could mistake for a real version.
    EXPECT_EQ(versions, std::vector<int32_t>{12});
    // No callback, no request.
    VrelServerArgs::Preset_RefreshChangePurchaseFeeVersion(nullptr);
    // The three refreshes above account for all requests, so the call with a null callback
    // returned without sending one.
    EXPECT_EQ(config.server.RequestCount(), 3u);
}

// ---- waiting for the start-up download -----------------------------------------------------------

TEST_F(VrelServerArgsTest, WaitingWithoutARedownloadAnswersAtOnce) {
    int calls = 0;
    // With false the call may not start a download, and none is running, so there is nothing to
    // wait for. The callback runs before the function returns.
    VrelServerArgs::WaitKeyValuesDownloadFinished([&] { ++calls; }, false);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(config.server.RequestCount(), 0u);
}

TEST_F(VrelServerArgsTest, EveryWaiterIsCalledOnceWhenTheDownloadEnds) {
    auto gate = config.server.NewGate();
    HttpReply held = Json(kAllKeysReply);
    // Holds the reply back so that the second waiter can join while the download is still running.
    held.pauseAfter = 1;
    held.gate = gate;
    config.Answer(kKeysPath, held);

    int first = 0, second = 0, third = 0;
    VrelServerArgs::WaitKeyValuesDownloadFinished([&] { ++first; }, true); // starts the download
    EXPECT_TRUE(VrelServerArgs::IsInDownloadKeyValues());
    // Lets some ticks pass with the reply held, so that an early call to the first waiter would
    // show up in the check on both counts below.
    TickUntil([] { return false; }, 3);
    VrelServerArgs::WaitKeyValuesDownloadFinished([&] { ++second; }, false); // joins it
    EXPECT_EQ(first + second, 0);

    gate->Open();
    ASSERT_TRUE(TickUntil([&] { return first > 0 && second > 0; }));
    // Ticks on after both were called, so that a second call to either waiter would be caught by
    // the exact counts.
    TickUntil([] { return false; }, 3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // Two waiters share one request: the second one joined the running download and did not send
    // its own.
    EXPECT_EQ(config.server.RequestCount(), 1u);
    EXPECT_TRUE(VrelServerArgs::IsEverDownloadKeyValueSuccess());

    // Once a download has succeeded, a wait answers at once and asks nothing.
    VrelServerArgs::WaitKeyValuesDownloadFinished([&] { ++third; }, true);
    // The flag is true here, yet no download starts, because an earlier success outweighs the wish
    // to download again.
    EXPECT_EQ(third, 1);
    EXPECT_EQ(config.server.RequestCount(), 1u);
}

TEST_F(VrelServerArgsTest, WaiterIsCalledAfterAFailedDownloadToo) {
    config.Answer(kKeysPath, Json("", 503));
    int calls = 0;
    // The waiter learns only that the download has ended, not how; whoever needs the outcome has
    // to ask IsEverDownloadKeyValueSuccess afterwards.
    VrelServerArgs::WaitKeyValuesDownloadFinished([&] { ++calls; }, true);
    ASSERT_TRUE(TickUntil([&] { return calls > 0; }));
    EXPECT_FALSE(VrelServerArgs::IsEverDownloadKeyValueSuccess());
    // Not yet succeeded: the next wait asks again.
    VrelServerArgs::WaitKeyValuesDownloadFinished([&] { ++calls; }, true);
    ASSERT_TRUE(TickUntil([&] { return calls > 1; }));
    EXPECT_EQ(config.server.RequestCount(), 2u);
}

// ---- other requests to the configuration server ---------------------------------------------------

TEST_F(VrelServerArgsTest, BaseDataIsAFormPostAnsweredWithTheParsedReply) {
    // This path is not one of the two that ConfigServer answers, so the test registers its own
    // handler on the server.
    config.server.On("POST", "/cfg/getVersionAndAddressData.json", [](const HttpRequestRecord&) {
        return Json(R"({"resultCode": 1, "data": {"data": [{"version": 3, "dataaddress": "x"}]}})");
    });
    std::optional<DromletHttpResponse> got;
    VrelServerArgs::DownloadBaseData(
        "getVersionAndAddressData.json", {{"gameid", "g1"}, {"channel", "Official"}},
        [&](const DromletHttpResponse& reply) { got = reply; }, 10);
    ASSERT_TRUE(TickUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(got->IsAnyError());
    // The reply's outer data object is already unpacked into got->data; the inner "data" is the
    // list itself.
    EXPECT_EQ(got->data["data"][0]["version"].AsInt(), 3);
    const auto request = config.server.Requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.Param("gameid"), std::optional<std::string>("g1"));
    EXPECT_EQ(request.Param("channel"), std::optional<std::string>("Official"));

    // A refusal reaches the caller as an error, logged once; no callback is fine.
    LogCapture log;
    // Cleared so that the wait below ends with the second reply and not at once on the first one.
    got.reset();
    VrelServerArgs::DownloadBaseData(
        "missing.json", {}, [&](const DromletHttpResponse& reply) { got = reply; }, 10);
    ASSERT_TRUE(TickUntil([&] { return got.has_value(); }));
    EXPECT_TRUE(got->IsAnyError());
    // The path has no handler, and the HTTP status takes the place of the result code, so callers
    // check one number for both kinds of failure.
    EXPECT_EQ(got->resultCode, 404);
    EXPECT_EQ(log.Count("VrelServerArgs: the request \"missing.json\" failed"), 1);
    VrelServerArgs::DownloadBaseData("missing.json", {}, nullptr, 10);
    // There is no callback to wait for, so the test waits until no request is active. The log
    // count going from 1 to 2 proves that the request was sent and its failure still logged.
    Settle();
    EXPECT_EQ(log.Count("VrelServerArgs: the request \"missing.json\" failed"), 2);
}

// ---- malformed answers ------------------------------------------------------------------------------

struct BadAnswerCase {
    const char* name;
    const char* body;
    const char* logged;   // part of the one line the answer logs
    // The key download and the list query judge the same body differently: the first needs entries
    // with a key, the second only a list that is not empty.
    bool hasList = false; // the list query takes it as an answer
};

void PrintTo(const BadAnswerCase& c, std::ostream* os) { *os << c.name; }

class VrelServerArgsBadAnswerTest : public VrelServerArgsTest, public ::testing::WithParamInterface<BadAnswerCase> {};

TEST_P(VrelServerArgsBadAnswerTest, MalformedAnswerIsLoggedAndChangesNothingStored) {
    Vrel::AutoSaveDict<std::string, std::string> earlier(VrelServerArgs::kLastSaveKeyValuesKey, {});
    (*earlier.Value())["App Store Link"] = "https://store.example/a";
    earlier.Save();
    Vrel::AutoSaveDict<std::string, int> earlierAnswers(VrelServerArgs::kLastSaveContainKey, {});
    (*earlierAnswers.Value())["Black||u1"] = 1;
    earlierAnswers.Save();
    config.Answer(kKeysPath, Json(GetParam().body));
    config.Answer(kListPath, Json(GetParam().body));
    LogCapture log;

    EXPECT_EQ(DownloadAll(), nullptr);
    EXPECT_TRUE(VrelServerArgs::LastRuntimeKeyValues().empty());
    // Counted before the list query runs, since that query gets the same body and could log the
    // same text again.
    EXPECT_EQ(log.Count(GetParam().logged), 1);
    // A list answer without the list is no answer; the stored one stays.
    EXPECT_EQ(Query("Black", "u1"), GetParam().hasList ? std::optional<bool>(true) : std::nullopt);
    // Holds in all cases: either the query gave no answer and the stored 1 stays, or it answered
    // true and stored 1 again.
    EXPECT_TRUE(VrelServerArgs::QueryLastSaveKeyListContain("Black", "u1"));
    EXPECT_EQ(*SavedTexts(),
              (std::unordered_map<std::string, std::string>{{"App Store Link", "https://store.example/a"}}));
    EXPECT_EQ(*SavedAnswers(), (std::unordered_map<std::string, int>{{"Black||u1", 1}}));
}

// The first three bodies have no array at data.data: an object, a text, and nothing at all. The
// last one has an array of four entries, none usable: an empty key, no key, a number and a text.
// They are reported together in one line with their count.
INSTANTIATE_TEST_SUITE_P(
    Answers, VrelServerArgsBadAnswerTest,
    ::testing::Values(
        BadAnswerCase{"DataNotAnArray", R"({"resultCode": 1, "data": {"data": {"key": "a", "value": "1"}}})",
                      "no list under data.data"},
        BadAnswerCase{"DataIsText", R"({"resultCode": 1, "data": "[]"})", "no list under data.data"},
        BadAnswerCase{"NoData", R"({"resultCode": 1})", "no list under data.data"},
        BadAnswerCase{"EmptyKeys",
                      R"({"resultCode": 1, "data": {"data": [{"key": "", "value": "1", "remarks": "[Save]"},
            {"value": "2"}, 5, "text"]}})",
                      "4 entries without a key", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VrelServerArgsTest, LargeValueArrivesWholeAndIsStored) {
    // 1 << 20 makes 1,048,576 characters, large enough to show a limit on the reply, on the parsed
    // value or on the stored text. Each of these is checked separately below.
    const std::string big(1 << 20, 'v');
    config.Answer(kKeysPath, Json(std::string(R"({"resultCode": 1, "data": {"data": [
        {"key": "Settings Notice", "value": ")") +
                                  big + R"(", "remarks": "[Save]"}]}})"));
    auto got = DownloadAll();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->at("Settings Notice").size(), big.size());
    EXPECT_EQ(SavedTexts()->at("Settings Notice"), big);
    EXPECT_EQ(VrelServerArgs::Preset_GetSettingsNotice(), std::optional<std::string>(big));
}

TEST_F(VrelServerArgsTest, LongFailureTextIsCutInTheLog) {
    // A megabyte of "<" is not JSON, so the download fails with a body that could end up in the
    // log line.
    config.Answer(kKeysPath, Json(std::string(1 << 20, '<')));
    LogCapture log;
    EXPECT_EQ(DownloadAll(), nullptr);
    ASSERT_EQ(log.Count("VrelServerArgs: the download of all keys failed (-3)"), 1);
    // Every captured line is checked, not just the failure line, so the body cannot slip into the
    // log in full by way of another message.
    for (const auto& line : log.Lines()) EXPECT_LT(line.size(), 1000u);
}

} // namespace
