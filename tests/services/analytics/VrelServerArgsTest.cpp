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
#include "services/net/HttpSender.h"
#include "services/sdk/SDKManager.h"
#include "tests/services/ServerServicesTestSupport.h"

using arpg::test::HttpReply;
using arpg::test::HttpRequestRecord;
using arpg::test::LocalHttpServer;
using services_test::TickUntil;
using Vrel::DataCoder;

namespace {

auto SavedTexts() { return DataCoder::LoadDict<std::string, std::string>(VrelServerArgs::kLastSaveKeyValuesKey); }
auto SavedAnswers() { return DataCoder::LoadDict<std::string, int>(VrelServerArgs::kLastSaveContainKey); }

constexpr const char* kKeysPath = "/cfg/getGameChannelKeyData.json";
constexpr const char* kListPath = "/cfg/getGameChannelTypeData.json";

HttpReply Json(std::string body, int status = 200) {
    HttpReply reply(status, std::move(body));
    reply.contentType = "application/json";
    return reply;
}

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
            server.On("POST", path, [this, path = std::string(path)](const HttpRequestRecord&) {
                std::lock_guard lock(mutex_);
                auto it = replies_.find(path);
                return it == replies_.end() ? Json("", 404) : it->second;
            });
        }
    }
    void Answer(const std::string& path, HttpReply reply) {
        std::lock_guard lock(mutex_);
        replies_[path] = std::move(reply);
    }
    LocalHttpServer server;

private:
    std::mutex mutex_;
    std::map<std::string, HttpReply> replies_;
};

class VrelServerArgsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings row names the server; it is read when the remote configuration starts.
        SDKManager::SDKSettings().ArgsServer = config.server.Url("/cfg/");
    }
    void TearDown() override { Vrel::VrelCondition::SetServerListService({}); }

    // Downloads every key and waits for the answer.
    std::shared_ptr<const VrelServerArgs::KeyValues> DownloadAll() {
        bool done = false;
        std::shared_ptr<const VrelServerArgs::KeyValues> got;
        VrelServerArgs::DownloadKeyValueData(
            "", [&](auto values) { got = values, done = true; }, 10);
        EXPECT_TRUE(TickUntil([&] { return done; }));
        return got;
    }
    std::optional<bool> Query(const std::string& list, const std::string& value) {
        bool done = false;
        std::optional<bool> got;
        VrelServerArgs::QueryServerKeyListContain(
            list, value, [&](std::optional<bool> v) { got = v, done = true; }, 10);
        EXPECT_TRUE(TickUntil([&] { return done; }));
        return got;
    }

    services_test::ServicesTestBase base;
    ConfigServer config;
};

TEST_F(VrelServerArgsTest, DownloadOfAllKeysKeepsThisRunsValuesAndSavesTheMarkedOnes) {
    config.Answer(kKeysPath, Json(kAllKeysReply));
    int successEvents = 0, failedEvents = 0;
    VrelServerArgs::OnFirstDownloadKeyValuesSuccessEvent().Add([&] { ++successEvents; });
    VrelServerArgs::OnFirstDownloadKeyValuesFailedEvent().Add([&] { ++failedEvents; });

    auto got = DownloadAll();
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, (VrelServerArgs::KeyValues{
                        {"Gift Code Below 2", "105"}, {"iOS Audit", "105"}, {"Debug Mode Expression", "1 == 1"}}));
    const auto request = config.server.Requests().at(0);
    EXPECT_EQ(request.Param("gameid"), std::optional<std::string>("com.studio.arpg.Android"));
    EXPECT_EQ(request.Param("channel"), std::optional<std::string>("Official"));
    EXPECT_EQ(request.Param("key"), std::optional<std::string>(""));

    EXPECT_EQ(VrelServerArgs::LastRuntimeKeyValues().size(), 3u);
    auto saved = DataCoder::LoadDict<std::string, std::string>(VrelServerArgs::kLastSaveKeyValuesKey);
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, (std::unordered_map<std::string, std::string>{{"Gift Code Below 2", "105"},
                                                                    {"Debug Mode Expression", "1 == 1"}}));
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
    Vrel::AutoSaveDict<std::string, std::string> earlier(VrelServerArgs::kLastSaveKeyValuesKey, {});
    (*earlier.Value())["Gift Code Below 2"] = "99";
    earlier.Save();
    EXPECT_EQ(VrelServerArgs::QueryLastSaveKeyValue<int>("Gift Code Below 2"), 99);
    EXPECT_EQ(VrelServerArgs::QueryLastRuntimeKeyValue<int>("Gift Code Below 2"), 0);
    EXPECT_EQ(VrelServerArgs::QueryLastSaveKeyValue<std::string>("Gift Code Below 2"), "99");

    config.Answer(kKeysPath, Json(kAllKeysReply));
    DownloadAll();
    EXPECT_EQ(VrelServerArgs::QueryLastSaveKeyValue<int>("Gift Code Below 2"), 105);
    EXPECT_EQ(SavedTexts()->at("Gift Code Below 2"), "105");
}

TEST_F(VrelServerArgsTest, SecondDownloadOfAllKeysWhileOneRunsGetsNoneAtOnce) {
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
    std::shared_ptr<const VrelServerArgs::KeyValues> second = std::make_shared<VrelServerArgs::KeyValues>();
    VrelServerArgs::DownloadKeyValueData(
        "", [&](auto values) { ++secondCalls, second = values; }, 10);
    EXPECT_EQ(secondCalls, 1);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(successEvents, 0);

    gate->Open();
    ASSERT_TRUE(TickUntil([&] { return firstDone; }));
    EXPECT_EQ(successEvents, 1);
    EXPECT_EQ(config.server.RequestCount(), 1u);
}

