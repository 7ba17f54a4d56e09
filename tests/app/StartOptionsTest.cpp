/*
 * Checks the two text parsers behind the start options: a clock text becomes a UTC time in
 * milliseconds with a zone in minutes, and a grant text becomes a list of items with counts. Both
 * give an empty result for bad input and explain it through the string passed in. Tables of cases
 * feed them good and bad text, and good clocks are also turned back into text.
 */
#include "app/StartOptions.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// The zone is taken off the local time to get UTC: 04:59:40 at +08:00 is 20:59:40 the day before,
// 28800 seconds less than the same text with no zone, which counts as UTC. At -05:30 it is 19800
// seconds more.
TEST(StartOptionsTest, AClockIsLocalTimeInItsZone) {
    struct Case {
        const char* text;
        int64_t utcSeconds;
        int zone;
        const char* shown;
    };
    const Case cases[] = {
        {"2024-03-04T04:59:40+08:00", 1709499580, 480, "2024-03-04 04:59:40 +08:00"},
        {"2024-03-04T04:59:40", 1709528380, 0, "2024-03-04 04:59:40 +00:00"},
        {"2024-03-04T04:59:40-05:30", 1709548180, -330, "2024-03-04 04:59:40 -05:30"},
        {"2024-02-29T23:59:59+14:00", 1709200799, 840, "2024-02-29 23:59:59 +14:00"},
        {"1971-01-01T00:00:00", 31536000, 0, "1971-01-01 00:00:00 +00:00"},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto clock = app::ParseClock(c.text, why);
        // Stops the test here, since the lines below read through the result.
        ASSERT_TRUE(clock) << c.text << ": " << why;
        EXPECT_EQ(clock->utcMs, c.utcSeconds * 1000) << c.text;
        EXPECT_EQ(clock->zoneMinutes, c.zone) << c.text;
        // The way back prints the zone even when the text had none, so a plain time returns with
        // +00:00.
        EXPECT_EQ(app::LocalTimeText(clock->utcMs, clock->zoneMinutes), c.shown) << c.text;
    }
}

TEST(StartOptionsTest, ABadClockSaysWhatIsWrong) {
    struct Case {
        const char* text;
        const char* why;
    };
    // Most cases are one step outside a limit: February 29 in a year that is not a leap year, hour
    // 24, minute 60, half an hour past the widest zone. The last five have the wrong shape, such
    // as a space for the T or a zone without its colon.
    const Case cases[] = {
        {"2023-02-29T00:00:00", "there is no such day"},
        {"2024-13-01T00:00:00", "there is no such day"},
        {"2024-03-04T24:00:00", "there is no such time of day"},
        {"2024-03-04T04:60:00", "there is no such time of day"},
        {"2024-03-04T04:59:40+14:30", "the zone is outside -14:00 to +14:00"},
        {"1969-12-31T23:59:59", "the year is outside 1971 to 9998"},
        {"2024-03-04", "give the local time as"},
        {"2024-03-04 04:59:40", "give the local time as"},
        {"2024-03-04T04:59:40+0800", "give the local time as"},
        {"2024-03-04T04:59:40Z", "give the local time as"},
        {"", "give the local time as"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(app::ParseClock(c.text, why)) << c.text;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
    }
}

TEST(StartOptionsTest, GrantsAreKnownItemsWithACountAboveZero) {
    std::string why;
    const auto grants = app::ParseGive("5:2000,401:12", why);
    ASSERT_TRUE(grants) << why;
    // The order of the text is kept, and the size is asserted before the entries are read by
    // index.
    ASSERT_EQ(grants->size(), 2u);
    EXPECT_EQ((*grants)[0].item, 5);
    EXPECT_EQ((*grants)[0].count, 2000);
    EXPECT_EQ((*grants)[1].item, 401);
    EXPECT_EQ((*grants)[1].count, 12);

    struct Case {
        const char* text;
        const char* why;
    };
    // A trailing comma leaves an empty last entry, which is refused and not ignored. 99999999999
    // does not fit a 32-bit number and counts as badly formed, while -2 is read as a number and is
    // refused by the check on the count.
    const Case cases[] = {
        {"5", "'5' is not ITEM:COUNT"},
        {"5:2000,", "'' is not ITEM:COUNT"},
        {"5:x", "'5:x' is not ITEM:COUNT"},
        {"5:99999999999", "is not ITEM:COUNT"},
        {"0:1", "there is no item 0"},
        {"7777:1", "there is no item 7777"},
        {"5:0", "the count of item 5 must be above 0"},
        {"401:-2", "the count of item 401 must be above 0"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(app::ParseGive(c.text, why)) << c.text;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
    }
}

} // namespace
