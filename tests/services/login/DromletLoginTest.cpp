#include "services/login/DromletLogin.h"

#include <string>

#include <gtest/gtest.h>

#include "framework/save/DataCoder.h"
#include "services/sdk/SDKManager.h"
#include "tests/services/SaveSwapSupport.h"
#include "tests/services/ServerServicesTestSupport.h"

using Vrel::DataCoder;

namespace {

class DromletLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.On("POST", "/user_data_server/updateCostNum.json", [](const arpg::test::HttpRequestRecord&) {
            return arpg::test::HttpReply(200, R"({"resultCode":1})");
        });
        server_.On("POST", "/user_data_server/login.json",
                   [](const arpg::test::HttpRequestRecord&) { return arpg::test::HttpReply(200, "busy"); });
    }
    void PointAtServer() { DromletLogin::httpSender().BaseUrl = server_.Url("/user_data_server/"); }
    static void SaveRegistration(const std::string& account) {
        DataCoder::SaveValue(DromletLogin::kLoginKey, true);
        DataCoder::SaveValue(DromletLogin::kAccountKey, account);
        DataCoder::SaveValue(DromletLogin::kChannelTypeKey, static_cast<int32_t>(DromletLoginChannelType::Facebook));
    }

    services_test::ServicesTestBase base_;
    arpg::test::LocalHttpServer server_;
};

} // namespace

TEST_F(DromletLoginTest, ARegisteredSavePostsItsCountersWithTheServerKey) {
    SaveRegistration("mia@mail.example");
    DromletLogin::Init();
    PointAtServer();
    ASSERT_TRUE(DromletLogin::IsKeyAvailable());
    ASSERT_TRUE(DromletLogin::IsNewUserLogin());

    DromletLogin::SendBuyCount();
    ASSERT_TRUE(services_test::TickUntil([&] { return server_.RequestCount() == 1; }));
    const auto request = server_.Requests().front();
    EXPECT_EQ(request.path, "/user_data_server/updateCostNum.json");
    const auto& key = SDKManager::SDKSettings().DromletLogin;
    ASSERT_EQ(key.size(), 2u);
    EXPECT_EQ(request.Param("key"), key[0]);
    EXPECT_EQ(request.Param("keyvalue"), key[1]);
    EXPECT_EQ(request.Param("account"), "mia@mail.example");
    EXPECT_EQ(request.Param("type"), "2");
}

TEST_F(DromletLoginTest, AnUnregisteredSaveSendsNothing) {
    DromletLogin::Init();
    PointAtServer();
    DromletLogin::SendDailyLogin();
    DromletLogin::SendBuyCount();
    DromletLogin::SendRateUs();
    services_test::TickUntil([] { return false; }, 20);
    EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(DromletLoginTest, RegistrationIsReadAgainFromTheNewSave) {
    const auto cloud = save_swap::MakeOtherSave([] { SaveRegistration("kai@mail.example"); });
    DromletLogin::Init();
    EXPECT_FALSE(DromletLogin::IsNewUserLogin());
    save_swap::ReplaceSave(cloud);
    DromletLogin::ReloadNeededSave();
    EXPECT_TRUE(DromletLogin::IsNewUserLogin());
    EXPECT_EQ(DromletLogin::Account(), "kai@mail.example");
    EXPECT_EQ(DromletLogin::ChannelType(), DromletLoginChannelType::Facebook);
}

TEST_F(DromletLoginTest, RepliesAreReadLeniently) {
    SaveRegistration("mia@mail.example");
    DromletLogin::Init();
    PointAtServer();
    std::optional<DromletLoginResult> reply;
    DromletLogin::SendMessage("login.json", {}, [&](const DromletLoginResult& r) { reply = r; });
    ASSERT_TRUE(services_test::TickUntil([&] { return reply.has_value(); }));
    EXPECT_EQ(reply->resultCode, 0);
    EXPECT_EQ(reply->resultMessage, "Get json doc failed!");

    const auto ok = DromletLoginResult::LoadFromString(R"({"resultCode": 10031, "resultMessage": "exists"})");
    EXPECT_EQ(ok.resultCode, static_cast<int32_t>(DromletLoginResultCode::UserHasExist));
    EXPECT_EQ(ok.resultMessage, "exists");

    reply.reset();
    DromletLogin::SendMessage("missing.json", {}, [&](const DromletLoginResult& r) { reply = r; });
    ASSERT_TRUE(services_test::TickUntil([&] { return reply.has_value(); }));
    EXPECT_EQ(reply->resultCode, 0);
    EXPECT_FALSE(reply->resultMessage.empty());
}
