// The "<<<<" phrase of the condition language answered by a configuration server on 127.0.0.1,
// through the list service seam that the remote-configuration client fills at start-up.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/io/Json.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/DeviceInfo.h"
#include "framework/condition/VrelCondition.h"
#include "framework/tables/ToleranceJsonData.h"
#include "services/net/HttpResponse.h"
#include "services/net/HttpSender.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestEnv.h"

using arpg::test::HttpReply;
using arpg::test::HttpRequestRecord;
using arpg::test::LocalHttpServer;
using Vrel::ConditionUnitVariable;
using Vrel::VrelCondition;

namespace {

using arpg::test::TickUntil;

// The list part of the remote-configuration client, as its protocol has it: a form POST to
// "getGameChannelTypeData.json"; "contained" is a non-empty inner "data" array; answers are kept
// under list + "||" + value.
struct ConfigListClient {
    HttpSender sender;
    // Holds 1 for contained and 0 for not contained. A missing entry means that no query has
    // succeeded yet.
    std::map<std::string, int> saved;
    // Goes up when a query is sent and down when its reply arrives, failed or not, so the tests
    // can wait for zero.
    int inFlight = 0;

    explicit ConfigListClient(std::string baseUrl) : sender(std::move(baseUrl)) {}

    // The installed functions capture this, so the service has to be replaced before the client is
    // destroyed; TearDown does that.
    void Install() {
        VrelCondition::SetServerListService({
            [this](const std::string& key, const std::string& data, std::function<void(std::optional<bool>)> cb,
                   int timeoutSeconds) {
                ++inFlight;
                HttpSender::Form form{
                    {"gameid", "arpg_android"}, {"channel", "Official"}, {"key", key}, {"gameData", data}};
                sender.HttpPost(
                    nullptr, "getGameChannelTypeData.json", form,
                    [this, key, data, cb](const std::shared_ptr<HttpResponse>& r) {
                        --inFlight;
                        // Stays none after a transport or status error, unreadable JSON or a
                        // resultCode other than 1. None means unknown and is kept apart from
                        // false.
                        std::optional<bool> contained;
                        if (!r->IsAnyError()) {
                            auto parsed = engine::Json::Parse(r->Text().value_or(""));
                            if (parsed) {
                                Vrel::ToleranceJsonData reply(std::make_shared<const engine::OrderedJson>(*parsed));
                                if (reply["resultCode"].AsInt() == 1) {
                                    bool any = false;
                                    // One element is enough: the comma expression sets any and
                                    // then returns false. [{"id":1}] gives true, and [] never
                                    // calls the function and gives false.
                                    reply["data"]["data"].ForEachInArray(
                                        [&](int, const auto&) { return any = true, false; });
                                    contained = any;
                                }
                            }
                        }
                        // A failure writes nothing, so an earlier answer for the same pair
                        // survives it. A success for u-7 stores "测试名单||u-7" as 1.
                        if (contained) saved[key + "||" + data] = *contained ? 1 : 0;
                        // Runs after the save, so a callback that looks up the saved answer
                        // already finds the new one.
                        if (cb) cb(contained);
                    },
                    timeoutSeconds);
            },
            [this](const std::string& key, const std::string& data) {
                // A missing entry and a saved 0 both read as false here; the next function keeps
                // them apart by returning none for the missing one.
                auto it = saved.find(key + "||" + data);
                return it != saved.end() && it->second == 1;
            },
            [this](const std::string& key, const std::string& data) -> std::optional<bool> {
                auto it = saved.find(key + "||" + data);
                if (it == saved.end()) return std::nullopt;
                return it->second == 1;
            },
        });
    }
};

class ConditionServerListTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DeviceInfo::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        engine::WebClient::SetPumpWaitMs(5);
        VrelCondition::SetAutoRequestServerContainDirty();
        // Fixed at 0, so a comparison such as >= 6 is false and the list phrase decides the
        // result.
        VrelCondition::AddConditionVariableTemplate(
            ConditionUnitVariable("充值金额", [](const std::optional<std::string>&, bool) { return 0.0; }));
        VrelCondition::AddConditionVariableTemplate(ConditionUnitVariable(
            "用户ID", {}, [](const std::optional<std::string>&) { return std::optional<std::string>("u-7"); }));
        // The server's lists: 测试名单 holds u-7, 白名单 holds nobody; 坏名单 fails.
        server.On("POST", "/config/getGameChannelTypeData.json", [this](const HttpRequestRecord& req) {
            std::string key = req.Param("key").value_or("");
            // A set merges repeated queries, so the tests check RequestCount as well to catch a
            // second request.
            asked.insert(key + "|" + req.Param("gameData").value_or("") + "|" + req.Param("gameid").value_or(""));
            HttpReply reply;
            reply.contentType = "application/json";
            if (key == "坏名单") {
                reply.status = 500;
                return reply;
            }
            // Both the list and the value must match; other pairs get a successful reply with an
            // empty array.
            bool member = key == "测试名单" && req.Param("gameData") == std::optional<std::string>("u-7");
            reply.body =
                member ? R"({"resultCode":1,"data":{"data":[{"id":1}]}})" : R"({"resultCode":1,"data":{"data":[]}})";
            return reply;
        });
        client.Install();
    }
    // The service is emptied first so that no new query reaches the client. Then requests are
    // aborted and ticked down to zero while the client still exists, because their callbacks
    // change its members.
    void TearDown() override {
        VrelCondition::SetServerListService({});
        engine::WebClient::AbortAll();
        TickUntil([] { return engine::WebClient::ActiveCount() == 0; }, 10);
        engine::WebClient::SetPumpWaitMs(0);
        engine::DeviceInfo::ClearOverrides();
    }

    LocalHttpServer server;
    // Declared after server because its initializer asks the server for its address.
    ConfigListClient client{server.Url("/config/")};
    std::set<std::string> asked;
};

