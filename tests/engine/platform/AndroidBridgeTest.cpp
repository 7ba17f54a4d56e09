/*
 * Checks how static calls made through AndroidClass are answered on a desktop. A
 * ScopedAndroidBridge installs a bridge for the length of a test, the calls go to the installed
 * bridge, and the tests compare the results, the bridge's record and the logged warnings. Requests
 * with a delayed answer come back as messages to game objects found by name, so those tests must
 * also run a frame. The last test nests two recording bridges to check that the earlier one is put
 * back.
 */
#include "engine/platform/AndroidBridge.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/DesktopAndroidBridge.h"
#include "tests/engine/platform/RecordingAndroidBridge.h"
#include "tests/support/TestEnv.h"

using engine::AndroidClass;
using engine::AndroidObject;
using engine::AndroidValue;
using engine::DesktopAndroidBridge;

namespace {

// Keeps the messages sent to its game object. Both registered names lead to Take, so one type can
// stand for the receiver of the permission result and of the payment answer.
class Inbox : public engine::Component {
public:
    static constexpr const char* kTypeName = "AndroidBridgeTest.Inbox";
    static void Describe(engine::ComponentTypeInfo& info) {
        info.Message("OnPlatformMessage", &Inbox::Take);
        info.Message("PurchaseCallBack", &Inbox::Take);
    }
    void Take(const std::string& m) { messages.push_back(m); }
    std::vector<std::string> messages;
};

// Collects the warnings logged during its lifetime, so where it is declared decides which calls
// are counted. The sink holds this object's address, so the destructor must remove it before the
// lines are gone.
struct Warnings {
    Warnings() {
        id = engine::Log::AddSink([this](engine::LogLevel level, std::string_view m) {
            // Copied into a string, because the view need not stay valid after the sink returns.
            if (level == engine::LogLevel::Warning) lines.emplace_back(m);
        });
    }
    ~Warnings() { engine::Log::RemoveSink(id); }
    int id;
    std::vector<std::string> lines;
};

class DesktopAndroidBridgeTest : public ::testing::Test {
protected:
    // Runs after the test body has ended, when its ScopedAndroidBridge has already put the
    // previous bridge back.
    void TearDown() override { engine::Engine::Reset(); }
};

// Gives each test its own bridge with fixed settings, so a record starts afresh and expectations
// do not depend on the host. The pointer is shared because the scope holds the bridge while a test
// may keep it to read the record. hasAdsPermissions starts as false so that the request test can
// see it change.
std::shared_ptr<DesktopAndroidBridge> Desktop() {
    DesktopAndroidBridge::Settings s;
    s.country = "cn";
    s.imei = "860000000000001";
    s.apiVersion = 30;
    s.channel = "Huawei";
    s.channelId = "HW";
    s.userArgs = "NoPurchase";
    s.settingsString = "{\"a\":1}";
    s.hasAdsPermissions = false;
    return std::make_shared<DesktopAndroidBridge>(s);
}

TEST_F(DesktopAndroidBridgeTest, AnswersTheQueriesOfTheGamesAndroidClass) {
    engine::test::ScopedAndroidBridge scope(Desktop());
    AndroidClass sdk(DesktopAndroidBridge::kSdkClass);
    EXPECT_EQ(sdk.CallStatic<std::string>("getCountry"), "cn"); // the game upper-cases it
    EXPECT_EQ(sdk.CallStatic<std::string>("getIMEI"), "860000000000001");
    EXPECT_EQ(sdk.CallStatic<int>("getApiVersion"), 30);
    EXPECT_EQ(sdk.CallStatic<std::string>("getResStringChannel"), "Huawei");
    EXPECT_EQ(sdk.CallStatic<std::string>("getResStringChannelID"), "HW");
    EXPECT_EQ(sdk.CallStatic<std::string>("getResStringUserArgs"), "NoPurchase");
    EXPECT_EQ(sdk.CallStatic<std::string>("getSettingsString"), "{\"a\":1}");
    EXPECT_FALSE(sdk.CallStatic<bool>("hasCommonAdsPermissions"));
    AndroidObject activity = AndroidClass::CurrentActivity();
    EXPECT_EQ(activity.className, "android.app.Activity");
    EXPECT_NE(activity.handle, 0);
}

TEST_F(DesktopAndroidBridgeTest, PerformsTheGamesRequestsAsADesktopCan) {
    auto desktop = Desktop();
    engine::test::ScopedAndroidBridge scope(desktop);
    Warnings warnings;
    std::vector<std::string> sunk;
    // Must be set before the first toast, since the list it fills is later compared with the whole
    // toast record.
    desktop->SetToastSink([&](const std::string& t) { sunk.push_back(t); });
    AndroidClass sdk(DesktopAndroidBridge::kSdkClass);

    sdk.CallStatic("showToast", "存档已上传");
    sdk.CallStatic("shakeDevice", 2);
    sdk.CallStatic("shareImage", std::string("/tmp/none/screen.png"));
    sdk.CallStatic("onNativeCall", "openForum", "{}");
    sdk.CallStatic("removeSplash");
    sdk.CallStatic("onEngineStart");
    sdk.CallStatic("installApk", "/data/UA/12.apk");
    sdk.CallStatic("exitGame");

    const auto& r = desktop->record();
    EXPECT_EQ(r.vibrations, std::vector<int>{2});
    EXPECT_EQ(r.sharedImages, std::vector<std::string>{"/tmp/none/screen.png"});
    // ASSERT ends the test here on a wrong size, so the index below cannot read past the end.
    ASSERT_EQ(r.nativeCalls.size(), 1u);
    EXPECT_EQ(r.nativeCalls[0], std::make_pair(std::string("openForum"), std::string("{}")));
    EXPECT_TRUE(r.splashRemoved);
    EXPECT_TRUE(r.engineStarted);
    // installing is refused, with a warning and a toast for the player
    EXPECT_EQ(r.refusedInstalls, std::vector<std::string>{"/data/UA/12.apk"});
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_NE(warnings.lines[0].find("installApk refused"), std::string::npos);
    // The first toast comes from showToast and the second from the refused install.
    ASSERT_EQ(r.toasts.size(), 2u);
    EXPECT_EQ(r.toasts[0], "存档已上传");
    EXPECT_EQ(sunk, r.toasts);
    EXPECT_TRUE(r.exitRequested);
    EXPECT_TRUE(engine::Application::quitRequested());
    // The quit request is held by Application, not by the bridge, so it would otherwise remain set
    // when this scope ends.
    engine::Application::ClearQuit();
}

TEST_F(DesktopAndroidBridgeTest, AnswersAsyncRequestsWithNativeMessagesInALaterFrame) {
    auto desktop = Desktop();
    engine::test::ScopedAndroidBridge scope(desktop);
    // The bridge addresses its answers by object name, so these two names must match the ones it
    // sends to.
    auto* scheduler = engine::GameObject::Create("PerFrameCallbackerInstance")->AddComponent<Inbox>();
    auto* payManager = engine::GameObject::Create("SabrilePurchaseManager")->AddComponent<Inbox>();
    AndroidClass sdk(DesktopAndroidBridge::kSdkClass);

    // Called before the sink is added, so nothing it logs can enter the list compared below.
    sdk.CallStatic("requestCommonAdsPermissions");
    std::vector<std::string> logged;
    int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view m) { logged.emplace_back(m); });
    // The goods id contains a quote, so the answer parses as JSON further down only if the bridge
    // escapes it.
    AndroidClass(DesktopAndroidBridge::kWebPayClass)
        .CallStatic("pay", AndroidClass::CurrentActivity(), "https://pay.example/p?o=7", "goods\"1", "order-7",
                    "https://api.example/returnapp");
    // Removed before the frame runs, so the comparison covers only what the pay call itself logs.
    engine::Log::RemoveSink(sink);
    // the pay page is logged without its query
    EXPECT_EQ(logged, std::vector<std::string>{"Pay page (simulated): https://pay.example/p"});
    // Both calls have returned and nothing has arrived: a caller cannot count on an answer before
    // the next frame.
    EXPECT_TRUE(scheduler->messages.empty());
    EXPECT_TRUE(payManager->messages.empty());

    arpg::test::RunFrames(1);
    EXPECT_EQ(scheduler->messages, std::vector<std::string>{"OnRequestCommonAdsPermissionsResult"});
    // It was false in Desktop(). The check comes after the frame, so the test leaves open whether
    // the value changes at the request or with its answer.
    EXPECT_TRUE(sdk.CallStatic<bool>("hasCommonAdsPermissions")) << "the desktop grants the request";
    ASSERT_EQ(payManager->messages.size(), 1u);
    auto answer = nlohmann::json::parse(payManager->messages[0]);
    EXPECT_EQ(answer["orderId"], "order-7");
    EXPECT_EQ(answer["goodsId"], "goods\"1");
    // Unlike the log, the record keeps the full address with its query.
    EXPECT_EQ(desktop->record().payPages, std::vector<std::string>{"https://pay.example/p?o=7"});
}

