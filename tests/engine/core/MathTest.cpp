/*
 * Pins results of the engine's maths, colour, random and clock code, by exact value or within a
 * tolerance where floats are involved. The tests share no fixture. Random::InitState and the Clock
 * setters change static state, so the tests that use them set a known start before they read.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

using namespace engine;

TEST(MathTest, RoundToIntRoundsHalfToEven) {
    // Ties go to the even neighbour: 1.5 and 2.5 both give 2. Adding 0.5 and flooring would turn
    // 2.5 into 3.
    const std::pair<float, int> cases[] = {{0.5f, 0},   {1.5f, 2}, {2.5f, 2}, {-0.5f, 0},
                                           {-1.5f, -2}, {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}};
    for (auto [in, out] : cases) EXPECT_EQ(Mathf::RoundToInt(in), out) << in;
}

TEST(MathTest, HtmlColoursParseInEveryForm) {
    struct Case {
        const char* text;
        bool ok;
        Color c;
    };
    // Short forms double each digit, so the 8 in #F008 reads as hex 88, which is 136 of 255.
    // Without alpha digits the colour is opaque.
    const Case cases[] = {
        {"#FFF", true, {1, 1, 1, 1}},    {"#F008", true, {1, 0, 0, 136 / 255.0f}},
        {"#00FF00", true, {0, 1, 0, 1}}, {"#0000FF80", true, {0, 0, 1, 128 / 255.0f}},
        {"ff0000", true, {1, 0, 0, 1}},  {"#GG0000", false, {}},
        {"#12345", false, {}},           {"", false, {}},
    };
    for (const auto& c : cases) {
        auto parsed = Color::ParseHtml(c.text);
        ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_NEAR(parsed->r, c.c.r, 1e-6) << c.text;
        EXPECT_NEAR(parsed->g, c.c.g, 1e-6) << c.text;
        EXPECT_NEAR(parsed->b, c.c.b, 1e-6) << c.text;
        EXPECT_NEAR(parsed->a, c.c.a, 1e-6) << c.text;
    }
    // 0.5 * 255 is 127.5 and has to come out as 128, hex 80; cutting off the fraction would print
    // 7F.
    EXPECT_EQ(Color(1, 0.5f, 0).ToHtmlRGB(), "FF8000");
}

TEST(MathTest, MoveTowardsSmoothDampAndApproximately) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    float v = 0, x = 0;
    // v carries the speed from one step to the next. 200 steps of 1/60 s make about 3.3 s, eleven
    // times the 0.3 s smoothing time.
    for (int i = 0; i < 200; ++i) x = Mathf::SmoothDamp(x, 10, v, 0.3f, 1.0f / 60.0f);
    EXPECT_NEAR(x, 10, 0.01);
    for (int i = 0; i < 5; ++i) EXPECT_LE(Mathf::SmoothDamp(9.99f, 10, v, 0.3f, 1.0f), 10.0f); // no overshoot
}

TEST(MathTest, QuaternionLookRotationSlerpAndInverse) {
    Quaternion q = Quaternion::LookRotation({1, 0, 1});
    Vector3 f = q * Vector3::forward();
    EXPECT_NEAR(f.x, 0.7071f, 1e-4);
    EXPECT_NEAR(f.z, 0.7071f, 1e-4);
    Quaternion half = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
    EXPECT_NEAR(half.eulerAngles().y, 45.0f, 1e-3);
    Vector3 back = Quaternion::Inverse(q) * (q * Vector3{1, 2, 3});
    EXPECT_NEAR(back.y, 2.0f, 1e-4);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 30, 0)), 30.0f, 1e-3);
}

TEST(RandomTest, SeededStreamsRepeatAndStayInRange) {
    Random a(7), b(7);
    for (int i = 0; i < 100; ++i) {
        int x = a.Range(3, 6);
        EXPECT_EQ(x, b.Range(3, 6));
        EXPECT_GE(x, 3);
        EXPECT_LT(x, 6);
        float f = a.Range(1.0f, 2.0f);
        // The value is dropped, but the draw keeps b level with a; without it the next Range(3, 6)
        // would compare different places in the stream.
        b.Range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
    }
    EXPECT_EQ(a.Range(5, 5), 5);
    // drawing cosmetics does not move gameplay
    Random::InitState(1);
    int first = Random::Gameplay().Range(0, 1000000);
    Random::InitState(1);
    Random::Cosmetic().Range(0, 10);
    EXPECT_EQ(Random::Gameplay().Range(0, 1000000), first);
}

TEST(ClockTest, SetClockMovesOnlyWhenTold) {
    Clock::Set(1000);
    EXPECT_EQ(Clock::NowMs(), 1000);
    Clock::Advance(500);
    EXPECT_EQ(Clock::NowMs(), 1500);
    Clock::SetTimeZoneOffsetMinutes(480);
    EXPECT_EQ(Clock::LocalNowMs(), 1500 + 480 * 60000);
}
