/*
 * Reads integers and floats by walking the characters by hand, deciding exactly what a scanf
 * conversion would consume. SkipFloat and ReadFloat share ScanFloat, so both consume the same
 * characters. ReadFloat converts plain decimals with from_chars and hands hexadecimal, infinity,
 * NaN and out-of-range values to strtof on a copy of the token. The position p_ carries over from
 * call to call.
 */
#include "files/text_scanner.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The library's conversion of a complete token, for the rare forms and for values out of the
// range of a float (where strtof's overflow and underflow results are the ones scanf stores).
float LibraryConversion(const char* start, const char* stop) {
    // The text is a string_view with no terminator at stop, so strtof gets a terminated copy that
    // holds exactly the token.
    const std::string token(start, stop);
    return std::strtof(token.c_str(), nullptr);
}

}  // namespace

bool TextScanner::ReadInt(std::int64_t& value) {
    SkipSpace();
    if (p_ >= end_) return false;
    bool negative = false;
    if (*p_ == '-' || *p_ == '+') {
        negative = *p_ == '-';
        ++p_;
    }
    // A lone sign fails with the sign already consumed.
    if (p_ >= end_ || !IsDigit(*p_)) return false;
    constexpr std::uint64_t limit = std::numeric_limits<std::int64_t>::max();
    std::uint64_t v = 0;
    bool saturated = false;
    do {
        const unsigned d = static_cast<unsigned>(*p_ - '0');
        if (!saturated) {
            // This test is true when v * 10 + d would pass INT64_MAX. With v = 922337203685477580,
            // a digit 7 still fits (it gives exactly the maximum), while a digit 8 saturates. The
            // loop keeps consuming digits after saturating, so the whole digit run is read.
            if (v > (limit - d) / 10) {
                saturated = true;
            } else {
                v = v * 10 + d;
            }
        }
        ++p_;
    } while (p_ < end_ && IsDigit(*p_));
    if (saturated) {
        // Saturating a negative number gives INT64_MIN, so "-9223372036854775808" reads as its
        // exact value.
        value = negative ? std::numeric_limits<std::int64_t>::min()
                         : std::numeric_limits<std::int64_t>::max();
    } else {
        // v never exceeds INT64_MAX here, so its negation fits in 64 bits.
        value = negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
    }
    return true;
}

bool TextScanner::ScanFloat(const char*& start, const char*& stop, bool& special) {
    SkipSpace();
    special = false;
    if (p_ >= end_) return false;
    start = p_;
    bool gotSign = false;
    if (*p_ == '-' || *p_ == '+') {
        gotSign = true;
        ++p_;
        if (p_ >= end_) return false;
    }
    // "nan" and "inf"/"infinity", in any case. A word that starts like them but breaks off is
    // a failed conversion with the characters up to the mismatch consumed.
    const char first = Lower(*p_);
    // For example, "-Inf" and "nan" succeed, while "inx" fails with "inx" consumed.
    if (first == 'n' || first == 'i') {
        const char* word = first == 'n' ? "nan" : "inf";
        for (int k = 0; k < 3; ++k) {
            if (p_ >= end_) return false;
            if (Lower(*p_++) != word[k]) return false;
        }
        // After "inf", the tail "inity" is optional. If it starts but breaks off, as in "infin",
        // the conversion fails with those characters consumed.
        if (first == 'i' && p_ < end_ && Lower(*p_) == 'i') {
            for (const char* rest = "inity"; *rest != '\0'; ++rest) {
                if (p_ >= end_) return false;
                if (Lower(*p_++) != *rest) return false;
            }
        }
        stop = p_;
        special = true;
        return true;
    }
    bool hex = false;
    bool gotDigit = false;
    bool gotDot = false;
    bool gotE = false;
    char expChar = 'e';
    // A leading "0x" switches to hexadecimal with 'p' as the exponent letter. A plain leading 0
    // already counts as a mantissa digit.
    if (*p_ == '0') {
        ++p_;
        if (p_ < end_ && Lower(*p_) == 'x') {
            ++p_;
            hex = true;
            expChar = 'p';
        } else {
            gotDigit = true;
        }
    }
    while (p_ < end_) {
        const char c = *p_;
        if (IsDigit(c)) {
            gotDigit = true;
        } else if (hex && !gotE && IsHexDigit(c)) {
            gotDigit = true;
        } else if (gotE && Lower(p_[-1]) == expChar && (c == '-' || c == '+')) {
            // the exponent's sign, right after the exponent letter
        } else if (gotDigit && !gotE && Lower(c) == expChar) {
            // Setting gotDot as well stops a later '.' from joining the exponent: "1e5.3" ends
            // before the '.'.
            gotE = true;
            gotDot = true;
        } else if (!gotDot && c == '.') {
            gotDot = true;
        } else {
            break;
        }
        ++p_;
    }
    stop = p_;
    const std::ptrdiff_t size = stop - start;
    // Nothing beyond an optional sign, such as "+" followed by a space, fails.
    if (size == (gotSign ? 1 : 0)) return false;
    if (hex) {
        special = true;
        // "0x" or "-0x" with nothing after it fails, but "0x." converts.
        return size != 2 + (gotSign ? 1 : 0);
    }
    // A decimal token converts when its mantissa has a digit ("." alone does not).
    return gotDigit;
}

bool TextScanner::SkipFloat() {
    const char* start;
    const char* stop;
    bool special;
    return ScanFloat(start, stop, special);
}

bool TextScanner::ReadFloat(float& value) {
    const char* start;
    const char* stop;
    bool special;
    if (!ScanFloat(start, stop, special)) return false;
    if (special) {
        value = LibraryConversion(start, stop);
        return true;
    }
    const char* digits = start;
    bool negative = false;
    // from_chars accepts no leading '+' (and the '-' is handled here too), so the sign is stripped
    // and applied afterwards. Negating keeps "-0" as negative zero.
    if (*digits == '-' || *digits == '+') {
        negative = *digits == '-';
        ++digits;
    }
    // An exponent letter without digits is consumed but does not belong to the number.
    const char* numberEnd = stop;
    while (numberEnd > digits && !IsDigit(numberEnd[-1]) && numberEnd[-1] != '.') --numberEnd;
    float v = 0;
    const auto result = std::from_chars(digits, numberEnd, v, std::chars_format::general);
    // Out-of-range values such as "1e99" fall through to strtof, which stores infinity or the
    // underflowed result.
    if (result.ec != std::errc() || result.ptr != numberEnd) {
        value = LibraryConversion(start, stop);
        return true;
    }
    value = negative ? -v : v;
    return true;
}

void TextScanner::SkipLine() {
    // At the end the length is 0, memchr finds nothing, and p_ stays at end_.
    const void* nl = std::memchr(p_, '\n', static_cast<std::size_t>(end_ - p_));
    p_ = nl != nullptr ? static_cast<const char*>(nl) + 1 : end_;
}

bool TextScanner::SkipPast(char a, char b) {
    while (p_ < end_) {
        // The character that matches is consumed as well.
        const char c = *p_++;
        if (c == a || c == b) return true;
    }
    return false;
}
