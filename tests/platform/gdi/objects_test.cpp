// Object lifetime: selection, deletion, stock objects and bad handles.
#include <cstdio>

#include "tests/support/gdi.h"

namespace {

TEST(GdiObjects, SelectReturnsThePreviousObjectOfTheSameKind) {
    Canvas c(10, 10);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // A new DC starts with BLACK_PEN and WHITE_BRUSH, and each SelectObject returns the previous
    // object of the same kind only.
    EXPECT_EQ(SelectObject(c.dc, red), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(c.dc, blue), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(c.dc, static_cast<HGDIOBJ>(GetStockObject(NULL_PEN))), red);
    EXPECT_EQ(SelectObject(c.dc, red), GetStockObject(NULL_PEN));
    // Drawing uses the selection.
    Rectangle(c.dc, 0, 0, 5, 5);
    EXPECT_EQ(c.fb.At(0, 0), 0xFF0000u);
    EXPECT_EQ(c.fb.At(2, 2), 0x0000FFu);
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(DeleteObject(blue));
    EXPECT_FALSE(DeleteObject(red)) << "a deleted handle is not deleted twice";
    EXPECT_EQ(SelectObject(c.dc, blue), nullptr) << "nor selected";
}

TEST(GdiObjects, DeletingASelectedObjectIsDeferredAndHarmless) {
    Canvas c(10, 10);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    SelectObject(c.dc, green);
    // The deletion reports success even though the brush stays selected.
    EXPECT_TRUE(DeleteObject(green));
    // Still usable while selected.
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    Rectangle(c.dc, 0, 0, 4, 4);
    EXPECT_EQ(c.fb.At(1, 1), 0x00FF00u);
    // Deselecting completes the deletion; the handle is then refused.
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(DeleteObject(green));
    // A null rectangle and a null brush make FillRect return 0.
    EXPECT_EQ(FillRect(c.dc, nullptr, nullptr), 0);

    // An object selected in a DC that is deleted goes with it when its deletion was asked.
    HDC other = CreateSurfaceDC(c.fb);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    SelectObject(other, pen);
    DeleteObject(pen);
    DeleteDC(other);
    EXPECT_FALSE(DeleteObject(pen));
}

TEST(GdiObjects, StockObjectsSurviveDeletion) {
    Canvas c(4, 4);
    for (int index : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, BLACK_PEN, WHITE_PEN, NULL_PEN,
                      SYSTEM_FONT, ANSI_VAR_FONT, DEFAULT_GUI_FONT}) {
        HGDIOBJ object = GetStockObject(index);
        ASSERT_NE(object, nullptr) << index;
        // Deleting a stock object has no effect: the same handle comes back and can still be
        // selected. The final FillRect shows the black brush still paints all 16 pixels.
        DeleteObject(object);
        EXPECT_EQ(GetStockObject(index), object);
        EXPECT_NE(SelectObject(c.dc, object), nullptr) << "still selectable: " << index;
    }
    // Indices outside the stock table, negative or too large, give null.
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_EQ(GetStockObject(99), nullptr);
    RECT r{0, 0, 4, 4};
    FillRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.Count(0), 16);
}

TEST(GdiObjects, PalettesAndBitmapsAreChecked) {
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
    LOGPALETTE empty;
    EXPECT_EQ(CreatePalette(&empty), nullptr);
    LOGPALETTE one;
    one.palNumEntries = 1;
    // The entry's red, green and blue of 1, 2 and 3 become the pixel 0x010203.
    one.palPalEntry[0] = {1, 2, 3, 0};
    HPALETTE p = CreatePalette(&one);
    Canvas c(4, 4);
    HPALETTE old = SelectPalette(c.dc, p, false);
    // An index past the palette falls back to its first entry.
    SetPixel(c.dc, 0, 0, PALETTEINDEX(7));
    EXPECT_EQ(c.fb.At(0, 0), 0x010203u);
    // The old palette is restored before deletion.
    SelectPalette(c.dc, old, false);
    DeleteObject(p);
    // A zero width is refused, and so is a 2^20 by 2^20 bitmap.
    EXPECT_EQ(CreateCompatibleBitmap(c.dc, 0, 5), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(c.dc, 1 << 20, 1 << 20), nullptr);
    // A bitmap is drawn on through one memory DC at a time; screens take no bitmaps.
    HBITMAP bmp = CreateCompatibleBitmap(c.dc, 3, 3);
    HDC m1 = CreateCompatibleDC(c.dc), m2 = CreateCompatibleDC(c.dc);
    // While m1 holds the bitmap, m2 cannot select it, and the window DC never accepts a bitmap.
    EXPECT_NE(SelectObject(m1, bmp), nullptr);
    EXPECT_EQ(SelectObject(m2, bmp), nullptr);
    EXPECT_EQ(SelectObject(c.dc, bmp), nullptr);
    // Deleting the DCs releases the bitmap, so its deletion succeeds.
    DeleteDC(m1);
    DeleteDC(m2);
    EXPECT_TRUE(DeleteObject(bmp));
}

TEST(GdiObjects, PngRoundTrip) {
    Framebuffer fb;
    fb.Resize(7, 5, 0);
    for (int i = 0; i < 35; ++i) fb.pixels[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i * 0x030507);
    const std::string path = std::string(TESMO_BINARY_DIR) + "/gdi_png_roundtrip.png";
    ASSERT_TRUE(WritePng(fb, path));
    Framebuffer back;
    ASSERT_TRUE(ReadPng(path, back));
    EXPECT_EQ(back.width, 7);
    EXPECT_EQ(back.height, 5);
    // The high byte does not survive the round trip, so only the low 24 bits are compared.
    for (std::size_t i = 0; i < fb.pixels.size(); ++i) EXPECT_EQ(back.pixels[i], fb.pixels[i] & 0xFFFFFF);
    // A damaged file is refused and leaves the framebuffer as it was.
    {
        // Opening with "r+b" overwrites bytes from offset 40 in place, without truncating the
        // file.
        std::FILE* f = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fseek(f, 40, SEEK_SET);
        std::fputs("garbage garbage garbage", f);
        std::fclose(f);
    }
    EXPECT_FALSE(ReadPng(path, back));
    // The failed read leaves the earlier 7 by 5 contents in place.
    EXPECT_EQ(back.width, 7);
    std::remove(path.c_str());
    // The file has been removed, so reading fails.
    EXPECT_FALSE(ReadPng(path, back)) << "missing file";
    // An empty framebuffer has no pixels, and writing it fails.
    EXPECT_FALSE(WritePng(Framebuffer{}, path)) << "nothing to write";
}

}  // namespace
