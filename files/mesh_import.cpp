/*
 * Turns the bytes of a mesh file into a cleaned PolygonMesh and then into faces of the model's
 * global tables. BuildMeshFromBytes runs the pipeline in a fixed order and touches no model state;
 * LoadMeshFile reads the file, builds the mesh, checks RoomInModel and only then calls StoreMesh,
 * which either clears the model or appends behind its vertices, faces and list entries, before the
 * view state is reset.
 */
#include "files/mesh_import.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "files/data_file.h"
#include "files/file_names.h"
#include "files/mesh_cleanup.h"
#include "files/plane_triangulation.h"
#include "model/model_store.h"
#include "model/point_list.h"
#include "platform/platform.h"
#include "view/face_picture.h"
#include "view/viewing.h"

namespace {

// Rotates a polygon to start at a convex corner (largest first) with which it passes the
// planarity rule, as held and as saved. False when no corner does.
bool StartPolygonAtConvexCorner(const PolygonMesh& mesh, const std::vector<MeshPoint>& rounded,
                                std::int32_t* e, int n) {
    // The area vector gives the face's turning direction; a positive turn means the path e[i],
    // e[i+1], e[i+2] bends that way, and the cross product's size ranks the corners.
    const Vec3 normal = FaceAreaVector(mesh, e, n);
    std::vector<std::pair<double, int>> corners;
    for (int i = 0; i < n; ++i) {
        const Vec3 a = mesh.Point(e[i]), b = mesh.Point(e[(i + 1) % n]),
                   c = mesh.Point(e[(i + 2) % n]);
        const double turn = Dot(Cross(b - a, c - b), normal);
        if (turn > 0) corners.push_back({turn, i});
    }
    // Largest turn first; stable_sort keeps record order among equal turns.
    std::stable_sort(corners.begin(), corners.end(),
                     [](const auto& x, const auto& y) { return x.first > y.first; });
    std::vector<std::int32_t> rotated(static_cast<std::size_t>(n));
    for (const auto& corner : corners) {
        for (int i = 0; i < n; ++i) rotated[i] = e[(corner.second + i) % n];
        // Both the float coordinates and those a saved data file gives back must pass, so the face
        // survives saving and reloading.
        if (PassesPlanarityRule(mesh.points, rotated.data(), n) &&
            PassesPlanarityRule(rounded, rotated.data(), n)) {
            std::copy(rotated.begin(), rotated.end(), e);
            return true;
        }
    }
    return false;
}

// Step 5: polygons of four and more corners start at a convex corner; those that are not flat
// enough for the planarity rule become their triangles.
int PreparePolygons(PolygonMesh& mesh) {
    // Rounded once for the whole mesh, not per face.
    const std::vector<MeshPoint> rounded = DataFileRoundedPoints(mesh.points);
    PolygonMesh out;
    out.points = mesh.points;
    int cut = 0;
    for (int f = 0; f < mesh.FaceCount(); ++f) {
        const int n = mesh.FaceSize(f);
        std::int32_t* e = mesh.Face(f);
        // Triangles are neither rotated nor tested.
        if (n >= 4 && !StartPolygonAtConvexCorner(mesh, rounded, e, n)) {
            const PlaneTriangulation pieces = TriangulateInPlane(mesh, e, n);
            // When the triangulation does not cover the polygon, the polygon is kept unrotated as
            // one face.
            if (pieces.complete) {
                for (const auto& t : pieces.triangles) out.AddFace(t.data(), 3);
                ++cut;
                continue;
            }
        }
        out.AddFace(e, n);
    }
    mesh = std::move(out);
    return cut;
}

void ShowMessage(HWND window, const std::string& text, const char* caption, unsigned style) {
    MessageBox(window, text, caption, style);
}

// The model's own refusal when the result does not fit beside what is there.
bool RoomInModel(HWND window, const PolygonMesh& mesh, bool import) {
    // Slot 0 is unused, so nVertexSlots - 1 numbers are taken; Open replaces the model and counts
    // nothing already there.
    const std::int64_t usedVertices = import ? std::max<int>(nVertexSlots - 1, 0) : 0;
    const std::int64_t usedFaces = import ? nFaces : 0;
    const char* refusal =
        usedVertices + static_cast<std::int64_t>(mesh.points.size()) > MaxVertexNumber
            ? "Too many vertices"
        : usedFaces + mesh.FaceCount() > MaxFaces ? "Too many faces"
                                                   : nullptr;
    if (refusal == nullptr) return true;
    ShowMessage(window, refusal, "Error", MB_OK | MB_ICONSTOP);
    return false;
}

void StoreMesh(HWND window, const PolygonMesh& mesh, bool import) {
    // New vertex numbers start behind the existing ones: point i becomes offset + 1 + i.
    const int offset = import ? std::max<int>(nVertexSlots - 1, 0) : 0;
    if (import) {
        // Import deselects what is there so that, at the end, only the new vertices are selected.
        DeselectAll(window);
    } else {
        ClearModel(0);
    }
    const int count = static_cast<int>(mesh.points.size());
    const int slots = offset + count + 1;
    EnsureVertexCapacity(window, slots);
    for (int i = 0; i < count; ++i) {
        const int v = offset + 1 + i;
        vertexTable.x[v] = mesh.points[i][0];
        vertexTable.y[v] = mesh.points[i][1];
        vertexTable.z[v] = mesh.points[i][2];
        vertexTable.info[v] = VertexInfo{VertexNotInUse, VertexNotInUse, VertexNotInUse, 0};
    }
    if (!import) vertexTable.info[0].group = VertexNotInUse;
    nVertexSlots = static_cast<std::int16_t>(slots);

    const int firstFace = import ? nFaces : 0;
    std::int32_t next = import ? NextFreeListIndex() : 0;
    EnsureFaceCapacity(window, firstFace + mesh.FaceCount());
    // Each face takes its entries plus one count.
    EnsureListCapacity(window, next + static_cast<std::int32_t>(mesh.entries.size()) +
                                   mesh.FaceCount());
    tablesAllocated = true;
    for (int f = 0; f < mesh.FaceCount(); ++f) {
        const int n = mesh.FaceSize(f);
        const std::int32_t* e = mesh.Face(f);
        faceVertexList[next] = static_cast<std::int16_t>(n);
        for (int k = 0; k < n; ++k) {
            const int v = std::abs(e[k]) + offset;
            // The sign is kept while shifting: entry -3 with offset 10 becomes -13.
            faceVertexList[next + 1 + k] = static_cast<std::int16_t>(e[k] < 0 ? -v : v);
        }
        // faceTable holds where each face's record starts in faceVertexList.
        faceTable[firstFace + f] = next;
        next += n + 1;
    }
    nFaces = static_cast<std::int16_t>(firstFace + mesh.FaceCount());

    if (import) {
        for (int i = 0; i < count; ++i) {
            const auto v = static_cast<std::int16_t>(offset + 1 + i);
            // New numbers: nothing to search for while the list has no free slot.
            const bool append = PointList.selected == PointList.used;
            AddToPointList(PointList, append ? static_cast<std::int16_t>(-v) : v);
        }
    }
}

}  // namespace

