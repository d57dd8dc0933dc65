// The shaded face pictures: triangle records, shades, the painter's order, the hidden-face
// depth buffer with its tiles, titles, the painter's warning and Esc.
#include "view/face_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "model/fatal_error.h"
#include "model/test_limits.h"
#include "tests/support/drawing.h"
#include "ui/command_ids.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"
#include "view/draw_picture.h"
#include "view/escape_poll.h"
#include "view/hidden_faces.h"
#include "view/painter_capture.h"
#include "view/screen_turn.h"
#include "view/triangulate.h"

namespace {

using draw_test::AddFace;
using draw_test::DrawTest;

constexpr std::uint32_t Blue = 0x0000FF;
constexpr std::uint32_t White = 0xFFFFFF;

std::uint32_t ShadePixel(int shade) {
    return shade == 0 ? Blue : (static_cast<std::uint32_t>(15 * shade) << 16) |
                                   (static_cast<std::uint32_t>(15 * shade) << 8);
}

bool IsShadePixel(std::uint32_t p) {
    for (int s = 1; s <= 17; ++s)
        if (p == ShadePixel(s)) return true;
    return false;
}

std::string Vertex(int n, double x, double y, double z) {
    char line[96];
    std::snprintf(line, sizeof line, "%d %g %g %g\r\n", n, x, y, z);
    return line;
}

class FacePictureTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        PainterWarned = 0;
        escapePoll.count = 0;
        testLimits.hiddenFaceBuffer = 0;
        testLimits.triangulateWork = 0;
        chromeState.TitleIsDefault = true;
    }
    void TearDown() override {
        testLimits.hiddenFaceBuffer = 0;
        testLimits.triangulateWork = 0;
        DrawTest::TearDown();
    }

    // Draws the picture of `mode` on the main window as the redraw does; returns DrawPicture's
    // result. The surface's mapping is kept in `mapping` to find pixels of world points.
    int Draw(int mode) {
        displayState.DisplayMode = static_cast<std::int16_t>(mode);
        HDC dc = GetDC(main);
        std::int16_t lastAction = ActionNone;
        try {
            const int result =
                DrawPicture(main, dc, viewpoint, lastAction, static_cast<std::int16_t>(mode));
            ReleaseDC(main, dc);
            return result;
        } catch (...) {
            ReleaseDC(main, dc);
            throw;
        }
    }
    // The pixel of a world point in the last picture's mapping.
    POINT PixelOf(double x, double y, double z) {
        const ProjectedPoint p = ProjectPoint(x, y, z);
        POINT q{ToLogicalX(p.X), ToLogicalY(p.Y)};
        HDC dc = GetDC(main);
        SetScreenMapping(main, dc);
        LPtoDP(dc, &q, 1);
        ReleaseDC(main, dc);
        return q;
    }
    std::uint32_t PixelAt(double x, double y, double z) {
        const POINT p = PixelOf(x, y, z);
        return host.Pixel(p.x, p.y);
    }
    std::vector<std::uint32_t> Pixels() const { return host.MainFramebuffer()->pixels; }
    int CountPixels(std::uint32_t colour) const {
        int n = 0;
        for (std::uint32_t p : host.MainFramebuffer()->pixels)
            if (p == colour) ++n;
        return n;
    }
    void LoadLookingDown(const std::string& text) {
        LoadModel(text);
        viewpoint.phi = 0;
    }
};

// Square A in the plane z = 0 and square B above (or below) it, tilted so that the two get
// different shades; seen from straight above they overlap over x, y in 1..2.
std::string TwoSquares(double bz) {
    return Vertex(1, 0, 0, 0) + Vertex(2, 2, 0, 0) + Vertex(3, 2, 2, 0) + Vertex(4, 0, 2, 0) +
           Vertex(5, 1, 1, bz) + Vertex(6, 3, 1, bz + 0.4) + Vertex(7, 3, 3, bz + 0.4) +
           Vertex(8, 1, 3, bz) + "Faces:\r\n 1 2 3 4.\r\n 5 6 7 8.\r\n";
}

// ---- triangle records ---------------------------------------------------------------------

class TriangleRecordTest : public FacePictureTest {
protected:
    void SetUp() override {
        FacePictureTest::SetUp();
        // Screen data is given directly: projection coordinates equal logical ones, depth
        // integers equal eye depths (offset by 1, so that no depth is 0).
        viewState.Scale = 1;
        viewState.Xmin = viewState.Ymin = -1e9;
        viewState.Xmax = viewState.Ymax = 1e9;
        viewState.DepthScale = 1;
        viewState.EyeZMin = 1;
    }
};

