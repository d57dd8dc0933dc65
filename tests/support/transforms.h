// Building small models and reading faces back, for the tests of the modelling operations.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "model/axis_marks.h"
#include "model/model_store.h"
#include "model/point_list.h"
#include "modelling/vector3.h"
#include "platform/headless/headless_host.h"
#include "tests/support/model.h"
#include "view/viewing.h"

class OpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetModel();
        viewState = ViewState{};
    }
    void TearDown() override { ResetModel(); }

    // Adds a vertex and returns its number.
    static int Vertex(double x, double y, double z) {
        const int v = nVertexSlots < 1 ? 1 : nVertexSlots;
        AddVertex(x, y, z, 0, 0, 0);
        return v;
    }
    static int Face(std::initializer_list<int> entries) {
        AppendFaceForTest(entries);
        return nFaces - 1;
    }
    static void Select(std::initializer_list<int> vertices) {
        for (int v : vertices) AddToPointList(PointList, static_cast<std::int16_t>(v));
    }
    static void SelectRange(int first, int last) {
        for (int v = first; v <= last; ++v) AddToPointList(PointList, static_cast<std::int16_t>(v));
    }
    static void SetAxis(int square, int triangle) {
        axisMarks.SquareMark = static_cast<std::int16_t>(square);
        axisMarks.TriangleMark = static_cast<std::int16_t>(triangle);
        axisMarks.SquareMarkSet = axisMarks.TriangleMarkSet = true;
    }

    HeadlessHost host;
};

// The signed entries of face f.
inline std::vector<int> Entries(int f) {
    std::vector<int> e;
    const std::int32_t s = faceTable[f];
    for (int i = 1; i <= faceVertexList[s]; ++i) e.push_back(faceVertexList[s + i]);
    return e;
}

inline Vector3 Point(int v) { return {vertexTable.x[v], vertexTable.y[v], vertexTable.z[v]}; }

// The live entries of the point list, in list order.
inline std::vector<int> Selection() {
    std::vector<int> out;
    for (int i = 0; i < PointList.used; ++i)
        if (PointList.entries[i] > 0) out.push_back(PointList.entries[i]);
    return out;
}

inline int LiveFaces() {
    int n = 0;
    for (int f = 0; f < nFaces; ++f) n += FaceDeleted(f) ? 0 : 1;
    return n;
}

// Whether the live faces of at least three entries form a closed surface turned outwards:
// every directed edge occurs exactly once and its reverse exactly once, and the enclosed
// signed volume is positive. Returns the volume through *volume.
inline ::testing::AssertionResult ClosedAndOutward(double* volume = nullptr) {
    std::map<std::pair<int, int>, int> edges;
    double sixVolume = 0;
    for (int f = 0; f < nFaces; ++f) {
        if (FaceDeleted(f)) continue;
        const std::vector<int> e = Entries(f);
        const int n = static_cast<int>(e.size());
        if (n < 3) return ::testing::AssertionFailure() << "face " << f << " has " << n << " entries";
        for (int i = 0; i < n; ++i) ++edges[{std::abs(e[i]), std::abs(e[(i + 1) % n])}];
        const Vector3 p0 = Point(std::abs(e[0]));
        for (int i = 1; i + 1 < n; ++i) {
            sixVolume += Dot(p0, Cross(Point(std::abs(e[i])), Point(std::abs(e[i + 1]))));
        }
    }
    for (const auto& [edge, count] : edges) {
        if (count != 1)
            return ::testing::AssertionFailure()
                   << "edge " << edge.first << "->" << edge.second << " occurs " << count << " times";
        const auto reverse = edges.find({edge.second, edge.first});
        if (reverse == edges.end())
            return ::testing::AssertionFailure()
                   << "edge " << edge.first << "->" << edge.second << " has no reverse";
    }
    if (volume != nullptr) *volume = sixVolume / 6;
    if (!(sixVolume > 0))
        return ::testing::AssertionFailure() << "signed volume " << sixVolume / 6 << " is not positive";
    return ::testing::AssertionSuccess();
}
