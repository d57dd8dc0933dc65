// Viewing transformation, projection and the mapping of the picture into the window.

#include "view/viewing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/model_store.h"
#include "platform/headless/headless_host.h"
#include "platform/platform.h"

namespace {

constexpr int WireFrame = 101;
constexpr int GridBoxDisplay = 105;

const char* const BehindEyeText =
    "Object point O and a vertex on different sides of viewpoint E. Increase rho, using View | "
    "Viewpoint.";

struct Vec {
    double x, y, z;
};

double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Unit vector from O towards the eye, straight from the spherical coordinates.
Vec TowardsEye(double thetaDeg, double phiDeg) {
    const double t = thetaDeg * 0.0174532, p = phiDeg * 0.0174532;
    return {std::sin(p) * std::cos(t), std::sin(p) * std::sin(t), std::cos(p)};
}

void AddBox(double x0, double x1, double y0, double y1, double z0, double z1) {
    for (double z : {z0, z1})
        for (double y : {y0, y1})
            for (double x : {x0, x1}) AddVertex(x, y, z, 32767, 32767, 32767);
}

Vec WorldOf(int v) { return {vertexTable.x[v], vertexTable.y[v], vertexTable.z[v]}; }

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { ClearModel(0); }
    static void Reset() {
        ClearModel(0);
        gridBox = GridBox{};
        viewState = ViewState{};
        viewpoint = Viewpoint{};
    }
    // The default view of the current grid box, as Open leaves it.
    static Viewpoint DefaultView() {
        Viewpoint vp;
        vp.rho = DefaultViewDistance();
        return vp;
    }
    HeadlessHost host;
};

TEST_F(ViewTest, DefaultViewDistanceFollowsTheHalfDiagonal) {
    struct Case {
        float xmin, xmax, ymin, ymax, zmin, zmax;
        double halfDiagonal;
    };
    const Case cases[] = {
        {0, 10, 0, 10, 0, 10, std::sqrt(75.0)},  // the initial box
        {0, 4, 0, 6, 0, 12, 7.0},
        {-3, 3, 1, 1, 2, 2, 3.0},
        {5, 5, 5, 5, 5, 5, 0.001},          // a single point: the distance never drops to 0
        {1, 1.0001f, 1, 1, 1, 1, 0.001},    // below the floor as well
    };
    for (const Case& c : cases) {
        gridBox.xmin = c.xmin, gridBox.xmax = c.xmax, gridBox.ymin = c.ymin;
        gridBox.ymax = c.ymax, gridBox.zmin = c.zmin, gridBox.zmax = c.zmax;
        const float rho = DefaultViewDistance();
        EXPECT_NEAR(rho, 6 * c.halfDiagonal, 1e-5 * rho) << c.xmax;
        EXPECT_NEAR(viewState.MinRho, 1.5 * c.halfDiagonal, 1e-5 * rho) << c.xmax;
    }
    gridBox = GridBox{};
    EXPECT_NEAR(DefaultViewDistance(), 51.96, 0.005);
    EXPECT_NEAR(viewState.MinRho, 12.99, 0.005);
    EXPECT_EQ(viewpoint.theta, 20.0f);
    EXPECT_EQ(viewpoint.phi, 70.0f);
    EXPECT_EQ(viewpoint.rho, -1.0f);
}