// The order matters: welding makes coincident corners equal numbers before DropDegenerateFaces
// compares them, faces are oriented before merging needs consistent turning, and unused points are
// dropped last, after merged faces have left interior points unused.
bool BuildMeshFromBytes(std::string_view bytes, MeshFormat format, PolygonMesh& mesh,
                        MeshImportSummary& summary, std::string& error) {
    summary = MeshImportSummary{};
    if (!ReadMeshBytes(bytes, format, mesh, error)) return false;
    // The tolerance comes from the mesh as read, before any welding.
    summary.tolerance = MeshTolerance(MeasureMesh(mesh));
    WeldPoints(mesh, summary.tolerance);
    summary.zeroAreaFaces = DropDegenerateFaces(mesh, summary.tolerance);
    // Every face was dropped, so there is nothing to store.
    if (mesh.FaceCount() == 0) {
        error = "none of its faces has an area";
        return false;
    }
    summary.orientation = OrientFaces(mesh);
    summary.polygonsCut = PreparePolygons(mesh);
    summary.merging = MergeCoplanarTriangles(mesh, summary.tolerance);
    DropUnusedPoints(mesh);
    // A face's count is one 16-bit entry of the model's face list.
    for (int f = 0; f < mesh.FaceCount(); ++f) {
        // Checked after merging, since merged faces can have far more entries than any triangle.
        if (mesh.FaceSize(f) > 32767) {
            error = "a face has more than 32767 corners";
            return false;
        }
    }
    summary.vertices = static_cast<int>(mesh.points.size());
    summary.faces = mesh.FaceCount();
    return true;
}

