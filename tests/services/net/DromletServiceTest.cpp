/*
 * Exercises DromletService against a local HTTP server: how requests are framed, how replies turn
 * into codes, texts and payloads, and how the account and pay calls behave with and without a
 * logged-in user. The fixture points both senders at that server, and its "/" route picks the
 * reply from a map by the handler name in the query. A test fills the map, starts a call and ticks
 * engine frames until the callback has stored its result. Handlers run on server threads while
 * callbacks run from the ticking. The user, token, client facts and base addresses are static, so
 * the fixture sets them before each test and resets them afterwards.
 */
#include "services/net/DromletService.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <mutex>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/DeviceInfo.h"
#include "services/net/HttpSender.h"
#include "services/sdk/SDKManager.h"
#include "services/ServerServicesRegistration.h"
#include "services/analytics/VrelUserInfo.h"
#include "services/net/WebTime.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestEnv.h"

using arpg::test::HttpReply;
using arpg::test::HttpRequestRecord;
using arpg::test::LocalHttpServer;
using engine::OrderedJson;

namespace {

using arpg::test::TickUntil;

// The four leading bytes hold the length of the JSON alone, lowest byte first; the extra bytes are
// not counted. "{}" with extra "XYZ" becomes 02 00 00 00, the two braces and XYZ, nine bytes in
// all.
std::string Frame(const std::string& json, const std::string& extra = "") {
    std::string out(4, '\0');
    auto n = static_cast<uint32_t>(json.size());
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    return out + json + extra;
}

// The JSON of a framed request body, and what follows it.
std::pair<OrderedJson, std::string> Unframe(const std::string& body) {
    // A body without a full header gives an empty pair, and so does a length that reaches past the
    // end of the body.
    if (body.size() < 4) return {};
    uint32_t n = 0;
    // The cast to uint8_t comes first because a signed char such as 0xFF would widen to 0xFFFFFFFF
    // and fill the higher bytes of the length as well.
    for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(static_cast<uint8_t>(body[i])) << (8 * i);
    // Comparing with the size less 4 cannot underflow after the check above, while 4 + n is 32-bit
    // arithmetic and would wrap for a length near the maximum.
    if (n > body.size() - 4) return {};
    auto json = engine::Json::Parse(body.substr(4, n));
    // Text that does not parse becomes a default JSON value, and the tail is still returned, so a
    // test sees the mismatch in its own comparison.
    return {json.value_or(OrderedJson()), body.substr(4 + n)};
}

HttpReply Framed(const OrderedJson& reply, const std::string& extra = "") {
    HttpReply r;
    r.body = Frame(engine::Json::Dump(reply), extra);
    r.contentType = "application/octet-stream";
    return r;
}

// The pay server's form of a reply: the JSON is the whole body, with no length in front.
HttpReply Plain(const OrderedJson& reply) {
    HttpReply r;
    r.body = engine::Json::Dump(reply);
    r.contentType = "application/json";
    return r;
}

// A success reply of the game server: the payload travels as JSON text in "data".
HttpReply Success(const OrderedJson& payload, const std::string& extra = "") {
    // The payload is dumped twice. {"v":7} first becomes text and then a string member, so the
    // frame carries "data":"{\"v\":7}" and the service has to parse a second time to reach v.
    return Framed(OrderedJson{{"stateCode", 0}, {"data", engine::Json::Dump(payload)}}, extra);
}

// Gives each test a server of its own and the service in a known logged-out state. Tests answer a
// call by assigning to handlers before they send, because the map is read on a server thread
// without a lock.
class DromletServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DeviceInfo::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        engine::WebClient::SetPumpWaitMs(5);
        DromletService::Init();
        // Read after Init, which sets the senders' addresses, and before they are replaced below,
        // so that TearDown can put them back for tests that do not use this fixture.
        shippedUrl_ = DromletService::httpSender().BaseUrl;
        shippedPayUrl_ = DromletService::payHttpSender().BaseUrl;
        // The service appends the handler name directly to this base, so "Login" gives
        // "/?handler=Login": the path stays "/" and a single route serves them all.
        DromletService::httpSender().BaseUrl = server.Url("/?handler=");
        DromletService::payHttpSender().BaseUrl = server.Url("/pay/");
        DromletService::LocalUser = nullptr;
        DromletService::UserToken.clear();
        // The facts are matched by position. The request bodies expected further down show where
        // they end up: game ID, retail ID, channel, country, table version, timestamp and device
        // ID.
        DromletService::SetClientFacts({
            [] { return std::string("arpg_android"); },
            [] { return std::string("GP"); },
            [] { return std::string("Official"); },
            [] { return std::string("CN"); },
            [] { return 3; },
            [] { return int64_t(1772366400); },
            [] { return std::string("device-1"); },
        });
        // The game server: handlers by name.
        server.On("POST", "/", [this](const HttpRequestRecord& req) {
            auto handler = req.Param("handler").value_or("");
            auto it = handlers.find(handler);
            // A name without a handler still gets a well-formed frame with an error state, so a
            // test that forgot to register one sees a service error and not a transport error.
            if (it == handlers.end()) return Framed({{"stateCode", 102}});
            return it->second(req);
        });
    }
    void TearDown() override {
        // Requests a test left running are aborted and ticked away first, while the server and the
        // handlers they may still use exist. The static state is reset after that.
        engine::WebClient::AbortAll();
        TickUntil([] { return engine::WebClient::ActiveCount() == 0; }, 10);
        engine::WebClient::SetPumpWaitMs(0);
        engine::DeviceInfo::ClearOverrides();
        DromletService::LocalUser = nullptr;
        DromletService::UserToken.clear();
        // Drops the functions installed by SetUp, or by a test that registered the real ones, so
        // that none carries over into the next test.
        DromletService::SetClientFacts({});
        DromletService::httpSender().BaseUrl = shippedUrl_;
        DromletService::payHttpSender().BaseUrl = shippedPayUrl_;
    }

    // Sends a framed request to a handler and waits for its response.
    std::shared_ptr<DromletServiceResponse> Send(const std::string& handler,
                                                 const std::vector<uint8_t>* extra = nullptr) {
        std::shared_ptr<DromletServiceResponse> out;
        DromletService::SendData(handler, OrderedJson{{"q", 1}}, extra, [&](const auto& r) { out = r; });
        // The answer must come from a later frame and not from inside SendData. Callers may rely
        // on this, and it is checked for the offline case too, which goes through this helper.
        EXPECT_FALSE(out) << "answered inside the call";
        // An EXPECT is used because ASSERT macros need a function returning void. After a time-out
        // the helper returns null, which callers test before reading the response.
        EXPECT_TRUE(TickUntil([&] { return out != nullptr; })) << handler;
        return out;
    }

    // Logs in through the real call, so LocalUser and UserToken are filled by the service itself.
    // A failing ASSERT in here leaves only this helper, not the test that called it.
    void LogIn() {
        handlers["Login"] = [](const HttpRequestRecord&) { return Success({{"userId", "u-42"}, {"token", "tok-9"}}); };
        bool done = false;
        UserGraph third;
        third.userID = "wx-1";
        DromletService::Login(third, "wechat", [&](bool, const std::string&) { done = true; });
        ASSERT_TRUE(TickUntil([&] { return done; }));
        ASSERT_TRUE(DromletService::IsLogin());
    }

    LocalHttpServer server;
    std::map<std::string, std::function<HttpReply(const HttpRequestRecord&)>> handlers;

