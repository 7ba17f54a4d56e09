/*
 * Checks AutoSaveValue for the kinds of value it can hold, from numbers and text to enums and
 * shared records, and with it UniPair, Array2SaveBridge and a key comparer. The usual path is
 * SetValue, which holds the value and writes it to the DataCoder store while isAutoSave is on,
 * then RestartStore, then a new object with the same key that reads it back. Further tests cover
 * defaults, none, empty text, changes in place, refused writes and damaged bytes. A UniPair
 * differs in that it reaches the store only through explicit DataCoder calls.
 */
#include "framework/save/AutoSaveValue.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include <gtest/gtest.h>

#include "framework/save/Array2SaveBridge.h"
#include "framework/save/IntIntTwoValues.h"
#include "framework/save/StringKeySensitiveCompartor.h"
#include "framework/save/UniPair.h"
#include "tests/framework/save/SaveTestSupport.h"

using namespace Vrel;
using Vrel::test::RestartStore;
using Vrel::test::StoredText;

namespace {

enum class Profession : int { None = 0, Warrior = 101, Archer = 102 };

// It has no operator==, so the tests compare its members one by one or compare the stored text.
// The order of the calls in Fields is the order of the members in that text.
struct Graph {
    std::string userId;
    int64_t loginAt = 0;
    std::vector<std::string> devices;
    void Fields(engine::FieldVisitor& v) {
        v("userId", userId);
        v("loginAt", loginAt);
        v("devices", devices);
    }
};

} // namespace

TEST(AutoSaveValueTest, EveryKindSurvivesARestart) {
    {
        AutoSaveValue<int>("int").SetValue(-42);
        // 2 to the power of 40 does not fit in 32 bits, so narrowing anywhere on the way would
        // show.
        AutoSaveValue<int64_t>("long").SetValue(int64_t{1} << 40);
        AutoSaveValue<float>("float").SetValue(0.1f);
        AutoSaveValue<double>("double").SetValue(1e10);
        // The default is the opposite of the stored value, so a lost write would read back as
        // true. The enum below uses a differing default for the same reason.
        AutoSaveValue<bool>("bool", true).SetValue(false);
        AutoSaveValue<std::string>("text").SetValue("勇者");
        AutoSaveValue<std::optional<std::string>>("optionalText").SetValue("yes");
        AutoSaveValue<Profession>("enum", Profession::Warrior).SetValue(Profession::Archer);
        AutoSaveValue<IntIntTwoValues>("pair").SetValue({3, 4});
        AutoSaveValue<IntFloatTwoValues>("pairFloat").SetValue({5, 0.5f});
        AutoSaveValue<std::shared_ptr<Graph>>("graph").SetValue(
            std::make_shared<Graph>(Graph{"u-1", 1772366400000LL, {"phone", "tablet"}}));
    }
    RestartStore();

    EXPECT_EQ(AutoSaveValue<int>("int", 9).Value(), -42);
    EXPECT_EQ(AutoSaveValue<int64_t>("long").Value(), int64_t{1} << 40);
    EXPECT_EQ(AutoSaveValue<float>("float").Value(), 0.1f);
    EXPECT_EQ(AutoSaveValue<double>("double").Value(), 1e10);
    EXPECT_FALSE(AutoSaveValue<bool>("bool", true).Value());
    EXPECT_EQ(AutoSaveValue<std::string>("text").Value(), "勇者");
    EXPECT_EQ(AutoSaveValue<std::optional<std::string>>("optionalText").Value(), "yes");
    EXPECT_EQ(AutoSaveValue<Profession>("enum", Profession::Warrior).Value(), Profession::Archer);
    EXPECT_EQ(AutoSaveValue<IntIntTwoValues>("pair").Value(), IntIntTwoValues(3, 4));
    EXPECT_EQ(AutoSaveValue<IntFloatTwoValues>("pairFloat").Value(), IntFloatTwoValues(5, 0.5f));
    auto graph = AutoSaveValue<std::shared_ptr<Graph>>("graph").Value();
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->userId, "u-1");
    EXPECT_EQ(graph->loginAt, 1772366400000LL);
    EXPECT_EQ(graph->devices, (std::vector<std::string>{"phone", "tablet"}));
}

