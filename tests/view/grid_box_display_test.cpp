// The grid-box display: box, grid, axes, labels, vertices on stalks and face outlines, checked
// by the strokes recorded on a printer-style surface.

#include "view/grid_box_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tests/support/drawing.h"
#include "tests/support/gdi.h"
#include "ui/display_modes.h"
#include "view/draw_picture.h"
#include "view/world_pen.h"

namespace {

using draw_test::AddFace;
using draw_test::AddScreenVertex;
using draw_test::DrawTest;
using draw_test::RecordingSurface;

constexpr COLORREF BlackInk = RGB(0, 0, 0);
constexpr COLORREF RedInk = RGB(255, 0, 0);

class GridBoxDisplayTest : public DrawTest {
protected:
    void SetBox(float xmin, float xmax, float ymin, float ymax, float zmin, float zmax) {
        gridBox.xmin = xmin, gridBox.xmax = xmax, gridBox.ymin = ymin;
        gridBox.ymax = ymax, gridBox.zmin = zmin, gridBox.zmax = zmax;
    }
    // Draws the grid-box picture on `surface` as the redraw does.
    void DrawGridBoxPicture(RecordingSurface& surface, std::int16_t lastAction = ActionNone) {
        viewpoint.rho = DefaultViewDistance();
        viewState.PrevRho = 0;
        drawnLastAction = lastAction;
        ASSERT_EQ(DrawPicture(main, surface.dc, viewpoint, drawnLastAction, ModeGridBox), 0);
    }
    // Device position of a world point on `surface` (after the drawing set its mapping).
    static POINT Device(HDC dc, double x, double y, double z) {
        const ProjectedPoint p = ProjectPoint(x, y, z);
        POINT d{ToLogicalX(p.X), ToLogicalY(p.Y)};
        LPtoDP(dc, &d, 1);
        return d;
    }
    static bool Near(POINT a, POINT b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; }
    static int CountLines(const std::vector<PrintedOp>& lines, POINT a, POINT b) {
        int n = 0;
        for (const PrintedOp& op : lines)
            n += (Near(op.points[0], a) && Near(op.points[1], b)) ||
                 (Near(op.points[0], b) && Near(op.points[1], a));
        return n;
    }
    std::int16_t drawnLastAction = 0;
};

TEST_F(GridBoxDisplayTest, AnEmptyBoxShowsBoxGridAxesAndLabels) {
    SetBox(0, 1, 0, 2, -1, 3);
    gridBox.dx = 0.1f;
    gridBox.dy = 0.5f;
    gridBox.dz = 0;
    RecordingSurface surface(clientWidth, clientHeight);
    DrawGridBoxPicture(surface, ActionNewGridBox);
    HDC dc = surface.dc;

    EXPECT_EQ(drawnLastAction, ActionDrawnGridBox);
    EXPECT_EQ(nVertexSlots <= 1, true) << "the box corners must leave the model again";
    EXPECT_EQ(gridBox.dz, 1.0f);
    EXPECT_EQ(gridBox.dx, 0.1f);

    const std::vector<PrintedOp> black = surface.Lines(BlackInk);
    // 12 box edges, x grid lines at 0, 0.1, ..., 1 (11), y grid lines at 0, 0.5, ..., 2 (5).
    EXPECT_EQ(black.size(), 12u + 11u + 5u);
    const float b[2][3] = {{0, 0, -1}, {1, 2, 3}};
    for (int i = 0; i < 8; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            if (i & (1 << axis)) continue;  // each edge once, from its lower end
            const int j = i | (1 << axis);
            const POINT from = Device(dc, b[i & 1][0], b[(i >> 1) & 1][1], b[(i >> 2) & 1][2]);
            const POINT to = Device(dc, b[j & 1][0], b[(j >> 1) & 1][1], b[(j >> 2) & 1][2]);
            EXPECT_EQ(CountLines(black, from, to), 1) << "box edge " << i << " axis " << axis;
        }
    }
    // The first and the last grid line in each direction, on the plane z = 0.
    EXPECT_EQ(CountLines(black, Device(dc, 0, 0, 0), Device(dc, 0, 2, 0)), 1);
    EXPECT_EQ(CountLines(black, Device(dc, 1, 0, 0), Device(dc, 1, 2, 0)), 1);
    EXPECT_EQ(CountLines(black, Device(dc, 0, 0, 0), Device(dc, 1, 0, 0)), 1);
    EXPECT_EQ(CountLines(black, Device(dc, 0, 2, 0), Device(dc, 1, 2, 0)), 1);