bool BuildMeshFromFile(const std::string& name, PolygonMesh& mesh, MeshImportSummary& summary,
                       std::string& error) {
    std::string contents;
    if (!ReadRegularFile(name, contents)) {
        error = "the file cannot be opened";
        return false;
    }
    return BuildMeshFromBytes(contents, MeshFormatOf(name), mesh, summary, error);
}

int LoadMeshFile(HWND window, const std::string& name, int mode, float& viewDistance,
                 MeshImportSummary* summaryOut) {
    // Any other mode is a program error, raised before the file is read.
    if (mode != LoadModeOpen && mode != LoadModeImport) {
        throw FatalError("Program error 9 (please contact author)");
    }
    const bool import = mode == LoadModeImport;
    std::string contents;
    if (!ReadRegularFile(name, contents)) {
        ShowMessage(window, "Cannot open file " + name, "Input error", MB_OK | MB_ICONSTOP);
        return 1;
    }
    PolygonMesh mesh;
    MeshImportSummary summary;
    std::string error;
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const bool built = BuildMeshFromBytes(contents, MeshFormatOf(name), mesh, summary, error);
    SetCursor(previous);
    // The summary is handed out even when building fails, holding what was counted so far.
    if (summaryOut != nullptr) *summaryOut = summary;
    if (!built) {
        ShowMessage(window, "Cannot read file " + name + ": " + error, "Input error",
                    MB_OK | MB_ICONSTOP);
        return 1;
    }
    // Refused before StoreMesh, so a refusal leaves the model, the selection and the view
    // unchanged.
    if (!RoomInModel(window, mesh, import)) return 1;

    StoreMesh(window, mesh, import);
    viewpoint.theta = 20.0f;
    viewpoint.phi = 70.0f;
    PainterWarned = 0;
    if (import) {
        // Import calls ComputeBoundingBox; Open sets the box from the new points only, which
        // replace the 1e15 start values since at least one face, and so one point, exists.
        ComputeBoundingBox(false);
    } else {
        GridBox& b = gridBox;
        b.xmin = b.ymin = b.zmin = 1.0e15f;
        b.xmax = b.ymax = b.zmax = -1.0e15f;
        for (const MeshPoint& p : mesh.points) {
            b.xmin = std::min(b.xmin, p[0]);
            b.xmax = std::max(b.xmax, p[0]);
            b.ymin = std::min(b.ymin, p[1]);
            b.ymax = std::max(b.ymax, p[1]);
            b.zmin = std::min(b.zmin, p[2]);
            b.zmax = std::max(b.zmax, p[2]);
        }
    }
    // Taken after the box is set, since the default distance follows the new extent.
    viewDistance = DefaultViewDistance();
    viewState.ForceRecompute = 1;
    if (summary.zeroAreaFaces > 0) {
        const int n = summary.zeroAreaFaces;
        ShowMessage(window,
                    std::to_string(n) + (n == 1 ? " face" : " faces") + " of zero area in " +
                        name + (n == 1 ? " was" : " were") + " left out.",
                    ProgramTitle, MB_OK | MB_ICONINFORMATION);
    }
    return 0;
}
