/*
 * Loads JSON tables into typed rows and checks what is kept, what is refused and which copy of a
 * table is read. The first tests call StaticInfoLoader with dictionaries of their own, so the cell
 * rules are seen without touching the static StaticGroup registry; the later ones go through the
 * registry. ItemRow serves as the row type throughout, and its load hook leaves a trace of the
 * cells it was offered. StaticGroup<ItemRow> outlives a single test, so the first registry test
 * needs a process with no earlier ItemRow load, while the bad-table cases compare against whatever
 * state they find.
 */
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/Json.h"
#include "framework/save/UniversalValueConverter.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoAchievement.h"
#include "framework/tables/StaticInfoLeaderboard.h"
#include "framework/tables/StaticInfoLoader.h"
#include "framework/tables/TableFileSource.h"
#include "tests/framework/tables/TableTestSupport.h"

namespace Vrel {
namespace {

using test::LogCatcher;
using test::ResourceRoot;

// Table cells give the number, not the name: "2" is read as Rare. No enumerator has the value 0,
// so a row without the column relies on the Common default in ItemRow.
enum class Rarity : int32_t { Common = 1, Rare = 2, Epic = 3 };

// One element of a list cell: ';' parts the elements and '|' parts the fields inside one, so
// "1|20;2|5" gives {1, 20} and {2, 5}.
struct Cost {
    int32_t itemType = 0;
    int32_t num = 0;
    // The cell text carries no field names, so the ordinals tie positions to fields: in "2|5"
    // position 0 goes to itemType and position 1 to num. Swapping the ordinals would swap the
    // values in every existing cell.
    void Fields(engine::FieldVisitor& v) {
        v("itemType", itemType, OrdinalAttribute(0));
        v("num", num, OrdinalAttribute(1));
    }
};

// A row with a cell of its own grammar ("flags": bits written as 0 or 1) and a value derived
// from several columns once the row is done.
class ItemRow : public StaticInfo {
public:
    std::string name;
    int32_t level = 1;
    float scale = 1.0f;
    bool tradable = false;
    Rarity rarity = Rarity::Common;
    std::vector<int32_t> tags;
    std::vector<Cost> costs;
    // Filled by the hook with OR, bit by bit, so it has to start at 0.
    int32_t flagsMask = 0;
    // Stays "untitled" when a table is loaded without a callback, which is how a test can tell
    // that no finishing call was made.
    std::string title = "untitled";

    std::vector<std::string> seen; // cells in the order the loader offered them
    // A counter rather than a flag, so that a row finished twice would be noticed as well as one
    // never finished.
    int finishedCalls = 0;

    // The order of the visits is the order in which the loader offers the cells. The base class
    // goes last, which is why "id" comes at the end of the seen list.
    void Fields(engine::FieldVisitor& v) {
        v("name", name);
        v("level", level);
        v("scale", scale);
        v("tradable", tradable);
        v("rarity", rarity);
        v("tags", tags);
        v("costs", costs);
        // The column is called "flags" although the member is flagsMask; OnFieldLoadProgress
        // compares against this same text, so the two must change together.
        v("flags", flagsMask);
        engine::FieldOptions derived;
        // The title is computed in the finishing call from other columns, so it is marked as no
        // column of the table.
        derived.flags = StaticInfo::NotTableColumn;
        v("title", title, derived);
        StaticInfo::Fields(v);
    }

