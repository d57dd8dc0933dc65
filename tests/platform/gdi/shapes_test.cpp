// Polygons, rectangles, ellipses and fills.
#include <cstdlib>

#include "tests/support/gdi.h"

namespace {

// Independent reference: the pixel (x, y) is inside when its centre is, by the even-odd rule,
// with points exactly on an edge counted inside for edges to their left. Exact integer maths.
bool CentreInside(const std::vector<POINT>& poly, int x, int y) {
    int crossings = 0;
    const std::int64_t cx2 = 2 * x + 1, cy2 = 2 * y + 1;  // doubled centre
    for (std::size_t i = 0; i < poly.size(); ++i) {
        POINT a = poly[i], b = poly[(i + 1) % poly.size()];
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        if (cy2 < 2 * a.y || cy2 >= 2 * b.y) continue;
        // Edge x at the centre row, doubled: 2*a.x + (cy2 - 2*a.y) * (b.x - a.x) / (b.y - a.y).
        // It is left of (or on) the centre when that is <= cx2.
        const std::int64_t dy = b.y - a.y;
        const std::int64_t lhs = 2 * a.x * dy + (cy2 - 2 * a.y) * (b.x - a.x);
        if (lhs <= cx2 * dy) ++crossings;
    }
    return crossings % 2 == 1;
}

TEST(GdiShapes, PolygonFillCoversTheExpectedPixels) {
    const std::vector<std::vector<POINT>> polygons = {
        {{10, 10}, {20, 10}, {20, 15}, {10, 15}},                  // axis-parallel rectangle
        {{5, 40}, {35, 3}, {60, 45}},                               // triangle
        {{2, 2}, {60, 8}, {30, 20}, {58, 44}, {4, 40}, {20, 22}},   // concave
        {{10, 10}, {50, 40}, {50, 10}, {10, 40}},                   // self-crossing bow tie
        {{32, 2}, {40, 45}, {5, 15}, {60, 15}, {22, 45}},           // star: centre stays empty
        {{-20, -10}, {90, 5}, {30, 80}},                            // beyond the surface
    };
    for (const auto& poly : polygons) {
        Canvas c(64, 48);
        SelectObject(c.dc, GetStockObject(NULL_PEN));
        SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
        ASSERT_TRUE(Polygon(c.dc, poly.data(), static_cast<int>(poly.size())));
        int mismatches = 0, filled = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool black = c.fb.At(x, y) == 0;
                filled += black;
                mismatches += black != CentreInside(poly, x, y);
            }
        EXPECT_EQ(mismatches, 0) << "polygon starting at " << poly[0].x << "," << poly[0].y;
        EXPECT_GT(filled, 0);
    }
    // Right and bottom edges are left out: the rectangle covers exactly 10 x 5 pixels.
    Canvas c(64, 48);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    const POINT rect[] = {{10, 10}, {20, 10}, {20, 15}, {10, 15}};
    Polygon(c.dc, rect, 4);
    EXPECT_EQ(c.Count(0), 50);
    EXPECT_EQ(c.fb.At(19, 14), 0u);
    EXPECT_EQ(c.fb.At(20, 14), 0xFFFFFFu);
    EXPECT_EQ(c.fb.At(19, 15), 0xFFFFFFu);
}

TEST(GdiShapes, RandomPolygonsFillThePixelsWhoseCentresAreInside) {
    // Steep and shallow edges, corners beyond the surface, up to a dozen corners crossing each
    // other: the fill steps its crossings from row to row and must land on every one.
    std::srand(17);
    for (int k = 0; k < 300; ++k) {
        const int corners = 3 + k % 10;
        std::vector<POINT> poly;
        for (int i = 0; i < corners; ++i) poly.push_back({std::rand() % 140 - 40, std::rand() % 110 - 30});
        Canvas c(64, 48);
        SelectObject(c.dc, GetStockObject(NULL_PEN));
        SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
        ASSERT_TRUE(Polygon(c.dc, poly.data(), corners));
        int mismatches = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) mismatches += (c.fb.At(x, y) == 0) != CentreInside(poly, x, y);
        EXPECT_EQ(mismatches, 0) << "polygon " << k;
    }
}

TEST(GdiShapes, WindingModeFillsTheStarCentre) {
    Canvas c(64, 48);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    const POINT star[] = {{32, 2}, {40, 45}, {5, 15}, {60, 15}, {22, 45}};
    Polygon(c.dc, star, 5);
    EXPECT_EQ(c.fb.At(32, 24), 0xFFFFFFu);
    SetPolyFillMode(c.dc, WINDING);
    Polygon(c.dc, star, 5);
    EXPECT_EQ(c.fb.At(32, 24), 0u);
}

