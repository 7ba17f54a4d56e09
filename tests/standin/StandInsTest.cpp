#include "standin/StandIns.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "standin/ConfigService.h"
#include "standin/TimeService.h"
#include "standin/TrackerService.h"
#include "tests/support/TestEnv.h"

namespace {

using Json = nlohmann::json;
using Form = std::vector<std::pair<std::string, std::string>>;

std::string RepoStandInData() {
    return std::filesystem::path(arpg::test::SourceAssetsDir()).parent_path() / "standin" / "data";
}

// Stand-ins over a data folder of the test's own (the shipped one unless a text is given).
class StandInsTest : public ::testing::Test {
protected:
    void Start(const std::string& configText = {}) {
        std::string dataDir = RepoStandInData();
        if (!configText.empty()) {
            dataDir = arpg::test::MakeTempDir("standin-data");
            std::ofstream(dataDir + "/config.json") << configText;
        }
        standIns = std::make_unique<standin::StandIns>(
            standin::StandIns::Options{stateDir, dataDir, [this](const std::string& line) {
                                           std::lock_guard lock(mutex);
                                           served.push_back(line);
                                       }});
    }
    httplib::Result Post(const std::string& path, const Form& form) {
        httplib::Client client("127.0.0.1", standIns->server().port());
        httplib::Params params(form.begin(), form.end());
        return client.Post(path, params);
    }
    httplib::Result Get(const std::string& path) {
        return httplib::Client("127.0.0.1", standIns->server().port()).Get(path);
    }
    Json PostJson(const std::string& path, const Form& form, int status = 200) {
        auto res = Post(path, form);
        EXPECT_TRUE(res) << path;
        if (!res) return {};
        EXPECT_EQ(res->status, status) << path << ": " << res->body;
        return Json::parse(res->body, nullptr, false);
    }
    std::vector<std::string> Served() {
        std::lock_guard lock(mutex);
        return served;
    }
    std::string Journal() {
        std::ifstream in(stateDir + "/user-data.jsonl");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    const std::string stateDir = arpg::test::MakeTempDir("standin-state") + "/srv";
    std::mutex mutex;
    std::vector<std::string> served;
    std::unique_ptr<standin::StandIns> standIns;
};

const Form kGame = {{"gameid", "com.studio.arpg.Android"}, {"channel", "Official"}};
Form With(Form form, std::initializer_list<std::pair<std::string, std::string>> more) {
    form.insert(form.end(), more);
    return form;
}

TEST_F(StandInsTest, BothTimeSourcesAnswerTheClockInSecondsAndTenThousandths) {
    Start();
    engine::Clock::Set(1772366400123LL);
    for (const char* path : {"/ts.php", "/QZ_Server_Time/getServerTime.json"}) {
        auto res = Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, "1772366400.1230") << path;
    }
    auto post = Post("/ts.php", {});
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 405);
    EXPECT_EQ(standin::TimeService::TimeText(5), "0.0050");
}

TEST_F(StandInsTest, ConfigurationAnswersEveryKeyOneKeyAndPerChannel) {
    Start();
    const std::string path = "/Game_server_tv_qmk/getGameChannelKeyData.json";
    Json all = PostJson(path, With(kGame, {{"key", ""}}));
    ASSERT_EQ(all["resultCode"], 1);
    std::map<std::string, Json> byKey;
    for (const Json& e : all["data"]["data"]) byKey[e["key"]] = e;
    for (const char* key : {"Settings Notice", "App Store Link", "Gift Code Below 2", "Change Purchase Fee Version"})
        EXPECT_TRUE(byKey.count(key)) << key;
    EXPECT_NE(byKey["Settings Notice"]["remarks"].get<std::string>().find("[Save]"), std::string::npos);

    Json one = PostJson(path, With(kGame, {{"key", "Gift Code Below 2"}}));
    ASSERT_EQ(one["data"]["data"].size(), 1u);
    EXPECT_EQ(one["data"]["data"][0]["value"], "100");

    Json official = PostJson(path, With(kGame, {{"key", "Settings Notice"}}));
    Json taptap =
        PostJson(path, {{"gameid", "com.studio.arpg.Android"}, {"channel", "Taptap"}, {"key", "Settings Notice"}});
    EXPECT_NE(official["data"]["data"][0]["value"], taptap["data"]["data"][0]["value"]);

    Json unknown = PostJson(path, With(kGame, {{"key", "No Such Key"}}));
    EXPECT_EQ(unknown["resultCode"], 1);
    EXPECT_TRUE(unknown["data"]["data"].empty());
}