TEST_F(DesktopAndroidBridgeTest, UnknownCallsAreLoggedAndAnswerNull) {
    engine::test::ScopedAndroidBridge scope(Desktop());
    Warnings warnings;
    AndroidClass other("com.example.Nothing");
    EXPECT_EQ(other.CallStatic<std::string>("whatever", 1, true), "");
    // A null answer becomes the default of the requested type, here 0 for int.
    EXPECT_EQ(other.GetStatic<int>("FIELD"), 0);
    // One warning for each of the two accesses, so turning null into a default adds none of its
    // own.
    ASSERT_EQ(warnings.lines.size(), 2u);
    EXPECT_NE(warnings.lines[0].find("com.example.Nothing.whatever(1, true)"), std::string::npos);
}

TEST_F(DesktopAndroidBridgeTest, RegisteredHandlerReplacesADefault) {
    auto desktop = Desktop();
    engine::test::ScopedAndroidBridge scope(desktop);
    // Handlers are found by class and method, so this one takes the place of the built-in answer
    // "cn" while installApk keeps its own.
    desktop->Register(DesktopAndroidBridge::kSdkClass, "getCountry",
                      [](const auto&) -> AndroidValue { return std::string("JP"); });
    EXPECT_EQ(AndroidClass(DesktopAndroidBridge::kSdkClass).CallStatic<std::string>("getCountry"), "JP");
    EXPECT_TRUE(desktop->Handles(DesktopAndroidBridge::kSdkClass, "installApk"));
}

