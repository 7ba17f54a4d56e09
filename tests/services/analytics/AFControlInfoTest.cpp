/*
 * Checks how a country's percentage in the control table decides whether an installation is
 * sampled for tracking, and that the decision is made once per save. The fixture writes the table
 * into temporary assets, answers the country query through the Android bridge and then runs Init;
 * CanTrackAF gives the outcome. Since Init keeps a saved decision, SampledOf removes the key
 * before each draw. Shares strictly between 0 and 100 are checked by a range of counts over 400
 * draws, the other cases by exact counts.
 */
#include "services/analytics/AFControlInfo.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "framework/save/DataCoder.h"
#include "services/sdk/SDKManager.h"
#include "tests/engine/platform/RecordingAndroidBridge.h"
#include "tests/services/ServerServicesTestSupport.h"

using services_test::LogCapture;
using services_test::TempAssets;
using Vrel::DataCoder;

namespace {

class AFControlInfoTest : public ::testing::Test {
protected:
    void Country(const std::string& code) { bridge->Answer(SDKManager::kAndroidClassName, "getCountry", code); }
    // Without a value the file is removed, so that the missing-table case has no file at all
    // rather than an empty one.
    void Table(const std::optional<std::string>& json) const {
        if (json)
            assets.Write(std::string(AFControlInfo::kTable) + ".json", *json);
        else
            assets.Remove(std::string(AFControlInfo::kTable) + ".json");
    }
    // How many of `draws` fresh saves are sampled.
    static int SampledOf(int draws) {
        int sampled = 0;
        for (int i = 0; i < draws; ++i) {
            DataCoder::RemoveKey(AFControlInfo::kCanTrackKey);
            AFControlInfo::Init();
            sampled += AFControlInfo::CanTrackAF() ? 1 : 0;
        }
        return sampled;
    }

    TempAssets assets;
    engine::test::RecordingAndroidScope bridge;
    services_test::ServicesTestBase base;
    LogCapture log;
};

struct DrawCase {
    const char* name;
    std::optional<std::string> table;
    const char* country;
    // A share of 30 expects 120 of 400 with a standard deviation of about 9, so 90 to 150 allows a
    // little over three deviations. A share of 80 expects 320, and 290 to 350 allows nearly four.
    int minSampled, maxSampled; // of 400 fresh saves
    const char* logged;         // a line the first draw logs once, or null
    bool loggedOncePerRun;      // and no later draw of the run logs it again
    friend void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }
};

// A row for the country wins over ALL even when its cell cannot be read: MalformedCell samples all
// 400, although ALL says 0.
const DrawCase kDrawCases[] = {
    {"CountryAtZero", R"({"CN": {"id": "CN", "Android": 0}, "ALL": {"id": "ALL", "Android": 30}})", "CN", 0, 0, nullptr,
     false},
    {"OtherCountryTakesAll", R"({"CN": {"id": "CN", "Android": 0}, "ALL": {"id": "ALL", "Android": 30}})", "US", 90,
     150, nullptr, false},
    {"OwnRowWinsOverAll", R"({"JP": {"id": "JP", "Android": 80}, "ALL": {"id": "ALL", "Android": 0}})", "JP", 290, 350,
     nullptr, false},
    {"NeitherRow", R"({"JP": {"id": "JP", "Android": 0}})", "US", 400, 400, nullptr, false},
    {"MissingTable", std::nullopt, "CN", 400, 400, "no usable table/table_af_control", true},
    {"ShareAbove100", R"({"CN": {"id": "CN", "Android": 150}})", "CN", 400, 400,
     "row \"CN\" column \"Android\": share 150 is outside 0..100; 100 is used", true},
    {"ShareBelow0", R"({"ALL": {"id": "ALL", "Android": -20}})", "CN", 0, 0,
     "row \"ALL\" column \"Android\": share -20 is outside 0..100; 0 is used", true},
    {"MalformedCell", R"({"CN": {"id": "CN", "Android": "many"}, "ALL": {"id": "ALL", "Android": 0}})", "CN", 400, 400,
     "\"table/table_af_control\" row \"CN\" column \"Android\"", false},
};

class AFControlDrawTest : public AFControlInfoTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(AFControlDrawTest, DrawsByTheCountrysShare) {
    const DrawCase& c = GetParam();
    Country(c.country);
    Table(c.table);
    // The first draw runs alone, so that the log count ties the line to that draw; the other 399
    // then show whether it is repeated.
    int sampled = SampledOf(1);
    if (c.logged) EXPECT_EQ(log.Count(c.logged), 1);
    sampled += SampledOf(399);
    EXPECT_GE(sampled, c.minSampled);
    EXPECT_LE(sampled, c.maxSampled);
    if (c.loggedOncePerRun) EXPECT_EQ(log.Count(c.logged), 1) << "once in a run";
}

INSTANTIATE_TEST_SUITE_P(Cases, AFControlDrawTest, ::testing::ValuesIn(kDrawCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AFControlInfoTest, TheDrawIsKeptInTheSave) {
    Country("CN");
    Table(R"({"CN": {"id": "CN", "Android": 100}})");
    AFControlInfo::Init();
    ASSERT_TRUE(AFControlInfo::CanTrackAF());
    EXPECT_TRUE(DataCoder::LoadValue<bool>(AFControlInfo::kCanTrackKey));

    // Later starts read the saved draw, whatever the table says now.
    Table(R"({"CN": {"id": "CN", "Android": 0}})");
    // A new draw at share 0 would give false, so a start that ignored the saved decision would
    // show.
    for (int start = 0; start < 20; ++start) {
        AFControlInfo::Init();
        EXPECT_TRUE(AFControlInfo::CanTrackAF());
    }
}

} // namespace