TEST_F(StandInsTest, ListsNoticeAndAdOrderAnswerAsTheGameReadsThem) {
    Start();
    const std::string list = "/cfg/getGameChannelTypeData.json";
    EXPECT_FALSE(
        PostJson(list, With(kGame, {{"key", "Tester Devices"}, {"gameData", "dev-0001"}}))["data"]["data"].empty());
    EXPECT_TRUE(
        PostJson(list, With(kGame, {{"key", "Tester Devices"}, {"gameData", "dev-9"}}))["data"]["data"].empty());
    Json notice = PostJson("/cfg/getVersionAndAddressData.json", kGame);
    EXPECT_EQ(notice["resultCode"], 1);
    EXPECT_TRUE(notice["data"]["data"].empty()); // no newer version on offer
    Json ads = PostJson("/cfg/advertisA.json", {{"gameId", "com.studio.arpg.Android"}, {"table", "5"}});
    EXPECT_TRUE(ads["data"].is_object());
}

TEST_F(StandInsTest, BadRequestsAndNamesOutsideTheTableAreRefused) {
    Start();
    struct Case {
        std::string path;
        Form form;
        int status;
    } cases[] = {
        {"/cfg/getGameChannelKeyData.json", {{"channel", "Official"}}, 400}, // no gameid
        {"/cfg/getGameChannelTypeData.json", kGame, 400},                    // no key, no gameData
        {"/cfg/advertisA.json", {{"table", "5"}}, 400},                      // no gameId
        {"/cfg/config.json", kGame, 404},                                    // the data file itself
        {"/cfg/../../etc/passwd", kGame, 404},
        {"/user_data_server/user-data.jsonl", {{"key", "k"}, {"keyvalue", "v"}}, 404}, // the kept state
    };
    for (const Case& c : cases) {
        auto res = Post(c.path, c.form);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path << ": " << res->body;
        EXPECT_EQ(res->body.find("Welcome"), std::string::npos) << c.path;
    }
    // A body far beyond any form the game sends is refused before it is read.
    auto huge = httplib::Client("127.0.0.1", standIns->server().port())
                    .Post("/cfg/getGameChannelKeyData.json", std::string(1 << 20, 'x'), "text/plain");
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->status, 413);
}

TEST_F(StandInsTest, UserDataRegistersOnceKeepsWhatItIsSentAndNeverTheToken) {
    Start();
    const Form keys = {{"key", "X-Arpg-Key"}, {"keyvalue", "secret-token"}};
    const std::string reg = "/user_data_server/setBaseData.json";
    EXPECT_EQ(PostJson(reg, With(keys, {{"account", "a@b.c"}, {"type", "2"}}))["resultCode"], 1);
    EXPECT_EQ(PostJson(reg, With(keys, {{"account", "a@b.c"}, {"type", "2"}}))["resultCode"], 10031);
    EXPECT_EQ(PostJson("/user_data_server/login.json", With(keys, {{"account", "a@b.c"}}))["resultCode"], 1);
    EXPECT_EQ(PostJson("/user_data_server/login.json", {{"account", "a@b.c"}})["resultCode"], 10010);
    EXPECT_EQ(PostJson(reg, keys)["resultCode"], 10010); // no account

    const std::string journal = Journal();
    EXPECT_NE(journal.find("\"setBaseData.json\""), std::string::npos);
    EXPECT_NE(journal.find("\"login.json\""), std::string::npos);
    EXPECT_EQ(journal.find("secret-token"), std::string::npos);

    // A later run on the same folder knows the account.
    standIns.reset();
    Start();
    EXPECT_EQ(PostJson(reg, With(keys, {{"account", "a@b.c"}}))["resultCode"], 10031);
}

TEST_F(StandInsTest, BindsTheLoopbackOnlyAndTellsEveryRequest) {
    Start();
    EXPECT_EQ(standIns->server().BindAddress(), "127.0.0.1");
    EXPECT_EQ(standIns->Origin(), "http://127.0.0.1:" + std::to_string(standIns->server().port()));
    // The listening socket as the system lists it: 0100007F is 127.0.0.1.
    char port[8];
    std::snprintf(port, sizeof port, "%04X", standIns->server().port());
    std::ifstream tcp("/proc/net/tcp");
    std::string line, local;
    while (std::getline(tcp, line)) {
        std::istringstream fields(line);
        std::string slot, address;
        fields >> slot >> address;
        if (address.size() > 5 && address.substr(address.size() - 4) == port) local = address;
    }
    EXPECT_EQ(local, std::string("0100007F:") + port);

    Get("/ts.php");
    Post("/nowhere/x.json", {});
    ASSERT_TRUE(arpg::test::TickUntil([&] { return Served().size() >= 2; }, 300));
    EXPECT_EQ(Served().at(0), "standin: served /ts.php 200");
    EXPECT_EQ(Served().at(1), "standin: served /nowhere/x.json 404");
    EXPECT_EQ(standin::StandIns::ServedLine("/a\nb", 200), "standin: served /a?b 200");
}