TEST(AutoSaveValueTest, DefaultsAndStoredValues) {
    AutoSaveValue<int> zero("absent");
    EXPECT_EQ(zero.Value(), 0);
    EXPECT_TRUE(zero.Save()); // a value type writes its zero
    EXPECT_EQ(DataCoder::LoadValue<int>("absent"), 0);
    EXPECT_TRUE(DataCoder::HasKey("absent"));

    // A shared pointer without a default starts as null, which counts as none. The int above has
    // no such state, so its zero gets written.
    AutoSaveValue<std::shared_ptr<Graph>> noRecord("noRecord");
    EXPECT_FALSE(noRecord.Value());
    EXPECT_TRUE(noRecord.Save()); // none removes the (absent) key
    EXPECT_FALSE(DataCoder::HasKey("noRecord"));

    // The default answers only while the key is absent: 9000 at first, then 3 once that is stored,
    // although the second object is given the same default.
    EXPECT_EQ(AutoSaveValue<int>("defaulted", 9000).Value(), 9000);
    ASSERT_TRUE(DataCoder::SaveValue("defaulted", 3));
    EXPECT_EQ(AutoSaveValue<int>("defaulted", 9000).Value(), 3);
}

TEST(AutoSaveValueTest, NoneRemovesTheKeyWhileEmptyTextStoresNoBytes) {
    AutoSaveValue<std::optional<std::string>> id("id", std::string("guest"));
    ASSERT_TRUE(id.SetValue(std::string("u-7")));
    // Assigning nullopt is not a return to the default. "guest" comes back only for the new object
    // made after the restart.
    ASSERT_TRUE(id.SetValue(std::nullopt));
    EXPECT_FALSE(DataCoder::HasKey("id"));

    AutoSaveValue<std::string> token("token");
    ASSERT_TRUE(token.SetValue("abc"));
    // The key stays, unlike with none, but it has no bytes to read, so after the restart the new
    // object gives its default and not "".
    ASSERT_TRUE(token.SetValue(""));
    EXPECT_TRUE(DataCoder::HasKey("token"));
    RestartStore();
    EXPECT_EQ(AutoSaveValue<std::optional<std::string>>("id", std::string("guest")).Value(), "guest");
    EXPECT_EQ(AutoSaveValue<std::string>("token", "default").Value(), "default");
}

TEST(AutoSaveValueTest, ReloadGivesTheDefaultWhileForcedLoadKeepsTheValue) {
    AutoSaveValue<int> a("missing");
    // Keeps the 7 out of the store, so Reload finds nothing under "missing" and takes its argument
    // 5 in place of the held 7.
    a.isAutoSave = false;
    a.SetValue(7);
    a.Reload(5);
    EXPECT_EQ(a.Value(), 5);

    AutoSaveValue<int> b("missing");
    b.isAutoSave = false;
    b.SetValue(7);
    // The same absent key and held 7 as above, but a forced load that finds nothing leaves the
    // held value alone.
    b.AutoLoad(true);
    EXPECT_EQ(b.Value(), 7);

    ASSERT_TRUE(DataCoder::SaveValue("present", 11));
    AutoSaveValue<int> c("present");
    // A stored value goes before Reload's argument, so this gives 11 and not 5.
    c.Reload(5);
    EXPECT_EQ(c.Value(), 11);
}

