// A reader of the 3D data files the generators write, strict enough to catch format faults, and
// the properties of a solid that the tests check (closure, orientation, planar faces).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace generators_test {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

struct DatFile {
    std::vector<std::string> lines;     // the file's lines without their CR LF
    std::vector<int> vertexNumbers;     // in the order in which they stand
    std::map<int, Vec3> vertices;
    std::vector<std::vector<int>> faces;
    int facesLine = -1;                 // index in `lines` of the "Faces:" keyword
};

// Parses text that must use CR LF line ends throughout, vertex lines "k x y z", the "Faces:"
// keyword and one face per line ended by a period. Returns an empty string or what is wrong.
std::string ParseDat(const std::string& text, DatFile& dat);

// Empty when every directed edge occurs exactly once and its reverse exactly once, and every
// face names defined vertices; otherwise the first problem found.
std::string ClosedSolidProblem(const DatFile& dat);

// Volume enclosed by the faces, positive when their right-hand normals point outwards.
double SignedVolume(const DatFile& dat);

// The largest distance of a face vertex from its face's plane (Newell normal through the mean).
double MaxPlaneDeviation(const DatFile& dat);

}  // namespace generators_test
