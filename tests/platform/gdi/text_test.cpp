// Text placement, metrics and fonts through the mapping.
#include "tests/support/gdi.h"

namespace {

// The opaque blue background paints the whole text cell, so the box of non-white pixels is the
// cell itself and can be checked against the extent and the metrics.
TEST(GdiText, CentredAtTheTopPutsTheTopCentreOfTheCellOnThePoint) {
    Canvas c(300, 120);
    SetTextAlign(c.dc, TA_CENTER | TA_TOP);
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, RGB(0, 0, 255));
    SetTextColor(c.dc, RGB(255, 255, 0));
    ASSERT_TRUE(TextOut(c.dc, 150, 40, "Tesmo 3D"));

    SIZE extent;
    ASSERT_TRUE(GetTextExtentPoint(c.dc, "Tesmo 3D", 8, &extent));
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
    EXPECT_EQ(extent.cy, tm.tmHeight);
    EXPECT_GT(extent.cx, 30);

    // The opaque cell: exactly the text's extent, its top edge on y = 40, centred on x = 150.
    const Box cell = InkBox(c.fb, 0xFFFFFF);
    // The extent of a single line is one cell high, so tmHeight also gives the cell's height here.
    EXPECT_EQ(cell.top, 40);
    EXPECT_EQ(cell.bottom - cell.top + 1, tm.tmHeight);
    EXPECT_EQ(cell.right - cell.left + 1, extent.cx);
    // left + right + 1 is twice the cell's centre, so it is compared with 2 x 150; for example, a
    // width of 61 starting at 120 gives 301, which is within the tolerance of 1.
    EXPECT_LE(std::abs((cell.left + cell.right + 1) - 300), 1);

    // The glyphs lie inside the cell, below its top by no more than the internal leading
    // plus a little (no letter here is as tall as the cell's ascent).
    int yellowTop = 1000, yellowBottom = -1, yellowLeft = 1000, yellowRight = -1;
    // Only exact text-colour pixels count, so pixels blended with the blue background stay out of
    // the glyph box.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 300; ++x)
            if (c.fb.At(x, y) == 0xFFFF00) {
                yellowTop = std::min(yellowTop, y);
                yellowBottom = std::max(yellowBottom, y);
                yellowLeft = std::min(yellowLeft, x);
                yellowRight = std::max(yellowRight, x);
            }
    ASSERT_GE(yellowBottom, 0) << "fully covered glyph pixels are in the text colour";
    EXPECT_GE(yellowTop, 40);
    EXPECT_LE(yellowTop, 40 + tm.tmInternalLeading + tm.tmAscent / 4);
    EXPECT_LT(yellowBottom, 40 + tm.tmHeight);
    // left + right is twice the ink's centre, so 4 in these doubled units is 2 pixels.
    EXPECT_LE(std::abs((yellowLeft + yellowRight) - 300), 4) << "ink centred on the point";
}

TEST(GdiText, AlignmentsPlaceTheCellAroundTheReferencePoint) {
    struct Case {
        unsigned align;
        int dxLeft;  // expected cell left - x, in units of the extent: 0, -1/2, -1
        int dyTop;   // 0 top, 1 baseline, 2 bottom
    };
    // dxLeft 2 is the right alignment, 1 the centre and 0 the left; dyTop picks top, baseline or
    // bottom.
    const Case cases[] = {{TA_LEFT | TA_TOP, 0, 0},      {TA_RIGHT | TA_TOP, 2, 0},
                          {TA_CENTER | TA_BASELINE, 1, 1}, {TA_LEFT | TA_BOTTOM, 0, 2}};
    for (const Case& k : cases) {
        Canvas c(200, 100);
        // The black background paints the cell, which InkBox then bounds.
        SetBkColor(c.dc, RGB(0, 0, 0));
        SetTextAlign(c.dc, k.align);
        TextOut(c.dc, 100, 50, "xyz");
        TEXTMETRIC tm;
        GetTextMetrics(c.dc, &tm);
        // The low word of GetTextExtent is the width.
        const int width = LOWORD(GetTextExtent(c.dc, "xyz", 3));
        const Box cell = InkBox(c.fb, 0xFFFFFF);
        EXPECT_EQ(cell.left, 100 - (k.dxLeft == 0 ? 0 : k.dxLeft == 1 ? width / 2 : width)) << k.align;
        // Baseline alignment puts the baseline on y = 50, so the cell top is the ascent above it;
        // bottom alignment puts the cell's bottom there, a full height above the top.
        const int top = k.dyTop == 0 ? 50 : k.dyTop == 1 ? 50 - tm.tmAscent : 50 - tm.tmHeight;
        EXPECT_EQ(cell.top, top) << k.align;
    }
}