TEST(AutoSaveValueTest, WritesHappenOnAssignmentOnlyWhileAutoSaving) {
    ASSERT_TRUE(DataCoder::SaveValue("played", 3.0));
    AutoSaveValue<double> played("played");
    played.isAutoSave = false;
    played.SetValue(4.0); // does not read the store first
    EXPECT_EQ(played.Value(), 4.0);
    // With isAutoSave off the assignment changed only the held value. The store keeps 3.0 until
    // Save, which writes even while auto-saving is off.
    EXPECT_EQ(DataCoder::LoadValue<double>("played"), 3.0);
    ASSERT_TRUE(played.Save());
    EXPECT_EQ(DataCoder::LoadValue<double>("played"), 4.0);

    // A record changed in place reaches the store only with Save.
    AutoSaveValue<std::shared_ptr<Graph>> graph("graphKey", std::make_shared<Graph>());
    ASSERT_TRUE(graph.SetValue(std::make_shared<Graph>(Graph{"a", 1, {}})));
    // Value hands out the held record itself, so this changes what the object holds. No SetValue
    // runs, so the stored text still says "a".
    graph.Value()->userId = "b";
    EXPECT_EQ(StoredText("graphKey"), R"({"userId":"a","loginAt":1,"devices":[]})");
    ASSERT_TRUE(graph.Save());
    EXPECT_EQ(StoredText("graphKey"), R"({"userId":"b","loginAt":1,"devices":[]})");
}

TEST(AutoSaveValueTest, RefusedWritesReportFalseAndKeepTheHeldValue) {
    AutoSaveValue<int> coins("coins", 10);
    ASSERT_TRUE(coins.SetValue(20));
    DataCoder::enableSave = false;
    // The result speaks of the store, not of the object: 30 is held from here on, while the store
    // keeps 20.
    EXPECT_FALSE(coins.SetValue(30));
    EXPECT_EQ(coins.Value(), 30);
    EXPECT_FALSE(coins.Save());
    DataCoder::enableSave = true;
    EXPECT_EQ(DataCoder::LoadValue<int>("coins"), 20);
    // Saving is on again, so this refusal comes from the key itself.
    EXPECT_FALSE(AutoSaveValue<int>("bad|key").SetValue(1));
}

TEST(AutoSaveValueTest, DamagedStoredValueGivesTheDefaultWithAMessage) {
    ASSERT_TRUE(DataCoder::SaveValue("level", true)); // one byte: too few for an int
    Vrel::test::LogCatcher log;
    AutoSaveValue<int> level("level", 1);
    EXPECT_EQ(level.Value(), 1);
    EXPECT_TRUE(log.HasError("key 'level'"));
}

TEST(AutoSaveValueTest, SavedPairsLoadOnlyWhenAsked) {
    UniPair<std::string, int> score("BestScore", 10);
    // Nothing is stored under the key yet, so the load reports false and leaves the pair's 10 in
    // place.
    EXPECT_FALSE(DataCoder::LoadUniPair(score));
    EXPECT_EQ(score.Value(), 10);
    score.SetValue(99);
    ASSERT_TRUE(DataCoder::SaveUniPair(score));

    UniPair<std::string, std::vector<int>> list("list", {});
    // ValueRef reaches the held vector itself, so both numbers are part of what SaveUniPair
    // writes.
    list.ValueRef().push_back(4);
    list.ValueRef().push_back(2);
    ASSERT_TRUE(DataCoder::SaveUniPair(list));
    UniPair<std::string, std::unordered_set<std::string>> set("_ET_9", {"a"});
    ASSERT_TRUE(DataCoder::SaveUniPair(set));
    UniPair<std::string, std::unordered_map<int, float>> dict("dict", {{1, 0.5f}});
    ASSERT_TRUE(DataCoder::SaveUniPair(dict));
    EXPECT_EQ(StoredText("list"), R"({"target":[4,2]})");
    RestartStore();

    // These pairs start with other contents than the saved ones, so a load that returned true
    // without filling them in would be noticed.
    UniPair<std::string, int> scoreBack("BestScore", 0);
    ASSERT_TRUE(DataCoder::LoadUniPair(scoreBack));
    EXPECT_EQ(scoreBack.Value(), 99);
    UniPair<std::string, std::vector<int>> listBack("list", {});
    ASSERT_TRUE(DataCoder::LoadUniPair(listBack));
    EXPECT_EQ(listBack.Value(), (std::vector<int>{4, 2}));
    UniPair<std::string, std::unordered_set<std::string>> setBack("_ET_9", {});
    ASSERT_TRUE(DataCoder::LoadUniPair(setBack));
    EXPECT_EQ(setBack.Value(), (std::unordered_set<std::string>{"a"}));
    UniPair<std::string, std::unordered_map<int, float>> dictBack("dict", {});
    ASSERT_TRUE(DataCoder::LoadUniPair(dictBack));
    EXPECT_EQ(dictBack.Value(), (std::unordered_map<int, float>{{1, 0.5f}}));

    ASSERT_TRUE(DataCoder::RemoveKey(scoreBack.Key()));
    // A failed load does not reset the pair: it still holds the 99 from the load before.
    EXPECT_FALSE(DataCoder::LoadUniPair(scoreBack));
    EXPECT_EQ(scoreBack.Value(), 99);
    EXPECT_EQ(scoreBack.ToString(), "BestScore:99");
}