    // Called once for each cell offered and once more when the row is done. Returning true tells
    // the loader that the hook has stored the cell itself; false leaves the cell to the normal
    // conversion. Without the true for "flags", text such as "1|0|1" would go on to be read as a
    // plain int.
    bool OnFieldLoadProgress(FieldLoadProgressInfo& p) override {
        // Handled before anything else, so the finishing call is not recorded as a cell. The title
        // needs both name and id, and id is the last cell, so this is the first moment it can be
        // built: "Copper Key" and 1 give "Copper Key#1".
        if (p.IsFinished) {
            ++finishedCalls;
            title = name + "#" + IdStr();
            return false;
        }
        // Recorded before the column test, so that cells left to the loader's own conversion
        // appear in the list too.
        seen.emplace_back(p.TableKey);
        if (p.TableKey != "flags") return false;
        // Lets a table provoke an exception inside the hook; the HookThrows case expects this text
        // in the logged error, behind the row and column.
        if (p.TableValue == "boom") throw std::runtime_error("flags cell boom");
        // The leftmost part is bit 0, so the text reads in the opposite direction to a binary
        // literal.
        int32_t bit = 0;
        for (auto part : UniversalValueConverter::Split(p.TableValue, '|')) {
            if (part == "1") flagsMask |= 1 << bit;
            // Advances for a "0" part as well, since the position decides the bit: "0|1" skips bit
            // 0 and sets bit 1, giving 0b10.
            ++bit;
        }
        return true;
    }
};

using ItemGroup = StaticGroup<ItemRow>;

// The members are in the order 1, 7, 3 so that file order differs from sorted order. Row 7 has its
// columns shuffled, an unknown column and an id with spaces around it; row 3 uses bare JSON
// numbers, a bool and a null instead of strings.
const char* kItems = R"({
  "1": {"id": "1", "name": "Copper Key", "level": "3", "scale": "1.5", "tradable": "1", "rarity": "2",
        "tags": "4|5|6", "costs": "1|20;2|5", "flags": "1|0|1"},
  "7": {"flags": "0|1", "name": "Lantern", "id": " 7 ", "extra": "ignored"},
  "3": {"id": "3", "name": "Moss", "level": 12, "tradable": true, "scale": 0.25, "tags": null}
})";