    // Axes in red, reaching g = (1 + 1) / 25 beyond the box.
    const float g = 2.0f / 25;
    const std::vector<PrintedOp> red = surface.Lines(RedInk);
    ASSERT_EQ(red.size(), 3u);
    EXPECT_EQ(CountLines(red, Device(dc, 0, 0, -1), Device(dc, 0, 0, 3 + g)), 1);
    EXPECT_EQ(CountLines(red, Device(dc, 0, 0, 0), Device(dc, 0, 2 + g, 0)), 1);
    EXPECT_EQ(CountLines(red, Device(dc, 0, 0, 0), Device(dc, 1 + g, 0, 0)), 1);

    // Labels: red, centred, their top 500 logical units above the axis ends.
    const std::vector<PrintedOp> texts = surface.Texts();
    ASSERT_EQ(texts.size(), 3u);
    const struct {
        const char* text;
        double x, y, z;
    } labels[] = {{"x", 1 + g, 0, 0}, {"y", 0, 2 + g, 0}, {"z", 0, 0, 3 + 2 * g}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i].text, labels[i].text);
        EXPECT_EQ(texts[i].textColour, RedInk);
        EXPECT_EQ(texts[i].textAlign, TA_CENTER | TA_TOP);
        const ProjectedPoint p = ProjectPoint(labels[i].x, labels[i].y, labels[i].z);
        POINT expected{ToLogicalX(p.X), std::clamp(ToLogicalY(p.Y) + 500, -15000, 16000)};
        LPtoDP(dc, &expected, 1);
        EXPECT_TRUE(Near(texts[i].points[0], expected)) << labels[i].text;
    }
}

TEST_F(GridBoxDisplayTest, GridLinesRunFromTheLowerBoundUpToAndIncludingTheUpper) {
    struct Case {
        float dx, xmax;
        std::size_t xLines;
    };
    const Case cases[] = {
        {0.1f, 1, 11},       // ten steps of 0.1f add up to slightly more than 1
        {0, 3, 4},           // a step of 0 becomes 1
        {0.0005f, 2, 3},     // so does any step below 0.001
        {0.3f, 1, 4},        // 0, 0.3, 0.6, 0.9
        {0.25f, 1.00005f, 5},  // within 0.0001 of a multiple: the last line is drawn
        {0.25f, 0.9998f, 4},   // short of it by more: it is not
    };
    for (const Case& c : cases) {
        ResetModel();
        ResetView();
        SetBox(0, c.xmax, 0, 1, -1, 1);
        gridBox.dx = c.dx;
        gridBox.dy = 1;  // y lines at 0 and 1
        RecordingSurface surface(clientWidth, clientHeight);
        DrawGridBoxPicture(surface);
        EXPECT_EQ(surface.Lines(BlackInk).size(), 12u + c.xLines + 2u) << c.dx << " " << c.xmax;
    }
}

TEST_F(GridBoxDisplayTest, AStepTooSmallForLargeCoordinatesStillEnds) {
    // At 1e8 a float step of 1 no longer changes the position.
    SetBox(1e8f, 1.0001e8f, 0, 1, 0, 1);
    gridBox.dx = 1;
    gridBox.dy = 1;
    RecordingSurface surface(clientWidth, clientHeight);
    DrawGridBoxPicture(surface);
    EXPECT_GE(surface.Lines(BlackInk).size(), 12u + 1u + 2u);
}

