/*
 * Table-driven checks of ScanFloat and ScanInt16: each case gives the text, whether it should scan
 * and the value the variable must hold afterwards, which on a failed scan is the value it held
 * before the call.
 */
#include "modelling/dialog_fields.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DialogFieldsTest, FloatsScanLikePercentFAndKeepTheValueOtherwise) {
    struct Case {
        const char* text;
        bool scans;
        float value;
    };
    const Case cases[] = {
        {"1.5", true, 1.5f},   {" -2", true, -2},       {"100.0%", true, 100},
        {"1e3x", true, 1000},  {"", false, 7},          {"abc", false, 7},
        {"-", false, 7},       {"nan", false, 7},       {"inf", false, 7},
        {"1e39", false, 7},    {"  0.25 ", true, 0.25f},
    };
    for (const Case& c : cases) {
        // Starting at 7 lets the failing cases (empty, a lone sign, nan, inf and 1e39, which is
        // beyond the float range) show that the value is left alone.
        float value = 7;
        EXPECT_EQ(ScanFloat(c.text, value), c.scans) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(DialogFieldsTest, IntegersScanLikePercentDClampedTo16Bits) {
    struct Case {
        const char* text;
        bool scans;
        int value;
    };
    const Case cases[] = {
        {"6", true, 6},           {" +12x", true, 12},        {"-3", true, -3},
        {"6.9", true, 6},         {"six", false, 9},          {"", false, 9},
        {"- 4", false, 9},        {"70000", true, 32767},     {"-99999999999", true, -32768},
    };
    for (const Case& c : cases) {
        // Sentinel 9 plays the same role here, while 70000 and -99999999999 still scan but clamp
        // to 32767 and -32768.
        std::int16_t value = 9;
        EXPECT_EQ(ScanInt16(c.text, value), c.scans) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

}  // namespace
