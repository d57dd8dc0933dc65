// Lines and ROP2 modes: what the reversible markers and rubber bands rely on.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tests/support/gdi.h"

namespace {

struct Segment {
    POINT a, b;
};

// Lines in every octant, axis-parallel ones, and lines reaching beyond the surface.
const std::vector<Segment> kSegments = {
    {{10, 10}, {50, 20}},  {{50, 20}, {10, 10}},  {{10, 10}, {20, 50}},  {{20, 50}, {10, 10}},
    {{60, 10}, {20, 30}},  {{20, 30}, {60, 10}},  {{5, 40}, {5, 5}},     {{3, 3}, {70, 3}},
    {{10, 10}, {40, 40}},  {{-30, -20}, {90, 70}}, {{-500, 30}, {500, 31}}, {{30, 30}, {30, 30}},
};

TEST(GdiLines, LineToLeavesOutItsLastPixelAndTouchesOnePixelPerStep) {
    for (const Segment& s : kSegments) {
        // Only x is tested for the start point, but every segment here that starts at a negative y
        // also starts at a negative x, so it is skipped as well.
        if (s.a.x < 0 || s.b.x >= 80 || s.b.y >= 60 || s.a.x >= 80) continue;  // on-surface only
        Canvas c(80, 60);
        MoveTo(c.dc, s.a.x, s.a.y);
        LineTo(c.dc, s.b.x, s.b.y);
        // One pixel is set per step along the major axis and the end pixel is left out. For
        // example, (10, 10) to (50, 20) gives 40 black pixels. The zero-length segment gives 0
        // steps, so nothing is drawn and the start-point check is skipped.
        const int steps = std::max(std::abs(s.b.x - s.a.x), std::abs(s.b.y - s.a.y));
        EXPECT_EQ(c.Count(0x000000), steps) << s.a.x << "," << s.a.y << " -> " << s.b.x << "," << s.b.y;
        EXPECT_EQ(c.fb.At(s.b.x, s.b.y), 0x00FFFFFFu) << "the end point must stay untouched";
        if (steps > 0) {
            EXPECT_EQ(c.fb.At(s.a.x, s.a.y), 0u) << "the start point is drawn";
        }
        // The current position moves to the end point even though that pixel is never drawn.
        POINT pos;
        ASSERT_TRUE(GetCurrentPositionEx(c.dc, &pos));
        EXPECT_EQ(pos.x, s.b.x);
        EXPECT_EQ(pos.y, s.b.y);
    }
}

// Each step takes the pixel nearest the ideal line across the major axis, halves rounded up:
// minor = minor0 + floor((2 i delta + n) / 2n) at step i of n. Random lines, many starting or
// ending off the surface, against that rule pixel by pixel.
TEST(GdiLines, EveryStepTakesTheNearestPixelHalvesRoundedUp) {
    // A fixed seed makes every run draw the same 400 lines, so a failing line can be reproduced.
    std::srand(3);
    // C++ division truncates toward zero, so when the signs differ and there is a remainder, one
    // is subtracted. For example, -3 / 2 gives -1 and becomes -2, which is the floor of -1.5.
    const auto floorDiv = [](long long a, long long b) {
        long long q = a / b;
        if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
        return q;
    };
    for (int k = 0; k < 400; ++k) {
        // Coordinates range over -60..139 and -50..109, so many end points lie off the 80 by 60
        // surface.
        const POINT a{std::rand() % 200 - 60, std::rand() % 160 - 50};
        const POINT b{std::rand() % 200 - 60, std::rand() % 160 - 50};
        Canvas c(80, 60);
        MoveTo(c.dc, a.x, a.y);
        LineTo(c.dc, b.x, b.y);
        std::vector<std::uint32_t> expected(80 * 60, 0x00FFFFFF);
        const long long dx = b.x - a.x, dy = b.y - a.y;
        const long long n = std::max(std::llabs(dx), std::llabs(dy));
        const bool xMajor = std::llabs(dx) >= std::llabs(dy);
        // The loop runs i from 0 to n - 1, leaving out the end point. For a zero-length line n is
        // 0, so the loop never divides by 2n.
        for (long long i = 0; i < n; ++i) {
            const long long major = (xMajor ? a.x : a.y) + ((xMajor ? dx : dy) < 0 ? -i : i);
            // Example: (0, 0) to (4, 1) gives n = 4. At i = 1, (2 + 4) / 8 floors to 0. At i = 2,
            // (4 + 4) / 8 is 1, so the exact half at x = 2 rounds up to y = 1.
            const long long minor = (xMajor ? a.y : a.x) + floorDiv(2 * i * (xMajor ? dy : dx) + n, 2 * n);
            const long long x = xMajor ? major : minor, y = xMajor ? minor : major;
            // Off-surface steps set nothing, so clipping must not shift any pixel that stays on
            // the surface.
            if (x >= 0 && y >= 0 && x < 80 && y < 60) expected[static_cast<std::size_t>(y * 80 + x)] = 0;
        }
        EXPECT_TRUE(c.fb.pixels == expected) << a.x << "," << a.y << " -> " << b.x << "," << b.y;
    }
}

TEST(GdiLines, ConsecutiveLinesJoinWithoutGapsOrDoubles) {
    // A closed outline in XOR mode: every pixel of the outline is inverted exactly once, so
    // the corners are neither missing nor restored by a second touch.
    Canvas c(40, 40);
    // Inverting turns white to black, and a pixel touched twice would turn white again. The count
    // of 90 black pixels equals the perimeter, 2 * 25 + 2 * 20.
    SetROP2(c.dc, R2_NOT);
    const POINT pts[] = {{5, 5}, {30, 5}, {30, 25}, {5, 25}, {5, 5}};
    MoveTo(c.dc, pts[0].x, pts[0].y);
    // Each LineTo leaves out its end pixel, and the next line starts on that pixel. The last end,
    // (5, 5), is the first start, which was already drawn.
    for (int i = 1; i < 5; ++i) LineTo(c.dc, pts[i].x, pts[i].y);
    EXPECT_EQ(c.Count(0x000000), 2 * 25 + 2 * 20);
    for (const POINT& p : pts) EXPECT_EQ(c.fb.At(p.x, p.y), 0u);
}

TEST(GdiLines, MoveToReturnsThePreviousPositionPacked) {
    Canvas c(10, 10);
    MoveTo(c.dc, 7, 300);
    const DWORD previous = MoveTo(c.dc, -2, 4);
    EXPECT_EQ(LOWORD(previous), 7);
    EXPECT_EQ(HIWORD(previous), 300);
    // The x of -2 is packed as 16 bits in the low word and comes back as -2 only when read as
    // signed.
    EXPECT_EQ(static_cast<std::int16_t>(LOWORD(MoveTo(c.dc, 0, 0))), -2);
}

// Every reversible mode, every kind of stroke: drawing twice gives back the picture exactly.
TEST(GdiLines, ReversibleModesDrawnTwiceRestoreThePicture) {
    struct PenCase {
        int style, width;
        int bkMode;
    };
    // The cases are a solid thin pen, a dotted pen with transparent gaps, a dotted pen whose gaps
    // are painted in the background colour, and a 5-pixel-wide pen.
    const PenCase pens[] = {{PS_SOLID, 1, OPAQUE}, {PS_DOT, 1, TRANSPARENT}, {PS_DOT, 1, OPAQUE},
                            {PS_SOLID, 5, OPAQUE}};
    // Each mode XORs the destination with a value that does not depend on it: D ^ P, D ^ ~P and D
    // ^ 0xFFFFFF. Drawing twice restores the picture only if each pixel is touched once per pass.
    for (int mode : {R2_XORPEN, R2_NOTXORPEN, R2_NOT}) {
        for (const PenCase& pc : pens) {
            Canvas c(80, 60);
            c.Scribble();
            const auto before = c.fb.pixels;
            HPEN pen = CreatePen(pc.style, pc.width, RGB(0, 255, 255));
            SelectObject(c.dc, pen);
            SetBkMode(c.dc, pc.bkMode);
            SetBkColor(c.dc, RGB(10, 200, 30));
            SetROP2(c.dc, mode);
            auto drawAll = [&] {
                for (const Segment& s : kSegments) {
                    MoveTo(c.dc, s.a.x, s.a.y);
                    LineTo(c.dc, s.b.x, s.b.y);
                }
                const POINT closed[] = {{12, 40}, {70, 44}, {40, 5}, {12, 40}};
                Polyline(c.dc, closed, 4);
            };
            drawAll();
            // A pass that drew nothing would also pass the restore check below, so this confirms
            // that the first pass changed more than 100 pixels.
            EXPECT_GT(c.CountDifferent(before), 100) << "mode " << mode << " style " << pc.style;
            drawAll();
            EXPECT_EQ(c.CountDifferent(before), 0) << "mode " << mode << " style " << pc.style
                                                   << " width " << pc.width;
            // The pen is deselected before deletion so the deletion is not deferred.
            SelectObject(c.dc, static_cast<HPEN>(GetStockObject(BLACK_PEN)));
            DeleteObject(pen);
        }
    }
}

TEST(GdiLines, PolylineCombinesEachPixelOnceEvenWhereItCrossesItself) {
    Canvas c(40, 40);
    SetROP2(c.dc, R2_NOT);
    // A bow tie: the two diagonals cross in the pixel (17, 17).
    const POINT pts[] = {{5, 5}, {29, 29}, {29, 5}, {5, 29}};
    // Under R2_NOT, a pixel touched twice would return to white. Matching the copy-mode drawing
    // shows that the crossing pixel and every joint are touched once.
    Polyline(c.dc, pts, 4);
    Canvas single(40, 40);
    SetROP2(single.dc, R2_COPYPEN);
    Polyline(single.dc, pts, 4);
    // Every pixel the copy-mode polyline blackens is inverted (to black) exactly once.
    EXPECT_EQ(c.fb.pixels, single.fb.pixels);
    EXPECT_EQ(c.fb.At(17, 17), 0u);
}

TEST(GdiLines, Rop2ModesCombinePenAndDestination) {
    struct Case {
        int mode;
        std::uint32_t expected;  // pen 0x00F0F0 (RGB(0,240,240) as pixel) over dest 0x123456
    };
    const std::uint32_t dest = 0x123456, pen = 0x00F0F0;
    const Case cases[] = {
        {R2_COPYPEN, pen},
        {R2_XORPEN, dest ^ pen},
        {R2_NOTXORPEN, ~(dest ^ pen) & 0xFFFFFF},
        {R2_NOT, ~dest & 0xFFFFFF},
        {R2_MASKPEN, dest & pen},
        {R2_MERGEPEN, dest | pen},
        {R2_NOP, dest},
        {R2_BLACK, 0},
        {R2_WHITE, 0xFFFFFF},
    };
    for (const Case& k : cases) {
        Canvas c(4, 4, dest);
        HPEN p = CreatePen(PS_SOLID, 1, RGB(0, 0xF0, 0xF0));
        SelectObject(c.dc, p);
        SetROP2(c.dc, k.mode);
        // The line covers x = 0 to 3 on row 1; the end x of 4 is both left out and off the
        // surface, and row 2 stays untouched.
        MoveTo(c.dc, 0, 1);
        LineTo(c.dc, 4, 1);
        EXPECT_EQ(c.fb.At(2, 1), k.expected) << "mode " << k.mode;
        EXPECT_EQ(c.fb.At(2, 2), dest);
        DeleteObject(p);  // still selected: deferred, harmless
    }
}

TEST(GdiLines, DottedPenLeavesGapsThatTransparentModeKeeps) {
    Canvas c(60, 5);
    HPEN dotted = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
    SelectObject(c.dc, dotted);
    SetBkMode(c.dc, TRANSPARENT);
    MoveTo(c.dc, 0, 2);
    LineTo(c.dc, 60, 2);
    // The red count must fall between 15 and 45 of the 60 pixels, and red plus white must fill all
    // 300 pixels of the 60 by 5 canvas. So the gaps stay white and no other colour appears.
    const int red = c.Count(0xFF0000);
    EXPECT_GT(red, 15);
    EXPECT_LT(red, 45);
    EXPECT_EQ(c.Count(0xFF0000) + c.Count(0xFFFFFF), 300);
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, RGB(0, 0, 255));
    MoveTo(c.dc, 0, 3);
    LineTo(c.dc, 60, 3);
    // Row 3 is expected to have the same number of dots as row 2, so its gaps, painted blue,
    // number 60 - red.
    EXPECT_EQ(c.Count(0x0000FF), 60 - red) << "gaps are drawn in the background colour";
    SelectObject(c.dc, static_cast<HPEN>(GetStockObject(BLACK_PEN)));
    DeleteObject(dotted);
}

