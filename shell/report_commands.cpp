/*
 * Draws the start and About screens straight into the main window's device context, and shows the
 * Statistics reports in message boxes and the help contents through WinHelp. Both screens call
 * SetLogicalPage, so their text positions are on a 10000 by 10000 page whatever the window's size.
 * Each screen puts back the pen, brush and font it replaced. The reports count the model tables
 * and refuse through NoPointsDefined when the model has no vertex slots.
 */
#include "shell/report_commands.h"

#include <cstdio>
#include <string>

#include "model/model_store.h"
#include "platform/platform.h"
#include "shell/refusals.h"
#include "shell/shell_state.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"
#include "view/drawing_objects.h"

namespace {

// The logical page of the informational screens: (0, 0) bottom left, (10000, 10000) top
// right, whatever the window's size.
void SetLogicalPage(HDC dc, int width, int height) {
    // MM_ANISOTROPIC scales x and y independently, so the page stretches to the window's shape.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 10000, 10000);
    // The origin goes to the bottom left, and the negative y extent turns y upward. With a height
    // of 600, logical y 8000 lands 600 - 8000 × 600 / 10000 = 120 pixels from the top.
    SetViewportOrg(dc, 0, height);
    SetViewportExt(dc, width, -height);
}

}  // namespace

void DrawStartScreen(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    const int w = client.right;
    const int h = client.bottom;

    HPEN oldPen = SelectObject(dc, static_cast<HPEN>(GetStockObject(NULL_PEN)));
    HBRUSH blue = BlueBrush();
    HBRUSH oldBrush = SelectObject(dc, blue);
    // The class background is switched to the blue brush while the screen is drawn and put back
    // when it is done.
    HBRUSH oldBackground = GetClassBackground(window);
    SetClassWord(window, GCW_HBRBACKGROUND, blue);
    SetTextColor(dc, RGB(255, 255, 0));
    RECT all{0, 0, w, h};
    FillRect(dc, &all, blue);

    // The icon is drawn only when it was loaded with its resource data.
    HICON icon = LoadIcon(shellState.Instance, "IDICON");
    if (icon != nullptr && icon->resource != nullptr) {
        const IconResource& r = *icon->resource;
        Framebuffer image;
        // The width comes from the first row. Longer rows are cut to it, and shorter rows are
        // drawn only as far as they go.
        const int iw = r.rows.empty() ? 0 : static_cast<int>(r.rows[0].size());
        // Every pixel starts at the fill value, so a cell whose key matches no colour keeps that
        // value.
        image.Resize(iw, static_cast<int>(r.rows.size()), 0xFF000000u);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < iw && x < static_cast<int>(r.rows[y].size()); ++x) {
                // The colour table is searched in full for each cell; if a key appears twice, the
                // last match wins.
                for (const auto& [key, colour] : r.colours)
                    if (key == r.rows[y][x]) image.At(x, y) = ColourToPixel(colour);
            }
        }
        // The icon is placed in device pixels, a tenth of the width across and three quarters of
        // the height down, because the logical page is set only afterwards.
        DrawImage(dc, w / 10, 3 * h / 4, image);
    }

    SetBkMode(dc, TRANSPARENT);
    SetLogicalPage(dc, w, h);
    // The large font is made for the title alone and deleted once the title is out.
    HFONT font = CreateFont(1500, 260, 0, 0, 500, true, false, false, 0, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0x20, nullptr);
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    HFONT oldFont = SelectObject(dc, font);
    TextOut(dc, 5000, 8000, DefaultTitle);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    // The second and third lines use the font the device context had before.
    TextOut(dc, 5000, 6000, StartScreenLine2);
    TextOut(dc, 5000, 4000, StartScreenLine3);
    // The last two lines start at the page's centre instead of being centred on it.
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOut(dc, 5000, 1700, "Press any key. Then use Help of");
    TextOut(dc, 5000, 1200, "the main menu for more information.");

    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    // The text colour goes back to black.
    SetTextColor(dc, RGB(0, 0, 0));
    SetClassWord(window, GCW_HBRBACKGROUND, oldBackground);
}

