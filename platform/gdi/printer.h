// Printer device contexts: a printed document is recorded page by page, in device units, so
// that tests can look at the strokes and a host can replay them on a real printer (or a PDF).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

// One recorded drawing operation of a page. Coordinates are device units of the page (after
// the mapping mode of the printer DC was applied); colours are resolved RGB COLORREFs.
struct PrintedOp {
    enum class Kind {
        Line,       // points[0] -> points[1], stroked with the pen
        Polygon,    // closed outline through points, filled with fillColour when filled
        Rectangle,  // points[0] top-left, points[1] bottom-right (exclusive)
        Ellipse,    // inscribed in the rectangle points[0]..points[1]
        Text,       // text at the reference point points[0], placed as textAlign says
        Pixel,      // points[0] set to penColour
    };
    Kind kind = Kind::Line;
    std::vector<POINT> points;

    // Outline: penWidth 0 means "no outline" (null pen); styles are the PS_ values of gdi.h.
    int penStyle = 0;
    int penWidth = 1;
    COLORREF penColour = 0;

    bool filled = false;
    COLORREF fillColour = 0;

    // Text only. fontHeight is the cell height and fontWidth the average character width, both
    // in device units (fontWidth 0: natural proportions).
    std::string text;
    int fontHeight = 0;
    int fontWidth = 0;
    int fontWeight = 400;
    bool italic = false;
    unsigned textAlign = 0;
    COLORREF textColour = 0;
    bool opaqueBackground = false;
    COLORREF backgroundColour = 0x00FFFFFF;
};

struct PrintedPage {
    std::vector<PrintedOp> ops;
};

// What a printer DC records. The host fills in the page size and resolution when the user
// chooses a printer, and sets onEndDoc to produce the real output.
struct PrinterJob {
    int horzRes = 0, vertRes = 0;          // GetDeviceCaps HORZRES / VERTRES (device pixels)
    int logPixelsX = 300, logPixelsY = 300; // GetDeviceCaps LOGPIXELSX / LOGPIXELSY
    std::string docName;
    std::vector<PrintedPage> pages;        // completed pages (and the open one, while open)
    bool docStarted = false;               // between StartDoc and EndDoc
    bool pageOpen = false;                 // between StartPage and EndPage
    bool finished = false;                 // EndDoc completed the document
    std::function<void(const PrinterJob&)> onEndDoc;  // set by the host: real output
};

struct DOCINFO {
    int cbSize = sizeof(DOCINFO);
    const char* lpszDocName = nullptr;
    const char* lpszOutput = nullptr;
};

// A DC drawing onto the pages of job. Drawing outside StartPage/EndPage is not recorded.
HDC CreatePrinterDC(std::shared_ptr<PrinterJob> job);
// The job a printer DC records into (nullptr for other DCs).
std::shared_ptr<PrinterJob> GetPrinterJob(HDC dc);

// Classic results: a positive value on success, SP_ERROR (-1) on failure. A document that is
// never ended (DeleteDC before EndDoc) is abandoned: onEndDoc is not called for it.
constexpr int SP_ERROR = -1;
int StartDoc(HDC dc, const DOCINFO* info);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
