// Reading the mesh formats of other programs (STL ASCII and binary, OBJ, OFF, PLY ASCII and
// binary) with Assimp into a PolygonMesh, as the file holds it: every polygon as a polygon,
// every line as a segment, points left out, nothing merged or turned.
//
// The file is read whole by us, and only when it is a regular file (a FIFO or a device would
// block or never end); Assimp then parses that copy and is allowed to open no other file (an
// OBJ's material library, say), so a file can never make the reader wait on or read anything
// else.
#pragma once

#include <string>
#include <string_view>

#include "files/polygon_mesh.h"

enum class MeshFormat { None, Stl, Obj, Off, Ply };

// The format a file name's extension (after its last period, any case) names; None for any
// other name.
MeshFormat MeshFormatOf(std::string_view name);

// Reads `name` as `format`. On failure returns false with `error` saying what is wrong (the
// file cannot be opened, is not a regular file, or Assimp's own description of the fault);
// `mesh` is then unspecified.
bool ReadMeshFile(const std::string& name, MeshFormat format, PolygonMesh& mesh,
                  std::string& error);

// The same on a file's contents already in memory.
bool ReadMeshBytes(std::string_view bytes, MeshFormat format, PolygonMesh& mesh,
                   std::string& error);

// Reads a whole regular file into `contents`; false when it cannot be opened or read or is not
// a regular file. Never blocks on a FIFO or device.
bool ReadRegularFile(const std::string& name, std::string& contents);
