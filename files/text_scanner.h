// Reading numbers from text in memory the way the C library's formatted input ("%d", "%ld",
// "%f") reads them from a stream: the same characters are accepted and consumed, and the same
// values result, but without a library call per character. The data-file reader depends on the
// exact rules: "1e" is the number 1 with the "e" consumed, "0x." is 0, "infinity" is one token.
#pragma once

#include <cstdint>
#include <string_view>

class TextScanner {
public:
    explicit TextScanner(std::string_view text)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    bool AtEnd() const { return p_ >= end_; }
    std::size_t Position() const { return static_cast<std::size_t>(p_ - begin_); }
    void SetPosition(std::size_t position) { p_ = begin_ + position; }

    static bool IsSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }
    void SkipSpace() {
        while (p_ < end_ && IsSpace(*p_)) ++p_;
    }

    // "%d": white space, an optional sign, decimal digits. The value saturates at the limits of
    // 64 bits (the callers range-check it). On failure the characters read stay consumed, as
    // with a stream, except the one that did not fit.
    bool ReadInt(std::int64_t& value);

    // "%f" without storing the value: only whether a number is there (and consuming it).
    bool SkipFloat();
    // "%f": the value rounded once to a 32-bit float.
    bool ReadFloat(float& value);

    // Reads one character; -1 at the end.
    int GetChar() { return p_ < end_ ? static_cast<unsigned char>(*p_++) : -1; }
    // Skips up to and including the next line feed (or to the end).
    void SkipLine();
    // Skips up to and including the next character that is `a` or `b`; false at the end.
    bool SkipPast(char a, char b);

private:
    // Consumes a "%f" token; returns whether it converts, its extent (sign included) and
    // whether it needs the library's conversion (hexadecimal, infinity, NaN).
    bool ScanFloat(const char*& start, const char*& stop, bool& special);

    const char* begin_;
    const char* p_;
    const char* end_;
};