TEST_F(GridBoxDisplayTest, VerticesStandOnStalksWithAReversibleMarker) {
    SetBox(0, 4, 0, 4, 0, 4);
    gridBox.dx = gridBox.dy = 1;
    AddVertex(1, 3, 2, VertexNotInUse, VertexNotInUse, VertexNotInUse);
    viewState.MarkSize = 10;
    RecordingSurface surface(clientWidth, clientHeight);
    DrawGridBoxPicture(surface);
    HDC dc = surface.dc;

    EXPECT_EQ(nVertexSlots, 2);
    EXPECT_EQ(CountLines(surface.Lines(BlackInk), Device(dc, 1, 3, 0), Device(dc, 1, 3, 2)), 1);
    POINT at{vertexTable.info[1].screenX, vertexTable.info[1].screenY};
    LPtoDP(dc, &at, 1);
    EXPECT_TRUE(Near(at, Device(dc, 1, 3, 2)));
    std::vector<PrintedOp> ellipses;
    for (const PrintedOp& op : surface.Ops())
        if (op.kind == PrintedOp::Kind::Ellipse) ellipses.push_back(op);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_TRUE(ellipses[0].filled);
    EXPECT_EQ(ellipses[0].fillColour, RGB(0, 0, 255));
    EXPECT_EQ(ellipses[0].points[0].x, at.x - 5);
    EXPECT_EQ(ellipses[0].points[0].y, at.y - 5);
    EXPECT_EQ(ellipses[0].points[1].x, at.x + 5);
    EXPECT_EQ(ellipses[0].points[1].y, at.y + 5);
}

TEST(VertexMarker, DrawingItTwiceRestoresThePicture) {
    HeadlessHost host;
    viewState.MarkSize = 12;
    Canvas canvas(40, 40);
    canvas.Scribble();
    // The surface is in a scaled mapping, as during a drawing; the marker is in pixels anyway.
    SetMapMode(canvas.dc, MM_ISOTROPIC);
    SetWindowExt(canvas.dc, 1000, 1000);
    SetViewportExt(canvas.dc, 40, -40);
    const std::vector<std::uint32_t> before = canvas.fb.pixels;
    DrawVertexMarker(canvas.dc, 20, 20);
    const Box ink = [&] {
        Box b{40, 40, -1, -1};
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (canvas.fb.At(x, y) != before[static_cast<std::size_t>(y) * 40 + x]) {
                    b.left = std::min(b.left, x), b.top = std::min(b.top, y);
                    b.right = std::max(b.right, x), b.bottom = std::max(b.bottom, y);
                }
        return b;
    }();
    EXPECT_EQ(ink.left, 14);
    EXPECT_EQ(ink.top, 14);
    EXPECT_EQ(ink.right, 25);
    EXPECT_EQ(ink.bottom, 25);
    DrawVertexMarker(canvas.dc, 20, 20);
    EXPECT_EQ(canvas.CountDifferent(before), 0);
    // The mapping and the drawing mode are as they were.
    EXPECT_EQ(GetMapMode(canvas.dc), MM_ISOTROPIC);
    EXPECT_EQ(GetWindowExt(canvas.dc).cx, 1000);
    EXPECT_EQ(GetROP2(canvas.dc), R2_COPYPEN);
    viewState.MarkSize = 0;
}

class FaceOutlineTest : public DrawTest {};

TEST_F(FaceOutlineTest, EveryCornerIsDrawnAsTwoEdgesAndATick) {
    AddScreenVertex(-30, -30);  // 1
    AddScreenVertex(0, 0);      // 2
    AddScreenVertex(30, -30);   // 3
    const int face = AddFace({1, 2, -3});  // the sign does not matter here
    RecordingSurface surface(100, 100);
    HPEN red = CreatePen(PS_SOLID, 1, RedInk);
    SelectObject(surface.dc, red);
    DrawFaceOutline(surface.dc, face);

    const std::vector<PrintedOp> black = surface.Lines(BlackInk);
    ASSERT_EQ(black.size(), 9u);
    EXPECT_TRUE(surface.Lines(RedInk).empty());
    // Corner 2: P = vertex 1, Q = vertex 2, R = vertex 3; the tick runs from (19Q + R)/20 to
    // (19Q + P)/20 with truncation towards zero: (1, -1) to (-1, -1).
    const PrintedOp& p = black[3];
    const PrintedOp& q = black[4];
    const PrintedOp& tick = black[5];
    EXPECT_EQ(p.points[0].x, -30);
    EXPECT_EQ(p.points[1].x, 0);
    EXPECT_EQ(q.points[1].x, 30);
    EXPECT_EQ(tick.points[0].x, 1);
    EXPECT_EQ(tick.points[0].y, -1);
    EXPECT_EQ(tick.points[1].x, -1);
    EXPECT_EQ(tick.points[1].y, -1);
    // The previous pen is selected again.
    EXPECT_EQ(SelectObject(surface.dc, static_cast<HPEN>(GetStockObject(BLACK_PEN))), red);
    DeleteObject(red);
}

