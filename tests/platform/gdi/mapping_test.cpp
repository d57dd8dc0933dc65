// Mapping modes: the isotropic picture mapping, the anisotropic page, and conversions.
#include "tests/support/gdi.h"

namespace {

POINT Dev(HDC dc, int x, int y) {
    POINT p{x, y};
    LPtoDP(dc, &p, 1);
    return p;
}

TEST(GdiMapping, IsotropicGivesEqualUnitsAndYUpwards) {
    // The picture mapping: viewport origin at the centre, viewport extents (w, -h), window
    // extents of the picture. Either order of setting the extents gives the same mapping.
    for (bool windowFirst : {false, true}) {
        Canvas c(600, 600);
        SetMapMode(c.dc, MM_ISOTROPIC);
        SetViewportOrg(c.dc, 300, 300);
        if (windowFirst) SetWindowExt(c.dc, 32000, 16000);
        SetViewportExt(c.dc, 600, -600);
        if (!windowFirst) SetWindowExt(c.dc, 32000, 16000);

        const SIZE v = GetViewportExt(c.dc);
        EXPECT_EQ(v.cx, 600);
        EXPECT_EQ(v.cy, -300) << "the axis with the larger unit is shrunk, its sign kept";
        EXPECT_EQ(GetWindowExt(c.dc).cx, 32000);

        const POINT origin = Dev(c.dc, 0, 0);
        EXPECT_EQ(origin.x, 300);
        EXPECT_EQ(origin.y, 300);
        const POINT px = Dev(c.dc, 16000, 0), py = Dev(c.dc, 0, 16000);
        EXPECT_EQ(px.x - 300, 300);
        EXPECT_EQ(300 - py.y, 300) << "equal units on both axes";
        EXPECT_LT(py.y, origin.y) << "logical y grows upwards";
        const POINT corner = Dev(c.dc, -16000, -8000);
        EXPECT_EQ(corner.x, 0);
        EXPECT_EQ(corner.y, 450);
    }
}

TEST(GdiMapping, IsotropicShrinksWhicheverAxisHasTheLargerUnit) {
    Canvas c(10, 10);
    SetMapMode(c.dc, MM_ISOTROPIC);
    SetWindowExt(c.dc, 1000, 4000);
    SetViewportExt(c.dc, -800, 400);
    EXPECT_EQ(GetViewportExt(c.dc).cx, -100);
    EXPECT_EQ(GetViewportExt(c.dc).cy, 400);
    // Switching to anisotropic uses the extents as set.
    SetMapMode(c.dc, MM_ANISOTROPIC);
    EXPECT_EQ(GetViewportExt(c.dc).cx, -800);
    SetMapMode(c.dc, MM_TEXT);
    EXPECT_EQ(Dev(c.dc, 7, 9).x, 7);
    SetWindowExt(c.dc, 5, 5);  // ignored in MM_TEXT
    EXPECT_EQ(Dev(c.dc, 7, 9).y, 9);
}

TEST(GdiMapping, AnisotropicPageWithOriginBottomLeft) {
    Canvas c(640, 480);
    SetMapMode(c.dc, MM_ANISOTROPIC);
    SetWindowExt(c.dc, 10000, 10000);
    SetViewportOrg(c.dc, 0, 480);
    SetViewportExt(c.dc, 640, -480);
    EXPECT_EQ(Dev(c.dc, 0, 0).y, 480);
    EXPECT_EQ(Dev(c.dc, 10000, 10000).x, 640);
    EXPECT_EQ(Dev(c.dc, 10000, 10000).y, 0);
    EXPECT_EQ(Dev(c.dc, 5000, 8000).x, 320);
    EXPECT_EQ(Dev(c.dc, 5000, 8000).y, 96);
}

TEST(GdiMapping, ConversionsRoundToNearestAndRoundTrip) {
    Canvas c(600, 600);
    SetMapMode(c.dc, MM_ISOTROPIC);
    SetWindowOrg(c.dc, 100, -50);
    SetViewportOrg(c.dc, 300, 300);
    SetWindowExt(c.dc, 32000, 16000);
    SetViewportExt(c.dc, 600, -600);
    // One pixel is 53.33 logical units: every pixel comes back to itself.
    for (int x = -20; x < 620; x += 7) {
        for (int y = -20; y < 620; y += 11) {
            POINT p{x, y};
            ASSERT_TRUE(DPtoLP(c.dc, &p, 1));
            ASSERT_TRUE(LPtoDP(c.dc, &p, 1));
            EXPECT_EQ(p.x, x);
            EXPECT_EQ(p.y, y);
        }
    }
    // Rounding, not truncation: 80 logical units are 1.5 pixels.
    POINT half{100 + 80, -50 - 80};
    LPtoDP(c.dc, &half, 1);
    EXPECT_EQ(half.x, 302);
    EXPECT_EQ(half.y, 302);
    POINT neg{100 - 80, -50 + 80};
    LPtoDP(c.dc, &neg, 1);
    EXPECT_EQ(neg.x, 298);
    EXPECT_EQ(neg.y, 298);

    // A magnifying mapping: logical points come back exactly.
    SetWindowExt(c.dc, 3, 3);
    SetViewportExt(c.dc, 600, 600);
    POINT many[] = {{0, 0}, {1, 2}, {-3, 5}, {101, -50}};
    POINT copy[4];
    std::copy(std::begin(many), std::end(many), copy);
    LPtoDP(c.dc, copy, 4);
    DPtoLP(c.dc, copy, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(copy[i].x, many[i].x);
        EXPECT_EQ(copy[i].y, many[i].y);
    }
}

TEST(GdiMapping, ZeroExtentsAndBadHandlesAreRefused) {
    Canvas c(10, 10);
    SetMapMode(c.dc, MM_ANISOTROPIC);
    SetWindowExt(c.dc, 0, 5);
    EXPECT_EQ(GetWindowExt(c.dc).cx, 1);
    POINT p{3, 4};
    EXPECT_TRUE(LPtoDP(c.dc, &p, 1));
    EXPECT_FALSE(LPtoDP(nullptr, &p, 1));
    EXPECT_EQ(SetMapMode(c.dc, 99), 0);
    EXPECT_EQ(GetMapMode(c.dc), MM_ANISOTROPIC);
}

}  // namespace

namespace {

TEST(GdiMapping, ExtremeValuesDoNotOverflow) {
    // Extreme origins and extents: results are clamped, never wrapped (the sanitizer build
    // checks that no arithmetic overflows on the way).
    Canvas c(10, 10);
    SetMapMode(c.dc, MM_ANISOTROPIC);
    SetWindowOrg(c.dc, -2147483647, 2147483647);
    SetWindowExt(c.dc, 1, -1);
    SetViewportExt(c.dc, 2147483647, 2147483647);
    POINT p{2147483647, -2147483647};
    ASSERT_TRUE(LPtoDP(c.dc, &p, 1));
    EXPECT_GT(p.x, 1000000000);
    EXPECT_GT(p.y, 1000000000);
    ASSERT_TRUE(DPtoLP(c.dc, &p, 1));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(Rectangle(c.dc, -2147483647, -2147483647, 2147483647, 2147483647));
    EXPECT_TRUE(BitBlt(c.dc, 2147483647, 2147483647, 2147483647, 2147483647, c.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(TextOut(c.dc, 2147483647, -2147483647, "x"));
}

}  // namespace
