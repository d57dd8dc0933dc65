#include "modelling/dialog_fields.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/dialog.h"

bool ScanFloat(const char* text, float& value) {
    float v = 0;
    // "nan", "inf" and numbers beyond the float range scan too; none of them is a usable
    // coordinate or angle, so they count as texts that do not scan.
    if (std::sscanf(text, "%f", &v) != 1 || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool ScanInt16(const char* text, std::int16_t& value) {
    // Scanned as "%d" does (blanks, sign, digits), but without its undefined behaviour on
    // numbers beyond the type: strtol saturates, and the result is clamped to 16 bits.
    const char* p = text;
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
    const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
    if (!std::isdigit(static_cast<unsigned char>(*digits))) return false;
    errno = 0;
    long v = std::strtol(p, nullptr, 10);
    if (v > 32767) v = 32767;
    if (v < -32768) v = -32768;
    value = static_cast<std::int16_t>(v);
    return true;
}

namespace {
void ReadField(HWND dialog, int id, char (&buffer)[DialogFieldMaxChars + 1]) {
    buffer[0] = '\0';
    GetDlgItemText(dialog, id, buffer, DialogFieldMaxChars + 1);
    buffer[DialogFieldMaxChars] = '\0';
}
}  // namespace

bool ReadFloatField(HWND dialog, int id, float& value) {
    char buffer[DialogFieldMaxChars + 1];
    ReadField(dialog, id, buffer);
    return ScanFloat(buffer, value);
}

bool ReadIntField(HWND dialog, int id, std::int16_t& value) {
    char buffer[DialogFieldMaxChars + 1];
    ReadField(dialog, id, buffer);
    return ScanInt16(buffer, value);
}
