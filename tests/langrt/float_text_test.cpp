/*
 * Checks zkFloatToText against fixed cases, and the text-to-int and text-to-float parsers. Floats
 * print with at most six significant digits, a ".0" when no fraction remains, and an exponent form
 * with sign and three digits for values such as 0.0001 or 1e8 and above. Infinities and NaN print
 * as words. The parsers read a leading number and ignore the rest.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "langrt/string.h"

// One value and the exact text it must print as.
struct FloatTextCase {
    float value;
    const char* text;
};

TEST(FloatText, ExamplesAndEdges) {
    const float inf = std::numeric_limits<float>::infinity();
    const FloatTextCase cases[] = {
        {1.0f, "1.0"},
        {0.5f, "0.5"},
        {100.0f, "100.0"},
        {0.001f, "0.001"},
        {0.0001f, "1.e-004"},
        {123456.0f, "123456.0"},
        {12345678.0f, "12345700.0"},
        {0.1f, "0.1"},
        {-2.5f, "-2.5"},
        {0.0f, "0.0"},
        {-0.0f, "0.0"},
        {1000000.0f, "1000000.0"},
        {1e9f, "1.e+009"},
        {1e10f, "1.e+010"},
        {1.5e-5f, "1.5e-005"},
        {123456789.0f, "1.23457e+008"},
        {99999999.0f, "1.e+008"},   // rounds up into the exponential range
        {999999.5f, "1000000.0"},   // carry through all six digits
        {100000.5f, "100001.0"},    // an exact tie rounds up
        {1234565.0f, "1234570.0"},  // an exact tie rounds up
        {0.015f, "0.015"},
        {-0.00123f, "-0.00123"},
        {3.14159265f, "3.14159"},
        {1.0f / 3.0f, "0.333333"},
        {FLT_MAX, "3.40282e+038"},
        {std::numeric_limits<float>::denorm_min(), "1.4013e-045"},
        {-1e-20f, "-1.e-020"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
        {std::nanf(""), "NaN"},
    };
    for (const auto& c : cases) {
        // The value is printed on failure so the broken case can be found.
        EXPECT_EQ(zkFloatToText(c.value), c.text) << "value " << c.value;
    }
}

TEST(FloatText, TextToNumberConversions) {
    // Leading spaces are skipped and parsing stops at the first character that does not fit. With
    // no number, the result is 0.
    EXPECT_EQ(zkTextToInt(" 42abc"), 42);
    EXPECT_EQ(zkTextToInt("abc"), 0);
    EXPECT_EQ(zkTextToInt("-7"), -7);
    // Out-of-range integers are held at INT_MAX or INT_MIN.
    EXPECT_EQ(zkTextToInt("99999999999"), 2147483647);
    EXPECT_EQ(zkTextToInt("-99999999999"), -2147483647 - 1);
    EXPECT_EQ(zkTextToFloat("1e3"), 1000.0f);
    EXPECT_EQ(zkTextToFloat("  -2.5x"), -2.5f);
    EXPECT_EQ(zkTextToFloat("x"), 0.0f);
}
