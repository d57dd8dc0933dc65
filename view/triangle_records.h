// The records of the triangle-based pictures (hidden lines, hidden faces, painter's algorithm):
// every face turned towards the eye is split into triangles that share one plane record.
#pragma once

#include <cstdint>

// The plane a*xe + b*ye + c*ze = h of a face in eye coordinates, (a, b, c) of length 1. The
// triangles of one face share one record. `shade` is for the shaded pictures' own use.
struct PlaneRecord {
    double a = 0, b = 0, c = 0;
    float h = 0;
    std::int16_t shade = 0;
};

struct TriangleRecord {
    std::int16_t V1 = 0, V2 = 0, V3 = 0;  // counter-clockwise on the screen, as triangulated
    std::int16_t depthKey = 0;            // a mean of the corners' depth integers
    PlaneRecord* plane = nullptr;
};