TEST_F(ViewTest, EyeCoordinatesAreARotationAboutOSeenFromE) {
    const double views[][3] = {{51.96, 20, 70}, {10, 0, 90}, {7, 135, 30}, {3, -170, 160},
                               {100, 90, 5}};
    const Vec offsets[] = {{1, 2, 3}, {-4, 0.5, 2}, {0, 0, -7}, {3, -3, 0}};
    for (const auto& view : views) {
        const double rho = view[0];
        SetViewingMatrix(rho, view[1] * DegreesToRadians, view[2] * DegreesToRadians);
        const Vec u = TowardsEye(view[1], view[2]);

        const EyePoint atO = EyeCoordinates(0, 0, 0);
        EXPECT_DOUBLE_EQ(atO.ze, rho);
        EXPECT_EQ(atO.xe, 0);
        EXPECT_EQ(atO.ye, 0);
        const EyePoint atE = EyeCoordinates(rho * u.x, rho * u.y, rho * u.z);
        EXPECT_NEAR(atE.xe, 0, 1e-9 * rho);
        EXPECT_NEAR(atE.ye, 0, 1e-9 * rho);
        EXPECT_NEAR(atE.ze, 0, 1e-9 * rho);

        for (const Vec& d : offsets) {
            const EyePoint e = EyeCoordinates(d.x, d.y, d.z);
            // Depth is the distance from E along the viewing direction...
            EXPECT_NEAR(e.ze, rho - Dot(d, u), 1e-9 * rho);
            // ...and the whole transformation keeps lengths.
            const double len = std::sqrt(e.xe * e.xe + e.ye * e.ye + (e.ze - rho) * (e.ze - rho));
            EXPECT_NEAR(len, std::sqrt(Dot(d, d)), 1e-9);
        }
        // World z is vertical and upwards on the screen.
        const EyePoint up = EyeCoordinates(0, 0, 1);
        EXPECT_EQ(up.xe, 0);
        EXPECT_GT(up.ye, 0);
    }
    // Seen from the positive x axis with z up, the positive y axis points to the right.
    SetViewingMatrix(10, 0, 90 * DegreesToRadians);
    EXPECT_GT(EyeCoordinates(0, 1, 0).xe, 0.99);
}

TEST_F(ViewTest, DefaultViewOfTheTenBox) {
    AddBox(0, 10, 0, 10, 0, 10);
    const Viewpoint vp = DefaultView();
    ASSERT_EQ(ComputeView(nullptr, nullptr, vp, WireFrame), 0);
    const ViewState& v = viewState;

    EXPECT_EQ(v.Ox, 5);
    EXPECT_EQ(v.Oy, 5);
    EXPECT_EQ(v.Oz, 5);
    // The nearest corner is (10, 10, 10), the farthest (0, 0, 0).
    const Vec u = TowardsEye(20, 70);
    const double reach = 5 * (u.x + u.y + u.z);
    EXPECT_NEAR(v.EyeZMin, vp.rho - reach, 1e-4);
    EXPECT_NEAR(v.EyeZMax, vp.rho + reach, 1e-4);
    EXPECT_EQ(v.PrevRho, vp.rho);
    EXPECT_EQ(v.PrevTheta, 20.0f);
    EXPECT_EQ(v.PrevPhi, 70.0f);
    EXPECT_EQ(v.ScreenCoordsStale, 1);

    // The picture is centred on the logical origin and its longer side spans 30400 units.
    EXPECT_NEAR(v.ExtentLeft, -v.ExtentRight, 1);
    EXPECT_NEAR(v.ExtentBottom, -v.ExtentTop, 1);
    EXPECT_NEAR(std::max(v.ExtentRight - v.ExtentLeft, v.ExtentTop - v.ExtentBottom), 30400, 1);

    int farthest = 0, nearest = 0;
    for (int i = 1; i < nVertexSlots; ++i) {
        const VertexInfo& info = vertexTable.info[i];
        EXPECT_GE(info.screenX, v.ExtentLeft);
        EXPECT_LE(info.screenX, v.ExtentRight);
        EXPECT_GE(info.screenY, v.ExtentBottom);
        EXPECT_LE(info.screenY, v.ExtentTop);
        const Vec p = WorldOf(i);
        if (p.x == 0 && p.y == 0 && p.z == 0) farthest = i;
        if (p.x == 10 && p.y == 10 && p.z == 10) nearest = i;
    }
    EXPECT_EQ(vertexTable.info[nearest].depth, 0);
    EXPECT_EQ(vertexTable.info[farthest].depth, 32000);
    // The top face is drawn above the bottom face.
    EXPECT_GT(vertexTable.info[nearest].screenY, vertexTable.info[farthest].screenY);
}

TEST_F(ViewTest, AVertexBehindTheEyeEndsTheDrawing) {
    AddBox(0, 10, 0, 10, 0, 10);
    Viewpoint vp;
    vp.rho = 5;  // inside the box
    try {
        ComputeView(nullptr, nullptr, vp, WireFrame);
        FAIL() << "no FatalError";
    } catch (const FatalError& e) {
        EXPECT_EQ(std::string(e.what()), BehindEyeText);
    }
    // The viewpoint of the last full computation is kept, so the next drawing tries again.
    EXPECT_EQ(viewState.PrevRho, 0.0f);
    EXPECT_EQ(viewState.PrevTheta, 0.0f);
    EXPECT_EQ(viewState.PrevPhi, 0.0f);
    EXPECT_THROW(ComputeView(nullptr, nullptr, vp, WireFrame), FatalError);
}

