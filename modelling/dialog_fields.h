// Reading the number edits of the modelling dialogs. Each edit is read on every change: at
// most 18 characters of its text are scanned like "%f" (or "%d"); a text that does not scan
// leaves the value as it was, and so does one that scans to infinity or not-a-number.
#pragma once

#include <cstdint>

#include "platform/types.h"

// The characters of an edit that are read.
constexpr int DialogFieldMaxChars = 18;

// Whether the edit's text scans as a number; the value is changed only then.
bool ReadFloatField(HWND dialog, int id, float& value);
// An integer beyond 16 bits is taken as the nearest 16-bit value.
bool ReadIntField(HWND dialog, int id, std::int16_t& value);

// The scanning itself, for texts that are not in an edit.
bool ScanFloat(const char* text, float& value);
bool ScanInt16(const char* text, std::int16_t& value);