private:
    std::string shippedUrl_, shippedPayUrl_;
};

TEST(DromletServiceFraming, PacksAndParsesFrames) {
    auto packed = DromletService::PackData(OrderedJson::object());
    EXPECT_EQ(packed, (std::vector<uint8_t>{0x02, 0x00, 0x00, 0x00, '{', '}'}));
    std::vector<uint8_t> extra{9, 8, 7};
    // The JSON takes 6 bytes before the character, 3 for the character and 2 after it, 11 in all.
    // With the 4 header bytes and 3 extra bytes the frame is 18 bytes long.
    auto withExtra = DromletService::PackData(OrderedJson{{"a", "中"}}, &extra);
    ASSERT_EQ(withExtra.size(), 4u + 11u + 3u); // {"a":"中"} is 11 bytes in UTF-8
    EXPECT_EQ(withExtra[0], 11);
    EXPECT_EQ(std::vector<uint8_t>(withExtra.end() - 3, withExtra.end()), extra);
    std::vector<uint8_t> none;
    // An empty extra vector packs like no vector at all: 4 header bytes plus "{}".
    EXPECT_EQ(DromletService::PackData(OrderedJson::object(), &none).size(), 6u);

    auto [json, tail] = DromletService::ParseData(withExtra);
    EXPECT_EQ(json["a"].AsString(), "中");
    EXPECT_EQ(tail, extra);
    auto [plainJson, noTail] = DromletService::ParseData(packed);
    EXPECT_TRUE(plainJson.IsMap());
    // With nothing after the JSON the tail is absent, not an empty vector, so callers can tell by
    // its presence whether extra bytes came.
    EXPECT_FALSE(noTail);

    auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    struct Bad {
        const char* name;
        std::vector<uint8_t> data;
    };
    // Each of these must give a JSON value in error and no tail. The third announces 2 bytes but
    // carries 1, and the fourth has a length of -1 when read as a signed int, which must not be
    // used as a size.
    const Bad bad[] = {
        {"zero length", bytes(Frame(""))},
        {"not json", bytes(Frame("{oops"))},
        {"shorter than its header", bytes(Frame("{}").substr(0, 5))},
        {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, '{', '}'}},
        {"no header", {1, 0}},
    };
    for (const auto& b : bad) {
        auto [j, e] = DromletService::ParseData(b.data);
        EXPECT_TRUE(j.HasError()) << b.name;
        EXPECT_FALSE(e) << b.name;
    }
}

