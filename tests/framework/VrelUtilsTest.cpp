/*
 * Drives start-up, save reload, the text and file helpers and the log filter of VrelUtils, and
 * compares what happened with fixed expectations. The fixture fills every service slot with a
 * closure that writes the slot's name to g_calls, so a run of Init or ReloadNeededSave leaves a
 * readable order of calls. Part of start-up waits for later frames, so the tests call Init first
 * and then tick the engine to see RemoveSplash and EngineStart. g_calls is shared by the whole
 * process: it is cleared before each fixture test, and again where only the later calls matter.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Time.h"
#include "framework/VrelUtils.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/events/TrustedClock.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"
#include "tests/support/TestEnv.h"

using namespace Vrel;

namespace {
std::vector<std::string> g_calls;

// Init reaches this class through the factory registered in SetUp. Its two entries frame the
// service calls in g_calls, so a service that ran before OnPreInit or after OnPostInit would show
// up as a changed order.
class RecordingCallbacker : public BaseVrelUtilsInitCallbacker {
public:
    void OnPreInit() override { g_calls.push_back("OnPreInit"); }
    void OnPostInit() override { g_calls.push_back("OnPostInit"); }
};

// The position in this array is the slot number, because SetUp casts the index to VrelServiceSlot.
// The names must therefore follow the order of the enumerators; two swapped names would still
// compile and record the wrong service.
const char* kSlotNames[] = {"DayImpressionInit",
                            "WebTimeInit",
                            "HotFixInit",
                            "SDKManagerInit",
                            "PlayerImpressionInit",
                            "EventTrackerInit",
                            "CountryControlInit",
                            "VrelGameServiceInit",
                            "AdsPlatformToolInit",
                            "FacebookLoginInit",
                            "DromletTrackerInit",
                            "DromletLoginInit",
                            "IOSPurchaseUtilsInit",
                            "PurchaseManagerInit",
                            "ChannelLoginManagerInit",
                            "GameLoginManagerInit",
                            "CloudPackManagerInit",
                            "EventTrackerCheckToPatchPayMoneyError",
                            "WebTimeResave",
                            "DayImpressionReload",
                            "SDKManagerReload",
                            "PlayerImpressionReload",
                            "EventTrackerReload",
                            "VrelGameServiceReload",
                            "AdsManagerReload",
                            "FacebookLoginReload",
                            "DromletTrackerReload",
                            "DromletLoginReload",
                            "PurchaseManagerReload",
                            "ChannelLoginManagerReload",
                            "GameLoginManagerReload",
                            "VrelUserInfoReload",
                            "NoticeManagerReload",
                            "GiftCodeManagerReload",
                            "DynamicPurchaseManagerReload",
                            "HotFixReload",
                            "VrelServerArgsReload",
                            "CloudPackManagerReload",
                            "DownloadRemoteConfig",
                            "RemoveSplash",
                            "EngineStart",
                            "ShakeDeviceVeryShort",
                            "SaveLastWebTime"};
// A slot added to the enum without a name here stops the build. Only the number of names is
// checked, not their order.
static_assert(std::size(kSlotNames) == static_cast<size_t>(VrelServiceSlot::Count));

class VrelUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        // The index is captured by value because the closures outlive the loop. Filling the slots
        // again for each test also undoes what an earlier test put in them, such as the throwing
        // SDKManagerInit.
        for (size_t i = 0; i < std::size(kSlotNames); ++i)
            VrelUtils::SetServiceCall(static_cast<VrelServiceSlot>(i), [i] { g_calls.push_back(kSlotNames[i]); });
        VrelUtils::RegisterInitCallbackerClass("VrelUtilsInitCallbacker",
                                               [] { return std::make_unique<RecordingCallbacker>(); });
    }
    // Keeps the order and the repeats of g_calls and drops other names, so a size of 1 means that
    // the call was made exactly once.
    std::vector<std::string> Only(const std::vector<std::string>& names) {
        std::vector<std::string> out;
        for (auto& c : g_calls)
            if (std::find(names.begin(), names.end(), c) != names.end()) out.push_back(c);
        return out;
    }
};
} // namespace

TEST_F(VrelUtilsTest, InitRunsEveryServiceOnceInItsOrderThenTellsTheAndroidSideLater) {
    // Registered before Init, this call is held back until OnPostInit has run. The one registered
    // from inside HotFixInit below does not wait that long: it runs before PlayerImpressionInit.
    VrelUtils::RegisterPostInitCall([] { g_calls.push_back("postInitCall"); });
    VrelUtils::SetServiceCall(VrelServiceSlot::HotFixInit, [] {
        g_calls.push_back("HotFixInit");
        VrelUtils::RegisterPostInitCall([] { g_calls.push_back("registeredDuringInit"); });
    });
    // Throws before it records anything, so SDKManagerInit is absent from the expected list. The
    // services after it must still run: one failing service may not stop start-up.
    VrelUtils::SetServiceCall(VrelServiceSlot::SDKManagerInit, [] { throw std::runtime_error("no bridge"); });
    VrelUtils::Init();
    const std::vector<std::string> expected = {"OnPreInit",
                                               "DayImpressionInit",
                                               "WebTimeInit",
                                               "HotFixInit",
                                               "registeredDuringInit",
                                               "PlayerImpressionInit",
                                               "EventTrackerInit",
                                               "CountryControlInit",
                                               "VrelGameServiceInit",
                                               "AdsPlatformToolInit",
                                               "FacebookLoginInit",
                                               "DromletTrackerInit",
                                               "DromletLoginInit",
                                               "IOSPurchaseUtilsInit",
                                               "PurchaseManagerInit",
                                               "ChannelLoginManagerInit",
                                               "GameLoginManagerInit",
                                               "CloudPackManagerInit",
                                               "EventTrackerCheckToPatchPayMoneyError",
                                               "OnPostInit",
                                               "postInitCall",
                                               "DownloadRemoteConfig",
                                               "SaveLastWebTime"};
    EXPECT_EQ(g_calls, expected);
    EXPECT_TRUE(VrelUtils::IsInit());

    // Emptied so that anything the second Init runs would be seen. RemoveSplash and EngineStart
    // are not in the first list either, since they wait for the ticks below.
    g_calls.clear();
    VrelUtils::Init(); // a second call does nothing
    EXPECT_TRUE(g_calls.empty());

    engine::Engine::Tick(0.05f); // the first pass that sees it never runs it
    EXPECT_TRUE(Only({"RemoveSplash", "EngineStart"}).empty());
    // Allows at most three more ticks and stops at the first EngineStart, so a start that does not
    // come fails the next check instead of looping forever.
    for (int i = 0; i < 3 && Only({"EngineStart"}).empty(); ++i) engine::Engine::Tick(0.05f);
    EXPECT_EQ(Only({"RemoveSplash", "EngineStart"}), (std::vector<std::string>{"RemoveSplash", "EngineStart"}));
    EXPECT_GT(VrelUtils::ThisGameStartUnscaledTime(), 0.0f);
    EXPECT_EQ(VrelUtils::ThisVersionNameIntValue(),
              VrelUtils::ConvertVersionNameToVersionCode(engine::Application::version()));
}

// The delayed start follows scaled time: ten frames at scale 0 do not bring it, and two frames at
// scale 1 do. The size of 1 also shows that the stopped frames did not pile up further starts.
TEST_F(VrelUtilsTest, GameStartWaitsWhileTimeIsStopped) {
    VrelUtils::Init();
    engine::Time::setTimeScale(0.0f);
    arpg::test::RunFrames(10, 0.1f);
    EXPECT_TRUE(Only({"EngineStart"}).empty());
    engine::Time::setTimeScale(1.0f);
    arpg::test::RunFrames(2, 0.1f);
    EXPECT_EQ(Only({"EngineStart"}).size(), 1u);
}

TEST_F(VrelUtilsTest, ReloadAfterASaveReplacementReloadsEveryServiceAndTheGameReadsTheNewSave) {
    VrelUtils::Init();
    arpg::test::RunFrames(2);
    AutoSaveValue<int> gold("test_gold", 0);
    gold.SetValue(100);
    arpg::test::RunFrames(1);
    // The export is taken while gold is 100. Setting 5 afterwards makes the replaced save differ
    // from the value held in memory, so the test can tell which of the two the game reads.
    auto exported = DataCoder::GetSavedDataBytes();
    ASSERT_TRUE(exported.has_value());
    gold.SetValue(5);
    ASSERT_TRUE(DataCoder::ReplaceSavesFromSavedDataBytes(*exported));
    // Starts at a value that neither the save nor gold holds, so a callback that did not run
    // cannot pass. A 5 would mean that Reload kept the value in memory.
    int seen = -1;
    VrelUtils::AddOnReloadNeededSave([&] {
        gold.Reload(0);
        seen = gold.Value();
        g_calls.push_back("OnReloadNeededSave");
    });
    // Drops the calls made by Init and by the frames, so the full comparison below covers the
    // reload alone.
    g_calls.clear();
    VrelUtils::ReloadNeededSave();
    EXPECT_EQ(seen, 100);
    EXPECT_TRUE(DataCoder::enableSave);
    // WebTimeResave comes before the reloads, and the payment check comes after all of them. The
    // game's callback is last, so it can rely on services that have already reloaded.
    const std::vector<std::string> expected = {
        "WebTimeResave",          "DayImpressionReload",          "SDKManagerReload",
        "PlayerImpressionReload", "EventTrackerReload",           "VrelGameServiceReload",
        "AdsManagerReload",       "FacebookLoginReload",          "DromletTrackerReload",
        "DromletLoginReload",     "PurchaseManagerReload",        "ChannelLoginManagerReload",
        "GameLoginManagerReload", "VrelUserInfoReload",           "NoticeManagerReload",
        "GiftCodeManagerReload",  "DynamicPurchaseManagerReload", "HotFixReload",
        "VrelServerArgsReload",   "CloudPackManagerReload",       "EventTrackerCheckToPatchPayMoneyError",
        "OnReloadNeededSave"};
    EXPECT_EQ(g_calls, expected);
}

TEST_F(VrelUtilsTest, ASaveReplacementDropsKeptSavedValuesJustBeforeTheGameIsTold) {
    // Registered for the rest of the process: it records only while this test watches.
    static bool watching = false;
    // The last argument, true, marks this entry as a value read from the save. That mark is what
    // makes ReloadNeededSave drop it.
    engine::StateRegistry::Add(
        engine::StateLayer::Game, "test value read from the save",
        [] {
            if (watching) g_calls.push_back("saved value dropped");
        },
        true);
    // Registered without that mark, so a reload has to leave it alone. Its name is in the filter
    // below but not in the expected list, which makes an unwanted drop fail the test.
    engine::StateRegistry::Add(engine::StateLayer::Game, "test value of the process", [] {
        if (watching) g_calls.push_back("process value dropped");
    });
    VrelUtils::Init();
    arpg::test::RunFrames(2);
    auto exported = DataCoder::GetSavedDataBytes();
    ASSERT_TRUE(exported.has_value());
    ASSERT_TRUE(DataCoder::ReplaceSavesFromSavedDataBytes(*exported));
    VrelUtils::AddOnReloadNeededSave([] { g_calls.push_back("OnReloadNeededSave"); });
    g_calls.clear();
    // Recording is on only around ReloadNeededSave. The drop has to fall after
    // CloudPackManagerReload and before the game's callback, or the game could still read a value
    // kept from the old save.
    watching = true;
    VrelUtils::ReloadNeededSave();
    watching = false;
    EXPECT_EQ(Only({"saved value dropped", "process value dropped", "OnReloadNeededSave", "CloudPackManagerReload"}),
              (std::vector<std::string>{"CloudPackManagerReload", "saved value dropped", "OnReloadNeededSave"}));
}

// In the plain cases the dots go and the digits run together: 1.10.5 gives 1105. Parts after the
// third add nothing, so 1.0.0.0.1 gives 100. Text without a number gives 0, and so does
// 99999999999, which does not fit a 32-bit int. Joining is not the whole rule: 2.10.05 gives 210,
// not 21005.
TEST(VrelUtilsTools, VersionNamesToCodes) {
    const std::pair<const char*, int> cases[] = {
        {"", 0},    {"abc", 0},     {"1.2.3", 123},   {"1.10.5", 1105},   {"2.10.05", 210},
        {"0.9", 9}, {"1.0.0", 100}, {"10.0.0", 1000}, {"1.0.0.0.1", 100}, {"99999999999", 0}};
    for (auto [name, code] : cases) EXPECT_EQ(VrelUtils::ConvertVersionNameToVersionCode(name), code) << name;
}

// The string is rewritten in place to the value of the current channel, or else to that of
// Default. With neither present it stays as it was: B:1 on channel A is unchanged. Empty entries
// are skipped, so ;;A:7; gives 7.
TEST(VrelUtilsTools, ChannelStrings) {
    VrelUtils::SetPlatformChannelName([] { return std::string("A"); });
    struct Case {
        const char* in;
        const char* out;
    };
    for (auto c : {Case{"A:1;Default:2", "1"}, Case{"B:1;Default:2", "2"}, Case{"B:1", "B:1"}, Case{"plain", "plain"},
                   Case{";;A:7;", "7"}}) {
        std::string t = c.in;
        VrelUtils::SplitAndSetChannelString(t);
        EXPECT_EQ(t, c.out) << c.in;
    }
    // The same text now gives 2 instead of 1, so the channel name must come from the getter set
    // last and not from a value kept from the earlier calls.
    VrelUtils::SetPlatformChannelName([] { return std::string("Z"); });
    std::string t = "A:1;Default:2";
    VrelUtils::SplitAndSetChannelString(t);
    EXPECT_EQ(t, "2");
}

TEST(VrelUtilsTools, CopyDirectoryKeepsExistingFilesUnlessTold) {
    namespace fs = std::filesystem;
    std::string src = arpg::test::MakeTempDir("src"), dst = arpg::test::MakeTempDir("dst");
    fs::create_directories(src + "/sub");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the copy starts.
    std::ofstream(src + "/a.txt") << "new";
    std::ofstream(src + "/sub/b.txt") << "b";
    std::ofstream(dst + "/a.txt") << "old";
    std::vector<std::string> copied;
    EXPECT_TRUE(VrelUtils::CopyDirectory(src, dst, false, &copied));
    // Only sub/b.txt counts as copied. The existing a.txt is kept, and the folder itself is not
    // listed; keeping a file still returns true.
    EXPECT_EQ(copied.size(), 1u);
    std::string text;
    std::ifstream(dst + "/a.txt") >> text;
    EXPECT_EQ(text, "old");
    EXPECT_TRUE(fs::exists(dst + "/sub/b.txt"));
    EXPECT_TRUE(VrelUtils::CopyDirectory(src, dst, true, nullptr));
    // text still holds "old" here, and a failed open would leave it so. The next check therefore
    // fails unless the file was really overwritten.
    std::ifstream(dst + "/a.txt") >> text;
    EXPECT_EQ(text, "new");
    // A source folder that does not exist is not an error: there is nothing to copy and the result
    // is true.
    EXPECT_TRUE(VrelUtils::CopyDirectory(src + "/missing", dst, true, nullptr));
}

TEST(VrelUtilsTools, StringReplacement) {
    std::string t = "a-b-a";
    // The last argument chooses plain text (false) or a regular expression (true). InsertFront
    // puts x before both matches, and the result reports whether anything matched, so searching
    // for q gives false.
    EXPECT_TRUE(VrelUtils::InsertOrReplaceString(ReplaceMode::InsertFront, t, "a", "x", false));
    EXPECT_EQ(t, "xa-b-xa");
    EXPECT_FALSE(VrelUtils::InsertOrReplaceString(ReplaceMode::Replace, t, "q", "x", false));
    EXPECT_EQ(VrelUtils::ReplaceFirstString("a-b-a", "a", "c", false), "c-b-a");
    EXPECT_EQ(VrelUtils::ReplaceFirstString("a1b22", "[0-9]+", "#", true), "a#b22");
    // The range starts at index 3 and reaches past the five characters, so it is cut at the end of
    // the text: "hel" plus "p!".
    EXPECT_EQ(VrelUtils::ReplaceStringByIndex("hello", 3, 10, "p!"), "help!");
    EXPECT_EQ(VrelUtils::GetMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

namespace {
// Presses Back at the given trusted times (ms) and reports whether the log filter flipped.
bool BackPressesToggle(std::vector<int64_t> times) {
    // Static because the installed clock source outlives this call and still reads it afterwards.
    static int64_t now = 0;
    TrustedClock::Source source;
    source.nowUnixMilliseconds = [] { return now; };
    TrustedClock::Install(source);
    bool before = VrelUtils::IsNowLogAutoEnabled();
    for (int64_t t : times) {
        now = t;
        // Press and release get a tick each, so every listed time counts as a new press and not as
        // one key held down.
        engine::Input::FeedKey(engine::KeyCode::Escape, true);
        engine::Engine::Tick(0.02f);
        engine::Input::FeedKey(engine::KeyCode::Escape, false);
        engine::Engine::Tick(0.02f);
    }
    // Compares with the state at entry, so it reports a change in either direction. Two flips
    // within one series would read as none.
    return VrelUtils::IsNowLogAutoEnabled() != before;
}
} // namespace

TEST(VrelUtilsLog, AutoDisableThenBackKeyPatternToggles) {
    engine::Log::SetConsole(false);
    PerFrameCallbacker::Instance();
    VrelUtils::EnableAutoManageDisableLog(0.5f);
    // Forty frames of 0.05 make two seconds, well past the 0.5 given above, so the filter has
    // switched to errors only.
    arpg::test::RunFrames(40, 0.05f);
    EXPECT_FALSE(VrelUtils::IsNowLogAutoEnabled());
    EXPECT_TRUE(engine::Log::ErrorsOnly());
    // Gaps of 1500 and then 400 ms flip the filter. The later series each change one gap, 500 then
    // 400 and 1500 then 800, and neither flips it: the pattern needs a long pause followed by a
    // quick press.
    EXPECT_TRUE(BackPressesToggle({10000, 11500, 11900}));
    EXPECT_FALSE(engine::Log::ErrorsOnly());
    EXPECT_FALSE(BackPressesToggle({20000, 20500, 20900}));
    EXPECT_FALSE(BackPressesToggle({30000, 31500, 32300}));
}