TEST(GdiShapes, PolygonWithPenAndPaletteBrushAndItsXorReversal) {
    // The program's shade brushes: colours given as palette indices of an 18-entry palette.
    LOGPALETTE lp;
    lp.palNumEntries = 18;
    lp.palPalEntry[0] = {0, 0, 255, 0};
    for (int i = 1; i < 18; ++i)
        lp.palPalEntry[i] = {static_cast<BYTE>(15 * i), static_cast<BYTE>(15 * i), 0, 0};
    HPALETTE palette = CreatePalette(&lp);
    ASSERT_NE(palette, nullptr);

    Canvas c(64, 48);
    HPALETTE old = SelectPalette(c.dc, palette, false);
    EXPECT_NE(old, nullptr);
    EXPECT_EQ(RealizePalette(c.dc), 18u);
    HBRUSH shade = CreateSolidBrush(PALETTEINDEX(5));
    SelectObject(c.dc, shade);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(c.dc, red);
    const POINT tri[] = {{5, 40}, {35, 3}, {60, 45}};
    Polygon(c.dc, tri, 3);
    EXPECT_EQ(c.fb.At(35, 30), 0x4B4B00u) << "palette entry 5 is (75, 75, 0)";
    EXPECT_EQ(c.fb.At(5, 40), 0xFF0000u) << "outline drawn with the pen";
    EXPECT_EQ(c.Count(0x4B4B00) + c.Count(0xFF0000) + c.Count(0xFFFFFF), 64 * 48);

    // In XOR mode outline and fill together touch each pixel once: an outline pixel is the
    // pen combined with the destination only, an inside pixel the brush only.
    std::fill(c.fb.pixels.begin(), c.fb.pixels.end(), 0xFFFFFFu);
    SetROP2(c.dc, R2_XORPEN);
    Polygon(c.dc, tri, 3);
    EXPECT_EQ(c.fb.At(5, 40), 0x00FFFFu);
    EXPECT_EQ(c.fb.At(35, 30), 0xB4B4FFu);
    EXPECT_EQ(c.Count(0x00FFFF) + c.Count(0xB4B4FF) + c.Count(0xFFFFFF), 64 * 48);
    // Twice restores.
    c.Scribble();
    const auto before = c.fb.pixels;
    SetROP2(c.dc, R2_XORPEN);
    Polygon(c.dc, tri, 3);
    EXPECT_GT(c.CountDifferent(before), 500);
    Polygon(c.dc, tri, 3);
    EXPECT_EQ(c.CountDifferent(before), 0);

    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    SelectPalette(c.dc, old, false);
    EXPECT_TRUE(DeleteObject(shade));
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(DeleteObject(palette));
}

TEST(GdiShapes, RectangleOutlineFillAndNullPen) {
    Canvas c(40, 30);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(c.dc, blue);
    Rectangle(c.dc, 5, 5, 15, 12);
    // Outline on 5..14 x 5..11, blue inside.
    EXPECT_EQ(c.Count(0x000000), 2 * 10 + 2 * 7 - 4);
    EXPECT_EQ(c.Count(0x0000FF), 8 * 5);
    EXPECT_EQ(c.fb.At(14, 11), 0u);
    EXPECT_EQ(c.fb.At(15, 11), 0xFFFFFFu);

    // With the null pen the filled area is one pixel smaller: (0,0)-(2s+1,2s+1) is 2s x 2s.
    Canvas m(40, 30);
    SelectObject(m.dc, GetStockObject(NULL_PEN));
    SelectObject(m.dc, GetStockObject(BLACK_BRUSH));
    Rectangle(m.dc, 0, 0, 13, 13);
    EXPECT_EQ(m.Count(0), 12 * 12);
    EXPECT_EQ(InkBox(m.fb, 0xFFFFFF).right, 11);

    // FillRect ignores pen and ROP2 and leaves out the right and bottom edges.
    SetROP2(m.dc, R2_XORPEN);
    RECT r{20, 20, 30, 25};
    EXPECT_EQ(FillRect(m.dc, &r, blue), 1);
    EXPECT_EQ(m.Count(0x0000FF), 50);
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(blue);
}

TEST(GdiShapes, EllipseIsSymmetricInsideItsBoxAndReversible) {
    Canvas c(60, 60);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(c.dc, blue);
    Ellipse(c.dc, 10, 20, 41, 35);
    const Box box = InkBox(c.fb, 0xFFFFFF);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.right, 40);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.bottom, 34);
    for (int y = 20; y < 35; ++y)
        for (int x = 10; x < 41; ++x) {
            EXPECT_EQ(c.fb.At(x, y), c.fb.At(50 - x, y)) << x << "," << y;
            EXPECT_EQ(c.fb.At(x, y), c.fb.At(x, 54 - y)) << x << "," << y;
        }
    EXPECT_EQ(c.fb.At(25, 27), 0x0000FFu);
    EXPECT_EQ(c.fb.At(10, 27), 0u);
    EXPECT_EQ(c.fb.At(10, 20), 0xFFFFFFu) << "the box's corner is outside";

    // The vertex marker: blue brush, default pen, R2_NOTXORPEN, drawn twice.
    c.Scribble();
    const auto before = c.fb.pixels;
    SetROP2(c.dc, R2_NOTXORPEN);
    Ellipse(c.dc, 20, 20, 29, 29);
    EXPECT_GT(c.CountDifferent(before), 40);
    Ellipse(c.dc, 20, 20, 29, 29);
    EXPECT_EQ(c.CountDifferent(before), 0);
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(blue);
}

TEST(GdiShapes, PixelsAndHugeShapesAreClipped) {
    Canvas c(20, 20);
    EXPECT_EQ(SetPixel(c.dc, 3, 4, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(c.fb.At(3, 4), 0x010203u);
    EXPECT_EQ(GetPixel(c.dc, 3, 4), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(c.dc, 20, 4), CLR_INVALID);
    EXPECT_EQ(SetPixel(c.dc, -1, 4, 0), CLR_INVALID);
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    Ellipse(c.dc, -100000, -100000, 100000, 100000);
    Rectangle(c.dc, -2000000000, -5, 2000000000, 5);
    MoveTo(c.dc, -2000000000, 10);
    LineTo(c.dc, 2000000000, 11);
    const POINT far[] = {{-2000000000, 0}, {2000000000, 3}, {0, 2000000000}};
    Polygon(c.dc, far, 3);
    EXPECT_EQ(c.Count(0), 20 * 20 - 0) << "everything covered, nothing written outside";
}

}  // namespace