// Walks through the ways a reply can end. A stateCode wins, a plain "code" stands in for it, a
// broken frame or a missing code gives 107, and an HTTP failure gives the negated status, so 500
// becomes -500.
TEST_F(DromletServiceTest, RepliesBecomeCodesAndPayloads) {
    struct Case {
        const char* name;
        HttpReply reply;
        int code;
        std::string message;
        bool anyError;
        bool networkError;
    };
    HttpReply http500;
    http500.status = 500;
    http500.body = "down";
    HttpReply fourBytes;
    // The length is passed because the literal contains zero bytes; without it the string would
    // end after the first byte. The header promises 2 bytes of JSON and none follow.
    fourBytes.body = std::string("\x02\x00\x00\x00", 4);
    // Unreadable text in "data" still counts as success, since the state alone decides the code. A
    // code that the error table does not know has its own number as text, so 5 gives "5".
    const Case cases[] = {
        {"success", Success({{"v", 7}}), 0, "成功", false, false},
        {"code without stateCode", Framed({{"code", 5}}), 5, "5", true, false},
        {"sign error", Framed({{"stateCode", -10}}), -10, "用户过期或处在无登录状态", true, false},
        {"data not json", Framed({{"stateCode", 0}, {"data", "{nope"}}), 0, "成功", false, false},
        {"zero length frame",
         [] {
             HttpReply r;
             r.body = Frame("") + "xx";
             return r;
         }(),
         107, "原生解析失败", true, false},
        {"exactly four bytes", fourBytes, 107, "原生解析失败", true, false},
        {"no status code", Framed({{"data", "{}"}}), 107, "找不到岚朔状态码", true, false},
        {"http error", http500, -500, "", true, true},
    };
    for (const auto& c : cases) {
        // The handler refers to the loop's case, which works because Send waits for the answer
        // before the next round replaces it.
        handlers["Probe"] = [&](const HttpRequestRecord&) { return c.reply; };
        auto r = Send("Probe");
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->ErrorCode, c.code) << c.name;
        // An empty expected message marks the HTTP case, whose text is only searched for its fixed
        // part.
        if (!c.message.empty())
            EXPECT_EQ(r->ErrorMessage, c.message) << c.name;
        else
            EXPECT_NE(r->ErrorMessage.find("Http Error: 500"), std::string::npos) << c.name << r->ErrorMessage;
        EXPECT_EQ(r->IsAnyError(), c.anyError) << c.name;
        EXPECT_EQ(r->IsNetworkError(), c.networkError) << c.name;
        EXPECT_EQ(r->Url, server.Url("/?handler=Probe")) << c.name;
    }
    handlers["Probe"] = [](const HttpRequestRecord&) { return Success({{"v", 7}}, "XYZ"); };
    auto r = Send("Probe");
    // JsonData is the parsed content of "data", not the outer reply, so v is found at its top
    // level. The bytes behind the JSON arrive separately in ExtraData.
    EXPECT_EQ(r->JsonData["v"].AsInt(), 7);
    ASSERT_TRUE(r->ExtraData);
    EXPECT_EQ(std::string(r->ExtraData->begin(), r->ExtraData->end()), "XYZ");
    EXPECT_FALSE(r->IsSignOrTokenError());
}

