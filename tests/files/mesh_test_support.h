// Small meshes for the exchange tests, written as the files other programs make: triangles and
// polygons given by their corners, turned counter-clockwise seen from outside.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using Corner = std::array<float, 3>;
using CornerList = std::vector<Corner>;  // one polygon

// The stock cube's corners and faces (edge 2, centred on the origin), in its own order.
inline std::vector<CornerList> CubeQuads(float half = 1) {
    const Corner c[8] = {{-half, -half, -half}, {half, -half, -half}, {half, half, -half},
                         {-half, half, -half},  {-half, -half, half}, {half, -half, half},
                         {half, half, half},    {-half, half, half}};
    const int faces[6][4] = {{3, 2, 1, 0}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    std::vector<CornerList> quads;
    for (const auto& f : faces) quads.push_back({c[f[0]], c[f[1]], c[f[2]], c[f[3]]});
    return quads;
}

// Each polygon as the fan of triangles from its first corner, as exporters cut them.
inline std::vector<CornerList> Fans(const std::vector<CornerList>& polygons) {
    std::vector<CornerList> triangles;
    for (const CornerList& p : polygons)
        for (std::size_t k = 1; k + 1 < p.size(); ++k) triangles.push_back({p[0], p[k], p[k + 1]});
    return triangles;
}

inline std::vector<CornerList> Reversed(std::vector<CornerList> polygons) {
    for (CornerList& p : polygons) std::reverse(p.begin() + 1, p.end());
    return polygons;
}


// A plate 4 x 4 x 1 (x, y from 0 to 4, z from 0 to 1) with a square hole from 1 to 3 through
// it, as quads: top and bottom rings of four trapezoids, four outer and four inner sides.
inline std::vector<CornerList> PlateWithHoleQuads() {
    const Corner outer[4] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    const Corner inner[4] = {{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
    auto at = [](Corner c, float z) { return Corner{c[0], c[1], z}; };
    std::vector<CornerList> quads;
    for (int k = 0; k < 4; ++k) {
        const int j = (k + 1) % 4;
        quads.push_back({at(outer[k], 1), at(outer[j], 1), at(inner[j], 1), at(inner[k], 1)});
        quads.push_back({at(outer[j], 0), at(outer[k], 0), at(inner[k], 0), at(inner[j], 0)});
        quads.push_back({at(outer[k], 0), at(outer[j], 0), at(outer[j], 1), at(outer[k], 1)});
        quads.push_back({at(inner[j], 0), at(inner[k], 0), at(inner[k], 1), at(inner[j], 1)});
    }
    return quads;
}

inline std::string AsciiStl(const std::vector<CornerList>& triangles) {
    std::string text = "solid test\n";
    for (const CornerList& t : triangles) {
        text += "facet normal 0 0 0\nouter loop\n";
        for (const Corner& c : t) {
            char line[128];
            std::snprintf(line, sizeof line, "vertex %.9g %.9g %.9g\n", c[0], c[1], c[2]);
            text += line;
        }
        text += "endloop\nendfacet\n";
    }
    return text + "endsolid test\n";
}

inline std::string BinaryStl(const std::vector<CornerList>& triangles) {
    std::string bytes(80, ' ');
    auto put32 = [&bytes](const void* p) { bytes.append(static_cast<const char*>(p), 4); };
    const auto count = static_cast<std::uint32_t>(triangles.size());
    put32(&count);
    for (const CornerList& t : triangles) {
        const float normal[3] = {0, 0, 0};
        for (float n : normal) put32(&n);
        for (const Corner& c : t)
            for (float v : c) put32(&v);
        bytes.append(2, '\0');
    }
    return bytes;
}

// A binary little-endian PLY with shared vertices.
inline std::string BinaryPly(const std::vector<Corner>& vertices,
                             const std::vector<std::vector<int>>& faces) {
    std::string bytes = "ply\nformat binary_little_endian 1.0\nelement vertex " +
                        std::to_string(vertices.size()) +
                        "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
                        std::to_string(faces.size()) +
                        "\nproperty list uchar int vertex_indices\nend_header\n";
    for (const Corner& c : vertices) bytes.append(reinterpret_cast<const char*>(c.data()), 12);
    for (const auto& f : faces) {
        bytes.push_back(static_cast<char>(f.size()));
        for (int i : f) {
            const std::int32_t v = i;
            bytes.append(reinterpret_cast<const char*>(&v), 4);
        }
    }
    return bytes;
}

// A bumpy open surface of n x n points: 2 (n - 1)^2 triangles, no two of them coplanar.
inline std::vector<CornerList> BumpyGrid(int n) {
    auto at = [](int i, int j) {
        const float z = static_cast<float>((i * 7919 + j * 104729 + i * j * 31) % 997) / 997.0f;
        return Corner{static_cast<float>(i), static_cast<float>(j), z};
    };
    std::vector<CornerList> triangles;
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = 0; j + 1 < n; ++j) {
            triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    }
    return triangles;
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
