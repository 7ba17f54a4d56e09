#include "engine/core/FieldJson.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

using namespace engine;

TEST(FieldJsonTest, RefusesNumbersOutsideTheFieldsRange) {
    struct Case {
        const char* text;
        bool ok;
        int64_t want;
    };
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
        EXPECT_EQ(FromJsonText(v, c.text), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.want : 5) << c.text;
    }
}