// A status code that is there but cannot be read as an int must not count as "0, success".
TEST_F(DromletServiceTest, UnreadableStatusCodeIsNoSuccess) {
    std::vector<std::string> logged;
    // The sink writes into a local vector, so it has to be removed before the test ends.
    int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view m) { logged.emplace_back(m); });
    // The first value is 2 to the power 32, which cut down to 32 bits would be 0 and pass for
    // success. The second does not fit 64 bits, the last is far outside int, and the others are
    // not numbers.
    const char* codes[] = {"4294967296", "99999999999999999999", "\"abc\"", "true", "{}", "[]", "1.5e300"};
    for (const char* code : codes) {
        handlers["Probe"] = [code](const HttpRequestRecord&) {
            HttpReply r;
            // The reply is written as text so that the oversized numbers go out exactly as listed.
            // The data member is valid, which shows that a good payload does not rescue a bad
            // code.
            r.body = Frame(std::string("{\"stateCode\":") + code + ",\"data\":\"{\\\"v\\\":1}\"}");
            return r;
        };
        auto r = Send("Probe");
        ASSERT_TRUE(r) << code;
        EXPECT_TRUE(r->IsAnyError()) << code;
        EXPECT_EQ(r->ErrorCode, 107) << code;
        EXPECT_EQ(r->ErrorMessage, "原生解析失败") << code;
    }
    engine::Log::RemoveSink(sink);
    // the request address is logged without its query (the handler, and whatever else rides there)
    ASSERT_FALSE(logged.empty());
    // Each line logged between adding and removing the sink is checked, so an unrelated message
    // logged during these sends would fail the test as well.
    for (const auto& line : logged) {
        EXPECT_NE(line.find(" of " + server.Url("/") + " "), std::string::npos) << line;
        EXPECT_EQ(line.find("handler"), std::string::npos) << line;
    }
}

