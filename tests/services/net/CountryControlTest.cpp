/*
 * Checks how country sections of the version file become sets, how the player's channel and
 * country pick one, and how that set redirects table and asset paths. Sets are built when the
 * hot-fix starts or on an explicit reload, so each test writes its files first and starts
 * afterwards. Path lookups then use the chosen set and the files present in the resource root or
 * the patch folder.
 */
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "services/net/CountryControl.h"
#include "services/sdk/HotFix.h"
#include "tests/framework/tables/TableTestSupport.h"
#include "tests/services/sdk/HotFixTestSupport.h"

namespace Vrel {
namespace {

using test::ResourceRoot;
using test::StartHotFix;
using test::WritePatched;
using test::WritePatchVersion;

// KR stands in two sections, the EU list has a space and empty items between its commas, and
// [Empty] has no Country key, so one text covers duplicates, separators and a section without
// codes.
const char* kVersionWithCountries = "[Version]\nVersion=1.005\n"
                                    "[JP]\nCountry=JP, KR\n"
                                    "[EU]\nCountry=DE,FR  KR,,\n"
                                    "# a comment line\n"
                                    "[CH]\nCountry=Huawei\nOther=1\n"
                                    "[Empty]\n";

// Reduces the sets to code and group for comparison, and checks on the way that each set's own
// country equals its map key.
std::map<std::string, std::string> Groups() {
    std::map<std::string, std::string> groups;
    for (const auto& [code, set] : CountryControl::countrySets()) {
        EXPECT_EQ(set.country, code);
        groups[code] = set.group;
    }
    return groups;
}

class CountryControlTest : public test::HotFixFixture {
protected:
    ResourceRoot root{"country"};
    void SetUp() override {
        test::HotFixFixture::SetUp();
        root.Write("table/TableVersion.txt", kVersionWithCountries);
    }
    std::string GroupFor(const std::string& channel, const std::string& country) {
        StartHotFix(channel, country);
        const CountryControlSet* set = CountryControl::TryGetCountryControlSet();
        return set ? set->group : "<none>";
    }
};

TEST_F(CountryControlTest, SetsComeFromTheCountryKeys) {
    StartHotFix();
    // Codes split at commas and spaces; the first section that names a code keeps it.
    EXPECT_EQ(Groups(), (std::map<std::string, std::string>{
                            {"JP", "JP"}, {"KR", "JP"}, {"DE", "EU"}, {"FR", "EU"}, {"Huawei", "CH"}}));

    EXPECT_EQ(GroupFor("", "JP"), "JP");
    EXPECT_EQ(GroupFor("", "kr"), "JP");       // codes are upper-cased
    EXPECT_EQ(GroupFor("Huawei", "DE"), "CH"); // the channel's set wins over the country's
    // This channel has no set of its own, so the country decides: FR belongs to EU.
    EXPECT_EQ(GroupFor("Taptap", "FR"), "EU");
    EXPECT_EQ(GroupFor("", ""), "<none>"); // an empty country reads as US
    EXPECT_EQ(GroupFor("", "US"), "<none>");
}

TEST_F(CountryControlTest, SetsFollowTheHotFixedVersionFile) {
    WritePatchVersion("1.006", "[Asia]\nCountry=KR\n");
    StartHotFix();
    // The patched file replaces the packaged list as a whole; JP, DE and the other packaged codes
    // are gone.
    EXPECT_EQ(Groups(), (std::map<std::string, std::string>{{"KR", "Asia"}}));

    // Rebuilt on demand, as the hot-fix does after a run.
    WritePatchVersion("1.006", "[Asia]\nCountry=KR,TW\n");
    CountryControl::ReloadCountrySets();
    EXPECT_EQ(Groups(), (std::map<std::string, std::string>{{"KR", "Asia"}, {"TW", "Asia"}}));

    // A version file that names no country: no sets, and every path stays plain.
    root.Write("table/TableVersion.txt", "");
    // The packaged file is now empty and the patch folder is removed, so neither source can supply
    // a set.
    engine::FileSystem::DeleteTree(test::HotFixFolder());
    StartHotFix("", "KR");
    EXPECT_TRUE(CountryControl::countrySets().empty());
    EXPECT_EQ(CountryControl::GetCountryTablePathFromResource("table/table_loot"), "table/table_loot");
}

TEST(CountryControlPathTest, ConvertToCountryPath) {
    const CountryControlSet jp{"JP", "JP"};
    // The group goes in after the first folder, or in front when there is none. The whole first
    // segment counts, so "tables/x" becomes "tables/JP/x" although it begins with "table".
    for (const auto& [in, out] : std::map<std::string, std::string>{{"table/table_item", "table/JP/table_item"},
                                                                    {"text/help", "text/JP/help"},
                                                                    {"cfg", "JP/cfg"},
                                                                    {"Map/a/b", "Map/JP/a/b"},
                                                                    {"tables/x", "tables/JP/x"}})
        EXPECT_EQ(CountryControl::ConvertToCountryPath(in, jp), out) << in;
}

TEST_F(CountryControlTest, VariantsExistOrThePlainPathStays) {
    // Two variants are put among the resources and two in the patch folder, so each lookup below
    // can be seen to search only its own place.
    root.Write("table/JP/table_loot.json", "{}");
    root.Write("table/JP/notes.txt", "notes");
    WritePatched("table/JP/abc.json", "{}");
    WritePatched("table/JP/help.json", "{}");
    WritePatchVersion("1.006", "[JP]\nCountry=JP\n"); // keeps the patch folder at start
    StartHotFix("", "JP");

    EXPECT_EQ(CountryControl::GetCountryTablePathFromResource("table/table_loot"), "table/JP/table_loot");
    EXPECT_EQ(CountryControl::GetCountryTablePathFromResource("table/table_other"), "table/table_other");
    // Resource asset paths lose their extension whether or not a variant exists.
    EXPECT_EQ(CountryControl::GetCountryAssetsPathFromResource("table/notes.txt"), "table/JP/notes");
    EXPECT_EQ(CountryControl::GetCountryAssetsPathFromResource("table/other.txt"), "table/other");
    // Only a dot in the last segment starts an extension, so the folder "v1.2" stays whole.
    EXPECT_EQ(CountryControl::GetCountryAssetsPathFromResource("table/v1.2/readme"), "table/v1.2/readme");

    // In the hot-fix folder a text path is looked for among the tables.
    EXPECT_EQ(CountryControl::GetCountryTablePathFromPersistentDataPath("text/abc"), "table/JP/abc");
    // "text/" becomes "table/" even when no variant is found.
    EXPECT_EQ(CountryControl::GetCountryTablePathFromPersistentDataPath("text/xyz"), "table/xyz");
    // The JP variant of this table exists only among the resources, so the patch folder lookup
    // keeps the plain path.
    EXPECT_EQ(CountryControl::GetCountryTablePathFromPersistentDataPath("table/table_loot"), "table/table_loot");
    // Unlike the resource form, this one keeps the extension.
    EXPECT_EQ(CountryControl::GetCountryAssetsPathFromPersistentDataPath("text/help.json"), "table/JP/help.json");
    EXPECT_EQ(CountryControl::GetCountryAssetsPathFromPersistentDataPath("text/other.json"), "table/other.json");
    // A path without a folder is placed under "table/".
    EXPECT_EQ(CountryControl::GetCountryAssetsPathFromPersistentDataPath("cfg.txt"), "table/cfg.txt");

    // No set for the player: plain paths (rewritten for the hot-fix folder).
    StartHotFix("", "US");
    EXPECT_EQ(CountryControl::GetCountryTablePathFromResource("table/table_loot"), "table/table_loot");
    // The JP variant of abc is still in the patch folder, but without a set it is not used; only
    // the folder is rewritten.
    EXPECT_EQ(CountryControl::GetCountryTablePathFromPersistentDataPath("text/abc"), "table/abc");
}

} // namespace
} // namespace Vrel