TEST_F(ConditionServerListTest, SynchronousFormTurnsTrueOnceTheServerAnswered) {
    const char* text = "充值金额 >= 6 || 用户ID <<<< 测试名单";
    // No answer is saved yet, so the phrase reads as false, and this evaluation sends the query.
    EXPECT_EQ(VrelCondition::Evaluate(text), std::optional<bool>(false));
    EXPECT_EQ(VrelCondition::Evaluate(text), std::optional<bool>(false)); // asked once, not again
    ASSERT_TRUE(TickUntil([&] { return client.inFlight == 0; }));
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(asked, (std::set<std::string>{"测试名单|u-7|arpg_android"}));
    EXPECT_EQ(VrelCondition::Evaluate(text), std::optional<bool>(true));
    EXPECT_EQ(VrelCondition::Evaluate("用户ID <<<< 白名单"), std::optional<bool>(false));
    ASSERT_TRUE(TickUntil([&] { return client.inFlight == 0; }));
    // Both results for this list are false for different reasons: the first has no answer yet,
    // this one has a saved 0. The count of 2 shows that the saved 0 is not asked for again.
    EXPECT_EQ(VrelCondition::Evaluate("用户ID <<<< 白名单"), std::optional<bool>(false));
    EXPECT_EQ(server.RequestCount(), 2u);
}

TEST_F(ConditionServerListTest, AsynchronousFormWaitsForEveryAnswer) {
    // The outer optional tells whether the callback has run, and the inner one is the value it
    // received.
    std::optional<std::optional<bool>> result;
    VrelCondition::EvaluateAsync("用户ID <<<< 测试名单 && !(用户ID <<<< 白名单)",
                                 [&](std::optional<bool> v) { result = v; });
    EXPECT_FALSE(result); // nothing before the answers
    ASSERT_TRUE(TickUntil([&] { return result.has_value(); }));
    // The first list contains u-7 and the second does not, so true && !false gives true.
    EXPECT_EQ(*result, std::optional<bool>(true));
    EXPECT_EQ(server.RequestCount(), 2u);

    // A failed query falls back to the saved answer; none saved reads as not contained.
    result.reset();
    VrelCondition::EvaluateAsync("用户ID <<<< 坏名单 || 用户ID <<<< 测试名单",
                                 [&](std::optional<bool> v) { result = v; });
    ASSERT_TRUE(TickUntil([&] { return result.has_value(); }));
    // The failing list counts as false and the other as true, so the whole is true.
    EXPECT_EQ(*result, std::optional<bool>(true));
    result.reset();
    VrelCondition::EvaluateAsync("用户ID <<<< 坏名单", [&](std::optional<bool> v) { result = v; });
    ASSERT_TRUE(TickUntil([&] { return result.has_value(); }));
    // Alone, the failed query still ends in a definite false rather than none.
    EXPECT_EQ(*result, std::optional<bool>(false));
}

} // namespace
