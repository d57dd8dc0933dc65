/*
 * Copies the model's global vertex and face tables into a PolygonMesh and serializes that mesh as
 * binary STL bytes or OBJ text, each built completely in memory before WriteWholeFile writes it.
 * Each serializer resets the report it is given and counts into it.
 */
#include "files/mesh_export.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "files/plane_triangulation.h"
#include "files/whole_file.h"
#include "model/model_store.h"

namespace {

// Least significant byte first, the byte order of binary STL.
void AppendLittleEndian32(std::string& out, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
}

// memcpy copies the float's bit pattern without breaking aliasing rules.
void AppendFloat(std::string& out, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    AppendLittleEndian32(out, bits);
}

// A vertex met twice marks a hole joined by the bridge, which repeats its ends.
bool HasHoles(const std::int32_t* e, int n) {
    std::set<std::int32_t> seen;
    for (int i = 0; i < n; ++i)
        if (!seen.insert(std::abs(e[i])).second) return true;
    return false;
}

void AppendNumber(std::string& out, float value) {
    char text[32];
    std::snprintf(text, sizeof text, " %.9g", static_cast<double>(value));
    out += text;
}

}  // namespace

PolygonMesh ModelAsMesh() {
    PolygonMesh mesh;
    // number[slot] is the vertex's new 1-based number; slot 0 is never used, and the size is at
    // least 1.
    std::vector<std::int32_t> number(static_cast<std::size_t>(std::max<int>(nVertexSlots, 1)), 0);
    for (int v = 1; v < nVertexSlots; ++v) {
        if (!VertexInUse(v)) continue;
        mesh.points.push_back({vertexTable.x[v], vertexTable.y[v], vertexTable.z[v]});
        number[v] = static_cast<std::int32_t>(mesh.points.size());
    }
    std::vector<std::int32_t> face;
    for (int f = 0; f < nFaces; ++f) {
        if (FaceDeleted(f)) continue;
        const std::int32_t s = faceTable[f];
        face.clear();
        bool valid = true;
        // faceVertexList[s] holds the entry count and the entries follow it.
        for (int k = 1; k <= faceVertexList[s]; ++k) {
            const int e = faceVertexList[s + k];
            const int v = std::abs(e);
            // Once an entry is invalid, the rest of the face is skipped and the face is not added.
            valid = valid && VertexInUse(v);
            if (valid) face.push_back(e < 0 ? -number[v] : number[v]);
        }
        // A damaged face naming a vertex not in use has no place in another program's file.
        if (valid && !face.empty()) mesh.AddFace(face);
    }
    return mesh;
}

std::string StlBytes(const PolygonMesh& mesh, MeshExportReport& report) {
    report = MeshExportReport{};
    std::string body;
    for (int f = 0; f < mesh.FaceCount(); ++f) {
        const int n = mesh.FaceSize(f);
        // Records of fewer than three entries are counted, not written.
        if (n < 3) {
            ++report.leftOut;
            continue;
        }
        const PlaneTriangulation cut = TriangulateInPlane(mesh, mesh.Face(f), n);
        if (!cut.complete) ++report.incompleteFaces;
        // Each record is 50 bytes: normal and three corners as twelve floats, then two zero
        // attribute bytes.
        for (const auto& t : cut.triangles) {
            AppendFloat(body, static_cast<float>(cut.normal.x));
            AppendFloat(body, static_cast<float>(cut.normal.y));
            AppendFloat(body, static_cast<float>(cut.normal.z));
            for (std::int32_t v : t)
                for (float c : mesh.points[static_cast<std::size_t>(v - 1)]) AppendFloat(body, c);
            body.append(2, '\0');
            ++report.triangles;
        }
    }
    // The header must not begin with "solid", or readers take the file for ASCII.
    std::string bytes = "Binary STL written by Tesmo";
    // The header is padded to 80 bytes; the triangle count follows it, known only after the body
    // is built.
    bytes.resize(80, ' ');
    AppendLittleEndian32(bytes, static_cast<std::uint32_t>(report.triangles));
    return bytes + body;
}

std::string ObjText(const PolygonMesh& mesh, MeshExportReport& report) {
    report = MeshExportReport{};
    std::string text = "# Written by Tesmo\n";
    for (const MeshPoint& p : mesh.points) {
        text += 'v';
        for (float c : p) AppendNumber(text, c);
        text += '\n';
    }
    for (int f = 0; f < mesh.FaceCount(); ++f) {
        const int n = mesh.FaceSize(f);
        const std::int32_t* e = mesh.Face(f);
        // A bridged record is written as triangles, since an OBJ face holds a single loop.
        if (n >= 3 && HasHoles(e, n)) {
            const PlaneTriangulation cut = TriangulateInPlane(mesh, e, n);
            if (!cut.complete) ++report.incompleteFaces;
            for (const auto& t : cut.triangles) {
                text += "f " + std::to_string(t[0]) + ' ' + std::to_string(t[1]) + ' ' +
                        std::to_string(t[2]) + '\n';
                ++report.triangles;
            }
            continue;
        }
        text += n >= 3 ? "f" : n == 2 ? "l" : "p";
        // OBJ has no hidden edges, so the sign is dropped.
        for (int i = 0; i < n; ++i) text += ' ' + std::to_string(std::abs(e[i]));
        text += '\n';
    }
    return text;
}

bool WriteStlFile(const std::string& path, MeshExportReport& report) {
    return WriteWholeFile(path, StlBytes(ModelAsMesh(), report));
}

bool WriteObjFile(const std::string& path, MeshExportReport& report) {
    return WriteWholeFile(path, ObjText(ModelAsMesh(), report));
}