TEST_F(DromletServiceTest, OfflineGivesCodeOneWithTheNetworkText) {
    engine::DeviceInfo::SetReachability(engine::NetworkReachability::NotReachable);
    auto r = Send("Probe");
    // The service reports code 1 here, while the text keeps the -1 that HttpSender gives a request
    // it did not send.
    EXPECT_EQ(r->ErrorCode, 1);
    EXPECT_EQ(r->ErrorMessage, "Network Error: -1, Message: No Network");
    EXPECT_TRUE(r->IsAnyError());
    EXPECT_TRUE(r->IsNetworkError());
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(DromletServiceTest, RequestsCarryTheirMembers) {
    std::vector<std::pair<std::string, OrderedJson>> seen;
    std::mutex seenLock; // both requests are answered on threads of the server's own
    // Makes a handler that notes the handler name and the unframed body, then gives the fixed
    // reply. The reply is captured by value because the parameter is gone by the time a server
    // thread runs the handler.
    auto record = [&](HttpReply reply) {
        return [&, reply](const HttpRequestRecord& req) {
            std::lock_guard<std::mutex> hold(seenLock);
            seen.emplace_back(req.Param("handler").value_or(""), Unframe(req.body).first);
            // The content type says JSON although the body starts with the four length bytes.
            EXPECT_EQ(req.Header("Content-Type"), std::optional<std::string>("application/json"));
            return reply;
        };
    };
    handlers["GetHeaderData"] = record(Success({{"headerData", OrderedJson::array({"n1", "n2"})}}));
    handlers["GetCloudData"] = record(Success({{"cloudData", {{"a", 1}}}}));

    std::optional<Vrel::ToleranceJsonData> headers, notices;
    bool gotHeaders = false, gotNotices = false;
    // Both requests are under way together, so the order in which the server sees them is open.
    DromletService::RequireNoticeHeaders("[1,2]", [&](auto v) { headers = v, gotHeaders = true; });
    DromletService::RequireNotices({"a", "b", "c"}, [&](auto v) { notices = v, gotNotices = true; });
    ASSERT_TRUE(TickUntil([&] { return gotHeaders && gotNotices; }));
    ASSERT_TRUE(headers && notices);
    EXPECT_EQ((*headers)[1].AsString(), "n2");
    EXPECT_EQ((*notices)["a"].AsInt(), 1);

    ASSERT_EQ(seen.size(), 2u);
    // Sorting by handler name gives fixed positions: GetCloudData comes before GetHeaderData.
    std::sort(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.first < b.first; });
    EXPECT_EQ(seen[0].first, "GetCloudData");
    EXPECT_EQ(seen[0].second, (OrderedJson{{"idList", "a,b,c"}}));
    EXPECT_EQ(seen[1].first, "GetHeaderData");
    // Comparing dumped text also pins the order of the members. The zone offset is sent in
    // seconds, so 480 minutes become 28800, and the type list travels as the string it was given,
    // not as an array.
    EXPECT_EQ(engine::Json::Dump(seen[1].second),
              R"({"appName":"arpg_android","channel":"Official","country":"CN","tableVersion":3,"timeZone":)" +
                  std::to_string(engine::Clock::TimeZoneOffsetMinutes() * 60) + R"(,"typeList":"[1,2]"})");

    // Any error: none, and the header request says so in the log.
    std::vector<std::string> lines;
    int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view m) { lines.emplace_back(m); });
    handlers["GetHeaderData"] = [](const HttpRequestRecord&) { return Framed({{"stateCode", -1}}); };
    handlers["GetCloudData"] = handlers["GetHeaderData"];
    // Without this reset the wait below would end at once on the flags of the first round. The
    // results still hold the earlier values, so the callbacks must overwrite them with none.
    gotHeaders = gotNotices = false;
    DromletService::RequireNoticeHeaders("[]", [&](auto v) { headers = v, gotHeaders = true; });
    DromletService::RequireNotices({"x"}, [&](auto v) { notices = v, gotNotices = true; });
    ASSERT_TRUE(TickUntil([&] { return gotHeaders && gotNotices; }));
    engine::Log::RemoveSink(sink);
    EXPECT_FALSE(headers);
    EXPECT_FALSE(notices);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "DromletService: RequireNoticeHeaders: 服务器错误"), lines.end());
}