TEST(AutoSaveValueTest, UntypedPairMembers) {
    UniPair<std::string, int> empty;
    EXPECT_EQ(empty.Key(), ""); // absent text reads as none
    EXPECT_THROW(empty.Value(), std::bad_any_cast);
    UniPair<> untyped(std::string("k"), 5);
    EXPECT_EQ(untyped.ToString(), "k:5");
    UniPair<std::string, int> typed("k", 1);
    // uniValue takes a value of another type without complaint. The mismatch shows only when Value
    // casts it to int.
    typed.uniValue = std::string("wrong type");
    EXPECT_THROW(typed.Value(), std::bad_any_cast);
}

TEST(AutoSaveValueTest, GridBridgeKeepsItsShapeThroughTheStore) {
    const std::vector<std::vector<int>> grid = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    Array2SaveBridge<int> bridge = grid;
    EXPECT_EQ(bridge.XSize(), 3);
    EXPECT_EQ(bridge.YSize(), 4);
    // The cells lie row after row in one flat array: row 1, column 2 is at 1 * 4 + 2 = 6, which
    // holds 7.
    EXPECT_EQ(bridge(1, 2), 7);
    ASSERT_TRUE(DataCoder::SaveValue("_CMSK-10001", bridge));
    // Only the row length is stored. The number of rows follows from it: 12 cells / 4 = 3.
    EXPECT_EQ(StoredText("_CMSK-10001"), R"({"arrayValue":[1,2,3,4,5,6,7,8,9,10,11,12],"ySize":4})");
    RestartStore();

    AutoSaveValue<Array2SaveBridge<int>> stored("_CMSK-10001");
    EXPECT_EQ(stored.Value().CloneToArray2(), grid);

    // A grid without rows has no row length to take over, so both sizes are 0 and even index (0,
    // 0) is out of range.
    Array2SaveBridge<int> empty = std::vector<std::vector<int>>{};
    EXPECT_EQ(empty.XSize(), 0);
    EXPECT_EQ(empty.YSize(), 0);
    EXPECT_TRUE(empty.CloneToArray2().empty());
    EXPECT_THROW(empty(0, 0), std::out_of_range);

    // The shape is the same as before, yet the old numbers do not survive: the result is three
    // rows of four zeros.
    bridge.RenewCapicity(3, 4);
    EXPECT_EQ(bridge.XSize(), 3);
    EXPECT_EQ(bridge.CloneToArray2(), (std::vector<std::vector<int>>(3, std::vector<int>(4, 0))));
}

TEST(AutoSaveValueTest, KeySensitiveComparerOrdersByCodeUnits) {
    StringKeySensitiveCompartor<int> compare;
    // Case is not folded: 'B' is 66 and 'a' is 97, so "Bow" comes before "axe".
    EXPECT_LT(compare.Compare({"Bow", 1}, {"axe", 0}), 0);
    EXPECT_GT(compare.Compare({"axe", 0}, {"Bow", 1}), 0);
    // Only the keys are compared, so the differing numbers 1 and 2 still give 0.
    EXPECT_EQ(compare.Compare({"same", 1}, {"same", 2}), 0);
    std::vector<std::pair<std::string, int>> items = {{"b", 1}, {"B", 2}, {"a", 3}, {"A", 4}};
    // The same object serves as the less-than predicate for std::sort, giving the order A, B, a,
    // b.
    std::sort(items.begin(), items.end(), compare);
    EXPECT_EQ(items.front().first, "A");
    EXPECT_EQ(items.back().first, "b");
}