TEST(GdiText, CreatedFontsAreSizedInLogicalUnits) {
    // The start-screen page: 10000 logical units across 640 x 480 pixels, y upwards.
    Canvas c(640, 480);
    // Each logical unit is 0.064 pixels across and 0.048 pixels down. The negative viewport height
    // with the origin at y = 480 makes logical y count upwards from the bottom edge.
    SetMapMode(c.dc, MM_ANISOTROPIC);
    SetWindowExt(c.dc, 10000, 10000);
    SetViewportOrg(c.dc, 0, 480);
    SetViewportExt(c.dc, 640, -480);
    // The height and width are logical units: 1500 x 0.048 = 72 pixels, and 260 x 0.064 = 16.6,
    // about 17 pixels.
    HFONT font = CreateFont(1500, 260, 0, 0, 500, true, false, false, 0, 0, 0, 0, 0x20, nullptr);
    ASSERT_NE(font, nullptr);
    HFONT previous = SelectObject(c.dc, font);
    // A new DC starts with the stock system font.
    EXPECT_EQ(previous, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
    EXPECT_NEAR(tm.tmHeight, 1500, 25) << "72 pixels high";
    EXPECT_NEAR(tm.tmAveCharWidth, 260, 16) << "17 pixels wide on average";
    EXPECT_EQ(tm.tmItalic, 1);

    SetTextAlign(c.dc, TA_CENTER | TA_TOP);
    SetBkMode(c.dc, TRANSPARENT);
    TextOut(c.dc, 5000, 8000, "Tesmo");
    const Box ink = InkBox(c.fb, 0xFFFFFF);
    ASSERT_FALSE(ink.Empty());
    // The cell top is 480 - 8000 x 0.048 = 96.
    EXPECT_GE(ink.top, 96) << "cell top at logical y 8000 = pixel 96";
    EXPECT_LT(ink.bottom, 96 + 72);
    EXPECT_GT(ink.bottom - ink.top, 40) << "capital letters of a 72-pixel font";
    // Logical x 5000 is pixel 320, so the ink's left + right should be near 640.
    EXPECT_LE(std::abs(ink.left + ink.right - 640), 8);

    // Stock fonts stay in device pixels whatever the mapping.
    SelectObject(c.dc, previous);
    TEXTMETRIC stock;
    GetTextMetrics(c.dc, &stock);
    // The stock font's 16 pixels read back as 16 x 10000 / 480 = 333 logical units.
    EXPECT_NEAR(stock.tmHeight, 16 * 10000 / 480, 30);
    DeleteObject(font);
}

TEST(GdiText, NegativeHeightIsTheCharacterHeightAndBoldIsWider) {
    Canvas c(10, 10);
    // A positive height asks for the cell height and a negative one for the character height,
    // which leaves out the internal leading.
    HFONT cell = CreateFont(20, 0, 0, 0, FW_NORMAL, false, false, false, 0, 0, 0, 0, FF_SWISS, nullptr);
    HFONT character = CreateFont(-20, 0, 0, 0, FW_NORMAL, false, false, false, 0, 0, 0, 0, FF_SWISS, nullptr);
    HFONT bold = CreateFont(-20, 0, 0, 0, FW_BOLD, false, false, false, 0, 0, 0, 0, FF_SWISS, nullptr);
    TEXTMETRIC a, b, d;
    SelectObject(c.dc, cell);
    GetTextMetrics(c.dc, &a);
    const int normalWidth = LOWORD(GetTextExtent(c.dc, "Mmmm", 4));
    SelectObject(c.dc, character);
    GetTextMetrics(c.dc, &b);
    SelectObject(c.dc, bold);
    GetTextMetrics(c.dc, &d);
    const int boldWidth = LOWORD(GetTextExtent(c.dc, "Mmmm", 4));
    EXPECT_EQ(a.tmHeight, 20);
    EXPECT_EQ(a.tmAscent + a.tmDescent, 20);
    EXPECT_EQ(b.tmHeight - b.tmInternalLeading, 20);
    EXPECT_GT(b.tmHeight, 20);
    EXPECT_EQ(d.tmWeight, FW_BOLD);
    // The normal font of the same -20 height is selected again, so the bold width is compared at
    // equal size.
    SelectObject(c.dc, character);
    EXPECT_GT(boldWidth, LOWORD(GetTextExtent(c.dc, "Mmmm", 4)));
    EXPECT_GT(normalWidth, 0);
    // The stock font goes back in before the created fonts are deleted.
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(cell);
    DeleteObject(character);
    DeleteObject(bold);
}

TEST(GdiText, SameCallsGiveTheSamePixels) {
    Canvas a(200, 40), b(200, 40);
    for (HDC dc : {a.dc, b.dc}) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 0, 0));
        TextOut(dc, 3, 5, "Press any key.");
    }
    EXPECT_EQ(a.fb.pixels, b.fb.pixels);
    // At least 50 pixels differ from an all-white surface, so the equality above is not just two
    // blank surfaces.
    EXPECT_GT(a.CountDifferent(std::vector<std::uint32_t>(200 * 40, 0xFFFFFF)), 50);
}

}  // namespace
