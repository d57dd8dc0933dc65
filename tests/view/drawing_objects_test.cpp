// The main window's drawing objects: palette, shade brushes, and their clean-up.

#include "view/drawing_objects.h"

#include <gtest/gtest.h>

#include "tests/support/gdi.h"

namespace {

class DrawingObjectsTest : public ::testing::Test {
protected:
    // Deleting after every test means each test starts with no drawing objects, and deletion runs
    // even when an assertion stops a test early.
    void TearDown() override { DeleteDrawingObjects(); }
};

TEST_F(DrawingObjectsTest, ShadeBrushesPaintThePaletteFromBlueThroughDarkYellowToYellow) {
    CreateDrawingObjects();
    CreateShadeBrushes();
    ASSERT_NE(drawingObjects.palette, nullptr);
    Canvas canvas(ShadeCount, 1);
    SelectPalette(canvas.dc, drawingObjects.palette, false);
    // Realizing the palette must map every one of the ShadeCount entries.
    EXPECT_EQ(RealizePalette(canvas.dc), static_cast<unsigned>(ShadeCount));
    for (int i = 0; i < ShadeCount; ++i) {
        ASSERT_NE(drawingObjects.shadeBrushes[i], nullptr) << i;
        const RECT r{i, 0, i + 1, 1};
        // Each brush fills one pixel column, so pixel i of the single row shows shade i.
        FillRect(canvas.dc, &r, drawingObjects.shadeBrushes[i]);
    }
    // Shade 0 is blue; the others step by 15 in red and green, so 1 gives 0x0F0F00, 8 gives
    // 0x787800 and 17 reaches 0xFFFF00.
    EXPECT_EQ(canvas.fb.At(0, 0), 0x0000FFu);
    EXPECT_EQ(canvas.fb.At(1, 0), 0x0F0F00u);
    EXPECT_EQ(canvas.fb.At(8, 0), 0x787800u);
    EXPECT_EQ(canvas.fb.At(17, 0), 0xFFFF00u);
    for (int i = 1; i < ShadeCount; ++i)
        EXPECT_GT(canvas.fb.At(i, 0), canvas.fb.At(i - 1, 0) & 0xFFFF00u) << "shades grow " << i;
}

TEST_F(DrawingObjectsTest, PensAndBrushesHaveTheirColours) {
    CreateDrawingObjects();
    const DrawingObjects& d = drawingObjects;
    Canvas canvas(8, 8);
    struct Fill {
        HBRUSH brush;
        std::uint32_t pixel;
    };
    for (const Fill& f : {Fill{d.yellowBrush, 0xFFFF00}, Fill{d.redBrush, 0xFF0000},
                          Fill{d.blueBrush, 0x0000FF}, Fill{d.whiteBrush, 0xFFFFFF}}) {
        const RECT r{0, 0, 8, 8};
        FillRect(canvas.dc, &r, f.brush);
        EXPECT_EQ(canvas.fb.At(4, 4), f.pixel);
    }
    struct Stroke {
        HPEN pen;
        std::uint32_t pixel;
    };
    for (const Stroke& s : {Stroke{d.yellowPen, 0xFFFF00}, Stroke{d.redPen, 0xFF0000},
                            Stroke{d.cyanDottedPen, 0x00FFFF}, Stroke{d.blackPen, 0x000000}}) {
        const RECT r{0, 0, 8, 8};
        // The white refill between pens keeps each check from seeing the previous pen's line.
        FillRect(canvas.dc, &r, d.whiteBrush);
        SelectObject(canvas.dc, s.pen);
        MoveTo(canvas.dc, 0, 3);
        LineTo(canvas.dc, 8, 3);
        EXPECT_EQ(canvas.fb.At(0, 3), s.pixel);
    }
    SelectObject(canvas.dc, d.hollowPen);
    const RECT r{0, 0, 8, 8};
    FillRect(canvas.dc, &r, d.whiteBrush);
    MoveTo(canvas.dc, 0, 3);
    LineTo(canvas.dc, 8, 3);
    // A hollow pen draws nothing, so all 64 pixels stay white.
    EXPECT_EQ(canvas.Count(0xFFFFFF), 64);
    // A stock pen goes back in, so the canvas holds none of the drawing objects when TearDown
    // deletes them.
    SelectObject(canvas.dc, static_cast<HPEN>(GetStockObject(BLACK_PEN)));
}

TEST_F(DrawingObjectsTest, DeletingTwiceDeletesNothingTwice) {
    CreateDrawingObjects();
    CreateShadeBrushes();
    DeleteDrawingObjects();
    const DrawingObjects& d = drawingObjects;
    EXPECT_EQ(d.palette, nullptr);
    EXPECT_EQ(d.redPen, nullptr);
    EXPECT_EQ(d.blueBrush, nullptr);
    for (HBRUSH b : d.shadeBrushes) EXPECT_EQ(b, nullptr);
    // With every handle already null, the second deletion must find nothing left to free.
    DeleteDrawingObjects();  // WM_DESTROY after WM_CLOSE
    // Recreating works and the fallbacks stand in while nothing exists.
    EXPECT_NE(BlueBrush(), nullptr);
    EXPECT_NE(RedPen(), nullptr);
    CreateDrawingObjects();
    // Once the objects exist again, the accessors return them rather than the fallbacks.
    EXPECT_EQ(BlueBrush(), drawingObjects.blueBrush);
    EXPECT_EQ(RedPen(), drawingObjects.redPen);
}

}  // namespace
