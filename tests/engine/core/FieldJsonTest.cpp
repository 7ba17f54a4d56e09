/*
 * Reads JSON text into single numbers, enums and records, and checks which values are accepted,
 * what they become, and that a refused read reports an error and leaves its target as it was.
 * Check runs a table of texts against one type. The record tests go through a Fields method that
 * hands named members to a FieldVisitor, and the round trip feeds the output of ToJsonText back to
 * FromJsonText. The tests share no state.
 */
#include "engine/core/FieldJson.h"

#include <cfloat>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/io/Json.h"

namespace {

using engine::FromJsonText;
using engine::ToJsonText;

template <class T> struct Case {
    const char* text;
    bool ok;
    T want; // when ok
};

// Each text is read into a target holding `start`; a failure must name the error and leave it.
template <class T> void Check(std::initializer_list<Case<T>> cases, T start) {
    for (const auto& c : cases) {
        // No accepted row in the callers' tables expects the start value (5, or Small::A), so a
        // read that returns true without storing anything is caught too.
        T v = start;
        std::string error;
        EXPECT_EQ(FromJsonText(v, c.text, &error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.want) << c.text;
        } else {
            EXPECT_EQ(v, start) << c.text;
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

TEST(FieldJson, IntegersOutsideTheirTypeFailAndLeaveTheTarget) {
    // The fraction is cut toward zero before the range applies: -128.9 becomes -128 and fits,
    // -129.0 stays -129 and does not. A number in quotes is not converted.
    Check<int8_t>({{"127", true, 127},
                   {"-128", true, -128},
                   {"128", false, 0},
                   {"-129", false, 0},
                   {"-128.9", true, -128},
                   {"-129.0", false, 0},
                   {"\"5\"", false, 0}},
                  5);
    // -0.5 is below zero but cuts to 0, so it is accepted where -1 is not. 1e3 counts as the
    // integer 1000 and is refused for its size, not for its notation.
    Check<uint8_t>({{"255", true, 255},
                    {"256", false, 0},
                    {"-1", false, 0},
                    {"255.9", true, 255},
                    {"-0.5", true, 0},
                    {"1e3", false, 0},
                    {"true", false, 0}},
                   5);
    Check<int16_t>({{"32767", true, 32767}, {"32768", false, 0}, {"-32768", true, -32768}, {"-32769", false, 0}}, 5);
    Check<uint16_t>({{"65535", true, 65535}, {"65536", false, 0}, {"-1", false, 0}}, 5);
    Check<int>({{"12", true, 12},
                {"-7.9", true, -7},
                {"2147483647", true, 2147483647},
                {"2147483648", false, 0},
                {"1e20", false, 0}},
               5);
    Check<uint32_t>({{"4294967295", true, 4294967295u},
                     {"4294967296", false, 0},
                     {"-1", false, 0},
                     {"4294967295.5", true, 4294967295u}},
                    5);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: read through one it would come
    // back as ...992. Long integers therefore have to keep their own path beside the one for
    // fractions and exponents.
    Check<int64_t>({{"9223372036854775807", true, INT64_MAX},
                    {"-9223372036854775808", true, INT64_MIN},
                    {"9223372036854775808", false, 0},
                    {"9.3e18", false, 0},
                    {"-9.3e18", false, 0},
                    {"9007199254740993", true, 9007199254740993LL}},
                   5);
    // 1e19 lies above INT64_MAX (about 9.22e18) and below 2^64 (about 1.84e19), so exponent
    // notation must reach the upper half of the unsigned range. UINT64_MAX itself rounds to 2^64
    // as a double, so a "not greater than" test done in doubles would let 2^64 in.
    Check<uint64_t>({{"18446744073709551615", true, UINT64_MAX},
                     {"-1", false, 0},
                     {"1e19", true, 10000000000000000000ull},
                     {"18446744073709551616", false, 0}, // read as the double 2^64
                     {"-1e-3", true, 0}},
                    5);
}

TEST(FieldJson, FloatsRefuseWhatWouldTurnIntoInfinity) {
    // As a double, 3.4028235e38 is slightly larger than FLT_MAX but still rounds to it, so
    // comparing the double with FLT_MAX would refuse the type's own limit. 3.5e38 would round to
    // infinity. Underflow is no error: 1e-50 becomes 0.
    Check<float>({{"3.4028234663852886e38", true, FLT_MAX},
                  {"3.4028235e38", true, FLT_MAX}, // how FLT_MAX is written
                  {"-3.4028235e38", true, -FLT_MAX},
                  {"3.5e38", false, 0},
                  {"-1e39", false, 0},
                  {"1e300", false, 0},
                  {"1e-50", true, 0.0f},
                  {"0.1", true, 0.1f},
                  {"null", false, 0}},
                 5.0f);
    Check<double>({{"1e300", true, 1e300}, {"-1e-300", true, -1e-300}, {"\"1\"", false, 0}}, 5.0);
}

enum class Small : uint8_t { A = 1, B = 2 };

TEST(FieldJson, EnumsKeepOnlyValuesTheirTypeHolds) {
    // A plain cast to uint8_t would turn 300 into 44 and -1 into 255. Unlike the integer fields,
    // an enum also refuses a fraction: 1.5 is not cut to 1.
    Check<Small>({{"2", true, Small::B}, {"300", false, Small::A}, {"-1", false, Small::A}, {"1.5", false, Small::A}},
                 Small::A);
}

struct Mixed {
    int a = 1;
    uint8_t b = 2;
    engine::Vector3 v{1, 2, 3};
    std::map<uint8_t, int> byLevel;
    void Fields(engine::FieldVisitor& f) {
        f("a", a);
        f("b", b);
        f("v", v);
        f("byLevel", byLevel);
    }
};

TEST(FieldJson, AFailedReadLeavesTheWholeRecord) {
    struct Bad {
        const char* text;
        const char* path; // named in the error
    };
    // In these texts valid parts stand before the bad one, so a member written early would show. A
    // nested member is named by its dotted path. The map key 300 does not fit uint8_t and is
    // reported under the map's own name.
    for (const Bad& c : {Bad{R"({"a":5,"b":300})", "b"}, Bad{R"({"a":5,"v":{"x":9,"y":1e39}})", "v.y"},
                         Bad{R"({"a":5,"byLevel":{"1":1,"300":2}})", "byLevel"}}) {
        Mixed m;
        std::string error;
        EXPECT_FALSE(FromJsonText(m, c.text, &error)) << c.text;
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the path and a colon.
        EXPECT_EQ(error.rfind(std::string(c.path) + ":", 0), 0u) << error;
        EXPECT_EQ(m.a, 1) << c.text;
        EXPECT_EQ(m.v, engine::Vector3(1, 2, 3)) << c.text;
        EXPECT_TRUE(m.byLevel.empty()) << c.text;
    }
}

struct Extremes {
    int8_t i8 = INT8_MIN;
    uint8_t u8 = UINT8_MAX;
    int16_t i16 = INT16_MIN;
    uint16_t u16 = UINT16_MAX;
    uint32_t u32 = UINT32_MAX;
    uint64_t u64 = UINT64_MAX;
    int64_t i64 = INT64_MIN;
    float f = FLT_MAX;
    void Fields(engine::FieldVisitor& v) {
        v("i8", i8);
        v("u8", u8);
        v("i16", i16);
        v("u16", u16);
        v("u32", u32);
        v("u64", u64);
        v("i64", i64);
        v("f", f);
    }
};

TEST(FieldJson, EveryNumericTypeSurvivesARoundTripAtItsLimits) {
    Extremes written;
    std::string text = ToJsonText(written);
    Extremes read;
    // The member initializers are the very limits under test. Without this reset, a member the
    // read skipped would still compare equal.
    read.i8 = 0, read.u8 = 0, read.i16 = 0, read.u16 = 0, read.u32 = 0, read.u64 = 0, read.i64 = 0, read.f = 0;
    std::string error;
    ASSERT_TRUE(FromJsonText(read, text, &error)) << text << " " << error;
    EXPECT_EQ(read.i8, written.i8);
    EXPECT_EQ(read.u8, written.u8);
    EXPECT_EQ(read.i16, written.i16);
    EXPECT_EQ(read.u16, written.u16);
    EXPECT_EQ(read.u32, written.u32);
    EXPECT_EQ(read.u64, written.u64);
    EXPECT_EQ(read.i64, written.i64);
    EXPECT_EQ(read.f, written.f);
}

} // namespace

namespace {
using namespace engine;

TEST(FieldJsonTest, RefusesNumbersOutsideTheFieldsRange) {
    struct Case {
        const char* text;
        bool ok;
        int64_t want;
    };
    // 18446744073709551615 has all 64 bits set and would become -1 if cut down to an int, so it
    // must be refused, not wrapped.
    const Case ints[] = {
        {"12", true, 12},   {"-7.9", true, -7},  {"2147483647", true, 2147483647},  {"2147483648", false, 0},
        {"1e20", false, 0}, {"-1e20", false, 0}, {"18446744073709551615", false, 0}};
    for (auto& c : ints) {
        int v = 5;
        std::string err;
        EXPECT_EQ(FromJsonText(v, c.text, &err), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(v, c.want) << c.text;
        else {
            EXPECT_EQ(v, 5) << c.text;
            EXPECT_FALSE(err.empty()) << c.text;
        }
    }
    const Case longs[] = {
        {"9007199254740993", true, 9007199254740993LL}, {"18446744073709551615", false, 0}, {"1e30", false, 0}};
    for (auto& c : longs) {
        int64_t v = 5;
        // No error string is passed here: the result and the untouched target must be the same
        // without one.
        EXPECT_EQ(FromJsonText(v, c.text), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.want : 5) << c.text;
    }
}

} // namespace