// Forwards each progress report to the row being filled. The callback is a function-local static
// because the function returns a reference, which must stay valid after the call.
const LoadProgressCallback& Hook() {
    static const LoadProgressCallback hook = [](FieldLoadProgressInfo& p) {
        return p.ObjectInstance->OnFieldLoadProgress(p);
    };
    return hook;
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void. On a parse failure the
// test is marked as failed and goes on with an empty value instead of dereferencing an empty
// optional.
engine::OrderedJson Parse(const std::string& text) {
    auto json = engine::Json::Parse(text);
    EXPECT_TRUE(json.has_value());
    return json ? *json : engine::OrderedJson();
}

// Keeps the iteration order, so comparing the result checks the order of the rows as well as which
// ones are there.
std::vector<int32_t> Keys(const ItemGroup::IntInfos& infos) {
    std::vector<int32_t> keys;
    for (const auto& [k, row] : infos) keys.push_back(k);
    return keys;
}

// One load of kItems covers three rows: 1 for the conversion of each kind of cell, 7 for order and
// absent columns, 3 for cells that are not strings.
TEST(StaticGroupTest, RowsFillCellByCellInFieldOrderAndKeepFileOrder) {
    InfoDictionary<int32_t, std::shared_ptr<ItemRow>> rows;
    // The rows go into the local dictionary and leave ItemGroup unloaded, which the registry test
    // further down depends on.
    ASSERT_TRUE(StaticInfoLoader::ReloadIntDictFromJsonDataGroup(rows, Parse(kItems), Hook()));
    ASSERT_EQ(rows.size(), 3u);
    std::vector<int32_t> order;
    for (const auto& [k, row] : rows) order.push_back(k);
    EXPECT_EQ(order, (std::vector<int32_t>{1, 7, 3}));

    // Find gives a pointer to the stored shared_ptr, hence two dereferences: one reaches the
    // shared_ptr, the other the row.
    const ItemRow& key = **rows.Find(1);
    EXPECT_EQ(key.id, StaticId(1));
    EXPECT_EQ(key.name, "Copper Key");
    EXPECT_EQ(key.level, 3);
    EXPECT_FLOAT_EQ(key.scale, 1.5f);
    EXPECT_TRUE(key.tradable);
    EXPECT_EQ(key.rarity, Rarity::Rare);
    EXPECT_EQ(key.tags, (std::vector<int32_t>{4, 5, 6}));
    ASSERT_EQ(key.costs.size(), 2u);
    EXPECT_EQ(key.costs[1].itemType, 2);
    EXPECT_EQ(key.costs[1].num, 5);
    // "1|0|1" sets bits 0 and 2; the middle part moves the position on without setting anything.
    EXPECT_EQ(key.flagsMask, 0b101);
    EXPECT_EQ(key.title, "Copper Key#1");
    EXPECT_EQ(key.finishedCalls, 1);

    // Cells come in the row class's order whatever the file's, the id last; a column without a
    // field is ignored; a field without a column keeps its value and the hook never hears of it.
    const ItemRow& lantern = **rows.Find(7);
    // The file has flags, name, id, extra; the row class turns that into name, flags, id, and
    // extra is never offered.
    EXPECT_EQ(lantern.seen, (std::vector<std::string>{"name", "flags", "id"}));
    EXPECT_EQ(lantern.id, StaticId(7)); // the id cell " 7 " parses with its spaces
    EXPECT_EQ(lantern.level, 1);
    EXPECT_EQ(lantern.flagsMask, 0b10);

    // Non-string scalars are read through their text form; a null cell is skipped.
    const ItemRow& moss = **rows.Find(3);
    EXPECT_EQ(moss.level, 12);
    EXPECT_TRUE(moss.tradable); // "True"
    EXPECT_FLOAT_EQ(moss.scale, 0.25f);
    EXPECT_TRUE(moss.tags.empty());
    EXPECT_EQ(moss.title, "Moss#3");
}

// Separates two things that usually agree: the dictionary key comes from the member name, the
// row's id from its "id" cell.
TEST(StaticGroupTest, OddRowsAndStringIds) {
    // A row that is not an object is still added, at constructor values, and still finished.
    InfoDictionary<int32_t, std::shared_ptr<ItemRow>> rows;
    ASSERT_TRUE(StaticInfoLoader::ReloadIntDictFromJsonDataGroup(rows, Parse(R"({"5": "oops", "6": null})"), Hook()));
    const ItemRow& odd = **rows.Find(5);
    // With no cells to read the id is never set, although the row is found under key 5, taken from
    // the member name.
    EXPECT_FALSE(odd.id.HasValue());
    EXPECT_EQ(odd.name, "");
    EXPECT_EQ(odd.finishedCalls, 1);
    EXPECT_TRUE(rows.ContainsKey(6));

    // String ids: the "id" cell "-" is kept as it is, the member name "-" becomes the empty key.
    InfoDictionary<std::string, std::shared_ptr<ItemRow>> named;
    ASSERT_TRUE(StaticInfoLoader::ReloadStringDictFromJsonDataGroup(
        named, Parse(R"({"-": {"id": "-", "name": "dash"}, "k2": {"id": "k2"}})"), nullptr));
    ASSERT_TRUE(named.ContainsKey(""));
    // The same "-" ends up as two different values: the row sits under the empty key while its id
    // is still "-".
    EXPECT_EQ((*named.Find(""))->id, StaticId("-"));
    EXPECT_EQ((*named.Find("k2"))->id, StaticId("k2"));
    EXPECT_EQ((*named.Find(""))->title, "untitled"); // no callback: no finishing call
}

// Reads tables that ship with the program, so the data path must point at the real resources here.
// The second argument, true, asks for string ids.
TEST(StaticGroupTest, StringIdTablesFromTheShippedData) {
    ASSERT_TRUE(StaticGroup<StaticInfoAchievement>::ReloadFromJsonFile("table/table_achievements", true));
    EXPECT_TRUE(StaticGroup<StaticInfoAchievement>::IsStrId());
    EXPECT_TRUE(StaticGroup<StaticInfoAchievement>::HasReloaded());
    auto hoarder = StaticGroup<StaticInfoAchievement>::GetStaticInfoById("hoarder");
    ASSERT_TRUE(hoarder);
    EXPECT_EQ(hoarder->IdStr(), "hoarder");
    EXPECT_FLOAT_EQ(hoarder->needValue, 2500.5f);
    EXPECT_EQ(hoarder->needCompare, 1);
    EXPECT_EQ(hoarder->CurrentPlatformID(), "ach_hoarder");
    // The rows of this table are in the string dictionary, so a lookup by number finds nothing and
    // answers null.
    EXPECT_EQ(StaticGroup<StaticInfoAchievement>::GetStaticInfoById(1), nullptr);
    // The cast gives the null pointer a type, so the lookup by text is the one called; a null text
    // finds no row.
    EXPECT_EQ(StaticGroup<StaticInfoAchievement>::GetStaticInfoById(static_cast<const char*>(nullptr)), nullptr);
    std::vector<std::string> order;
    for (const auto& [k, row] : StaticGroup<StaticInfoAchievement>::StrIdInfos()) order.push_back(k);
    // File order again: sorted by name, chapter_three would come first.
    EXPECT_EQ(order, (std::vector<std::string>{"first_blood", "chapter_three", "hoarder"}));

    // The reader without a registry gives a new dictionary of its own.
    auto boards =
        StaticInfoLoader::GetStringDictFromAssetsResourcesJson<StaticInfoLeaderboard>("table/table_leaderboards");
    ASSERT_TRUE(boards);
    EXPECT_EQ((*boards->Find("fastest_boss"))->androidID, "lb_fastest_boss");
    // A table that does not exist gives a null pointer, not an empty dictionary, so callers of
    // this reader have to test the result.
    EXPECT_EQ(StaticInfoLoader::GetIntDictFromAssetsResourcesJson<ItemRow>("table/table_none"), nullptr);
    // Has to stay ahead of the registry load below. It shows that reading the same table into the
    // separate dictionary put nothing into the registry.
    EXPECT_TRUE(StaticGroup<StaticInfoLeaderboard>::StrIdInfos().empty());

    ASSERT_TRUE(StaticGroup<StaticInfoLeaderboard>::ReloadFromJsonFile("table/table_leaderboards", true));
    EXPECT_TRUE(StaticGroup<StaticInfoLeaderboard>::GetStaticInfoById("deep_layers")->sort);
    EXPECT_FALSE(StaticGroup<StaticInfoLeaderboard>::GetStaticInfoById("fastest_boss")->sort);
}

// Follows ItemGroup through one life: unloaded, failed load, good load, replacement, string-id
// load, empty table. Each step builds on the state left by the one before, so the order cannot be
// changed freely.
TEST(StaticGroupTest, RegistryLoadsReplacesAndReportsEmptyOrMissingTables) {
    ResourceRoot root("items");
    EXPECT_EQ(ItemGroup::GetStaticInfoById(1), nullptr); // before any load

    // A failed first load must not count as a load, so HasReloaded stays false.
    EXPECT_FALSE(ItemGroup::ReloadFromJsonFile("table/table_missing"));
    EXPECT_FALSE(ItemGroup::HasReloaded());

    root.Write("table/table_testItem.json", kItems);
    ASSERT_TRUE(ItemGroup::ReloadFromJsonFile("table/table_testItem"));
    EXPECT_TRUE(ItemGroup::HasReloaded());
    EXPECT_FALSE(ItemGroup::IsStrId());
    // Holding a copy of the shared_ptr keeps the first "Copper Key" row alive across the reload
    // below.
    std::shared_ptr<ItemRow> held = ItemGroup::GetStaticInfoById(1);
    ASSERT_TRUE(held);

    // A reload replaces the rows; whoever held an old row keeps that object.
    root.Write("table/table_testItem.json", R"({"1": {"id": "1", "name": "New Key"}})");
    ASSERT_TRUE(ItemGroup::ReloadFromJsonFile("table/table_testItem"));
    // Rows 7 and 3 of the first load are gone, so a reload replaces the set and does not merge
    // into it.
    EXPECT_EQ(Keys(ItemGroup::Infos()), (std::vector<int32_t>{1}));
    EXPECT_EQ(ItemGroup::GetStaticInfoById(1)->name, "New Key");
    EXPECT_EQ(held->name, "Copper Key");

    // A string-id load fills the other dictionary and leaves the int rows where they are.
    root.Write("table/table_testNamed.json", R"({"a": {"id": "a"}})");
    ASSERT_TRUE(ItemGroup::ReloadFromJsonFile("table/table_testNamed", true));
    // IsStrId tells the kind of the latest load, not which dictionaries have rows: here both do.
    EXPECT_TRUE(ItemGroup::IsStrId());
    EXPECT_EQ(ItemGroup::Infos().size(), 1u);
    EXPECT_TRUE(ItemGroup::GetStaticInfoById("a"));

    // An empty table is a load: the rows go, the flags are set, and the answer is false.
    root.Write("table/table_testItem.json", "{}");
    // The same false also stands for a missing or refused table, so the return value alone does
    // not say whether the old rows are still there. After an empty table they are gone; after a
    // refused one they stay.
    EXPECT_FALSE(ItemGroup::ReloadFromJsonFile("table/table_testItem"));
    EXPECT_TRUE(ItemGroup::Infos().empty());
    EXPECT_FALSE(ItemGroup::IsStrId());
}

// Supplies the readable suffix of a parameterized test's name. gtest accepts letters, digits and
// underscores there and wants each name unique within its suite, which binds the name field of
// both case structs.
template <class T> std::string CaseName(const ::testing::TestParamInfo<T>& info) { return info.param.name; }

// One table text that has to be refused, with the pieces of the error message that must all be
// logged.
struct BadTable {
    const char* name;
    const char* what;
    const char* text;
    std::vector<std::string> messageParts;
    // gtest finds this by argument-dependent lookup and prints the case name when a test fails,
    // instead of the raw bytes of the struct.
    friend void PrintTo(const BadTable& c, std::ostream* os) { *os << c.name; }
};

// Has no set-up for the registry: rows loaded by one case may still be there in the next, so the
// test takes a snapshot first and compares with that.
class StaticGroupBadTableTest : public ::testing::TestWithParam<BadTable> {};

// A bad table never leaves a half-filled registry: the message names the file, the row and the
// column, and the rows of the last good load stay (none on a first load).
TEST_P(StaticGroupBadTableTest, IsRefusedWholeAndNamed) {
    const BadTable& c = GetParam();
    ResourceRoot root("bad");
    root.Write("table/table_bad.json", c.text);
    {
        // On a first load (a fresh process) that is: not reloaded, no rows.
        const bool hadReloaded = StaticGroup<ItemRow>::HasReloaded();
        // The keys are copied out as values, so a later change to the registry cannot alter what
        // is compared.
        const auto rowsBefore = Keys(StaticGroup<ItemRow>::Infos());
        // Must exist before the load, since the errors are logged while it runs.
        LogCatcher log;
        EXPECT_FALSE(StaticGroup<ItemRow>::ReloadFromJsonFile("table/table_bad")) << c.what;
        EXPECT_EQ(StaticGroup<ItemRow>::HasReloaded(), hadReloaded);
        EXPECT_EQ(Keys(StaticGroup<ItemRow>::Infos()), rowsBefore);
        for (const auto& part : c.messageParts) EXPECT_TRUE(log.HasError(part)) << c.what << ": " << part;
    }

    // The second half runs the same bad table against a registry known to hold row 9. None of the
    // bad texts uses 9, so a leaked or replaced row would show up in the keys.
    root.Write("table/table_good.json", R"({"9": {"id": "9", "name": "Kept"}})");
    ASSERT_TRUE(StaticGroup<ItemRow>::ReloadFromJsonFile("table/table_good"));
    EXPECT_FALSE(StaticGroup<ItemRow>::ReloadFromJsonFile("table/table_bad"));
    EXPECT_EQ(Keys(StaticGroup<ItemRow>::Infos()), (std::vector<int32_t>{9}));
    EXPECT_EQ(StaticGroup<ItemRow>::GetStaticInfoById(9)->name, "Kept");
}

// BadCell puts a good row ahead of the broken one, so a loader that stored rows as it went would
// be caught with row 1 left behind. In TwoNamesOneId the member names differ as text, but "01" and
// "1" are the same int key.
INSTANTIATE_TEST_SUITE_P(
    Cases, StaticGroupBadTableTest,
    ::testing::Values(
        BadTable{"BadCell",
                 "bad cell",
                 R"({"1": {"id": "1", "level": "2"}, "2": {"id": "2", "name": "x", "level": "two"}, "3": {"id": "3"}})",
                 {"table \"table/table_bad\" row \"2\" column \"level\"", "\"two\" is not a valid int"}},
        BadTable{"BadListElement",
                 "bad element of a list cell",
                 R"({"4": {"id": "4", "tags": "1|x"}})",
                 {"row \"4\" column \"tags\""}},
        BadTable{
            "IntIdNotInteger", "int id cell that is no integer", R"({"5": {"id": "5a"}})", {"row \"5\" column \"id\""}},
        BadTable{"MemberNameNotInt",
                 "member name that is no int",
                 R"({"1": {"id": "1"}, "abc": {"id": "2"}})",
                 {"row \"abc\""}},
        BadTable{"TwoNamesOneId",
                 "two names for one id",
                 R"({"1": {"id": "1"}, "01": {"id": "1"}})",
                 {"row \"01\": the id is already in the table"}},
        BadTable{"RootNotObject",
                 "root that is no object",
                 R"([{"id": "1"}])",
                 {"table \"table/table_bad\": the table is not a JSON object"}},
        BadTable{
            "NotJson", "text that is no JSON", R"({"1": {"id": "1",)", {"table \"table/table_bad\" is not valid JSON"}},
        BadTable{"EmptyEnumCell",
                 "empty cell for an enumeration",
                 R"({"6": {"id": "6", "rarity": ""}})",
                 {"row \"6\" column \"rarity\"", "it is empty"}},
        BadTable{"HookThrows",
                 "hook that throws",
                 R"({"8": {"id": "8", "flags": "boom"}})",
                 {"row \"8\" column \"flags\": flags cell boom"}}),
    CaseName<BadTable>);

// ---- the best copy -------------------------------------------------------------------------------

// Each copy of the table says where it came from in its row's name.
std::string CopyNamed(const std::string& name) { return R"({"1": {"id": "1", "name": ")" + name + R"("}})"; }

// One arrangement of the four possible copies of table_pick, and the name expected in row 1, which
// tells which copy was read.
struct CopyCase {
    const char* name;
    const char* what;
    // The answer of the first hot-fix reader; when false, the entries in hotFixed are still set up
    // but must be ignored.
    bool hotFixInUse;
    std::vector<std::string> hotFixed; // hot-fixed copies present ("bad" content when not JSON)
    bool countryPackaged;              // table/JP/table_pick exists in the resources
    // Selects ReloadFromLocalJsonFile in place of ReloadFromJsonFile.
    bool localOnly;
    const char* expected; // the name read, or "" for no copy
    friend void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }
};

