// Appending faces to the face tables, for the constructions of the modelling operations.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/types.h"

// Makes room for `total` faces in all. The face count is a 16-bit number: a total beyond
// MaxFaces raises FatalError "Too many faces" before anything is built, instead of letting the
// count wrap.
void ReserveFaces(HWND owner, std::int64_t total);
// Whether a construction adding this many vertices and faces stays within the model's limits
// (vertex numbers up to MaxVertexNumber, MaxFaces faces). When it does not, shows
// "Too many vertices" or "Too many faces" and returns false: the construction is refused before
// anything changes, rather than ending the program half-way for a number typed too large.
bool RoomForConstruction(std::int64_t vertices, std::int64_t faces);

// Makes room for `more` entries beyond NextFreeListIndex().
void ReserveListEntries(HWND owner, std::int64_t more);

// Writes a face with these signed entries directly after the last face's record and counts it.
// Returns its index.
int WriteFace(HWND owner, std::initializer_list<int> entries);
int WriteFace(HWND owner, const std::int16_t* entries, int count);