TEST_F(DesktopAndroidBridgeTest, CountryComesFromTheLocaleRegion) {
    struct Case {
        const char* locale;
        const char* country;
    };
    // The region is the part after the underscore, without the encoding or modifier and in upper
    // case: "en_us" gives US and "de_DE@euro" gives DE. Digits such as 1234 do not count as a
    // region.
    for (auto c : std::vector<Case>{{"zh_CN.UTF-8", "CN"},
                                    {"en_us", "US"},
                                    {"de_DE@euro", "DE"},
                                    {"C.UTF-8", ""},
                                    {"POSIX", ""},
                                    {"en_1234", ""}})
        EXPECT_EQ(DesktopAndroidBridge::CountryOfLocale(c.locale), c.country) << c.locale;
}

TEST(AndroidClass, ResultsConvertBetweenNumbersAndDefaultOnOtherMismatches) {
    auto desktop = Desktop();
    engine::test::ScopedAndroidBridge scope(desktop);
    desktop->Register("c", "num", [](const auto&) -> AndroidValue { return int32_t{7}; });
    desktop->Register("c", "text", [](const auto&) -> AndroidValue { return std::string("7"); });
    AndroidClass c("c");
    EXPECT_EQ(c.CallStatic<int64_t>("num"), 7);
    EXPECT_EQ(c.CallStatic<float>("num"), 7.0f);
    // Declared after the two numeric conversions, so the count of 3 below belongs to the
    // mismatches alone.
    Warnings warnings;
    // The text "7" is not parsed as a number; the mismatch gives 0 and a warning. In the same way
    // the number 7 does not turn into true or into text.
    EXPECT_EQ(c.CallStatic<int>("text"), 0);
    EXPECT_FALSE(c.CallStatic<bool>("num"));
    EXPECT_EQ(c.CallStatic<std::string>("num"), "");
    EXPECT_EQ(warnings.lines.size(), 3u);
}

TEST(RecordingAndroidBridge, RecordsEveryCallWithItsArgumentsAndRestoresThePreviousBridge) {
    auto outer = std::make_shared<engine::test::RecordingAndroidBridge>();
    engine::test::ScopedAndroidBridge outerScope(outer);
    {
        // Becomes the installed bridge until the block ends. Calls made inside are recorded here
        // and not in outer.
        engine::test::RecordingAndroidScope rec;
        // A scripted value is looked up before the desktop bridge is asked, so it wins over the
        // desktop's own answer.
        rec->Answer(DesktopAndroidBridge::kSdkClass, "getCountry", std::string("cn"));
        AndroidClass sdk(DesktopAndroidBridge::kSdkClass);
        EXPECT_EQ(sdk.CallStatic<std::string>("getCountry"), "cn");
        sdk.CallStatic("shakeDevice", 3);
        sdk.CallStatic("showToast", "hello");
        AndroidClass::CurrentActivity();

        // Field reads share the list with calls, which is why currentActivity appears here under
        // its field name.
        EXPECT_EQ(rec->Methods(),
                  (std::vector<std::string>{"getCountry", "shakeDevice", "showToast", "currentActivity"}));
        auto shakes = rec->CallsTo("shakeDevice");
        ASSERT_EQ(shakes.size(), 1u);
        EXPECT_EQ(shakes[0].className, DesktopAndroidBridge::kSdkClass);
        EXPECT_EQ(shakes[0].args, std::vector<AndroidValue>{int32_t{3}});
        EXPECT_TRUE(rec->calls().back().isFieldRead);
        EXPECT_EQ(rec->desktop().record().toasts, std::vector<std::string>{"hello"}); // unscripted calls still answered
    }
    AndroidClass(DesktopAndroidBridge::kSdkClass).CallStatic("removeSplash");
    // The whole list holds one entry, which shows both that the inner calls stayed out and that
    // outer was installed again.
    EXPECT_EQ(outer->Methods(), std::vector<std::string>{"removeSplash"});
}

} // namespace
