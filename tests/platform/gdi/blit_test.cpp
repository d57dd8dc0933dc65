// Block transfers, memory DCs and the selection marker built with them.
#include "tests/support/gdi.h"

namespace {

TEST(GdiBlit, MarkerBitmapXoredTwiceWithTheWhiteBrushRestoresTheWindow) {
    const int s = 8;
    Canvas window(100, 80);
    window.Scribble();
    const auto before = window.fb.pixels;

    // The marker bitmap: white background, a red ring inside.
    HDC mem = CreateCompatibleDC(window.dc);
    // The bitmap is 2s by 2s, 16 by 16 for s = 8, so it holds 4 * s * s = 256 pixels.
    HBITMAP bitmap = CreateCompatibleBitmap(window.dc, 2 * s, 2 * s);
    HBITMAP oldBitmap = SelectObject(mem, bitmap);
    ASSERT_NE(oldBitmap, nullptr);
    SelectObject(mem, GetStockObject(WHITE_BRUSH));
    SelectObject(mem, GetStockObject(NULL_PEN));
    // The rectangle reaches one past the bitmap on the right and bottom so the white fill covers
    // the last row and column; the count below requires that every pixel ends up white or red.
    Rectangle(mem, 0, 0, 2 * s + 1, 2 * s + 1);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(mem, red);
    SelectObject(mem, GetStockObject(NULL_BRUSH));
    // With the null brush selected, the ellipse leaves its inside white and only its outline is
    // drawn in red.
    Ellipse(mem, 1, 1, 2 * s - 2, 2 * s - 2);
    const Framebuffer* pixels = GetBitmapPixels(bitmap);
    ASSERT_NE(pixels, nullptr);
    int redCount = 0, whiteCount = 0;
    for (auto p : pixels->pixels) {
        redCount += p == 0xFF0000;
        whiteCount += p == 0xFFFFFF;
    }
    EXPECT_GT(redCount, 10);
    EXPECT_EQ(redCount + whiteCount, 4 * s * s) << "the whole bitmap is painted";

    // Copied with destination XOR source XOR brush, the brush being the default white one.
    const DWORD rop = 0x00960169;
    // The bitmap sits at (32, 22) to (47, 37), centred on (40, 30). Where it is red and the brush
    // is white, D ^ 0xFF0000 ^ 0xFFFFFF is D ^ 0x00FFFF, which differs from D whatever D is. So
    // each ring pixel changes exactly one window pixel, and the difference count must equal
    // redCount.
    ASSERT_TRUE(BitBlt(window.dc, 40 - s, 30 - s, 2 * s, 2 * s, mem, 0, 0, rop));
    EXPECT_EQ(window.CountDifferent(before), redCount) << "only the ring changes the window";
    // Where the bitmap is white, destination ^ white ^ white is the destination.
    BitBlt(window.dc, 40 - s, 30 - s, 2 * s, 2 * s, mem, 0, 0, rop);
    // XOR with the same bitmap and brush a second time cancels the first transfer pixel by pixel.
    EXPECT_EQ(window.CountDifferent(before), 0);

    // Near the edge only the visible part is changed, and it still comes back.
    BitBlt(window.dc, -5, 75, 2 * s, 2 * s, mem, 0, 0, rop);
    // The second transfer is clipped the same way as the first, so the same visible pixels are
    // XORed twice and cancel. Only columns 0 to 10 and rows 75 to 79 of the 100 by 80 window are
    // touched.
    BitBlt(window.dc, -5, 75, 2 * s, 2 * s, mem, 0, 0, rop);
    EXPECT_EQ(window.CountDifferent(before), 0);

    // The bitmap and the red pen are taken out of the DC before they are deleted, so neither
    // deletion is deferred.
    SelectObject(mem, oldBitmap);
    SelectObject(mem, GetStockObject(BLACK_PEN));
    DeleteObject(red);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

TEST(GdiBlit, TernaryOperationsCombinePatternSourceAndDestination) {
    struct Case {
        DWORD rop;
        std::uint32_t expected;
    };
    // Bit by bit these are P = 00001111, S = 00111100 and D = 01010101, so each byte holds all
    // eight combinations of pattern, source and destination bits. One pixel therefore checks a
    // whole ternary operation.
    const std::uint32_t P = 0x0F0F0F, S = 0x3C3C3C, D = 0x555555;
    const Case cases[] = {
        {SRCCOPY, S},
        {SRCINVERT, S ^ D},
        {SRCAND, S & D},
        {SRCPAINT, S | D},
        {NOTSRCCOPY, ~S & 0xFFFFFF},
        {PATCOPY, P},
        {PATINVERT, P ^ D},
        {DSTINVERT, ~D & 0xFFFFFF},
        {BLACKNESS, 0},
        {WHITENESS, 0xFFFFFF},
        {0x00960169, P ^ S ^ D},
        {MERGECOPY, P & S},
    };
    for (const Case& k : cases) {
        // Each case gets new canvases, so no case sees pixels left by an earlier one.
        Canvas dest(6, 6, D);
        Canvas src(6, 6, S);
        HBRUSH brush = CreateSolidBrush(PixelToColour(P));
        SelectObject(dest.dc, brush);
        // The block covers (1, 1) to (3, 3); (2, 2) lies inside it and (4, 4) outside.
        ASSERT_TRUE(BitBlt(dest.dc, 1, 1, 3, 3, src.dc, 0, 0, k.rop));
        EXPECT_EQ(dest.fb.At(2, 2), k.expected) << std::hex << k.rop;
        EXPECT_EQ(dest.fb.At(4, 4), D) << "outside the block";
        // The brush is swapped out before DeleteObject so the deletion completes now.
        SelectObject(dest.dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(brush);
    }
}

TEST(GdiBlit, OverlappingCopyWithinOneSurfaceIsExact) {
    Canvas c(10, 1);
    for (int x = 0; x < 10; ++x) c.fb.At(x, 0) = static_cast<std::uint32_t>(x);
    // Source pixels 0 to 5 overlap destination pixels 2 to 7. A plain left-to-right copy would
    // reread pixels it had already written and give 0,1,0,1,0,1,... The expected row shows the
    // source read as it was before any write, with pixels 0, 1, 8 and 9 unchanged.
    BitBlt(c.dc, 2, 0, 6, 1, c.dc, 0, 0, SRCCOPY);
    const std::vector<std::uint32_t> expected = {0, 1, 0, 1, 2, 3, 4, 5, 8, 9};
    EXPECT_EQ(c.fb.pixels, expected);
    EXPECT_FALSE(BitBlt(c.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY)) << "a source is needed";
    // PatBlt takes no source DC, so the one-pixel BLACKNESS fill succeeds.
    EXPECT_TRUE(PatBlt(c.dc, 0, 0, 1, 1, BLACKNESS));
    EXPECT_EQ(c.fb.At(0, 0), 0u);
}

TEST(GdiBlit, DrawImageSkipsTransparentPixels) {
    Canvas c(4, 4);
    Framebuffer icon;
    icon.Resize(2, 2, 0x00112233);
    // A high byte of 0xFF marks a pixel to skip; the other pixels have a high byte of 0 and land
    // without it, as 0x112233.
    icon.At(1, 1) = 0xFF000000;
    // Drawn at (3, 3) on a 4 by 4 canvas, only the icon's top-left pixel is visible; the rest is
    // clipped.
    DrawImage(c.dc, 3, 3, icon);
    DrawImage(c.dc, 0, 0, icon);
    EXPECT_EQ(c.fb.At(0, 0), 0x112233u);
    EXPECT_EQ(c.fb.At(1, 1), 0xFFFFFFu);
    EXPECT_EQ(c.fb.At(3, 3), 0x112233u);
}

}  // namespace