namespace {

// The About screen below its two centred title lines: left-aligned at the top of each point,
// the lines at x = 2000 indented under those at x = 1300.
struct AboutLine {
    int x, y;
    const char* text;
};
constexpr const char* AboutTitle = "Tesmo";
constexpr const char* AboutSubtitle = "Interactive modeller and viewer for 3D polyhedral objects";
// Built at static initialisation from TESMO_VERSION, so it is a std::string, not a literal.
const std::string AboutVersionLine = std::string("Version ") + TESMO_VERSION +
                                     "          Licence: MIT (free software)";
// The entry with a null text marks where AboutVersionLine is drawn.
const AboutLine AboutLines[] = {
    {1300, 6700, "Build objects from vertices, faces with holes, groups and stock shapes"},
    {2000, 6050, "(cube, prism or cylinder, pyramid or cone, sphere);"},
    {2000, 5600, "move, copy, sweep, stretch, mirror, rotate and revolve them."},
    {1300, 4950, "View them in wire frame, with hidden lines removed, or shaded."},
    {1300, 4150, "Files: 3D data (.dat) to open, import and save;"},
    {1300, 3700, "HP-GL plots (.plt), DXF for CAD programs (.dxf) and printing."},
    {2000, 3100, "Generators of ready-made objects come with Tesmo:"},
    {2000, 2700, "twocyl (T-piece), hemisph (hemisphere), screw, curve."},
    {2000, 2300, "Help (F1) describes every command and dialog."},
    {1300, 1700, nullptr},   // the version line
    {6200, 800, "Press any key."},
};

}  // namespace

void ShowAbout() {
    HWND window = shellState.MainWindow;
    RECT client;
    GetClientRect(window, &client);
    // ShowAbout takes its own device context instead of drawing in a paint. Without one it draws
    // nothing and leaves AboutShown unchanged.
    HDC dc = GetDC(window);
    if (dc == nullptr) return;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetLogicalPage(dc, client.right, client.bottom);

    HFONT font = CreateFont(1000, 270, 0, 0, 500, true, false, false, 0, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0x20, nullptr);
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    HFONT oldFont = SelectObject(dc, font);
    TextOut(dc, 5000, 8500, AboutTitle);
    // The old font goes back before the subtitle, so only the title uses the large font.
    SelectObject(dc, oldFont);
    TextOut(dc, 5000, 7400, AboutSubtitle);
    DeleteObject(font);

    SetTextAlign(dc, TA_LEFT | TA_TOP);
    for (const AboutLine& line : AboutLines)
        TextOut(dc, line.x, line.y, line.text != nullptr ? line.text : AboutVersionLine.c_str());
    SelectObject(dc, oldPen);
    ReleaseDC(window, dc);
    // AboutShown records that the About screen is up.
    shellState.AboutShown = true;
}

void TimeReport() {
    if (nVertexSlots == 0) {
        NoPointsDefined();
        return;
    }
    const std::int32_t* t = displayState.DrawTimes;
    // The report starts with the bare file title. Wire frame is always listed; the other modes are
    // listed only when their time is non-zero.
    std::string text = shellState.FileTitle;
    char line[96];
    auto append = [&](const char* format, std::int32_t milliseconds) {
        // Milliseconds become seconds with one decimal: 12345 gives "  12.3s".
        std::snprintf(line, sizeof line, format, milliseconds / 1000.0);
        text += line;
    };
    append("\nWire frame:\t\t %6.1fs", t[TimeWireFrame]);
    if (t[TimeHiddenLines] != 0) append("\nHidden-line algorithm:\t %6.1fs", t[TimeHiddenLines]);
    if (t[TimeHiddenFaces] != 0)
        append("\nHidden-face algorithm:  \t %6.1fs", t[TimeHiddenFaces]);
    if (t[TimePainter] != 0) append("\nPainter's algorithm:  \t %6.1fs", t[TimePainter]);
    // Summed wide: four 32-bit tick differences could overflow a 32-bit sum.
    const std::int64_t total = std::int64_t{t[TimeWireFrame]} + t[TimeHiddenLines] +
                               t[TimeHiddenFaces] + t[TimePainter];
    // When no mode has any time, the text, title included, is replaced by this one line.
    if (total == 0) text = "0 s (or only grid-box mode used)";
    MessageBox(shellState.MainWindow, text, "Computing time", MB_OK);
}

void ProblemSizeReport() {
    if (nVertexSlots == 0) {
        NoPointsDefined();
        return;
    }
    int vertices = 0;
    // Slot 0 is skipped, and only slots in use are counted, so the highest vertex number can be
    // larger than the count: 11 slots with two unused give 10 and 8.
    for (int v = 1; v < nVertexSlots; ++v)
        if (VertexInUse(v)) ++vertices;
    int faces = 0;
    for (int f = 0; f < nFaces; ++f)
        if (!FaceDeleted(f)) ++faces;
    // The extra 128 characters hold the fixed wording and numbers after a title of up to 179
    // characters; snprintf truncates rather than overruns.
    char text[FileNameBufferSize + 128];
    std::snprintf(text, sizeof text,
                  "%s\nHigest vertex number:\t%4d\nNumber of vertices:\t%4d\nNumber of "
                  "faces:\t\t%4d",
                  shellState.FileTitle, nVertexSlots - 1, vertices, faces);
    MessageBox(shellState.MainWindow, text, "Problem size", MB_OK);
}

void ShowHelp() {
    // The wait cursor shows while WinHelp starts, and the previous cursor comes back after.
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    WinHelp(shellState.MainWindow, HelpFileName, HELP_CONTENTS, 0);
    SetCursor(previous);
}
