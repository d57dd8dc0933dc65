/*
 * Checks TextScanner's number reading against the C library's formatted input on the same text.
 * Each text is read once by fscanf through a memory stream and once by the scanner. Success must
 * match, and after success so must the value (with its sign, any NaN counting as equal) and the
 * offset where reading stopped. This holds for %f, for SkipFloat and for %ld. Fixed cases cover
 * signs, exponents, hexadecimal, infinities, NaN, overflow and rounding edges; a seeded generator
 * adds short random texts, and a last test walks the line and mark helpers.
 */
#include "files/text_scanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What the C library's stream input does with the same text: result of the conversion, the
// value, and (after success) where the stream stands.
struct LibraryResult {
    bool converted;
    double value;
    long position;
};

LibraryResult LibraryScan(const std::string& text, bool integer) {
    // fmemopen reads the string's own bytes; the const_cast only satisfies its non-const
    // parameter, and mode "r" keeps the stream from writing to them.
    std::FILE* f = ::fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    LibraryResult r{};
    if (integer) {
        long v = 0;
        // fscanf returns 1 only when its one conversion was made; 0 and EOF both count as failure.
        r.converted = std::fscanf(f, "%ld", &v) == 1;
        r.value = static_cast<double>(v);
    } else {
        float v = 0;
        r.converted = std::fscanf(f, "%f", &v) == 1;
        r.value = v;
    }
    // ftell gives how many bytes the stream consumed, which the scanner's Position must equal
    // after a successful read.
    r.position = std::ftell(f);
    std::fclose(f);
    return r;
}

void ExpectSameAsLibrary(const std::string& text) {
    SCOPED_TRACE("text \"" + text + "\"");
    {
        const LibraryResult lib = LibraryScan(text, false);
        TextScanner scan(text);
        float v = 0;
        const bool ok = scan.ReadFloat(v);
        ASSERT_EQ(ok, lib.converted);
        if (ok) {
            // NaN never compares equal, so only its being NaN is checked; signbit separates -0
            // from 0, which do compare equal.
            if (std::isnan(lib.value)) {
                EXPECT_TRUE(std::isnan(v));
            } else {
                // Widening a float to double is exact, so this exact comparison checks that the
                // scanner rounded to the very same float.
                EXPECT_EQ(static_cast<double>(v), lib.value);
                EXPECT_EQ(std::signbit(v), std::signbit(lib.value));
            }
            EXPECT_EQ(static_cast<long>(scan.Position()), lib.position);
        }
        TextScanner skip(text);
        EXPECT_EQ(skip.SkipFloat(), ok);
        if (ok) {
            EXPECT_EQ(static_cast<long>(skip.Position()), lib.position);
        }
    }
    {
        const LibraryResult lib = LibraryScan(text, true);
        TextScanner scan(text);
        std::int64_t v = 0;
        const bool ok = scan.ReadInt(v);
        ASSERT_EQ(ok, lib.converted);
        if (ok) {
            EXPECT_EQ(static_cast<double>(v), lib.value);
            EXPECT_EQ(static_cast<long>(scan.Position()), lib.position);
        }
    }
}

TEST(TextScanner, AcceptsWhatFormattedInputAccepts) {
    const char* const cases[] = {
        "0", "1", "-1", "+5", "  \t\r\n 12", "1.5", "-.5", ".5", "5.", "1e5", "1E-3", "1e",
        "1e+", "1ex", "1.e5", "-.", ".", "-", "+", "", "   ", "1.5e-3x", "nan", "NaN", "-nan",
        "nax", "inf", "-INF", "infinity", "Infinityx", "infin", "infx", "in", "n", "0x1p3",
        "0x", "0x.", "0xg", "0x1.8p", "0x1.8", "-0x1.8p1", "0X1P-3", "0x1e", "0xp3", "0x.p3",
        "00x1", "1e5.5", "..5", ".e1", "-e1", "1,5", "12a", "1-2", "-0", "-0.0",
        "1e-400", "1e400", "3.4028235e38", "3.4028236e38", "1.17549435e-38", "1e-45",
        "0.1", "0.30000001192092896", "16777217", "123456789012345678901234567890",
        "99999999999999999999", "-99999999999999999999", "9223372036854775807",
        "9223372036854775808", "0.000000000000000000000000000000000000001",
        "1.00000005960464477539062500001", "1.000000059604644775390625",
        "1 2", "Faces:", "#", "7\v8", "7\f8",
    };
    for (const char* c : cases) ExpectSameAsLibrary(c);
}

TEST(TextScanner, RandomTextAgreesWithTheLibrary) {
    const char alphabet[] = "0123456789+-.eExXpPnNaAiIfFtTyY \n\r#!";
    // A linear congruential generator with a fixed seed gives the same texts every run; the shift
    // drops the low bits, whose cycles are short.
    std::uint32_t state = 2024;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int i = 0; i < 30000; ++i) {
        std::string text;
        const int length = static_cast<int>(next() % 12);
        // Lengths run from 0 to 11; sizeof alphabet - 1 leaves out the terminating NUL.
        for (int k = 0; k < length; ++k) text += alphabet[next() % (sizeof alphabet - 1)];
        ExpectSameAsLibrary(text);
        // An ASSERT failing inside ExpectSameAsLibrary returns only from that helper, so the loop
        // stops here instead of repeating the failure thousands of times.
        if (HasFatalFailure()) return;
    }
}

// SkipLine passes "\r\n" to land on 'c', then passes "d\n"; SkipPast stops just after whichever of
// its two marks comes first and returns false at the end, where GetChar gives -1.
TEST(TextScanner, LinesAndEndMarks) {
    TextScanner scan("ab\r\ncd\nx.y#z");
    scan.SkipLine();
    EXPECT_EQ(scan.GetChar(), 'c');
    scan.SkipLine();
    EXPECT_TRUE(scan.SkipPast('.', '#'));
    EXPECT_EQ(scan.GetChar(), 'y');
    EXPECT_TRUE(scan.SkipPast('.', '#'));
    EXPECT_EQ(scan.GetChar(), 'z');
    EXPECT_EQ(scan.GetChar(), -1);
    EXPECT_FALSE(scan.SkipPast('.', '#'));
    scan.SkipLine();
    EXPECT_TRUE(scan.AtEnd());
}

}  // namespace