TEST_F(StandInsTest, ADamagedDataFileIsNamedAndTheServerStillAnswers) {
    struct Case {
        std::string text;
        std::string problem;
        size_t keys;
    } cases[] = {
        {"not json", "config.json: not a JSON object", 0},
        {R"({"keys": [{"value": "x"}, {"key": "A", "value": "1"}]})", "config.json: keys[0]: no \"key\"", 1},
        {R"({"keys": [{"key": "A", "value": {"deep": 1}}]})", "config.json: keys[0]: \"A\" has no text \"value\"", 0},
        {R"({"keys": {}, "lists": [{"key": "L"}]})", "config.json: \"keys\" is not a list", 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        const auto data = standin::ConfigService::Parse(c.text, "config.json", problems);
        ASSERT_FALSE(problems.empty()) << c.text;
        EXPECT_EQ(problems.front().rfind(c.problem, 0), 0u) << problems.front();
        EXPECT_EQ(data.keys.size(), c.keys) << c.text;
    }
    Start("not json");
    ASSERT_FALSE(standIns->Problems().empty());
    Json all = PostJson("/cfg/getGameChannelKeyData.json", With(kGame, {{"key", ""}}));
    EXPECT_EQ(all["resultCode"], 1);
    EXPECT_TRUE(all["data"]["data"].empty());
}

// A registration form signed as the game signs it: values ordered by field name.
Form SignedRegistration(const std::string& eId) {
    Form form = {{"AppName", "arpg-Android"}, {"DeviceTime", "1772366400123"}, {"Platform", "Android"}, {"eId", eId}};
    std::string text;
    for (const auto& field : form) text += field.second; // already in name order
    form.emplace_back("sign", standin::TrackerService::Sign(text, "1772366400123", "arpg-Android"));
    return form;
}

TEST_F(StandInsTest, TheTrackerChecksEverySignAndKeepsItsIdsAcrossRuns) {
    Start();
    Form forged = SignedRegistration("device-1");
    forged.back().second = "0123456789abcdef0123456789abcdef";
    EXPECT_EQ(PostJson("/QZ_Operate_Data/register.json", forged)["resultCode"], standin::TrackerService::kSignError);
    const Json first = PostJson("/QZ_Operate_Data/register.json", SignedRegistration("device-1"));
    ASSERT_EQ(first["resultCode"], 0);
    const std::string uId = first["data"]["uId"];
    EXPECT_EQ(PostJson("/QZ_Operate_Data/register.json", SignedRegistration("device-1"))["data"]["uId"], uId);

    const std::string time = "1772366400999";
    const Form batch = {{"uId", uId},
                        {"AppName", "arpg-Android"},
                        {"DeviceTime", time},
                        {"sign", standin::TrackerService::Sign("arpg-Android" + time + uId, time, "arpg-Android")},
                        {"JsonData", R"([{"InterfaceName":"login"},{"InterfaceName":"game_time"}])"}};
    EXPECT_EQ(PostJson("/QZ_Operate_Data/all_interface.json", batch)["resultCode"], 0);
    Form unsigned_ = batch;
    unsigned_[3].second = "x";
    EXPECT_EQ(PostJson("/QZ_Operate_Data/all_interface.json", unsigned_)["resultCode"],
              standin::TrackerService::kSignError);

    // The next run on the same folder knows the installation and its messages.
    standIns.reset();
    Start();
    EXPECT_TRUE(standIns->Problems().empty());
    EXPECT_EQ(PostJson("/QZ_Operate_Data/register.json", SignedRegistration("device-1"))["data"]["uId"], uId);
    EXPECT_EQ(PostJson("/PayLog_Data_Server/LogData.json",
                       {{"gameid", "arpg-Android"}, {"orderNumber", "GPA.1"}})["resultCode"],
              1);
    EXPECT_EQ(PostJson("/PayLog_Data_Server/LogData.json", {{"gameid", "arpg-Android"}})["resultCode"], 0);
}

} // namespace
