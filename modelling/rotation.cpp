/*
 * Turns the selected vertices about the axis from the square mark to the triangle mark. rSweep is
 * called from the dialog's OK after ModelAboutToChange. It checks the step count, then either
 * moves or copies the point list round in equal steps, or sweeps the selected face into rings of
 * quads. Every path first loads the one shared rotation with SetRotation, which RotatePoint then
 * applies. The dialog's settings are reset on each opening and read from its controls on each
 * command they send.
 */
#include "modelling/rotation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "model/axis_marks.h"
#include "model/change_hooks.h"
#include "model/face_editing.h"
#include "model/model_store.h"
#include "model/point_list.h"
#include "modelling/dialog_fields.h"
#include "modelling/face_records.h"
#include "modelling/move_copy_sweep.h"
#include "modelling/reverse_face.h"
#include "platform/platform.h"
#include "view/viewing.h"

namespace {

// π/180, converting the dialog's degrees to the radians SetRotation takes.
constexpr double DegreeToRadianFactor = 0.0174532925;

// The affine map x -> m·x + t set by SetRotation; the identity until the first call.
struct Rotation {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double t[3] = {0, 0, 0};
};
Rotation rotation;

// Vertex numbers start at 1; any number outside the table, 0 included, gives the origin.
Vector3 VertexPoint(int v) {
    if (v < 1 || v >= nVertexSlots) return {};
    return {vertexTable.x[v], vertexTable.y[v], vertexTable.z[v]};
}

struct LongPoint {
    long double x, y, z;
};
// Extended precision for the triple product in AxisCoplanar.
LongPoint LongVertex(int v) {
    const Vector3 p = VertexPoint(v);
    return {p.x, p.y, p.z};
}

}  // namespace

void SetRotation(const Vector3& a, const Vector3& d, double angle) {
    const double length = Length(d);
    Vector3 u{0, 0, 1};
    // A zero axis keeps u = +z, so the turn is about the vertical through a.
    if (length != 0) {
        // The unit axis from the spherical angles of d.
        const double pi = 4 * std::atan(1.0);
        double azimuth;
        if (d.x == 0) {
            // atan(d.y/d.x) cannot be used when d.x is 0, so the azimuth is 90° or 270°; when d
            // lies along z, sinPolar is 0 and the azimuth drops out.
            azimuth = d.y >= 0 ? pi / 2 : 3 * pi / 2;
        } else {
            azimuth = std::atan(d.y / d.x);
            // atan only covers -90°..90°, so x < 0 adds 180° to reach the other half-plane.
            if (d.x < 0) azimuth += pi;
        }
        const double cosPolar = d.z / length;
        // fmax keeps a rounding excess of |cosPolar| over 1 from making the square root's argument
        // negative.
        const double sinPolar = std::sqrt(std::fmax(0.0, 1 - cosPolar * cosPolar));
        u = {sinPolar * std::cos(azimuth), sinPolar * std::sin(azimuth), cosPolar};
    }
    // Rodrigues' rotation matrix about the unit axis u, with k = 1 - cos.
    const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    double (&m)[3][3] = rotation.m;
    m[0][0] = c + k * u.x * u.x;
    m[0][1] = k * u.x * u.y - s * u.z;
    m[0][2] = k * u.x * u.z + s * u.y;
    m[1][0] = k * u.y * u.x + s * u.z;
    m[1][1] = c + k * u.y * u.y;
    m[1][2] = k * u.y * u.z - s * u.x;
    m[2][0] = k * u.z * u.x - s * u.y;
    m[2][1] = k * u.z * u.y + s * u.x;
    m[2][2] = c + k * u.z * u.z;
    const double av[3] = {a.x, a.y, a.z};
    // t = a - M·a keeps every point of the axis fixed. E.g. 180° about +z through a = (1,0,0): M·a
    // = (-1,0,0), so t = (2,0,0) and a maps to itself.
    for (int r = 0; r < 3; ++r) {
        rotation.t[r] = av[r] - (m[r][0] * av[0] + m[r][1] * av[1] + m[r][2] * av[2]);
    }
}

Vector3 RotatePoint(const Vector3& p) {
    const double (&m)[3][3] = rotation.m;
    const long double px = p.x, py = p.y, pz = p.z;
    float out[3];
    for (int r = 0; r < 3; ++r) {
        out[r] = ToStoredFloat(m[r][0] * px + m[r][1] * py + m[r][2] * pz + rotation.t[r]);
    }
    return {out[0], out[1], out[2]};
}