TEST_F(ViewTest, AVertexExactlyAtTheEyeIsNotBehindIt) {
    // Looking straight down (theta = phi = 0, whose sines and cosines are exact) from rho = 20:
    // E is at (5, 5, 25).
    Viewpoint vp;
    vp.rho = 20, vp.theta = 0, vp.phi = 0;
    AddVertex(0, 0, 0, 32767, 32767, 32767);
    AddVertex(10, 10, 10, 32767, 32767, 32767);
    AddVertex(5, 5, 25, 32767, 32767, 32767);
    ASSERT_EQ(ComputeView(nullptr, nullptr, vp, WireFrame), 0);
    // The extents stay finite and cover the vertex at the eye.
    for (double e : {viewState.Xmin, viewState.Xmax, viewState.Ymin, viewState.Ymax,
                     viewState.EyeZMin, viewState.EyeZMax})
        EXPECT_TRUE(std::isfinite(e));
    const VertexInfo& atEye = vertexTable.info[3];
    EXPECT_GE(atEye.screenX, viewState.ExtentLeft);
    EXPECT_LE(atEye.screenX, viewState.ExtentRight);
    EXPECT_EQ(atEye.depth, 0);

    AddVertex(5, 5, 25.5, 32767, 32767, 32767);
    viewState.ForceRecompute = 1;
    EXPECT_THROW(ComputeView(nullptr, nullptr, vp, WireFrame), FatalError);
}

TEST_F(ViewTest, NoVertexInUseIsReportedAndAbandonsTheDrawing) {
    for (bool withTables : {false, true}) {
        Reset();
        host.messageBoxes.clear();
        if (withTables) {
            AddVertex(1, 2, 3, 32767, 32767, 32767);
            vertexTable.info[1].group = VertexNotInUse;  // deleted
        }
        EXPECT_EQ(ComputeView(nullptr, nullptr, DefaultView(), WireFrame), 1);
        ASSERT_EQ(host.messageBoxes.size(), 1u);
        EXPECT_EQ(host.messageBoxes[0].text, "Incorrect input file");
        EXPECT_EQ(host.messageBoxes[0].caption, "Error");
        EXPECT_EQ(host.messageBoxes[0].style & 0xF0u, MB_ICONSTOP);
    }
}

