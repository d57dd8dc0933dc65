// The start screen, and the About screen, the Statistics reports and Help (the last four are
// filled in by the reports module; until then they do nothing).
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/command_handlers.h"
#include "view/drawing_objects.h"

namespace {

// The logical page of the informational screens: (0, 0) bottom left, (10000, 10000) top
// right, whatever the window's size.
void SetLogicalPage(HDC dc, int width, int height) {
    // Logical x runs from 0 to 10000 across the width. The origin moved to the bottom and the
    // negative y extent make logical y grow upwards. For example, in an 800 by 600 client area,
    // logical (5000, 8000) lands at pixel (400, 120).
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 10000, 10000);
    SetViewportOrg(dc, 0, height);
    SetViewportExt(dc, width, -height);
}

}  // namespace

void DrawStartScreen(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    const int w = client.right;
    const int h = client.bottom;

    // The class background is saved here and put back at the end, so the blue background lasts
    // only while this function draws.
    HPEN oldPen = SelectObject(dc, static_cast<HPEN>(GetStockObject(NULL_PEN)));
    HBRUSH blue = BlueBrush();
    HBRUSH oldBrush = SelectObject(dc, blue);
    HBRUSH oldBackground = GetClassBackground(window);
    SetClassWord(window, GCW_HBRBACKGROUND, blue);
    SetTextColor(dc, RGB(255, 255, 0));
    RECT all{0, 0, w, h};
    FillRect(dc, &all, blue);

    HICON icon = LoadIcon(appState.Instance, "IDICON");
    if (icon != nullptr && icon->resource != nullptr) {
        const IconResource& r = *icon->resource;
        Framebuffer image;
        // The width comes from the first row, and a shorter row stops at its own length. A pixel
        // whose key matches no colour keeps the fill value given to Resize; when several keys
        // match, the last one wins.
        const int iw = r.rows.empty() ? 0 : static_cast<int>(r.rows[0].size());
        image.Resize(iw, static_cast<int>(r.rows.size()), 0xFF000000u);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < iw && x < static_cast<int>(r.rows[y].size()); ++x) {
                for (const auto& [key, colour] : r.colours)
                    if (key == r.rows[y][x]) image.At(x, y) = ColourToPixel(colour);
            }
        }
        // Placed before SetLogicalPage, so these coordinates are pixels of the unscaled device
        // context.
        DrawImage(dc, w / 10, 3 * h / 4, image);
    }

    SetBkMode(dc, TRANSPARENT);
    SetLogicalPage(dc, w, h);
    // The size is in logical units of the 10000-unit page, so the title font scales with the
    // window. It is deleted right after the title is drawn, and the two lines after it use the
    // font selected before.
    HFONT font = CreateFont(1500, 260, 0, 0, 500, true, false, false, 0, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0x20, nullptr);
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    HFONT oldFont = SelectObject(dc, font);
    TextOut(dc, 5000, 8000, DefaultTitle);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    TextOut(dc, 5000, 6000, StartScreenLine2);
    TextOut(dc, 5000, 4000, StartScreenLine3);
    // Left alignment makes the last two lines start at the page's centre line instead of being
    // centred on it.
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOut(dc, 5000, 1700, "Press any key. Then use Help of");
    TextOut(dc, 5000, 1200, "the main menu for more information.");

    // Puts back the pen, brush, text colour and class background that were changed above.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    SetTextColor(dc, RGB(0, 0, 0));
    SetClassWord(window, GCW_HBRBACKGROUND, oldBackground);
}

// The reports have empty bodies, so these commands currently do nothing.
void ShowAbout() {}
void TimeReport() {}
void ProblemSizeReport() {}
void ShowHelp() {}