bool AxisCoplanar(int a, int b) {
    // ((B-A) × (Pa-A))·(Pb-A) is zero exactly when A, B, a and b lie in one plane; the bound is
    // not scaled by any length.
    const LongPoint A = LongVertex(axisMarks.SquareMark), B = LongVertex(axisMarks.TriangleMark);
    const LongPoint Pa = LongVertex(a), Pb = LongVertex(b);
    const long double dx = B.x - A.x, dy = B.y - A.y, dz = B.z - A.z;
    const long double ax = Pa.x - A.x, ay = Pa.y - A.y, az = Pa.z - A.z;
    const long double bx = Pb.x - A.x, by = Pb.y - A.y, bz = Pb.z - A.z;
    const long double cx = dy * az - dz * ay, cy = dz * ax - dx * az, cz = dx * ay - dy * ax;
    return std::fabs(cx * bx + cy * by + cz * bz) < 0.1L;
}

bool PerpendicularToAxis(int a, int b) {
    const Vector3 A = VertexPoint(axisMarks.SquareMark), B = VertexPoint(axisMarks.TriangleMark);
    // An unscaled dot product: with an axis and an edge both of length 10, 0.001 allows a cosine
    // of only 1e-5.
    return std::fabs(Dot(VertexPoint(a) - VertexPoint(b), B - A)) < 0.001;
}