TEST_F(FaceOutlineTest, AFaceWithAHoleIsOutlinedAlongAllItsEntries) {
    for (auto [x, y] : {std::pair{0, 0}, {90, 0}, {90, 90}, {0, 90}, {30, 30}, {30, 60},
                        {60, 60}, {60, 30}})
        AddScreenVertex(x, y);
    const int face = AddFace({2, 3, 4, 1, -5, 6, 7, 8, 5, -1});
    RecordingSurface surface(100, 100);
    DrawFaceOutline(surface.dc, face);
    const std::vector<PrintedOp> black = surface.Lines(BlackInk);
    EXPECT_EQ(black.size(), 30u);
    // The bridge 1-5 is among the outlined edges.
    int bridge = 0;
    for (const PrintedOp& op : black) {
        const bool fromCorner = op.points[0].x == 0 && op.points[0].y == 0;
        const bool toHole = op.points[1].x == 30 && op.points[1].y == 30;
        const bool fromHole = op.points[0].x == 30 && op.points[0].y == 30;
        const bool toCorner = op.points[1].x == 0 && op.points[1].y == 0;
        bridge += (fromCorner && toHole) || (fromHole && toCorner);
    }
    EXPECT_GE(bridge, 2);
}

TEST_F(FaceOutlineTest, DeletedUnknownAndDamagedFacesDrawNothing) {
    AddScreenVertex(0, 0);
    AddScreenVertex(10, 0);
    AddScreenVertex(10, 10);
    AddFace({1, 2, 3});
    const int deleted = AddFace({1, 2, 3});
    const int damaged = AddFace({1, 2, 999});
    faceTable[deleted] = -faceTable[deleted];
    RecordingSurface surface(100, 100);
    for (int f : {deleted, damaged, -1, 500}) DrawFaceOutline(surface.dc, f);
    EXPECT_TRUE(surface.Ops().empty());
}

class LabelTest : public DrawTest {
protected:
    // A tall box, so that the picture's height sets the scale.
    void SetUp() override {
        DrawTest::SetUp();
        gridBox.xmin = 0, gridBox.xmax = 1, gridBox.ymin = 0, gridBox.ymax = 1;
        gridBox.zmin = 0, gridBox.zmax = 10;
        viewpoint.rho = DefaultViewDistance();
    }
    // The first height, going from `from` by `step`, whose label would land beyond `limit`
    // (logical y + 500 compared with it); NaN when none is found in front of the eye.
    static double HeightBeyond(double from, double step, double limit) {
        for (double z = from; std::abs(z - from) < 100; z += step) {
            const ProjectedPoint p = ProjectPoint(0.5, 0.5, z);
            if (p.ze <= 0) break;
            const int y = ToLogicalY(p.Y) + 500;
            if (step > 0 ? y > limit : y < limit) return z;
        }
        return std::nan("");
    }
};

TEST_F(LabelTest, LabelsAreKeptOnThePicture) {
    RecordingSurface surface(clientWidth, clientHeight);
    ComputeViewFor(surface.dc, ModeGridBox);
    const double high = HeightBeyond(10, 0.05, 16000);
    const double low = HeightBeyond(0, -0.05, -15000);
    ASSERT_FALSE(std::isnan(high));
    ASSERT_FALSE(std::isnan(low));
    DrawLabel(0.5, 0.5, high, "high");
    DrawLabel(0.5, 0.5, low, "low");
    DrawLabel(0.5, 0.5, 5, "middle");

    const std::vector<PrintedOp> texts = surface.Texts();
    ASSERT_EQ(texts.size(), 3u);
    const double zs[3] = {high, low, 5};
    const int clampedY[3] = {16000, -15000, 0};
    for (int i = 0; i < 3; ++i) {
        const ProjectedPoint p = ProjectPoint(0.5, 0.5, zs[i]);
        POINT expected{ToLogicalX(p.X), i < 2 ? clampedY[i] : ToLogicalY(p.Y) + 500};
        LPtoDP(surface.dc, &expected, 1);
        EXPECT_EQ(texts[i].points[0].x, expected.x) << texts[i].text;
        EXPECT_EQ(texts[i].points[0].y, expected.y) << texts[i].text;
    }
}

}  // namespace
