/*
 * Pins down how ToleranceJsonData reads JSON whose types cannot be relied on: scalars convert
 * leniently, and a wrong key, index or type yields an error view with default values instead of an
 * exception. Views are made from a shared tree, and a child obtained by indexing goes on sharing
 * it. The tests cover conversions, chained indexing, the lifetime of child views and the two
 * iteration calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "framework/tables/ToleranceJsonData.h"

using Vrel::ToleranceJsonData;

namespace {

// The tree is returned in a shared_ptr because views share its ownership. Text that does not parse
// marks the test as failed and yields a default value, so the caller still has a tree to work on.
std::shared_ptr<engine::OrderedJson> Tree(const char* text) {
    auto parsed = engine::Json::Parse(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return std::make_shared<engine::OrderedJson>(parsed.value_or(engine::OrderedJson()));
}

// One member "v" and what each typed read must make of it; the expected float is derived from
// asDouble.
struct ReadCase {
    const char* json; // the member "v" of an object
    bool asBool;
    int32_t asInt;
    int64_t asLong;
    double asDouble;
    const char* asString;
};

// Integer reads want a whole number that fits, with blanks or a sign allowed: 3.5 and "1e3" give 0
// rather than being cut or expanded, and "2147483648" is 0 as int but intact as long. A scalar is
// false as bool when its text is empty, "0", "false" or "False", so "no", "FALSE" and "0.0" are
// true. Objects, arrays, null and a missing member give false, 0 and "".
TEST(ToleranceJsonDataTest, TypedReadsOfScalarsAreLenient) {
    const ReadCase cases[] = {
        {R"({"v": 42})", true, 42, 42, 42, "42"},
        {R"({"v": "42"})", true, 42, 42, 42, "42"},
        {R"({"v": " 12 "})", true, 12, 12, 12, " 12 "},
        {R"({"v": "+7"})", true, 7, 7, 7, "+7"},
        {R"({"v": "12ab"})", true, 0, 0, 0, "12ab"},
        {R"({"v": 3.5})", true, 0, 0, 3.5, "3.5"},
        {R"({"v": "2147483648"})", true, 0, 2147483648LL, 2147483648.0, "2147483648"},
        {R"({"v": "-2147483648"})", true, INT32_MIN, INT32_MIN, -2147483648.0, "-2147483648"},
        {R"({"v": "1,234.5"})", true, 0, 0, 1234.5, "1,234.5"},
        {R"({"v": "1e3"})", true, 0, 0, 1000, "1e3"},
        {R"({"v": "false"})", false, 0, 0, 0, "false"},
        {R"({"v": "False"})", false, 0, 0, 0, "False"},
        {R"({"v": "FALSE"})", true, 0, 0, 0, "FALSE"},
        {R"({"v": "0"})", false, 0, 0, 0, "0"},
        {R"({"v": "0.0"})", true, 0, 0, 0, "0.0"},
        {R"({"v": "no"})", true, 0, 0, 0, "no"},
        {R"({"v": ""})", false, 0, 0, 0, ""},
        {R"({"v": 0})", false, 0, 0, 0, "0"},
        {R"({"v": 2})", true, 2, 2, 2, "2"},
        {R"({"v": false})", false, 0, 0, 0, "False"},
        {R"({"v": true})", true, 0, 0, 0, "True"},
        {R"({"v": 0.1})", true, 0, 0, 0.1, "0.1"},
        {R"({"v": {"a": 1}})", false, 0, 0, 0, ""},
        {R"({"v": [1, 2]})", false, 0, 0, 0, ""},
        {R"({"v": null})", false, 0, 0, 0, ""},
        {R"({"w": 1})", false, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        // The root view is a temporary that is gone after this statement; v stays usable because
        // it shares the tree.
        ToleranceJsonData v = ToleranceJsonData(Tree(c.json))["v"];
        SCOPED_TRACE(c.json);
        EXPECT_EQ(v.AsBool(), c.asBool);
        EXPECT_EQ(v.AsInt(), c.asInt);
        EXPECT_EQ(v.AsLong(), c.asLong);
        EXPECT_DOUBLE_EQ(v.AsDouble(), c.asDouble);
        EXPECT_FLOAT_EQ(v.AsFloat(), static_cast<float>(c.asDouble));
        EXPECT_EQ(v.AsString(), c.asString);
    }
}

// Because each index step returns a view, a long path can be written without checks in between and
// tested once at the end.
TEST(ToleranceJsonDataTest, IndexersNeverFailAndChainIntoErrorViews) {
    ToleranceJsonData root(Tree(R"({"data": [{"id": "7", "n": null}], "code": 0})"));
    EXPECT_TRUE(root.IsMap());
    EXPECT_EQ(root["data"][0]["id"].AsInt(), 7);
    EXPECT_TRUE(root["data"][0]["n"].HasError());
    EXPECT_TRUE(root["data"][1].HasError());
    EXPECT_TRUE(root["data"][-1].HasError());
    EXPECT_TRUE(root["Data"].HasError()); // exact, case-sensitive
    // Indexing an error view gives another error view, by key as well as by number.
    ToleranceJsonData missing = root["nope"]["deeper"][3];
    EXPECT_TRUE(missing.HasError());
    EXPECT_FALSE(missing.IsValue());
    EXPECT_EQ(missing.AsString(), "");
    // A number cannot be indexed, and a map is not indexable by position, so this and the next
    // check give errors too.
    EXPECT_TRUE(root["code"][0].HasError());
    EXPECT_TRUE(root[0].HasError());
    EXPECT_TRUE(ToleranceJsonData().HasError());
    EXPECT_TRUE(root["code"].IsValue());
    EXPECT_TRUE(root["data"].IsArray());
}

// The child outlives both its parent view and the test's own pointer to the tree. Reading 5
// instead of 1 shows that it refers to the shared tree and did not copy the value when it was
// made.
TEST(ToleranceJsonDataTest, ChildViewsKeepTheSharedTreeAndSeeItsChanges) {
    ToleranceJsonData child;
    auto tree = Tree(R"({"a": {"b": 1}})");
    {
        ToleranceJsonData root(tree);
        child = root["a"]["b"];
    }
    (*tree)["a"]["b"] = 5;
    // From here on the child alone keeps the tree alive.
    tree.reset();
    EXPECT_EQ(child.AsInt(), 5);
}

TEST(ToleranceJsonDataTest, IterationFollowsTextOrderAndStopsOnFalse) {
    ToleranceJsonData root(Tree(R"({"z": 1, "a": 2, "m": [10, 20, 30]})"));
    std::vector<std::string> keys;
    root.ForEachInMap([&](const std::string& k, const ToleranceJsonData&) {
        keys.push_back(k);
        return true;
    });
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m"}));

    int calls = 0;
    // The comma operator counts the call and then returns false, which ends the iteration after
    // the first member.
    root.ForEachInMap([&](const std::string&, const ToleranceJsonData&) { return ++calls, false; });
    EXPECT_EQ(calls, 1);

    std::vector<int> values;
    root["m"].ForEachInArray([&](int i, const ToleranceJsonData& v) {
        // Packs index and value into one number: element 0 gives 10 and element 1 gives 100 + 20 =
        // 120. The callback returns false at index 1, so that element is still visited and 30 is
        // not.
        values.push_back(i * 100 + v.AsInt());
        return i < 1;
    });
    EXPECT_EQ(values, (std::vector<int>{10, 120}));

    calls = 0;
    // Iterating as the wrong kind, a map walk on an array or the reverse, makes no calls at all
    // and is not an error.
    root["m"].ForEachInMap([&](const std::string&, const ToleranceJsonData&) { return ++calls, true; });
    root.ForEachInArray([&](int, const ToleranceJsonData&) { return ++calls, true; });
    EXPECT_EQ(calls, 0);
}

} // namespace