namespace {

// The vertices of the point list, in list order, each turned by the current rotation.
void RotateSelection() {
    for (PointList.cursor = 0; NextListEntry(PointList); ++PointList.cursor) {
        const int v = PointList.entries[PointList.cursor];
        // Non-positive and out-of-range entries are passed over and never turned.
        if (v <= 0 || v >= nVertexSlots) continue;
        const Vector3 r = RotatePoint(VertexPoint(v));
        vertexTable.x[v] = static_cast<float>(r.x);
        vertexTable.y[v] = static_cast<float>(r.y);
        vertexTable.z[v] = static_cast<float>(r.z);
    }
}

// Only indices below both used and the vector size are read; 0 when no entry is positive.
std::int16_t FirstSelected() {
    for (int i = 0; i < PointList.used && i < static_cast<int>(PointList.entries.size()); ++i) {
        if (PointList.entries[i] > 0) return PointList.entries[i];
    }
    return 0;
}

// Move turns once; Copy does s - 1 rounds (one when s is 1), each copying the selection and then
// turning the selection by delta. E.g. s = 4 gives three rounds.
void RotateOrCopy(int mode, const Vector3& A, const Vector3& D, float delta, int s,
                  bool single) {
    // Every round copies as many vertices and faces as the first: refused up front.
    if (mode == IdRotateCopy && !RoomForCopies(std::max(s - 1, 1))) return;
    std::vector<std::int16_t> record;
    if (single) {
        try {
            // One recorded vertex per round; a failed reservation goes to RaiseOutOfMemory.
            record.reserve(static_cast<std::size_t>(s));
        } catch (const std::bad_alloc&) {
            RaiseOutOfMemory();
        }
    }
    SetRotation(A, D, delta);
    do {
        if (single) record.push_back(FirstSelected());
        if (mode == IdRotateCopy) CopySelection();
        RotateSelection();
        // Move does a single round whatever s is.
        if (mode == IdRotateMove) break;
        --s;
    } while (s > 1);
    // From one vertex the list ends up running once round the polygon: the last copy, the
    // vertex itself, then the copies in order. A single moved vertex is toggled out.
    for (std::int16_t v : record) AddToPointList(PointList, v);
}

// Sweeps the selected face about the axis into s rings of n quads, the last ring at angle alpha.
// An open sweep ends with a cap; a full turn ends on the profile's own vertices.
void SweepSurface(const Vector3& A, const Vector3& D, float alpha, float delta, int s,
                  bool open) {
    HWND owner = GetMainWindow();
    // The face count before anything is written; the final check compares against it.
    const int F0 = nFaces;
    const int f = FindSelectedFace();
    if (f < 0 || f >= nFaces || FaceDeleted(f)) {
        MessageBox(owner, "Selected points do not (uniquely) identify a face.", "Error", MB_OK);
        return;
    }
    DeselectAll(nullptr);

    const int n = faceVertexList[faceTable[f]];
    std::vector<std::int16_t> e(static_cast<std::size_t>(n) + 1);
    std::vector<int> v(static_cast<std::size_t>(n) + 1);
    std::vector<Vector3> P(static_cast<std::size_t>(n) + 1);
    // e keeps the signed entries (edge marks), v their vertex numbers, P their points; the profile
    // is read again after a reversal.
    const auto readProfile = [&] {
        const std::int32_t start = faceTable[f];
        for (int i = 1; i <= n; ++i) {
            e[i] = faceVertexList[start + i];
            v[i] = std::abs(e[i]);
            P[i] = VertexPoint(v[i]);
        }
    };
    readProfile();

    // Each consecutive pair is tested together with the axis; the closing pair n, 1 is not tested
    // on its own.
    for (int i = 2; i <= n; ++i) {
        if (!AxisCoplanar(v[i - 1], v[i])) {
            MessageBox(owner, "Axis and selected face not in the same plane",
                       "Axis of rotation and selected face should be coplanar", MB_OK);
            return;
        }
    }

    // Each profile edge gives one quad per ring. E.g. n = 4, s = 8, open: 32 quads plus the cap,
    // and 5·32 + 5 = 165 list entries (a count and four entries per quad, a count and n entries
    // for the cap).
    const std::int64_t sideFaces = static_cast<std::int64_t>(s) * n;
    if (!RoomForConstruction(sideFaces, sideFaces + (open ? 1 : 0))) return;
    ReserveFaces(owner, F0 + sideFaces + (open ? 1 : 0));
    ReserveListEntries(owner, 5 * sideFaces + (open ? n + 1 : 0));

    // The profile's outward side must face against the way it turns, as a prism's base faces
    // against the sweep: then the rings' faces and the end cap face outwards.
    if (n >= 3) {
        // The profile's normal from its first three entries.
        const Vector3 N = Cross(P[2] - P[1], P[3] - P[1]);
        for (int i = 1; i <= n; ++i) {
            const Vector3 W = P[i] - A;
            const double t = static_cast<float>(Dot(D, W));
            // t² = |D|²|W|² holds just when W is parallel to D, i.e. the vertex lies on the axis
            // line and gives no turning direction.
            if (std::fabs(t * t - Dot(D, D) * Dot(W, W)) <= 0.01) continue;   // on the axis
            // A positive turn moves the vertex along D × W, so N·(W × D) > 0 means the normal
            // points against the motion. The sign of alpha flips the motion. Only the first vertex
            // off the axis decides.
            if (Dot(N, Cross(W, D)) * alpha < 0) {
                ReverseFace(f);
                readProfile();
            }
            break;
        }
    }

    std::vector<bool> perpendicular(static_cast<std::size_t>(n) + 1);
    // perpendicular[i] concerns the edge arriving at entry i from the entry before it (entry n
    // before entry 1).
    for (int i = 1; i <= n; ++i) perpendicular[i] = PerpendicularToAxis(v[i == 1 ? n : i - 1], v[i]);

    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    int base = 0;
    for (int j = 1; j <= s; ++j) {
        // The ring's new vertices become base + 1 .. base + n, base being the last slot before
        // they are added.
        base = nVertexSlots - 1;
        // Ring j lies at j·delta, so on a full turn ring s is back on the profile.
        SetRotation(A, D, static_cast<float>(j * delta));
        for (int k = 1; k <= n; ++k) {
            const Vector3 r = RotatePoint(P[k]);
            AddVertex(r.x, r.y, r.z, VertexNotInUse, VertexNotInUse, VertexNotInUse);
        }
        const bool lastRing = j == s;
        for (int k = 1; k <= n; ++k) {
            const int m = k == n ? 1 : k + 1;
            // The previous ring is the profile itself for ring 1, otherwise the n vertices added
            // just before base.
            int pk = j == 1 ? v[k] : base - n + k;
            int pm = j == 1 ? v[m] : base - n + m;
            int ck = base + k, cm = base + m;
            // A full turn closes on the profile; the fresh last-ring vertices go unused and are
            // dropped below.
            if (!open && lastRing) {
                ck = v[k];
                cm = v[m];
            }
            // Faces swept by an edge across the axis lie in one plane: hide the edges between
            // them, but not the boundary of an open surface.
            if (perpendicular[m]) {
                // A sign marks the edge arriving at its entry: on pk that is pm→pk, shared with
                // the ring before; on cm it is ck→cm, shared with the ring after.
                if (!(open && j == 1)) pk = -pk;
                if (!(open && lastRing)) cm = -cm;
            }
            WriteFace(owner, {pk, ck, cm, pm});
        }
    }

    if (open) {
        std::vector<std::int16_t> cap(static_cast<std::size_t>(n));
        for (int k = 1; k <= n; ++k) {
            // The cap carries the profile's edge marks onto the last ring; after the loop, base
            // still belongs to that ring.
            cap[k - 1] = static_cast<std::int16_t>(e[k] < 0 ? -(base + k) : base + k);
        }
        // The cap is reversed once written, so that it faces the other way from the profile it
        // copies.
        ReverseFace(WriteFace(owner, cap.data(), n));
    } else {
        // The last ring coincides with the profile, whose vertices the last faces use.
        faceTable[f] = -1;
        // The last ring's n vertices occupy the top n slots; they are released and the slot count
        // is cut back.
        for (int k = 0; k < n; ++k) vertexTable.info[nVertexSlots - 1 - k].group = VertexNotInUse;
        nVertexSlots = static_cast<std::int16_t>(nVertexSlots - n);
    }

    // Only reported; nothing already written is undone.
    if (nFaces != F0 + sideFaces + (open ? 1 : 0)) {
        MessageBox(owner, "rSweep: nFaces0 != nFaces", nullptr, MB_OK);
    }
    SetCursor(previous);
}

}  // namespace