TEST_F(DromletServiceTest, AccountOperationsNeedTheLoggedInUser) {
    // Without a user the account operations answer at once.
    std::vector<std::string> answers;
    // These four calls answer before they return, so no frame is ticked and the answers stand in
    // call order. Each callback yields its expected word only for a failure that is marked as a
    // sign error or, for the heartbeat, explained by its message.
    DromletService::CheckHeartBeat([&](bool ok, const std::string& m) { answers.push_back(ok ? "ok" : m); });
    DromletService::UpLoadScore("r1", 5, [&](bool ok, bool sign) { answers.push_back(ok || !sign ? "?" : "score"); });
    DromletService::GetScore("r1", "g", 1,
                             [&](bool sign, auto info) { answers.push_back(sign && !info ? "rank" : "?"); });
    DromletService::Sync(1, 2, {}, [&](bool sign, auto info) { answers.push_back(sign && !info ? "sync" : "?"); });
    EXPECT_EQ(answers, (std::vector<std::string>{"Not Local Login", "score", "rank", "sync"}));
    EXPECT_EQ(server.RequestCount(), 0u);

    // A reply without a token is no log-in.
    handlers["Login"] = [](const HttpRequestRecord&) { return Success({{"userId", "u-42"}}); };
    // Empty until the callback has run, so a refused log-in can be told from one that is still
    // pending.
    std::optional<std::pair<bool, std::string>> login;
    UserGraph third;
    third.userID = "wx-1";
    third.nickName = "Ann";
    third.imageUrl = "http://img/1";
    DromletService::Login(third, "wechat", [&](bool ok, const std::string& m) { login.emplace(ok, m); });
    ASSERT_TRUE(TickUntil([&] { return login.has_value(); }));
    EXPECT_EQ(*login, std::make_pair(false, std::string("找不到用户ID")));
    EXPECT_FALSE(DromletService::IsLogin());

    // Written on a server thread and read only after the log-in callback has arrived.
    OrderedJson loginBody;
    handlers["Login"] = [&](const HttpRequestRecord& req) {
        loginBody = Unframe(req.body).first;
        return Success({{"userId", "u-42"}, {"token", "tok-9"}});
    };
    // Cleared so that the wait covers the second log-in and does not end on the first answer.
    login.reset();
    DromletService::Login(third, "wechat", [&](bool ok, const std::string& m) { login.emplace(ok, m); });
    ASSERT_TRUE(TickUntil([&] { return login.has_value(); }));
    EXPECT_EQ(*login, std::make_pair(true, std::string()));
    EXPECT_EQ(engine::Json::Dump(loginBody),
              R"({"retailId":"GP","retailUser":"wx-1","head":"http://img/1","nick":"Ann","retailLoginMethod":"wechat",)"
              R"("imei":"device-1","timestamp":1772366400,"gameId":"arpg_android"})");
    ASSERT_TRUE(DromletService::LocalUser);
    // The ID comes from the server's reply and replaces "wx-1", while the nickname is kept from
    // the third-party user passed in.
    EXPECT_EQ(DromletService::LocalUser->userID, "u-42");
    EXPECT_EQ(DromletService::LocalUser->nickName, "Ann");
    EXPECT_EQ(DromletService::UserToken, "tok-9");

    // The save travels as the frame's extra bytes, both ways.
    std::string sentExtra;
    handlers["Sync"] = [&](const HttpRequestRecord& req) {
        auto [body, extra] = Unframe(req.body);
        sentExtra = extra;
        EXPECT_EQ(body["userId"], "u-42");
        EXPECT_EQ(body["token"], "tok-9");
        // The version sent is the second argument of Sync; the reply then carries its own version,
        // 8, which ends up in the result.
        EXPECT_EQ(body["version"], 2);
        return Success({{"syncState", 2}, {"version", 8}}, "CLOUD");
    };
    handlers["GetScore"] = [](const HttpRequestRecord&) {
        // The rows mix types on purpose: IDs are numbers, one score is a number and the other a
        // string, and the second row has no image. The service must still give the ID as "7" and
        // the score as 800.
        OrderedJson row1{{"userId", 42}, {"userName", "Ann"}, {"userImage", "i1"}, {"userRank", 1}, {"userScore", 900}};
        OrderedJson row2{{"userId", 7}, {"userName", "Bo"}, {"userRank", 2}, {"userScore", "800"}};
        return Success({{"userCount", 2},
                        {"rank", 1},
                        {"score", 900},
                        {"season", 3},
                        {"userData", OrderedJson::array({OrderedJson::array({row1, row2})})}});
    };
    handlers["CheckHeart"] = [](const HttpRequestRecord&) { return Framed({{"stateCode", 105}}); };
    std::shared_ptr<SyncDataInfo> sync;
    std::shared_ptr<RankingInfo> ranking;
    std::optional<std::pair<bool, std::string>> heart;
    DromletService::Sync(1, 2, {'L', 'O', 'C'}, [&](bool, auto info) { sync = info; });
    DromletService::GetScore("r1", "g", 3, [&](bool, auto info) { ranking = info; });
    DromletService::CheckHeartBeat([&](bool ok, const std::string& m) { heart.emplace(ok, m); });
    // The three calls overlap, and each fills its own variable, so the wait ends once the last of
    // them has answered.
    ASSERT_TRUE(TickUntil([&] { return sync && ranking && heart; }));
    EXPECT_EQ(sentExtra, "LOC");
    EXPECT_EQ(sync->syncState, SyncState::Downloaded);
    EXPECT_EQ(sync->version, 8);
    EXPECT_EQ(std::string(sync->data.begin(), sync->data.end()), "CLOUD");
    // The nesting of the reply is kept: one group holding two rows.
    ASSERT_EQ(ranking->userData.size(), 1u);
    ASSERT_EQ(ranking->userData[0].size(), 2u);
    EXPECT_TRUE(ranking->userData[0][0].isLocalUser == false); // "42" is not "u-42"
    EXPECT_EQ(ranking->userData[0][1].userID, "7");
    EXPECT_EQ(ranking->userData[0][1].score->value(), 800);
    EXPECT_EQ(ranking->userData[0][0].user->userName(), "Ann");
    EXPECT_EQ(ranking->season, 3);
    EXPECT_EQ(*heart, std::make_pair(false, std::string("登录凭证已过期")));
}

