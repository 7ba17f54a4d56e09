/*
 * Runs DromletLogin against a local HTTP server and checks what is posted, how replies are read
 * and what ends up in the save. One fixture starts from a registration written directly to the
 * save and redirects the sender after Init. The other plays the registration itself, so it
 * rewrites the server address in the init arguments before the services start. Requests finish
 * only while the test ticks, so each check on them follows a TickUntil; where nothing should be
 * sent, the test ticks for a limited time and then looks at the requests.
 */
#include "services/login/DromletLogin.h"

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Application.h"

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
        // The body is not JSON although the status is 200, which is what the lenient-reply test
        // relies on.
        server_.On("POST", "/user_data_server/login.json",
                   [](const arpg::test::HttpRequestRecord&) { return arpg::test::HttpReply(200, "busy"); });
    }
    // The tests that use this call it after Init and before the first message, so the messages go
    // to the local server.
    void PointAtServer() { DromletLogin::httpSender().BaseUrl = server_.Url("/user_data_server/"); }
    static void SaveRegistration(const std::string& account) {
        DataCoder::SaveValue(DromletLogin::kLoginKey, true);
        DataCoder::SaveValue(DromletLogin::kAccountKey, account);
        // Stored as a plain int32_t, the same type under which the registration test reads this
        // key back.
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
    // Stops the test if the request never arrives, since front() on an empty list would be
    // undefined.
    ASSERT_TRUE(services_test::TickUntil([&] { return server_.RequestCount() == 1; }));
    const auto request = server_.Requests().front();
    EXPECT_EQ(request.path, "/user_data_server/updateCostNum.json");
    // The entry holds two parts, the key and its value, which are posted as separate fields. The
    // size is asserted first because both are then read by index.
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
    // There is no event to wait for when nothing is sent. The condition never holds, so the wait
    // runs to its limit and gives a stray request the chance to show up.
    services_test::TickUntil([] { return false; }, 20);
    EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(DromletLoginTest, RegistrationIsReadAgainFromTheNewSave) {
    const auto cloud = save_swap::MakeOtherSave([] { SaveRegistration("kai@mail.example"); });
    DromletLogin::Init();
    // The current save has no registration yet, so the values below can come only from the save
    // swapped in.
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
    // An unreadable body still reaches the callback, as a result with code 0 and a message, so a
    // caller waiting for a reply is not left hanging.
    EXPECT_EQ(reply->resultCode, 0);
    EXPECT_EQ(reply->resultMessage, "Get json doc failed!");

    const auto ok = DromletLoginResult::LoadFromString(R"({"resultCode": 10031, "resultMessage": "exists"})");
    EXPECT_EQ(ok.resultCode, static_cast<int32_t>(DromletLoginResultCode::UserHasExist));
    EXPECT_EQ(ok.resultMessage, "exists");

    // Without this the old reply would satisfy the next wait at once, and the checks would look at
    // the wrong message.
    reply.reset();
    // No handler is set for this path. The failure must also come back through the callback; its
    // text is not fixed, only that there is some.
    DromletLogin::SendMessage("missing.json", {}, [&](const DromletLoginResult& r) { reply = r; });
    ASSERT_TRUE(services_test::TickUntil([&] { return reply.has_value(); }));
    EXPECT_EQ(reply->resultCode, 0);
    EXPECT_FALSE(reply->resultMessage.empty());
}

// ---- registration ---------------------------------------------------------------------------------

namespace {

using arpg::test::HttpReply;
using arpg::test::HttpRequestRecord;

constexpr const char* kAccount = "ada@mail.example";

// The user-data server on 127.0.0.1, reached through the address of the init arguments.
class DromletRegistrationTest : public ::testing::Test {
protected:
    DromletRegistrationTest() {
        server.On("POST", "/user_data_server/login.json",
                  [](const HttpRequestRecord&) { return HttpReply(200, R"({"resultCode":1})"); });
    }
    // The registration answer, or none: the server holds the request until the test ends.
    void RegistrationAnswer(std::optional<HttpReply> reply) {
        // The gate is captured by value together with the reply, since the handler runs after this
        // method has returned. With no reply given, the handler blocks on it for up to ten
        // seconds, long enough for the client to give up first.
        auto gate = server.NewGate();
        server.On("POST", "/user_data_server/setBaseData.json", [reply, gate](const HttpRequestRecord&) {
            if (reply) return *reply;
            gate->Wait(std::chrono::seconds(10));
            return HttpReply(200, R"({"resultCode":1})");
        });
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const auto& request : server.Requests()) paths.push_back(request.path);
        return paths;
    }

    // The init arguments name the server before any service reads them.
    struct ArgsPointingAt {
        // Reads the init arguments from the temporary assets, swaps the address and writes the
        // file back. The exact text in "from" has to occur in the file: otherwise find gives npos
        // and replace throws std::out_of_range, which stops the test before it can post anywhere
        // else.
        ArgsPointingAt(const services_test::TempAssets& assets, const arpg::test::LocalHttpServer& server) {
            std::stringstream text;
            text << std::ifstream(assets.root() + "/table/VrelInitArgs.txt").rdbuf();
            std::string args = text.str();
            const std::string from = "url=https://userdata.dromlet.example:11000/user_data_server/";
            args.replace(args.find(from), from.size(), "url=" + server.Url("/user_data_server/"));
            assets.Write("table/VrelInitArgs.txt", args);
        }
    };

    // Members are built in this order, and it matters: args needs the running server's address and
    // the assets to rewrite, and it must be done before base starts the services. They are torn
    // down in reverse, so the server outlives the services that talk to it.
    arpg::test::LocalHttpServer server;
    services_test::TempAssets assets;
    ArgsPointingAt args{assets, server};
    services_test::ServicesTestBase base;
    services_test::LogCapture log;
};

struct RegistrationCase {
    const char* name;
    std::optional<HttpReply> reply; // none: no answer within the time-out
    bool registers;
    // GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes
    // of the struct.
    friend void PrintTo(const RegistrationCase& c, std::ostream* os) { *os << c.name; }
};

// Two codes count as registered: 1, and 10031 for an account that exists already. Code 10030 is
// refused, and so is a 1 sent as text or with status 500, so both the status and the number's type
// have to be right.
const RegistrationCase kRegistrationCases[] = {
    {"Success", HttpReply(200, R"({"resultCode": 1, "resultMessage": "ok"})"), true},
    {"UserHasExist", HttpReply(200, R"({"resultCode": 10031, "resultMessage": "exists"})"), true},
    {"NewUserError", HttpReply(200, R"({"resultCode": 10030, "resultMessage": "refused"})"), false},
    {"NotJson", HttpReply(200, "<html>busy</html>"), false},
    {"CodeAsText", HttpReply(200, R"({"resultCode": "1"})"), false},
    {"ServerError", HttpReply(500, R"({"resultCode": 1})"), false},
    {"TimeOut", std::nullopt, false},
};

class DromletRegistrationCaseTest : public DromletRegistrationTest,
                                    public ::testing::WithParamInterface<RegistrationCase> {};

TEST_P(DromletRegistrationCaseTest, OnlyAnAcceptedRegistrationRegistersAndLogsIn) {
    const RegistrationCase& c = GetParam();
    // The answer has to be set before SendNewUser, or the request would find no handler.
    RegistrationAnswer(c.reply);
    DromletLogin::Init();
    ASSERT_TRUE(DromletLogin::IsKeyAvailable());
    DromletLogin::SendNewUser(DromletLoginNewUserArgs(kAccount), 1);
    // Must be dropped, not queued: the first recorded request is checked below for kAccount, and a
    // refused registration must leave only one request in all.
    DromletLogin::SendNewUser(DromletLoginNewUserArgs("other@mail.example"), 1); // one runs already
    ASSERT_TRUE(DromletLogin::IsInLogin());
    // Ends on the reply or on the client's own time-out, so the TimeOut case passes through here
    // as well.
    ASSERT_TRUE(services_test::TickUntil([] { return !DromletLogin::IsInLogin(); }));

    EXPECT_EQ(DromletLogin::IsNewUserLogin(), c.registers);
    // The save has to agree with the state in memory, and a refused registration must not leave an
    // account behind.
    EXPECT_EQ(DataCoder::LoadValue<bool>(DromletLogin::kLoginKey), c.registers);
    EXPECT_EQ(DataCoder::HasKey(DromletLogin::kAccountKey), c.registers);
    const auto registration = server.Requests().at(0);
    EXPECT_EQ(registration.path, "/user_data_server/setBaseData.json");
    const auto& key = SDKManager::SDKSettings().DromletLogin;
    for (const auto& [field, value] :
         std::vector<std::pair<std::string, std::string>>{{"account", kAccount},
                                                          {"type", "2"},
                                                          {"accountType", "1"},
                                                          {"regionEquipment", SDKManager::countryShortName()},
                                                          {"languagesEquipment", engine::Application::systemLanguage()},
                                                          {"gpsEquipment", ""},
                                                          {"key", key.at(0)},
                                                          {"keyvalue", key.at(1)}})
        EXPECT_EQ(registration.Param(field), value) << field;
    // Only the presence of this field is checked, not its value.
    EXPECT_TRUE(registration.Param("lastloginDays").has_value());

    if (c.registers) {
        // The test makes no further call, so the log-in request has to follow from the accepted
        // registration by itself.
        ASSERT_TRUE(services_test::TickUntil([&] { return server.RequestCount() == 2; }));
        const auto login = server.Requests().at(1);
        EXPECT_EQ(login.path, "/user_data_server/login.json");
        EXPECT_EQ(login.Param("account"), kAccount);
        EXPECT_EQ(login.Param("type"), "2");
        EXPECT_EQ(DataCoder::LoadValue<std::string>(DromletLogin::kAccountKey), kAccount);
        EXPECT_EQ(DataCoder::LoadValue<int32_t>(DromletLogin::kChannelTypeKey), 2);
    } else {
        // Gives a wrongly sent log-in time to arrive before the list of paths is compared.
        services_test::TickUntil([] { return false; }, 10);
        EXPECT_EQ(Paths(), std::vector<std::string>{"/user_data_server/setBaseData.json"});
        EXPECT_EQ(log.Count("DromletLogin: registration not accepted"), 1);
    }
    // The server's key pair never reaches the log.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find(key.at(1)), std::string::npos) << line;
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Answers, DromletRegistrationCaseTest, ::testing::ValuesIn(kRegistrationCases),
                         [](const auto& info) { return std::string(info.param.name); });

class DromletRegistrationKeyTest : public DromletRegistrationTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DromletRegistrationKeyTest, WithoutTheKeyPairNothingIsSent) {
    // Replaces the SDK table after the fixture is built but before Init, with the parameter as the
    // DromletLogin cell.
    assets.Write("table/table_sdk.json", R"({"Android": {"id": "Android", "appId": "com.studio.arpg.",
        "packageId": "com.studio.arpg", "DromletLogin": ")" +
                                             std::string(GetParam()) + R"("}})");
    // The server would accept a registration, so an unregistered result can come only from the
    // client not sending one.
    RegistrationAnswer(HttpReply(200, R"({"resultCode": 1})"));
    DromletLogin::Init();
    ASSERT_FALSE(DromletLogin::IsKeyAvailable());
    DromletLogin::SendNewUser(DromletLoginNewUserArgs(kAccount), 1);
    EXPECT_FALSE(DromletLogin::IsInLogin());
    services_test::TickUntil([] { return false; }, 10);
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_FALSE(DromletLogin::IsNewUserLogin());
}

// No entry, and an entry with the key but not its value.
INSTANTIATE_TEST_SUITE_P(Cells, DromletRegistrationKeyTest, ::testing::Values("-", "X-Arpg-Key"));

TEST_F(DromletRegistrationTest, ARegisteredSaveIsNotRegisteredAgain) {
    DataCoder::SaveValue(DromletLogin::kLoginKey, true);
    DataCoder::SaveValue(DromletLogin::kAccountKey, std::string(kAccount));
    RegistrationAnswer(HttpReply(200, R"({"resultCode": 1})"));
    DromletLogin::Init();
    // A different account is offered, so taking it over would show in Account() at the end, even
    // if no request were seen.
    DromletLogin::SendNewUser(DromletLoginNewUserArgs("other@mail.example"), 1);
    EXPECT_FALSE(DromletLogin::IsInLogin());
    services_test::TickUntil([] { return false; }, 10);
    // Only the registration path is ruled out; other requests from a registered save do not fail
    // the test.
    for (const auto& path : Paths()) EXPECT_NE(path, "/user_data_server/setBaseData.json");
    EXPECT_EQ(DromletLogin::Account(), kAccount);
}

} // namespace