class BestCopyTest : public ::testing::TestWithParam<CopyCase> {
protected:
    // The readers and path functions are installed through static calls, so they would otherwise
    // still answer for this case when the next test loads a table.
    void TearDown() override { TableFileSource::ResetForTests(); }
};

// Taken together the cases fix the order: country hot-fix, country packaged, plain hot-fix, plain
// packaged. Being for the right country therefore counts for more than being hot-fixed.
TEST_P(BestCopyTest, PicksInOrder) {
    const CopyCase& c = GetParam();
    ResourceRoot root("best");
    // Present in all cases as the last resort; the other copies are added on top of it.
    root.Write("table/table_pick.json", CopyNamed("packaged"));
    if (c.countryPackaged) root.Write("table/JP/table_pick.json", CopyNamed("country packaged"));
    std::map<std::string, std::string> hot;
    for (const auto& p : c.hotFixed)
        hot[p] = p == "table/JP/table_pick" ? CopyNamed("country hot-fixed") : CopyNamed("hot-fixed");
    // The case is recognised by the words "does not parse" in its description, so rewording that
    // text would quietly turn it into an ordinary case with no country hot-fix.
    const bool badCountryHotFix = std::string(c.what).find("does not parse") != std::string::npos;
    // The entry exists but is no JSON: the path function below still points to it, and the reader
    // then answers false, which is what forces the fallback.
    if (badCountryHotFix) hot["table/JP/table_pick"] = "{broken";

    // Copied into a local so that the callbacks own their values and do not refer back to the
    // case.
    const bool inUse = c.hotFixInUse;
    TableFileSource::SetHotFixReaders([inUse] { return inUse; },
                                      [hot](const std::string& path, engine::OrderedJson& out) {
                                          // A path with no entry and an entry that does not parse
                                          // give the same false, and out is written just before
                                          // true is returned, so a failed read never leaves half a
                                          // result in it.
                                          auto it = hot.find(path);
                                          if (it == hot.end()) return false;
                                          auto json = engine::Json::Parse(it->second);
                                          if (!json) return false;
                                          out = *json;
                                          return true;
                                      });
    const bool countryPackaged = c.countryPackaged;
    // Two functions, one for each source: the first looks among the hot-fixed copies, the second
    // among the packaged ones. Each returns the path unchanged when its source has no country
    // copy.
    TableFileSource::SetCountryPaths(
        [hot](const std::string& path) {
            // "table/" is 6 characters long, so "table/table_pick" loses its folder and becomes
            // "table/JP/table_pick".
            std::string variant = "table/JP/" + path.substr(6);
            return hot.count(variant) ? variant : path;
        },
        [countryPackaged](const std::string& path) { return countryPackaged ? "table/JP/" + path.substr(6) : path; });

    const bool loaded = c.localOnly ? StaticGroup<ItemRow>::ReloadFromLocalJsonFile("table/table_pick")
                                    : StaticGroup<ItemRow>::ReloadFromJsonFile("table/table_pick");
    // With an empty expected name there is no row to look at, so the case ends once the load has
    // answered false.
    if (std::string(c.expected).empty()) {
        EXPECT_FALSE(loaded) << c.what;
        return;
    }
    ASSERT_TRUE(loaded) << c.what;
    EXPECT_EQ(StaticGroup<ItemRow>::GetStaticInfoById(1)->name, c.expected) << c.what;
}