TEST_F(VrelServerArgsTest, EmptyAnswerStillCountsAsASuccessfulDownload) {
    config.Answer(kKeysPath, Json(R"({"resultCode": 1, "data": {"data": []}})"));
    int successEvents = 0;
    VrelServerArgs::OnFirstDownloadKeyValuesSuccessEvent().Add([&] { ++successEvents; });
    EXPECT_EQ(DownloadAll(), nullptr);
    EXPECT_EQ(successEvents, 1);
    EXPECT_TRUE(VrelServerArgs::IsEverDownloadKeyValueSuccess());
}

struct FailureCase {
    const char* name;
    int status;
    const char* body;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class VrelServerArgsFailureTest : public VrelServerArgsTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(VrelServerArgsFailureTest, FailedDownloadAnswersNoneAndChangesNothing) {
    Vrel::AutoSaveDict<std::string, std::string> earlier(VrelServerArgs::kLastSaveKeyValuesKey, {});
    (*earlier.Value())["App Store Link"] = "https://store.example/a";
    earlier.Save();
    if (GetParam().status == 0)
        engine::DeviceInfo::SetReachability(engine::NetworkReachability::NotReachable);
    else
        config.Answer(kKeysPath, Json(GetParam().body, GetParam().status));
    int failedEvents = 0;
    VrelServerArgs::OnFirstDownloadKeyValuesFailedEvent().Add([&] { ++failedEvents; });

    EXPECT_EQ(DownloadAll(), nullptr);
    EXPECT_EQ(DownloadAll(), nullptr);
    EXPECT_EQ(failedEvents, 1);
    EXPECT_FALSE(VrelServerArgs::IsEverDownloadKeyValueSuccess());
    EXPECT_FALSE(VrelServerArgs::IsInDownloadKeyValues());
    EXPECT_TRUE(VrelServerArgs::LastRuntimeKeyValues().empty());
    EXPECT_EQ(VrelServerArgs::Preset_GetAppStoreLink(), std::optional<std::string>("https://store.example/a"));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, VrelServerArgsFailureTest,
    ::testing::Values(FailureCase{"Offline", 0, ""}, FailureCase{"HttpError", 500, "oops"},
                      FailureCase{"NotJson", 200, "<html>busy</html>"},
                      FailureCase{"RefusedByServer", 200, R"({"resultCode": 0, "resultMessage": "no game"})"},
                      FailureCase{"NoResultCode", 200, R"({"data": {"data": [{"key": "a", "value": "1"}]}})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VrelServerArgsTest, ListAnswersAreStoredUnderListAndValue) {
    EXPECT_EQ(VrelServerArgs::QueryLastSaveKeyListContainAdvance("Black", "u1"), std::nullopt);
    EXPECT_FALSE(VrelServerArgs::QueryLastSaveKeyListContain("Black", "u1"));

    config.Answer(kListPath, Json(R"({"resultCode": 1, "data": {"data": [{"id": 3}]}})"));
    EXPECT_EQ(Query("Black", "u1"), std::optional<bool>(true));
    const auto request = config.server.Requests().back();
    EXPECT_EQ(request.Param("key"), std::optional<std::string>("Black"));
    EXPECT_EQ(request.Param("gameData"), std::optional<std::string>("u1"));
    EXPECT_EQ(request.Param("gameid"), std::optional<std::string>("com.studio.arpg.Android"));
    EXPECT_EQ(SavedAnswers()->at("Black||u1"), 1);
    EXPECT_TRUE(VrelServerArgs::QueryLastSaveKeyListContain("Black", "u1"));

    config.Answer(kListPath, Json(R"({"resultCode": 1, "data": {"data": []}})"));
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
    std::optional<std::optional<bool>> result;
    Vrel::VrelCondition::EvaluateAsync("u-7 <<<< 测试名单", [&](std::optional<bool> v) { result = v; });
    ASSERT_TRUE(TickUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, std::optional<bool>(true));
    EXPECT_TRUE(VrelServerArgs::QueryLastSaveKeyListContain("测试名单", "u-7"));
}

TEST_F(VrelServerArgsTest, AuditSwitchNeedsThisVersionsCode) {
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
    EXPECT_FALSE(VrelServerArgs::Preset_IsDebugMode()); // cached
    Vrel::PerFrameCallbacker::TotalPlayedTimeBoost(10.5);
    EXPECT_TRUE(VrelServerArgs::Preset_IsDebugMode()); // "1 == 1"

    config.Answer(kKeysPath, Json(R"({"resultCode": 1, "data": {"data": [
        {"key": "Debug Mode Expression", "value": "0", "remarks": "[Save]"}]}})"));
    DownloadAll();
    EXPECT_TRUE(VrelServerArgs::Preset_IsDebugMode());
    Vrel::PerFrameCallbacker::TotalPlayedTimeBoost(10.5);
    EXPECT_FALSE(VrelServerArgs::Preset_IsDebugMode()); // "0" is off without evaluating
}

TEST_F(VrelServerArgsTest, ReloadWritesTheHeldValuesIntoTheNewSave) {
    config.Answer(kKeysPath, Json(kAllKeysReply));
    DownloadAll();
    config.Answer(kListPath, Json(R"({"resultCode": 1, "data": {"data": [{"id": 3}]}})"));
    Query("Black", "u1");

    DataCoder::RemoveAllKeys();
    VrelServerArgs::ReloadNeededSave();
    EXPECT_EQ(SavedTexts()->size(), 2u);
    EXPECT_EQ(SavedAnswers()->at("Black||u1"), 1);
}

} // namespace