TEST_F(DromletServiceTest, TheGameStartTakesTheFactsFromTheirOwners) {
    // Replaces the fixed facts of SetUp with those the game registers at its start, so the bodies
    // below are compared with the owning classes. TearDown clears them again.
    RegisterServerServices();
    OrderedJson loginBody, headerBody;
    handlers["Login"] = [&](const HttpRequestRecord& req) {
        loginBody = Unframe(req.body).first;
        return Success({{"userId", "u-42"}, {"token", "tok-9"}});
    };
    handlers["GetHeaderData"] = [&](const HttpRequestRecord& req) {
        headerBody = Unframe(req.body).first;
        return Success({{"headerData", OrderedJson::array()}});
    };
    std::optional<bool> login;
    DromletService::Login(UserGraph{}, "wechat", [&](bool ok, const std::string&) { login = ok; });
    ASSERT_TRUE(TickUntil([&] { return login.has_value(); }));
    bool headers = false;
    DromletService::RequireNoticeHeaders("[1]", [&](auto) { headers = true; });
    ASSERT_TRUE(TickUntil([&] { return headers; }));

    EXPECT_EQ(loginBody["retailId"], VrelUserInfo::ChannelName());
    EXPECT_EQ(loginBody["gameId"], VrelUserInfo::AppIDWithPlatform());
    EXPECT_EQ(loginBody["imei"], SDKManager::GetIMEIorIDFA());
    // One second of slack, because the clock may move on between building the request and this
    // comparison.
    EXPECT_NEAR(loginBody["timestamp"].get<int64_t>(), WebTime::NowUnixSeconds(), 1);
    EXPECT_EQ(headerBody["channel"], SDKManager::GetPlatformChannel());
    EXPECT_EQ(headerBody["country"], SDKManager::GetCountryShortName());
    EXPECT_EQ(headerBody["tableVersion"], VrelUserInfo::TableVersionMain());
}

