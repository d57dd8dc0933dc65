// Printer DCs record what is drawn on each page, in device units.
#include "tests/support/gdi.h"

namespace {

// GetDeviceCaps reports this 4800 x 6600 resolution as HORZRES and VERTRES, and the first test
// derives its expected device coordinates from it.
std::shared_ptr<PrinterJob> MakeJob() {
    auto job = std::make_shared<PrinterJob>();
    job->horzRes = 4800;
    job->vertRes = 6600;
    return job;
}

TEST(GdiPrinter, RecordsALineOfTheIsotropicPageInDeviceUnits) {
    auto job = MakeJob();
    int endCalls = 0;
    // EndDoc calls this once with the finished job, so the single page must already be in pages by
    // then.
    job->onEndDoc = [&](const PrinterJob& j) {
        ++endCalls;
        EXPECT_EQ(j.pages.size(), 1u);
    };
    HDC dc = CreatePrinterDC(job);
    ASSERT_NE(dc, nullptr);
    const int H = GetDeviceCaps(dc, HORZRES), V = GetDeviceCaps(dc, VERTRES);
    EXPECT_EQ(H, 4800);
    EXPECT_EQ(V, 6600);
    DOCINFO info;
    info.lpszDocName = "cube.dat";
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    // The printed page: picture window extents, viewport (H - H/7, V/7 - V) around the centre.
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExt(dc, 32000, 16000);
    // The viewport is 4800 - 685 = 4115 across and 942 - 6600 = -5658 high. The negative height
    // makes logical y grow upwards, and the origin at (2400, 3300) puts logical (0, 0) on the page
    // centre.
    SetViewportExt(dc, H - H / 7, V / 7 - V);
    SetViewportOrg(dc, H / 2, V / 2);
    // The width is 32 + 16 = 48 logical units, which is recorded as 6 device units.
    HPEN pen = CreatePen(PS_SOLID, 32000 / 1000 + 16000 / 1000, RGB(0, 0, 0));
    HPEN old = SelectObject(dc, pen);
    MoveTo(dc, -16000, 0);
    LineTo(dc, 16000, 8000);
    // With the null pen selected the next line draws nothing, which is why the page ends with a
    // single op.
    SelectObject(dc, GetStockObject(NULL_PEN));
    MoveTo(dc, 0, 0);
    LineTo(dc, 100, 100);  // the null pen leaves no stroke
    // The original pen goes back in before the created pen is deleted below.
    SelectObject(dc, old);
    EXPECT_GT(EndPage(dc), 0);
    // Ending a page does not end the document, so the callback has not run yet.
    EXPECT_EQ(endCalls, 0);
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_EQ(endCalls, 1);
    DeleteObject(pen);
    EXPECT_TRUE(DeleteDC(dc));

    // The job is shared with the DC, so its record outlives DeleteDC.
    EXPECT_EQ(job->docName, "cube.dat");
    ASSERT_EQ(job->pages.size(), 1u);
    ASSERT_EQ(job->pages[0].ops.size(), 1u);
    const PrintedOp& line = job->pages[0].ops[0];
    EXPECT_EQ(line.kind, PrintedOp::Kind::Line);
    ASSERT_EQ(line.points.size(), 2u);
    // Units: the viewport is 4115 across for 32000 units (0.1286 per unit) and would be 5658
    // high for 16000 (0.354), so y is shrunk to x's unit: -2057.5, rounded to -2058.
    EXPECT_EQ(GetViewportExt(dc).cy, 0) << "the DC is gone";
    EXPECT_EQ(line.points[0].x, 2400 - 2058);
    EXPECT_EQ(line.points[0].y, 3300);
    EXPECT_EQ(line.points[1].x, 2400 + 2058);
    // Logical y 8000 at 0.1286 per unit is 1028.75, rounded to 1029. It lies above the centre row,
    // so it is subtracted from 3300.
    EXPECT_EQ(line.points[1].y, 3300 - 1029);
    // 48 x 0.1286 is about 6.2, which rounds to 6.
    EXPECT_EQ(line.penWidth, 6) << "48 logical units";
    EXPECT_EQ(line.penColour, RGB(0, 0, 0));
}

TEST(GdiPrinter, RecordsShapesAndTextOnlyInsideAPage) {
    auto job = MakeJob();
    HDC dc = CreatePrinterDC(job);
    MoveTo(dc, 0, 0);
    LineTo(dc, 10, 10);  // before StartDoc: not recorded
    DOCINFO info;
    StartDoc(dc, &info);
    StartPage(dc);
    // The text op keeps the alignment that was current when TextOut ran.
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    TextOut(dc, 100, 200, "x");
    Rectangle(dc, 1, 2, 30, 40);
    const POINT tri[] = {{0, 0}, {10, 0}, {5, 5}};
    Polygon(dc, tri, 3);
    EndPage(dc);
    LineTo(dc, 50, 50);  // between pages: not recorded
    StartPage(dc);
    Ellipse(dc, 0, 0, 10, 10);
    EndPage(dc);
    EndDoc(dc);
    // The first page holds the text, rectangle and polygon in drawing order, and the second holds
    // the ellipse; both lines drawn outside a page are missing.
    ASSERT_EQ(job->pages.size(), 2u);
    ASSERT_EQ(job->pages[0].ops.size(), 3u);
    EXPECT_EQ(job->pages[0].ops[0].kind, PrintedOp::Kind::Text);
    EXPECT_EQ(job->pages[0].ops[0].text, "x");
    EXPECT_EQ(job->pages[0].ops[0].textAlign, TA_CENTER | TA_TOP);
    EXPECT_GT(job->pages[0].ops[0].fontHeight, 16) << "the stock font scaled to the printer";
    EXPECT_EQ(job->pages[0].ops[1].kind, PrintedOp::Kind::Rectangle);
    // Rectangle fills with the DC's default brush, so the op is marked filled.
    EXPECT_TRUE(job->pages[0].ops[1].filled);
    EXPECT_EQ(job->pages[0].ops[2].points.size(), 3u);
    ASSERT_EQ(job->pages[1].ops.size(), 1u);
    EXPECT_EQ(job->pages[1].ops[0].kind, PrintedOp::Kind::Ellipse);
    EXPECT_TRUE(job->finished);
    DeleteDC(dc);
}

TEST(GdiPrinter, AnUnfinishedDocumentIsAbandoned) {
    auto job = MakeJob();
    bool printed = false;
    job->onEndDoc = [&](const PrinterJob&) { printed = true; };
    HDC dc = CreatePrinterDC(job);
    EXPECT_EQ(StartPage(dc), SP_ERROR) << "no document started";
    DOCINFO info;
    StartDoc(dc, &info);
    EXPECT_EQ(StartDoc(dc, &info), SP_ERROR) << "one document at a time";
    StartPage(dc);
    // Deleting the DC while a document and a page are open drops the document: the callback never
    // runs and the job stays unfinished.
    DeleteDC(dc);
    EXPECT_FALSE(printed);
    EXPECT_FALSE(job->finished);
    EXPECT_EQ(EndDoc(dc), SP_ERROR) << "a deleted DC is refused, not used";
    Canvas screen(5, 5);
    // A screen canvas's DC is not a printer DC, so it cannot start a document.
    EXPECT_EQ(StartDoc(screen.dc, &info), SP_ERROR);
}

}  // namespace
