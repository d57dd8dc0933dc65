// Looking at a built object: its faces as vertex lists, the directed-edge pairing of a closed
// surface and its signed volume.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/model_store.h"
#include "model/point_list.h"

// Face f as its signed entries.
inline std::vector<int> FaceEntries(int f) {
    const std::int32_t s = faceTable[f];
    std::vector<int> entries;
    for (int k = 1; k <= faceVertexList[s]; ++k) entries.push_back(faceVertexList[s + k]);
    return entries;
}

// The selected vertex numbers in selection order.
inline std::vector<int> SelectedVertices() {
    std::vector<int> selected;
    for (int i = 0; i < PointList.used; ++i)
        if (PointList.entries[i] >= 0) selected.push_back(PointList.entries[i]);
    return selected;
}

// Faces firstFace.. of a closed surface: every directed edge must occur once and its reverse
// once. Returns a description of the first fault, "" when there is none.
inline std::string EdgePairingFault(int firstFace) {
    std::map<std::pair<int, int>, int> edges;
    for (int f = firstFace; f < nFaces; ++f) {
        const std::vector<int> e = FaceEntries(f);
        for (std::size_t k = 0; k < e.size(); ++k) {
            const int a = std::abs(e[k]), b = std::abs(e[(k + 1) % e.size()]);
            ++edges[{a, b}];
        }
    }
    for (const auto& [edge, count] : edges) {
        const std::string name = std::to_string(edge.first) + "->" + std::to_string(edge.second);
        if (count != 1) return "edge " + name + " occurs " + std::to_string(count) + " times";
        const auto reverse = edges.find({edge.second, edge.first});
        if (reverse == edges.end() || reverse->second != 1) return "edge " + name + " unpaired";
    }
    return "";
}

// Six times the signed volume enclosed by faces firstFace.. (fans from each face's first
// vertex): positive when the faces turn outwards.
inline double SignedVolume6(int firstFace) {
    double sum = 0;
    for (int f = firstFace; f < nFaces; ++f) {
        const std::vector<int> e = FaceEntries(f);
        const int a = std::abs(e[0]);
        for (std::size_t k = 1; k + 1 < e.size(); ++k) {
            const int b = std::abs(e[k]), c = std::abs(e[k + 1]);
            const double ax = vertexTable.x[a], ay = vertexTable.y[a], az = vertexTable.z[a];
            const double bx = vertexTable.x[b], by = vertexTable.y[b], bz = vertexTable.z[b];
            const double cx = vertexTable.x[c], cy = vertexTable.y[c], cz = vertexTable.z[c];
            sum += ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx);
        }
    }
    return sum;
}