TEST_F(TriangleRecordTest, ConvexQuadrilateralGivesTwoTrianglesFromItsFirstCornerWithOnePlane) {
    // Corners of the eye-space plane 0.0005 x + 0.00025 y + z = 105 (depth integer = z - 1).
    AddVertex(0, 0, 0, -1000, -1000, 419);
    AddVertex(0, 0, 0, 1000, -1000, 83);
    AddVertex(0, 0, 0, 1000, 1000, 59);
    AddVertex(0, 0, 0, -1000, 1000, 139);
    std::int16_t polygon[4] = {1, 2, 3, 4};
    std::int16_t output[6] = {};
    ASSERT_EQ(Triangulate(polygon, 4, output, ScreenTurn), 2);

    PlaneRecord planes[2];
    TriangleRecord triangles[3];
    CompleteFaceTriangles(planes, triangles, 1, 2, 1, output);
    EXPECT_EQ(triangles[0].plane, nullptr);  // records before t are not touched
    const TriangleRecord& a = triangles[1];
    const TriangleRecord& b = triangles[2];
    EXPECT_EQ((std::vector<int>{a.V1, a.V2, a.V3}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ((std::vector<int>{b.V1, b.V2, b.V3}), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(a.depthKey, 59 + (419 - 59) / 2);
    EXPECT_EQ(b.depthKey, 59 + (419 - 59) / 2);
    EXPECT_EQ(a.plane, &planes[1]);
    EXPECT_EQ(b.plane, &planes[1]);
    const PlaneRecord& p = planes[1];
    EXPECT_NEAR(p.a * p.a + p.b * p.b + p.c * p.c, 1.0, 1e-12);
    // The plane holds the reconstructed eye points of the face's corners.
    for (int v = 1; v <= 4; ++v) {
        const VertexInfo& info = vertexTable.info[v];
        const double z = FromDepthInt(info.depth);
        const double x = FromLogicalX(info.screenX) * z, y = FromLogicalY(info.screenY) * z;
        EXPECT_NEAR(p.a * x + p.b * y + p.c * z, p.h, 1e-5 * std::abs(p.h)) << v;
    }
}

TEST_F(TriangleRecordTest, FaceWithoutDirectionFacesTheViewerSquarely) {
    // All corners at one screen point and depth: no triangle of the face has a normal.
    for (int i = 0; i < 3; ++i) AddVertex(0, 0, 0, 500, 500, 7);
    const std::int16_t output[3] = {1, 2, 3};
    PlaneRecord plane;
    TriangleRecord triangle;
    CompleteFaceTriangles(&plane, &triangle, 0, 1, 0, output);
    EXPECT_EQ(plane.a, 0);
    EXPECT_EQ(plane.b, 0);
    EXPECT_EQ(plane.c, 1);
    EXPECT_FLOAT_EQ(plane.h, static_cast<float>(FromDepthInt(7)));
    EXPECT_EQ(triangle.depthKey, 7);
}

// ---- the painter's order ------------------------------------------------------------------

TEST(SortTrianglesTest, EqualKeysComeOutInTheQuicksortsOwnOrder) {
    // Keys 2, 1, 2, 1, 2 tagged a..e by V1. Traced by hand: the first pass exchanges a with e
    // and c with d; the right part (d, a)... becomes (a, c) and the left part (e, b, d)
    // becomes (d, b, e).
    std::vector<TriangleRecord> t(5);
    const int keys[5] = {2, 1, 2, 1, 2};
    for (int i = 0; i < 5; ++i) {
        t[i].V1 = static_cast<std::int16_t>('a' + i);
        t[i].depthKey = static_cast<std::int16_t>(keys[i]);
    }
    SortTriangles(t.data(), 5);
    std::string order;
    for (const TriangleRecord& r : t) order += static_cast<char>(r.V1);
    EXPECT_EQ(order, "dbeac");
}

// The painter's quicksort as it sorted the records themselves; the sort must keep its order.
void RecordQuicksort(TriangleRecord* a, std::int32_t n) {
    while (n > 1) {
        std::int32_t i = 0, j = n - 1;
        const std::int16_t key = a[(n - 1) / 2].depthKey;
        do {
            while (a[i].depthKey < key) ++i;
            while (a[j].depthKey > key) --j;
            if (i < j) std::swap(a[i], a[j]);
            ++i;
            --j;
        } while (i <= j);
        if (i == j + 3) {
            --i;
            ++j;
        }
        if (j + 1 < n - i) {
            if (j > 0) RecordQuicksort(a, j + 1);
            a += i;
            n -= i;
        } else {
            if (n - 1 > i) RecordQuicksort(a + i, n - i);
            n = j + 1;
        }
    }
}

TEST(SortTrianglesTest, GivesTheOrderOfTheQuicksortOnTheRecordsThemselves) {
    std::mt19937 random(11);
    for (int n : {2, 3, 7, 100, 4000, 40000}) {
        for (int spread : {1, 2, 5, 300, 32000}) {
            std::vector<TriangleRecord> t(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                t[i].V1 = static_cast<std::int16_t>(i % 30000);
                t[i].V2 = static_cast<std::int16_t>(i / 30000);
                t[i].depthKey = static_cast<std::int16_t>(random() % spread - spread / 2);
            }
            std::vector<TriangleRecord> expected = t;
            RecordQuicksort(expected.data(), n);
            SortTriangles(t.data(), n);
            bool same = true;
            for (int i = 0; i < n; ++i)
                same = same && t[i].V1 == expected[i].V1 && t[i].V2 == expected[i].V2 &&
                       t[i].depthKey == expected[i].depthKey;
            EXPECT_TRUE(same) << n << " " << spread;
        }
    }
}

TEST(SortTrianglesTest, SortsAnyTableIntoAscendingKeysKeepingEveryRecord) {
    std::mt19937 random(7);
    for (int n : {0, 1, 2, 3, 10, 1000, 5000}) {
        for (int spread : {1, 3, 32000}) {
            std::vector<TriangleRecord> t(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                t[i].V1 = static_cast<std::int16_t>(i % 30000);
                t[i].V2 = static_cast<std::int16_t>(i / 30000);
                t[i].depthKey = static_cast<std::int16_t>(random() % spread);
            }
            std::vector<std::int64_t> before(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) before[i] = std::int64_t{t[i].depthKey} * 100000 + i;
            SortTriangles(t.data(), n);
            std::vector<std::int64_t> after;
            for (int i = 0; i < n; ++i) {
                if (i > 0) {
                    EXPECT_LE(t[i - 1].depthKey, t[i].depthKey);
                }
                after.push_back(std::int64_t{t[i].depthKey} * 100000 + t[i].V1 + 30000 * t[i].V2);
            }
            std::sort(before.begin(), before.end());
            std::sort(after.begin(), after.end());
            EXPECT_EQ(before, after) << n << " " << spread;
        }
    }
}

// ---- nothing to draw -----------------------------------------------------------------------

TEST_F(FacePictureTest, FacesAwayFromTheViewerOrTooShortDrawOnlyTheBackground) {
    const std::string models[] = {
        // A square seen from behind: clockwise on the screen.
        Vertex(1, 0, 0, 0) + Vertex(2, 2, 0, 0) + Vertex(3, 2, 2, 0) + Vertex(4, 0, 2, 0) +
            "Faces:\r\n 4 3 2 1.\r\n",
        // Only a line and a point, as the curve generator makes.
        Vertex(1, 0, 0, 0) + Vertex(2, 2, 0, 1) + Vertex(3, 2, 2, 0) + "Faces:\r\n 1 2.\r\n 3.\r\n",
    };
    for (const std::string& model : models) {
        for (int mode : {ModePainter, ModeHiddenFaces}) {
            LoadLookingDown(model);
            host.titleChanges.clear();
            EXPECT_EQ(Draw(mode), 0);
            EXPECT_EQ(CountPixels(Blue), clientWidth * clientHeight) << mode;
            EXPECT_TRUE(host.titleChanges.empty()) << mode;
            EXPECT_EQ(viewState.ScreenCoordsStale, 1) << mode;
            EXPECT_TRUE(host.messageBoxes.empty());
        }
    }
}

// ---- shades ----------------------------------------------------------------------------------

TEST_F(FacePictureTest, OneFaceInViewGetsShadeOneInBothModes) {
    for (int mode : {ModePainter, ModeHiddenFaces}) {
        LoadLookingDown(Vertex(1, 0, 0, 0) + Vertex(2, 2, 0, 0) + Vertex(3, 2, 2, 0) +
                        Vertex(4, 0, 2, 0) + "Faces:\r\n 1 2 3 4.\r\n");
        ASSERT_EQ(Draw(mode), 0);
        EXPECT_EQ(PixelAt(1, 1, 0), ShadePixel(1)) << mode;
        EXPECT_EQ(PixelAt(0.2, 1.8, 0), ShadePixel(1)) << mode;
        EXPECT_EQ(CountPixels(Blue) + CountPixels(ShadePixel(1)), clientWidth * clientHeight);
        EXPECT_EQ(shading.ShadeScale, 16.983 / 0.001);
        EXPECT_EQ(viewState.ScreenCoordsStale, 0);
    }
}

TEST_F(FacePictureTest, TheNearerSquareShowsWhereTwoOverlapInBothModes) {
    struct Case {
        double bz;        // height of B's lower edge
        bool bInFront;    // seen from above
    };
    for (const Case c : {Case{1.0, true}, Case{-1.0, false}}) {
        for (int mode : {ModeHiddenFaces, ModePainter}) {
            LoadLookingDown(TwoSquares(c.bz));
            ASSERT_EQ(Draw(mode), 0);
            const std::uint32_t a = PixelAt(0.4, 0.4, 0);
            const std::uint32_t b = PixelAt(2.6, 2.6, c.bz + 0.32);
            EXPECT_TRUE(IsShadePixel(a)) << std::hex << a;
            EXPECT_TRUE(IsShadePixel(b)) << std::hex << b;
            EXPECT_NE(a, b);
            // The two shades are the ends of the range: one face has the smallest dot.
            EXPECT_TRUE((a == ShadePixel(1)) != (b == ShadePixel(1)));
            EXPECT_EQ(PixelAt(1.5, 1.5, 0), c.bInFront ? b : a) << c.bz << " " << mode;
            EXPECT_EQ(PixelAt(1.2, 1.8, 0), c.bInFront ? b : a) << c.bz << " " << mode;
        }
    }
}

// ---- the painter's capture for the vector exports -------------------------------------------

// An armed capture records what the next painter's drawing paints, in the order painted and in
// the colours on the screen, and is used up by it; other drawings leave it armed or untouched.
TEST_F(FacePictureTest, ArmedCaptureRecordsTheNextPaintersTrianglesInPaintingOrder) {
    LoadLookingDown(TwoSquares(1.0));   // B in front, painted last
    ResetPainterCapture();
    painterCapture.armed = true;
    ASSERT_EQ(Draw(ModeHiddenFaces), 0);
    EXPECT_FALSE(painterCapture.taken);
    EXPECT_TRUE(painterCapture.armed);

    ASSERT_EQ(Draw(ModePainter), 0);
    EXPECT_TRUE(painterCapture.taken);
    EXPECT_FALSE(painterCapture.armed);
    EXPECT_EQ(painterCapture.background, Blue);
    ASSERT_EQ(painterCapture.triangles.size(), 4u);
    const std::uint32_t a = PixelAt(0.4, 0.4, 0), b = PixelAt(2.6, 2.6, 1.32);
    EXPECT_EQ(painterCapture.triangles[0].rgb, a);
    EXPECT_EQ(painterCapture.triangles[1].rgb, a);
    EXPECT_EQ(painterCapture.triangles[2].rgb, b);
    EXPECT_EQ(painterCapture.triangles[3].rgb, b);
    // Corners at the vertices' screen positions: B's last triangle uses B's vertices 5 to 8.
    for (int i = 0; i < 3; ++i) {
        bool atVertexOfB = false;
        for (int v = 5; v <= 8; ++v)
            atVertexOfB = atVertexOfB || (painterCapture.triangles[3].x[i] ==
                                              vertexTable.info[v].screenX &&
                                          painterCapture.triangles[3].y[i] ==
                                              vertexTable.info[v].screenY);
        EXPECT_TRUE(atVertexOfB) << i;
    }

    // Used up: the next drawing records nothing.
    painterCapture.triangles.clear();
    ASSERT_EQ(Draw(ModePainter), 0);
    EXPECT_TRUE(painterCapture.triangles.empty());

    // Nothing turned to the viewer: the blue background alone is the picture taken.
    LoadLookingDown(Vertex(1, 0, 0, 0) + Vertex(2, 2, 0, 0) + Vertex(3, 2, 2, 0) +
                    "Faces:\r\n 3 2 1.\r\n");
    ResetPainterCapture();
    painterCapture.armed = true;
    ASSERT_EQ(Draw(ModePainter), 0);
    EXPECT_TRUE(painterCapture.taken);
    EXPECT_TRUE(painterCapture.triangles.empty());
}

// ---- the depth buffer ----------------------------------------------------------------------

class DepthBufferTest : public FacePictureTest {
protected:
    void SetUp() override {
        FacePictureTest::SetUp();
        viewState.Width = viewState.Height = 1;
        viewState.Xmin = viewState.Ymin = -1e9;
        viewState.Xmax = viewState.Ymax = 1e9;
        viewState.EyeZMin = 1;
        viewState.EyeZMax = 2;
        viewState.DepthScale = 32000;
        displayState.DisplayMode = ModeHiddenFaces;
    }
    // Hidden faces of the given table on the main window; returns the picture.
    std::vector<std::uint32_t> DrawTable(std::vector<TriangleRecord> table) {
        HDC dc = GetDC(main);
        SetScreenMappingForClient(dc, clientWidth, clientHeight);
        DrawHiddenFaces(main, dc, table.data(), static_cast<std::int32_t>(table.size()));
        ReleaseDC(main, dc);
        return Pixels();
    }
    std::uint32_t PixelAtLogical(int x, int y) {
        HDC dc = GetDC(main);
        SetScreenMappingForClient(dc, clientWidth, clientHeight);
        POINT p{x, y};
        LPtoDP(dc, &p, 1);
        ReleaseDC(main, dc);
        return host.Pixel(p.x, p.y);
    }
};

TEST_F(DepthBufferTest, AtEqualDepthTheTriangleWrittenFirstStays) {
    // Two overlapping triangles whose corners all have the same depth integer.
    AddVertex(0, 0, 0, -8000, -8000, 16000);
    AddVertex(0, 0, 0, 8000, -8000, 16000);
    AddVertex(0, 0, 0, 0, 8000, 16000);
    AddVertex(0, 0, 0, -4000, -10000, 16000);
    AddVertex(0, 0, 0, 12000, -10000, 16000);
    AddVertex(0, 0, 0, 4000, 6000, 16000);
    PlaneRecord p5, p12;
    p5.shade = 5;
    p12.shade = 12;
    TriangleRecord first{1, 2, 3, 0, &p5};
    TriangleRecord second{4, 5, 6, 0, &p12};

    DrawTable({first, second});
    EXPECT_EQ(PixelAtLogical(2000, -2000), ShadePixel(5));
    EXPECT_EQ(PixelAtLogical(-6000, -7000), ShadePixel(5));
    EXPECT_EQ(PixelAtLogical(10000, -9000), ShadePixel(12));
    EXPECT_EQ(PixelAtLogical(-14000, 12000), White);  // outside both: left as it was

    DrawTable({second, first});
    EXPECT_EQ(PixelAtLogical(2000, -2000), ShadePixel(12));
    EXPECT_EQ(PixelAtLogical(-6000, -7000), ShadePixel(5));
}

TEST_F(DepthBufferTest, TheNearerTriangleWinsWhicheverComesFirst) {
    AddVertex(0, 0, 0, -8000, -8000, 30000);  // far
    AddVertex(0, 0, 0, 8000, -8000, 30000);
    AddVertex(0, 0, 0, 0, 8000, 30000);
    AddVertex(0, 0, 0, -4000, -10000, 1000);  // near
    AddVertex(0, 0, 0, 12000, -10000, 1000);
    AddVertex(0, 0, 0, 4000, 6000, 1000);
    PlaneRecord far, near;
    far.shade = 3;
    near.shade = 9;
    const TriangleRecord f{1, 2, 3, 0, &far}, n{4, 5, 6, 0, &near};
    const auto one = DrawTable({f, n});
    EXPECT_EQ(PixelAtLogical(2000, -2000), ShadePixel(9));
    DrawTable({n, f});
    EXPECT_EQ(PixelAtLogical(2000, -2000), ShadePixel(9));
    EXPECT_EQ(Pixels(), one);
}

TEST_F(DepthBufferTest, OneTileShowsTheProgressBandAndEveryTileIsOutputAsOnePixelHighRuns) {
    AddVertex(0, 0, 0, -8000, -8000, 16000);
    AddVertex(0, 0, 0, 8000, -8000, 16000);
    AddVertex(0, 0, 0, 0, 8000, 16000);
    PlaneRecord plane;
    plane.shade = 6;
    const TriangleRecord triangle{1, 2, 3, 0, &plane};
    for (std::size_t limit : {std::size_t(0), std::size_t(20000)}) {
        testLimits.hiddenFaceBuffer = limit;
        draw_test::RecordingSurface surface(clientWidth, clientHeight);
        SetScreenMappingForClient(surface.dc, clientWidth, clientHeight);
        DrawHiddenFaces(nullptr, surface.dc, &triangle, 1);
        const bool oneTile = limit == 0;
        POINT bandEnd{16000, 0};
        LPtoDP(surface.dc, &bandEnd, 1);
        EXPECT_EQ(hiddenFaceTilesUsed > 1, !oneTile);

        std::vector<COLORREF> bands;
        int runs = 0, covered = 0;
        for (const PrintedOp& op : surface.Ops()) {
            ASSERT_EQ(op.kind, PrintedOp::Kind::Rectangle);
            ASSERT_TRUE(op.filled);
            if (op.fillColour == RGB(90, 90, 0)) {
                // A run: one pixel row, after the band has been erased.
                EXPECT_EQ(op.points[1].y - op.points[0].y, 1);
                EXPECT_TRUE(!oneTile || (!bands.empty() && bands.back() == RGB(0, 0, 255)));
                ++runs;
                covered += op.points[1].x - op.points[0].x;
            } else {
                bands.push_back(op.fillColour);
                // The full band spans the picture's width.
                if (op.fillColour != RGB(255, 0, 0)) {
                    EXPECT_GE(op.points[1].x, bandEnd.x - 1);
                }
            }
        }
        if (oneTile) {
            ASSERT_EQ(bands.size(), 3u);  // full yellow, 0 % red, full blue
            EXPECT_EQ(bands[0], RGB(255, 255, 0));
            EXPECT_EQ(bands[1], RGB(255, 0, 0));
            EXPECT_EQ(bands[2], RGB(0, 0, 255));
        } else {
            EXPECT_TRUE(bands.empty());
        }
        // One run per pixel row of the triangle (more where a tile border cuts a row).
        const int rows = clientHeight / 2;  // 16000 logical units of 480 pixels per 32000
        EXPECT_GE(runs, rows - 2);
        EXPECT_LE(runs, oneTile ? rows + 2 : 4 * rows);
        EXPECT_NEAR(covered, rows * rows / 2, rows * rows / 20);
    }
}

TEST_F(FacePictureTest, SeveralTilesGiveTheSamePictureAsOne) {
    // A sphere of 12 slices: many triangles cross the tile borders.
    const int m = 12, N = 2 * m;
    const double psi = 2 * 3.14159265358979323846 / N;
    AddVertex(0, 0, -1, 0, 0, 0);
    AddVertex(0, 0, 1, 0, 0, 0);
    for (int k = 1; k <= m - 1; ++k)
        for (int j = 0; j < N; ++j)
            AddVertex(std::sin(k * psi) * std::cos(j * psi), std::sin(k * psi) * std::sin(j * psi),
                      std::cos(k * psi), 0, 0, 0);
    const auto R = [&](int k, int j) { return 3 + (k - 1) * N + j; };
    for (int j = 0; j < N; ++j) AddFace({2, R(1, j), R(1, (j + 1) % N)});
    for (int k = 1; k <= m - 2; ++k)
        for (int j = 0; j < N; ++j)
            AddFace({R(k, j), R(k + 1, j), R(k + 1, (j + 1) % N), R(k, (j + 1) % N)});
    for (int j = 0; j < N; ++j) AddFace({R(m - 1, j), 1, R(m - 1, (j + 1) % N)});
    ComputeBoundingBox(false);
    viewpoint = Viewpoint{DefaultViewDistance(), 20, 70};
    viewState.PrevRho = 0;

    ASSERT_EQ(Draw(ModeHiddenFaces), 0);
    EXPECT_EQ(hiddenFaceTilesUsed, 1);
    const auto single = Pixels();
    int shaded = 0;
    for (std::uint32_t p : single) shaded += IsShadePixel(p) ? 1 : 0;
    EXPECT_GT(shaded, clientWidth * clientHeight / 10);

    for (std::size_t limit : {std::size_t(60000), std::size_t(9000), std::size_t(4000)}) {
        testLimits.hiddenFaceBuffer = limit;
        ASSERT_EQ(Draw(ModeHiddenFaces), 0);
        EXPECT_GT(hiddenFaceTilesUsed, 1) << limit;
        EXPECT_TRUE(Pixels() == single) << limit;
    }

    // No tiling up to 10 x 10 gives a buffer that small.
    testLimits.hiddenFaceBuffer = 100;
    try {
        Draw(ModeHiddenFaces);
        ADD_FAILURE() << "no FatalError";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.Text(), "Out of memory");
    }
}

TEST_F(FacePictureTest, RunsWrittenIntoThePixelsOnEveryThreadCountAreTheOnesFillRectPaints) {
    // The sphere of 24 slices and two overlapping squares, at two window sizes, in one and in
    // several tiles: the runs written straight into the surface give the pixels that FillRect
    // gives for every run.
    const int m = 24, N = 2 * m;
    const double psi = 2 * 3.14159265358979323846 / N;
    std::string sphere;
    int v = 0;
    sphere += Vertex(++v, 0, 0, -1);
    sphere += Vertex(++v, 0, 0, 1);
    for (int k = 1; k <= m - 1; ++k)
        for (int j = 0; j < N; ++j)
            sphere += Vertex(++v, std::sin(k * psi) * std::cos(j * psi),
                             std::sin(k * psi) * std::sin(j * psi), std::cos(k * psi));
    sphere += "Faces:\r\n";
    const auto R = [&](int k, int j) { return std::to_string(3 + (k - 1) * N + j); };
    for (int j = 0; j < N; ++j) sphere += " 2 " + R(1, j) + " " + R(1, (j + 1) % N) + ".\r\n";
    for (int k = 1; k <= m - 2; ++k)
        for (int j = 0; j < N; ++j)
            sphere += " " + R(k, j) + " " + R(k + 1, j) + " " + R(k + 1, (j + 1) % N) + " " +
                      R(k, (j + 1) % N) + ".\r\n";
    for (int j = 0; j < N; ++j) sphere += " " + R(m - 1, j) + " 1 " + R(m - 1, (j + 1) % N) + ".\r\n";

    // Drawn on one thread through FillRect, then straight into the pixels on one thread and in
    // bands on several: the same pixels every time.
    for (const std::string& model : {sphere, TwoSquares(0.5)}) {
        for (const std::size_t limit : {std::size_t(0), std::size_t(9000)}) {
            LoadModel(model);
            testLimits.hiddenFaceBuffer = limit;
            testLimits.hiddenFaceDirectRuns = false;
            testLimits.drawingThreads = 1;
            ASSERT_EQ(Draw(ModeHiddenFaces), 0);
            const auto throughFillRect = Pixels();
            testLimits.hiddenFaceDirectRuns = true;
            for (int threads : {1, 2, 3, 8}) {
                testLimits.drawingThreads = threads;
                ASSERT_EQ(Draw(ModeHiddenFaces), 0);
                EXPECT_TRUE(Pixels() == throughFillRect) << limit << ", " << threads << " threads";
            }
            int shaded = 0;
            for (std::uint32_t p : throughFillRect) shaded += IsShadePixel(p) ? 1 : 0;
            EXPECT_GT(shaded, 1000);
        }
    }
    testLimits.hiddenFaceDirectRuns = true;
    testLimits.drawingThreads = 0;
}

// ---- titles, the painter's warning, Esc ------------------------------------------------------

TEST_F(FacePictureTest, PainterShowsItsTitlesAndWarnsOnceUntilReset) {
    LoadLookingDown(TwoSquares(1.0));
    host.titleChanges.clear();
    ASSERT_EQ(Draw(ModePainter), 0);
    EXPECT_EQ(host.titleChanges,
              (std::vector<std::string>{"Press Esc to return to wire-frame mode",
                                        "Painter's algorithm",
                                        "Press Esc to return to wire-frame mode", DefaultTitle}));
    EXPECT_TRUE(chromeState.TitleIsDefault);
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "If incorrect, use\nView | Hidden faces");
    EXPECT_EQ(host.messageBoxes[0].caption, "Check result.");
    EXPECT_EQ(host.messageBoxes[0].style, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(PainterWarned, 1);

    ASSERT_EQ(Draw(ModePainter), 0);
    ASSERT_EQ(Draw(ModeHiddenFaces), 0);
    EXPECT_EQ(host.messageBoxes.size(), 1u);
    PainterWarned = 0;  // as opening a file does
    ASSERT_EQ(Draw(ModePainter), 0);
    EXPECT_EQ(host.messageBoxes.size(), 2u);
}

TEST_F(FacePictureTest, HiddenFacesWhileZoomedAsksForF3AtTheEnd) {
    LoadLookingDown(TwoSquares(1.0));
    viewState.NormalView = 0;
    viewState.ViewportOrgX = static_cast<std::int16_t>(clientWidth / 2);
    viewState.ViewportOrgY = static_cast<std::int16_t>(clientHeight / 2);
    viewState.WindowExtX = 16000;
    viewState.WindowExtY = 16000;
    host.titleChanges.clear();
    ASSERT_EQ(Draw(ModeHiddenFaces), 0);
    ASSERT_FALSE(host.titleChanges.empty());
    EXPECT_EQ(host.titleChanges.front(), "Press Esc to return to wire-frame mode");
    EXPECT_EQ(host.titleChanges.back(), "Press F3 to restore normal view");
    EXPECT_FALSE(chromeState.TitleIsDefault);
    EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(FacePictureTest, EscDuringTriangulationLeavesTheBackground) {
    for (int mode : {ModeHiddenFaces, ModePainter}) {
        LoadLookingDown(TwoSquares(1.0));
        host.messageBoxes.clear();
        escapePoll.count = 31;  // the first Esc test of the drawing looks at the queue
        host.Key(VK_ESCAPE);
        EXPECT_EQ(Draw(mode), 1);
        EXPECT_EQ(CountPixels(Blue), clientWidth * clientHeight);
        ASSERT_EQ(host.messageBoxes.size(), 1u);
        EXPECT_EQ(host.messageBoxes[0].text, "Back to wire-frame mode");
        EXPECT_TRUE(escapePoll.escaped);
        EXPECT_EQ(PainterWarned, 0);
    }
}

// One long face that needs ear clipping takes many orientation tests; Esc stops it half-way
// and nothing of the picture is drawn (left to itself the triangulation would finish and Esc
// would be seen only while drawing, with part of the picture on the screen).
TEST_F(FacePictureTest, EscStopsTheTriangulationOfOneLongFace) {
    constexpr int Corners = 3000;
    std::string star;
    for (int i = 0; i < Corners; ++i) {
        const double a = 2 * 3.14159265358979323846 * i / Corners, r = i % 2 ? 7 : 10;
        star += Vertex(i + 1, r * std::cos(a), r * std::sin(a), 0);
    }
    // Starting at an inner corner makes the first corner convex: the face turns to the eye.
    star += "Faces:\r\n";
    for (int i = 2; i <= Corners; ++i) star += std::to_string(i) + " ";
    star += "1.\r\n";
    for (int mode : {ModeHiddenLines, ModeHiddenFaces, ModePainter}) {
        SCOPED_TRACE(mode);
        LoadLookingDown(star);
        host.messageBoxes.clear();
        // The per-face test counts 31 and does not look at the queue; the triangulation's first
        // check (after 4096 orientation tests) does.
        escapePoll.count = 30;
        host.Key(VK_ESCAPE);
        const int result = Draw(mode);
        if (mode != ModeHiddenLines) {
            EXPECT_EQ(result, 1);   // the shaded pictures say so
        }
        EXPECT_TRUE(escapePoll.escaped);
        ASSERT_EQ(host.messageBoxes.size(), 1u);
        EXPECT_EQ(host.messageBoxes[0].text, "Back to wire-frame mode");
        const std::uint32_t background = mode == ModeHiddenLines ? 0xFFFFFF : Blue;
        EXPECT_EQ(CountPixels(background), clientWidth * clientHeight);
    }
}

TEST_F(FacePictureTest, EscDuringTheRasterisationOutputsWhatWasRasterisedAndEndsTheDrawing) {
    LoadLookingDown(TwoSquares(1.0));
    ASSERT_EQ(Draw(ModeHiddenFaces), 0);
    const int fullPicture = clientWidth * clientHeight - CountPixels(Blue);

    // Esc tests of this drawing: one per face (2), the tiling (3), the tile (4), then one per
    // triangle; the 32nd call looks at the queue, here the one before the second triangle.
    LoadLookingDown(TwoSquares(1.0));
    escapePoll.count = 32 - 6;
    host.Key(VK_ESCAPE);
    EXPECT_EQ(Draw(ModeHiddenFaces), 0);
    EXPECT_TRUE(escapePoll.escaped);
    const int partPicture = clientWidth * clientHeight - CountPixels(Blue);
    EXPECT_GT(partPicture, 0);
    EXPECT_LT(partPicture, fullPicture);
}

// ---- fatal errors --------------------------------------------------------------------------

TEST_F(FacePictureTest, FatalErrorsOfThePipelineCarryTheirTexts) {
    // The triangulation out of memory on a face that needs ear clipping.
    {
        LoadLookingDown(Vertex(1, 0, 0, 0) + Vertex(2, 3, 0, 0) + Vertex(3, 3, 1, 0) +
                        Vertex(4, 1, 1, 0) + Vertex(5, 1, 3, 0) + Vertex(6, 0, 3, 0) +
                        "Faces:\r\n 1 2 3 4 5 6.\r\n");
        testLimits.triangulateWork = 1;
        try {
            Draw(ModeHiddenFaces);
            ADD_FAILURE() << "no FatalError";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.Text(), "Memory problem with triangulation");
        }
        testLimits.triangulateWork = 0;
        EXPECT_EQ(Draw(ModeHiddenFaces), 0);
        EXPECT_EQ(PixelAt(0.5, 2.5, 0), ShadePixel(1));
        EXPECT_EQ(PixelAt(2.5, 2.5, 0), Blue);
    }
}

}  // namespace