TEST_F(ViewTest, GridBoxCornersWidenTheExtentsAndLeaveTheModel) {
    gridBox.xmin = -2, gridBox.xmax = 8, gridBox.ymin = 0, gridBox.ymax = 4;
    gridBox.zmin = 1, gridBox.zmax = 3;
    const Viewpoint vp = DefaultView();

    // Reference: the box corners as real vertices.
    AddBox(-2, 8, 0, 4, 1, 3);
    ASSERT_EQ(ComputeView(nullptr, nullptr, vp, WireFrame), 0);
    const ViewState boxOnly = viewState;

    ClearModel(0);
    viewState = ViewState{};
    AddVertex(3, 2, 2, 32767, 32767, 32767);  // one vertex well inside the box
    ASSERT_EQ(nVertexSlots, 2);
    ASSERT_EQ(ComputeView(nullptr, nullptr, vp, GridBoxDisplay), 0);
    EXPECT_EQ(nVertexSlots, 2);
    EXPECT_EQ(viewState.Xmin, boxOnly.Xmin);
    EXPECT_EQ(viewState.Xmax, boxOnly.Xmax);
    EXPECT_EQ(viewState.Ymin, boxOnly.Ymin);
    EXPECT_EQ(viewState.Ymax, boxOnly.Ymax);
    EXPECT_EQ(viewState.EyeZMin, boxOnly.EyeZMin);
    EXPECT_EQ(viewState.EyeZMax, boxOnly.EyeZMax);
    // The one real vertex was projected; it lies inside the box's picture.
    EXPECT_GT(vertexTable.info[1].screenX, viewState.ExtentLeft);
    EXPECT_LT(vertexTable.info[1].screenX, viewState.ExtentRight);

    // Grid-box mode recomputes at every drawing, and an empty model still shows the box.
    ClearModel(0);
    ASSERT_EQ(ComputeView(nullptr, nullptr, vp, GridBoxDisplay), 0);
    EXPECT_LE(nVertexSlots, 1);
    EXPECT_EQ(viewState.Xmin, boxOnly.Xmin);
    EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(ViewTest, GridBoxCornersLeaveTheModelWhenTheDrawingFails) {
    AddVertex(3, 2, 2, 32767, 32767, 32767);
    Viewpoint vp;
    vp.rho = 1;  // the corners are behind the eye
    EXPECT_THROW(ComputeView(nullptr, nullptr, vp, GridBoxDisplay), FatalError);
    EXPECT_EQ(nVertexSlots, 2);
}

TEST_F(ViewTest, AnUnchangedViewpointReusesTheLastComputation) {
    AddBox(0, 10, 0, 10, 0, 10);
    const Viewpoint vp = DefaultView();
    ASSERT_EQ(ComputeView(nullptr, nullptr, vp, WireFrame), 0);
    viewState.ScreenCoordsStale = 0;  // as the line drawing leaves it
    std::vector<VertexInfo> before(vertexTable.info.begin(), vertexTable.info.begin() + nVertexSlots);
    const ViewState first = viewState;

    // A vertex moved without marking the screen coordinates stale keeps its old position, and
    // the extents stay: nothing was projected again.
    vertexTable.x[1] = 14;
    ASSERT_EQ(ComputeView(nullptr, nullptr, vp, WireFrame), 0);
    for (int i = 1; i < nVertexSlots; ++i) {
        EXPECT_EQ(vertexTable.info[i].screenX, before[i].screenX);
        EXPECT_EQ(vertexTable.info[i].screenY, before[i].screenY);
        EXPECT_EQ(vertexTable.info[i].depth, before[i].depth);
    }
    EXPECT_EQ(viewState.Xmin, first.Xmin);
    EXPECT_EQ(viewState.Ymin, first.Ymin);

    // Stale screen coordinates are refreshed with the old extents and O.
    viewState.ScreenCoordsStale = 1;
    ASSERT_EQ(ComputeView(nullptr, nullptr, vp, WireFrame), 0);
    EXPECT_EQ(viewState.Xmin, first.Xmin);
    EXPECT_EQ(viewState.Ymin, first.Ymin);
    EXPECT_NE(vertexTable.info[1].screenX, before[1].screenX);
    EXPECT_EQ(vertexTable.info[2].screenX, before[2].screenX);

    // Forcing a recomputation takes the moved vertex into the extents.
    viewState.ForceRecompute = 1;
    ASSERT_EQ(ComputeView(nullptr, nullptr, vp, WireFrame), 0);
    EXPECT_EQ(viewState.ForceRecompute, 0);
    EXPECT_TRUE(viewState.Xmin != first.Xmin || viewState.Xmax != first.Xmax ||
                viewState.Ymin != first.Ymin || viewState.Ymax != first.Ymax);
    EXPECT_NE(viewState.EyeZMax, first.EyeZMax);  // (0, 0, 0) was the farthest corner
}

TEST_F(ViewTest, ToLogicalRoundsHalvesAwayFromZeroAndSaturates) {
    struct Case {
        double t;
        std::int16_t expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {0, 0},           {0.5, 1},          {-0.5, -1},        {2.4999, 2},
        {-2.4999, -2},    {2.5, 3},          {-2.5, -3},        {32766.6, 32767},
        {32767, 32767},   {32767.4, 32767},  {32768, 32767},    {1e12, 32767},
        {-32767.7, -32768}, {-32768, -32768}, {-32768.4, -32768}, {-1e12, -32768},
        {inf, 32767},     {-inf, -32768},    {std::nan(""), -32768},
    };
    // t is (X - Xc) * Scale: put the picture centre at 3 / -7 and use two units per X.
    viewState.Xc = 3, viewState.Yc = -7, viewState.Scale = 2;
    viewState.EyeZMin = 4, viewState.DepthScale = 2;
    for (const Case& c : cases) {
        EXPECT_EQ(ToLogicalX(c.t / 2 + 3), c.expected) << c.t;
        EXPECT_EQ(ToLogicalY(c.t / 2 - 7), c.expected) << c.t;
        EXPECT_EQ(ToDepthInt(c.t / 2 + 4), c.expected) << c.t;
    }
}

TEST_F(ViewTest, LogicalCoordinatesGoBackToTheProjectedPicture) {
    AddBox(0, 10, 0, 6, 0, 3);
    gridBox.ymax = 6, gridBox.zmax = 3;
    Viewpoint vp = DefaultView();
    vp.theta = 35, vp.phi = 60;
    ASSERT_EQ(ComputeView(nullptr, nullptr, vp, WireFrame), 0);
    const ViewState& v = viewState;

    // Outside the picture the inverse stops exactly at its edges.
    EXPECT_EQ(FromLogicalX(-32768), v.Xmin);
    EXPECT_EQ(FromLogicalX(32767), v.Xmax);
    EXPECT_EQ(FromLogicalY(-32768), v.Ymin);
    EXPECT_EQ(FromLogicalY(32767), v.Ymax);
    EXPECT_EQ(FromLogicalX(static_cast<std::int16_t>(v.ExtentLeft - 1)), v.Xmin);

    // Inside it, logical -> projection -> logical is the identity.
    for (int x = v.ExtentLeft; x <= v.ExtentRight; x += 97)
        EXPECT_EQ(ToLogicalX(FromLogicalX(static_cast<std::int16_t>(x))), x);
    for (int y = v.ExtentBottom; y <= v.ExtentTop; y += 89)
        EXPECT_EQ(ToLogicalY(FromLogicalY(static_cast<std::int16_t>(y))), y);

    // Each vertex's screen words give back its projection and depth to within rounding.
    for (int i = 1; i < nVertexSlots; ++i) {
        const Vec p = WorldOf(i);
        const ProjectedPoint q = ProjectPoint(p.x, p.y, p.z);
        const VertexInfo& info = vertexTable.info[i];
        EXPECT_NEAR(FromLogicalX(info.screenX), q.X, 0.5 / v.Scale + 1e-12);
        EXPECT_NEAR(FromLogicalY(info.screenY), q.Y, 0.5 / v.Scale + 1e-12);
        EXPECT_NEAR(FromDepthInt(info.depth), q.ze, 0.5 / v.DepthScale + 1e-12);
        EXPECT_GE(info.depth, 0);
        EXPECT_LE(info.depth, 32000);
    }
}

TEST_F(ViewTest, AllVerticesOnOnePointAreDrawnAtTheOrigin) {
    AddVertex(3, 3, 3, 32767, 32767, 32767);
    AddVertex(3, 3, 3, 32767, 32767, 32767);
    ASSERT_EQ(ComputeView(nullptr, nullptr, DefaultView(), WireFrame), 0);
    EXPECT_EQ(viewState.Width, 1e-8);
    EXPECT_EQ(viewState.Height, 1e-8);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(vertexTable.info[i].screenX, 0);
        EXPECT_EQ(vertexTable.info[i].screenY, 0);
    }
}