TEST(GdiLines, NullPenDrawsNothingAndWidePensScaleWithTheMapping) {
    Canvas c(100, 100);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    MoveTo(c.dc, 0, 0);
    LineTo(c.dc, 99, 99);
    EXPECT_EQ(c.Count(0xFFFFFF), 100 * 100);

    // The window extent of 1000 maps to a viewport of 100, so 10 logical units make one pixel. The
    // line at y = 500 lies on pixel row 50, and a pen 60 units wide covers rows 47 to 52.
    SetMapMode(c.dc, MM_ANISOTROPIC);
    SetWindowExt(c.dc, 1000, 1000);
    SetViewportExt(c.dc, 100, 100);
    HPEN wide = CreatePen(PS_SOLID, 60, RGB(0, 0, 0));  // 6 pixels
    SelectObject(c.dc, wide);
    MoveTo(c.dc, 200, 500);
    LineTo(c.dc, 800, 500);
    int column = 0;
    // Logical x = 500 is pixel column 50, well between the line's ends at 200 and 800, so the
    // column crosses only the pen's width.
    for (int y = 0; y < 100; ++y) column += c.fb.At(50, y) == 0;
    EXPECT_EQ(column, 6);
    EXPECT_EQ(c.fb.At(50, 47), 0u);
    EXPECT_EQ(c.fb.At(50, 52), 0u);
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(wide));
}

}  // namespace
