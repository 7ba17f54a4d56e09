/*
 * Feeds JSON texts to the gift item parser and compares the records it returns, first as raw texts
 * and then through the typed readers. A table of cases covers both accepted and refused input.
 */
#include "services/login/GiftItemInfo.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A record's four texts, as written.
struct Unit {
    std::string type, id, number, args;
    bool operator==(const Unit&) const = default;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// type.
void PrintTo(const Unit& u, std::ostream* os) {
    *os << u.type << '|' << u.id << '|' << u.number << " [" << u.args << ']';
}

struct ParseCase {
    const char* name;
    const char* json;
    std::optional<std::vector<Unit>> units; // none: the parser answers none
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class GiftItemInfoParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(GiftItemInfoParseTest, UnitTextsBecomeRecordsInOrder) {
    const auto parsed = GiftItemInfo::CreateInfosWithItemsString(GetParam().json);
    // This must be an ASSERT: with a mismatch, the code below would dereference an empty optional.
    ASSERT_EQ(parsed.has_value(), GetParam().units.has_value());
    if (!parsed) return;
    std::vector<Unit> got;
    for (const GiftItemInfo& info : *parsed) {
        got.push_back({info.type, info.id, info.number, info.args});
        EXPECT_TRUE(info.cloudItemId.empty());
    }
    // Vector equality also checks length and order, so a skipped unit that left a blank record
    // would fail.
    EXPECT_EQ(got, *GetParam().units);
}

// A unit is cut at each bar and empty pieces are dropped. The first three pieces are type, id and
// number, and the rest are joined again as args: "3|20011|1||2|5" gives 3, 20011, 1 and "2|5".
// Fewer than three pieces drop the unit, and when no unit is left the answer is none, not an empty
// list. The last argument turns case names into test names, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Texts, GiftItemInfoParseTest,
    ::testing::Values(
        ParseCase{"OneUnitInAnArray", R"(["2|1001|50"])", std::vector<Unit>{{"2", "1001", "50", ""}}},
        ParseCase{"StringJoinedBySemicolons", R"("2|1001|50;;3|20011|1|2|5")",
                  std::vector<Unit>{{"2", "1001", "50", ""}, {"3", "20011", "1", "2|5"}}},
        ParseCase{"ShortUnitAndNumberSkipped", R"(["1|2", 7, "2|5|10"])", std::vector<Unit>{{"2", "5", "10", ""}}},
        ParseCase{"EmptyFieldsDoNotCount", R"(["|2||5|10|"])", std::vector<Unit>{{"2", "5", "10", ""}}},
        ParseCase{"DoubledSeparatorBeforeTheArguments", R"(["3|20011|1||2|5"])",
                  std::vector<Unit>{{"3", "20011", "1", "2|5"}}},
        ParseCase{"ObjectsArraysAndNullsInAnArraySkipped", R"([{"a": "2|1|1"}, ["2|1|1"], null, "4|9|1|3|2"])",
                  std::vector<Unit>{{"4", "9", "1", "3|2"}}},
        ParseCase{"TextsStayAsWritten", R"(["0|abc|x"])", std::vector<Unit>{{"0", "abc", "x", ""}}},
        ParseCase{"EmptyString", R"("")", std::nullopt}, ParseCase{"EmptyArray", "[]", std::nullopt},
        ParseCase{"OnlyShortUnits", R"(["1|2", ";"])", std::nullopt},
        ParseCase{"Object", R"({"items": ["2|1001|50"]})", std::nullopt}, ParseCase{"Number", "7", std::nullopt},
        ParseCase{"BareUnitIsNotJson", "2|1001|50", std::nullopt}, ParseCase{"NotJson", "[\"2|1|1\"", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GiftItemInfoTest, TypedReadersGiveZeroForTextsThatAreNotNumbers) {
    const auto parsed = GiftItemInfo::CreateInfosWithItemsString(R"(["0|1001|abc", "3|20011|2|1|4"])");
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[0].Type(), 0);
    // Type() gives 0 here because the text really is "0", while Number() gives 0 for "abc"; only
    // the text fields tell the two apart.
    EXPECT_EQ((*parsed)[0].type, "0");
    EXPECT_EQ((*parsed)[0].ID(), 1001);
    EXPECT_EQ((*parsed)[0].Number(), 0);
    EXPECT_EQ((*parsed)[1].Type(), 3);
    EXPECT_EQ((*parsed)[1].Number(), 2);
}

} // namespace