// The mouse places a vertex on the ground plane and then lifts it: both inverse projections
// must agree with the forward one.
TEST_F(ViewTest, GroundPlaneAndHeightInvertTheProjection) {
    const double views[][3] = {{51.96, 20, 70}, {30, -60, 45}, {80, 150, 100}, {25, 95, 20}};
    AddBox(0, 10, 0, 10, 0, 10);
    for (const auto& view : views) {
        Viewpoint vp;
        vp.rho = static_cast<float>(view[0]);
        vp.theta = static_cast<float>(view[1]);
        vp.phi = static_cast<float>(view[2]);
        ASSERT_EQ(ComputeView(nullptr, nullptr, vp, WireFrame), 0);
        for (double x : {0.0, 2.5, 7.0, 10.0}) {
            for (double y : {0.0, 4.0, 9.5}) {
                const ProjectedPoint ground = ProjectPoint(x, y, 0);
                const GroundPoint g = PointOnGroundPlane(ground.X, ground.Y);
                EXPECT_NEAR(g.x, x, 1e-9);
                EXPECT_NEAR(g.y, y, 1e-9);
                for (double z : {0.0, 3.0, 10.0}) {
                    const ProjectedPoint p = ProjectPoint(x, y, z);
                    EXPECT_NEAR(HeightAtScreenY(p.Y, x, y), z, 1e-9);
                }
                // Through the 16-bit logical coordinates the mouse uses, to within the
                // resolution of the picture.
                const GroundPoint m = PointOnGroundPlane(FromLogicalX(ToLogicalX(ground.X)),
                                                         FromLogicalY(ToLogicalY(ground.Y)));
                EXPECT_NEAR(m.x, x, 0.05);
                EXPECT_NEAR(m.y, y, 0.05);
            }
        }
    }
    EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(ViewTest, HeightAtTheHorizonWarnsAndGoesOn) {
    // Looking straight down, the projection coordinate Y = 0 gives a zero denominator.
    AddBox(0, 10, 0, 10, 0, 10);
    Viewpoint vp;
    vp.rho = 40, vp.theta = 0, vp.phi = 0;
    ASSERT_EQ(ComputeView(nullptr, nullptr, vp, WireFrame), 0);
    const double z = HeightAtScreenY(0, 5, 5);
    EXPECT_TRUE(std::isfinite(z));
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "Different viewpoint recommended");
    EXPECT_EQ(host.messageBoxes[0].caption, "Suspicious result");
    EXPECT_EQ(host.messageBoxes[0].style & 0xF0u, MB_ICONEXCLAMATION);
}

class MappingTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        fb.Resize(600, 400);
        dc = CreateSurfaceDC(fb);
    }
    void TearDown() override {
        DeleteDC(dc);
        ViewTest::TearDown();
    }
    POINT ToPixels(int x, int y) {
        POINT p{x, y};
        LPtoDP(dc, &p, 1);
        return p;
    }
    Framebuffer fb;
    HDC dc = nullptr;
};

TEST_F(MappingTest, ThePictureFillsTheClientAreaIsotropically) {
    AddBox(0, 10, 0, 10, 0, 10);
    ASSERT_EQ(ComputeView(nullptr, nullptr, DefaultView(), WireFrame), 0);
    const double scale = viewState.Scale;
    for (const auto& size : {std::pair{600, 400}, std::pair{301, 500}}) {
        const int w = size.first, h = size.second;
        SetScreenMappingForClient(dc, w, h);
        EXPECT_EQ(viewState.Scale, scale);  // the window size never changes the logical picture
        EXPECT_EQ(viewState.ClientWidth, w);
        EXPECT_EQ(viewState.ClientHeight, h);

        const POINT centre = ToPixels(0, 0);
        EXPECT_EQ(centre.x, w / 2);
        EXPECT_EQ(centre.y, h / 2);
        // Equal units on both axes, y upwards.
        const POINT right = ToPixels(10000, 0), up = ToPixels(0, 10000);
        EXPECT_NEAR(right.x - centre.x, centre.y - up.y, 1);
        EXPECT_GT(right.x, centre.x);
        // The window-extent rectangle touches the client area's border on one axis and stays
        // inside it on the other.
        const POINT corner = ToPixels(viewState.WindowExtX / 2, viewState.WindowExtY / 2);
        EXPECT_TRUE(std::abs(corner.x - w) <= 1 || std::abs(corner.y) <= 1)
            << corner.x << "," << corner.y;
        EXPECT_LE(corner.x, w + 1);
        EXPECT_GE(corner.y, -1);
        // Every vertex is inside the client area, with a margin.
        for (int i = 1; i < nVertexSlots; ++i) {
            const POINT p = ToPixels(vertexTable.info[i].screenX, vertexTable.info[i].screenY);
            EXPECT_GT(p.x, 0);
            EXPECT_LT(p.x, w);
            EXPECT_GT(p.y, 0);
            EXPECT_LT(p.y, h);
        }
    }
}