void rSweep(int mode, float angle, std::int16_t steps) {
    HWND owner = GetMainWindow();
    // Any angle other than +360 leaves the surface open, -360 included.
    const bool open = std::fabs(static_cast<double>(angle) - 360) > 0.0001;
    const bool single = PointList.selected == 1;
    const Vector3 A = VertexPoint(axisMarks.SquareMark);
    const Vector3 B = VertexPoint(axisMarks.TriangleMark);
    // The axis direction, with each component rounded to float.
    const Vector3 D{static_cast<float>(B.x - A.x), static_cast<float>(B.y - A.y),
                    static_cast<float>(B.z - A.z)};
    const float alpha = static_cast<float>(angle * DegreeToRadianFactor);
    int s = steps;
    // Steps below 1 become 1, and so does any count for Move, with a notice.
    if (s < 1 || (mode == IdRotateMove && s > 1)) {
        MessageBox(owner, "Number of steps will be 1", "", MB_OK | MB_ICONINFORMATION);
        s = 1;
    }
    // Equal steps: e.g. 360° in 8 steps gives delta = 45°, in radians.
    const float delta = alpha / static_cast<float>(s);
    if (mode == IdRotateSweep) {
        SweepSurface(A, D, alpha, delta, s, open);
    } else {
        RotateOrCopy(mode, A, D, delta, s, single);
    }
    // Vertices have moved or been added, so screen positions must be recomputed.
    viewState.ScreenCoordsStale = 1;
}

// ---- the dialog ---------------------------------------------------------------------------

namespace {

struct RotateDialogState {
    int mode = IdRotateMove;
    std::int16_t steps = 1;
    float angle = 90;
    bool onePoint = false;
};
RotateDialogState rotateDialog;

void InitRotateDialog(HWND dialog) {
    // Each opening starts from the defaults, not from the last values used.
    rotateDialog = RotateDialogState{};
    CheckRadioButton(dialog, IdRotateMove, IdRotateSweep, IdRotateMove);
    SetDlgItemText(dialog, IdRotateSteps, "1");
    SetDlgItemText(dialog, IdRotateAngle, "90");
    rotateDialog.steps = 1;
    rotateDialog.angle = 90;
    // Taken when the dialog opens; while it holds, the Sweep button is refused.
    rotateDialog.onePoint = PointList.selected == 1;
}

void RotateOk(HWND dialog) {
    const RotateDialogState& d = rotateDialog;
    const double angle = d.angle;
    // An angle of 0, beyond ±360 (with 0.0001 slack), or negative for Sweep is refused, and the
    // dialog closes rather than staying open.
    if (angle == 0 || std::fabs(angle) > 360.0001 || (d.mode == IdRotateSweep && angle < 0)) {
        MessageBox(dialog, "Invalid rotation angle", nullptr, MB_OK);
        EndDialog(dialog, 0);
        return;
    }
    // Each ring may turn by under 175°: 360° needs at least 3 steps, since 360/175 ≈ 2.06.
    if (d.mode == IdRotateSweep && d.steps < std::fabs(angle) / 175) {
        MessageBox(dialog, "Too few steps", nullptr, MB_OK);
        EndDialog(dialog, 0);
        return;
    }
    // Called before rSweep changes any vertex or face.
    ModelAboutToChange();
    rSweep(d.mode, d.angle, d.steps);
    EndDialog(dialog, 1);
}

}  // namespace

LRESULT ROTATEDPR(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        InitRotateDialog(dialog);
        return 1;
    }
    // Messages other than init and commands return 0.
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam);
    switch (id) {
        case IdRotateMove:
        case IdRotateCopy:
        case IdRotateSweep:
            // A surface of revolution needs a face: one point cannot give one.
            if (id == IdRotateSweep && rotateDialog.onePoint) break;
            CheckRadioButton(dialog, IdRotateMove, IdRotateSweep, id);
            rotateDialog.mode = id;
            break;
        // The edits are read on every command they send, so OK works with their latest text.
        case IdRotateSteps: ReadIntField(dialog, id, rotateDialog.steps); break;
        case IdRotateAngle: ReadFloatField(dialog, id, rotateDialog.angle); break;
        case IDOK: RotateOk(dialog); break;
        case IDCANCEL: EndDialog(dialog, 0); break;
        default: break;
    }
    // Every command returns 1, handled or not.
    return 1;
}
