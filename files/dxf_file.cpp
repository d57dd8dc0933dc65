#include "files/dxf_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "files/file_names.h"
#include "hiddenline/screen_grid.h"
#include "model/fatal_error.h"
#include "model/model_store.h"
#include "platform/platform.h"
#include "view/triangulate.h"

namespace {

// The file's line end, as in the program's other text files.
constexpr const char* LineEnd = "\r\n";

class DxfBuilder {
public:
    std::string text;

    void Line(const char* s) {
        text += s;
        text += LineEnd;
    }
    void Code(int code) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%3d", code);
        Line(buffer);
    }
    void Number(double value) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%6.3f", value);
        Line(buffer);
    }
    // Group codes 10 + i, 20 + i, 30 + i with the point of vertex v.
    void Point(int i, int v) {
        Code(10 + i);
        Number(static_cast<double>(vertexTable.x[v]));
        Code(20 + i);
        Number(static_cast<double>(vertexTable.y[v]));
        Code(30 + i);
        Number(static_cast<double>(vertexTable.z[v]));
    }

    void Segment(int a, int b) {
        Line("  0");
        Line("3DLINE");
        Line("  8");
        Line("0");
        Point(0, a);
        Point(1, b);
    }
    // Corners a, b, c, d; a triangle passes its third corner again as d. `hidden` marks a
    // triangle cut from a larger face: none of its edges is an edge of the face.
    void Face(int a, int b, int c, int d, bool hidden) {
        Line("  0");
        Line("3DFACE");
        Line("  8");
        Line("0");
        Point(0, a);
        Point(1, b);
        Point(2, c);
        Point(3, d);
        if (hidden) {
            Line(" 70");
            Line("     15");
        }
    }
};

// +1 when the polygon runs counter-clockwise on the screen, -1 clockwise, 0 when its screen
// image has no area. The sign of the whole outline is taken rather than the turn at its first
// corner: that corner may be a reflex one, or lie on a line with its neighbours, and either
// would turn every ear test around.
int PolygonScreenSense(const std::int16_t* polygon, int n) {
    std::int64_t twiceArea = 0;
    for (int i = 0; i < n; ++i) {
        const VertexInfo& p = vertexTable.info[polygon[i]];
        const VertexInfo& q = vertexTable.info[polygon[(i + 1) % n]];
        twiceArea += static_cast<std::int64_t>(p.screenX) * q.screenY -
                     static_cast<std::int64_t>(q.screenX) * p.screenY;
    }
    return twiceArea > 0 ? 1 : twiceArea < 0 ? -1 : 0;
}

void LargeFace(DxfBuilder& out, const std::int16_t* e, int n) {
    std::vector<std::int16_t> polygon(static_cast<std::size_t>(n));
    std::vector<std::int16_t> triangles(static_cast<std::size_t>(n - 2) * 3);
    for (int i = 0; i < n; ++i) polygon[i] = static_cast<std::int16_t>(std::abs(e[i]));

    int reference = PolygonScreenSense(polygon.data(), n);
    if (reference == 0) reference = ScreenTurn(polygon[0], polygon[1], polygon[2]);
    auto orient = [reference](std::int16_t a, std::int16_t b, std::int16_t c) {
        const int t = ScreenTurn(a, b, c);
        if (t == 0) return 0;
        return t == reference ? 1 : -1;
    };
    // The same sense on the points: mirrored when the outline runs clockwise.
    const std::int32_t flip = reference < 0 ? -1 : 1;
    auto point = [flip](std::int16_t v) {
        const PolygonPoint p = ScreenPoint(v);
        return PolygonPoint{p.x, flip * p.y};
    };
    const std::int16_t m = Triangulate(polygon.data(), static_cast<std::int16_t>(n),
                                       triangles.data(), orient, point);
    if (m == TriangulateNoMemory) RaiseOutOfMemory();
    for (int t = 0; t < m; ++t) {
        const std::int16_t* v = &triangles[static_cast<std::size_t>(t) * 3];
        out.Face(v[0], v[1], v[2], v[2], true);
    }

    for (int i = 0; i < n; ++i) {
        const int j = i + 1 < n ? i + 1 : 0;
        if (e[j] > 0) out.Segment(std::abs(e[i]), e[j]);
    }
}

}  // namespace

std::string DxfText() {
    DxfBuilder out;
    out.Line("  0");
    out.Line("SECTION");
    out.Line("  2");
    out.Line("ENTITIES");
    for (int f = 0; f < nFaces; ++f) {
        if (FaceDeleted(f)) continue;
        const std::int32_t start = faceTable[f];
        const int n = faceVertexList[start];
        const std::int16_t* e = &faceVertexList[start + 1];
        if (n <= 1) continue;
        if (n == 2) {
            out.Segment(std::abs(e[0]), std::abs(e[1]));
        } else if (n <= 4) {
            const int last = std::abs(e[n - 1]);
            out.Face(std::abs(e[0]), std::abs(e[1]), std::abs(e[2]), last, false);
        } else {
            LargeFace(out, e, n);
        }
    }
    out.Line("  0");
    out.Line("ENDSEC");
    out.Line("  0");
    out.Line("EOF");
    return out.text;
}

bool WriteDxfFile(const std::string& name) {
    if (!ConfirmOverwrite(name)) return false;
    // Everything is formed before the file is opened, so a face that cannot be triangulated
    // leaves no half-written file behind.
    const std::string text = DxfText();
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) {
        MessageBox(GetMainWindow(), "Cannot open DXF file " + name, nullptr, MB_OK | MB_ICONSTOP);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return true;
    // A full disk must not leave a truncated drawing that looks complete.
    std::error_code error;
    if (std::filesystem::is_regular_file(name, error)) std::filesystem::remove(name, error);
    MessageBox(GetMainWindow(), "Cannot write DXF file " + name, nullptr, MB_OK | MB_ICONSTOP);
    return false;
}