TEST_F(MappingTest, AZoomedMappingIsKept) {
    AddBox(0, 10, 0, 10, 0, 10);
    ASSERT_EQ(ComputeView(nullptr, nullptr, DefaultView(), WireFrame), 0);
    const double scale = viewState.Scale;
    viewState.NormalView = 0;
    viewState.ViewportOrgX = 100, viewState.ViewportOrgY = 50;
    viewState.WindowExtX = 4000, viewState.WindowExtY = 2000;
    SetScreenMappingForClient(dc, 600, 400);
    EXPECT_EQ(viewState.ViewportOrgX, 100);
    EXPECT_EQ(viewState.WindowExtX, 4000);
    EXPECT_EQ(viewState.WindowExtY, 2000);
    EXPECT_EQ(viewState.Scale, scale);
    const POINT origin = ToPixels(0, 0);
    EXPECT_EQ(origin.x, 100);
    EXPECT_EQ(origin.y, 50);
    // 4000 x 2000 logical units into 600 x 400 pixels: 0.15 pixels per unit on both axes.
    EXPECT_NEAR(ToPixels(2000, 0).x, 400, 1);
    EXPECT_NEAR(ToPixels(0, 1000).y, -100, 1);
}

TEST_F(MappingTest, AFlatPictureStillGetsAMapping) {
    // Looking straight down on two points of equal x and z: the picture is a horizontal line.
    AddVertex(5, 0, 5, 32767, 32767, 32767);
    AddVertex(5, 10, 5, 32767, 32767, 32767);
    Viewpoint vp;
    vp.rho = 40, vp.theta = 0, vp.phi = 0;
    ASSERT_EQ(ComputeView(nullptr, nullptr, vp, WireFrame), 0);
    EXPECT_EQ(viewState.Height, 1e-8);
    SetScreenMappingForClient(dc, 600, 400);
    EXPECT_EQ(viewState.WindowExtX, 32000);
    EXPECT_GE(viewState.WindowExtY, 1);
    const POINT a = ToPixels(vertexTable.info[1].screenX, vertexTable.info[1].screenY);
    const POINT b = ToPixels(vertexTable.info[2].screenX, vertexTable.info[2].screenY);
    EXPECT_EQ(a.y, 200);
    EXPECT_EQ(b.y, 200);
    // 95 % of the width, centred.
    EXPECT_NEAR(std::abs(b.x - a.x), 570, 2);
    EXPECT_NEAR(a.x + b.x, 600, 2);
}

// A drawing after the user resized the window: same viewpoint, so no projection of the
// object, the same logical coordinates, only a new mapping of the window.
TEST_F(ViewTest, ResizingTheWindowKeepsTheLogicalPicture) {
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "ViewTestWindow";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND window = CreateWindow("ViewTestWindow", "view", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                               nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ResizeClientArea(window, 400, 300);

    AddBox(0, 10, 0, 10, 0, 10);
    const Viewpoint vp = DefaultView();
    HDC dc = GetDC(window);
    ASSERT_EQ(ComputeView(window, dc, vp, WireFrame), 0);
    ReleaseDC(window, dc);
    EXPECT_EQ(viewState.ClientWidth, 400);
    EXPECT_EQ(viewState.ClientHeight, 300);
    EXPECT_EQ(viewState.ViewportOrgX, 200);
    EXPECT_EQ(viewState.ViewportOrgY, 150);
    EXPECT_EQ(viewState.owner, window);
    viewState.ScreenCoordsStale = 0;
    const std::vector<VertexInfo> before(vertexTable.info.begin(),
                                         vertexTable.info.begin() + nVertexSlots);
    const ViewState first = viewState;

    ResizeClientArea(window, 901, 250);
    dc = GetDC(window);
    ASSERT_EQ(ComputeView(window, dc, vp, WireFrame), 0);
    POINT centre{0, 0};
    LPtoDP(dc, &centre, 1);
    ReleaseDC(window, dc);
    EXPECT_EQ(viewState.ClientWidth, 901);
    EXPECT_EQ(viewState.ClientHeight, 250);
    EXPECT_EQ(centre.x, 450);
    EXPECT_EQ(centre.y, 125);
    EXPECT_EQ(viewState.Scale, first.Scale);
    EXPECT_EQ(viewState.ExtentLeft, first.ExtentLeft);
    EXPECT_EQ(viewState.ExtentTop, first.ExtentTop);
    for (int i = 1; i < nVertexSlots; ++i) {
        EXPECT_EQ(vertexTable.info[i].screenX, before[i].screenX);
        EXPECT_EQ(vertexTable.info[i].screenY, before[i].screenY);
        EXPECT_EQ(vertexTable.info[i].depth, before[i].depth);
    }
    DestroyWindow(window);
    UnregisterClass("ViewTestWindow", nullptr);
}

}  // namespace