TEST_F(DromletServiceTest, PayServerTakesPlainJsonWithToken) {
    std::shared_ptr<DromletServiceResponse> early;
    DromletService::ConsumeOrder("o-1", [&](const auto& r) { early = r; });
    // Without a user the answer comes inside the call, so it is checked without ticking. The sign
    // error code is used and the network is not blamed.
    ASSERT_TRUE(early);
    EXPECT_EQ(early->ErrorCode, -10);
    EXPECT_TRUE(early->IsSignOrTokenError());
    EXPECT_FALSE(early->IsNetworkError());
    // Supplies the token expected in the headers and the ID "u-42" that appears in the order
    // paths.
    LogIn();

    std::vector<HttpRequestRecord> seen;
    std::mutex seenLock; // the server answers the four requests on threads of its own
    // Makes a route that stores the whole request, headers included, and answers with plain JSON.
    auto reply = [&](OrderedJson body) {
        return [&, body](const HttpRequestRecord& req) {
            std::lock_guard<std::mutex> hold(seenLock);
            seen.push_back(req);
            return Plain(body);
        };
    };
    // The pay server's base ends with "/", and order paths begin with one.
    server.On("POST", "/pay//game/pay/createOrder",
              reply({{"code", 0}, {"data", {{"orderNumber", "N1"}, {"payUrl", "web/pay?n=N1"}}}}));
    // The user ID is part of the path here; consuming an order adds the order number after it.
    server.On("POST", "/pay//game/pay/queryOrder/u-42",
              reply({{"code", 0},
                     {"data", OrderedJson::array({{{"cloudPackId", "c1"},
                                                   {"orderId", 3},
                                                   {"orderNumber", "N1"},
                                                   {"orderStatus", 1},
                                                   {"goodsCode", "g1"}}})}}));
    server.On("POST", "/pay//game/pay/consumeOrder/u-42/N1", reply({{"code", 0}}));
    // This path has no slash of its own, so a single one separates it from the base, unlike the
    // order paths.
    server.On("POST", "/pay/game/version/getGameNewVersion",
              reply({{"code", 0}, {"data", {{"version", "1.2.0"}, {"percent", 50}, {"link", "http://apk"}}}}));

    std::optional<std::string> orderNumber, payUrl;
    std::optional<std::vector<QueryOrderInfo>> orders;
    std::shared_ptr<DromletServiceResponse> consumed;
    std::shared_ptr<VersionInfo> version;
    // Counts callbacks instead of looking at results, so a call that answers with nothing ends the
    // wait too and fails in the checks below.
    int answered = 0;
    DromletService::CreateOrder("g1", "c1",
                                [&](const auto&, auto n, auto u) { orderNumber = n, payUrl = u, ++answered; });
    DromletService::QueryOrder("N1", [&](const auto&, auto list) { orders = list, ++answered; });
    DromletService::ConsumeOrder("N1", [&](const auto& r) { consumed = r, ++answered; });
    DromletService::GetGameNewVersion([&](auto v) { version = v, ++answered; });
    ASSERT_TRUE(TickUntil([&] { return answered == 4; }));

    EXPECT_EQ(orderNumber, std::optional<std::string>("N1"));
    // The server sends a relative address, and the service puts the pay base in front: ".../pay/"
    // and "web/pay?n=N1" are simply joined.
    EXPECT_EQ(payUrl, std::optional<std::string>(server.Url("/pay/web/pay?n=N1")));
    ASSERT_TRUE(orders);
    ASSERT_EQ(orders->size(), 1u);
    EXPECT_EQ((*orders)[0].orderId, 3);
    EXPECT_EQ((*orders)[0].goodsCode, "g1");
    ASSERT_TRUE(consumed);
    EXPECT_FALSE(consumed->IsAnyError());
    ASSERT_TRUE(version);
    EXPECT_EQ(version->version, "1.2.0");
    EXPECT_EQ(version->percent, 50);

    // The log-in went to the "/" route and is not recorded, so the list holds just the four pay
    // requests. Their order is open, so the loop checks what they have in common.
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& req : seen) {
        EXPECT_EQ(req.Header("token"), std::optional<std::string>("tok-9")) << req.path;
        EXPECT_EQ(req.Header("Content-Type"), std::optional<std::string>("application/json")) << req.path;
        EXPECT_TRUE(engine::Json::Parse(req.body)) << req.path; // plain JSON, no frame
    }
}

// The size is pinned so that adding or dropping a code has to be reflected here. A code outside
// the table gives its number as text.
TEST(DromletServiceErrorTable, KnowsEveryCode) {
    EXPECT_EQ(DromletServiceResponse::errorCodeMap().size(), 25u);
    EXPECT_EQ(DromletServiceResponse::ErrorText(10040), "存档同步失败");
    EXPECT_EQ(DromletServiceResponse::ErrorText(-5), "请求json格式错误");
    EXPECT_EQ(DromletServiceResponse::ErrorText(999), "999");
}

TEST(DromletServiceSetUp, AddressesComeFromTheInitArguments) {
    DromletService::Init();
    EXPECT_EQ(DromletService::urlInland().rfind("https://", 0), 0u);
    // The last nine characters must be the open query parameter, since handler names are appended
    // to this address without a separator.
    EXPECT_EQ(DromletService::urlInland().substr(DromletService::urlInland().size() - 9), "?handler=");
    EXPECT_EQ(DromletService::urlPayOverseas().back(), '/');
    // The shipped arguments make an inland build.
    EXPECT_EQ(DromletService::httpSender().BaseUrl, DromletService::urlInland());
    EXPECT_EQ(DromletService::payHttpSender().BaseUrl, DromletService::urlPayInland());
}

} // namespace