// HotFixNotInUse has a country hot-fix but no country packaged copy, and so falls all the way to
// "packaged". LocalOnly has all four copies with hot-fix in use, yet must give the same answer as
// if the hot-fixed ones were absent.
INSTANTIATE_TEST_SUITE_P(
    Cases, BestCopyTest,
    ::testing::Values(CopyCase{"CountryHotFixWins",
                               "all copies: the country-specific hot-fix wins",
                               true,
                               {"table/JP/table_pick", "table/table_pick"},
                               true,
                               false,
                               "country hot-fixed"},
                      CopyCase{"BrokenCountryHotFix",
                               "country hot-fix that does not parse falls back to the country packaged copy",
                               true,
                               {"table/table_pick"},
                               true,
                               false,
                               "country packaged"},
                      CopyCase{"CountryPackagedBeatsHotFix",
                               "country packaged beats the plain hot-fix",
                               true,
                               {"table/table_pick"},
                               true,
                               false,
                               "country packaged"},
                      CopyCase{"HotFixBeatsPackaged",
                               "plain hot-fix beats the plain packaged copy",
                               true,
                               {"table/table_pick"},
                               false,
                               false,
                               "hot-fixed"},
                      CopyCase{"NoHotFixedCopy", "no hot-fixed copy: packaged", true, {}, false, false, "packaged"},
                      CopyCase{"HotFixNotInUse",
                               "hot-fix not in use: its copies are ignored",
                               false,
                               {"table/JP/table_pick", "table/table_pick"},
                               false,
                               false,
                               "packaged"},
                      CopyCase{"HotFixNotInUseCountry",
                               "hot-fix not in use: the country packaged copy",
                               false,
                               {"table/table_pick"},
                               true,
                               false,
                               "country packaged"},
                      CopyCase{"LocalOnly",
                               "local only never reads a hot-fixed copy",
                               true,
                               {"table/JP/table_pick", "table/table_pick"},
                               true,
                               true,
                               "country packaged"}),
    CaseName<CopyCase>);

} // namespace
} // namespace Vrel
