// The pictures as vector graphics: SVG (plain text) and PDF (drawn by cairo).
//
// A picture is given in plotter units, the page of the HP-GL export: a logical point (x, y)
// becomes ((x + 16002) / 5, (y + 16002) / 5) (ToPlotterUnits), y upwards, 40 units a millimetre,
// so the logical range of a picture spans 0..6400. It holds filled polygons (the painter's
// triangles, painted in the order given, later over earlier) and strokes (the line picture's
// pen-down moves, drawn in the order given over the polygons).
//
// Strokes where one begins where the one before it ended are joined into one path: the pen is
// lifted once per path instead of once per stroke (the HP-GL file lifts it before every edge).
//
// SVG: the area shown at its plotter size (40 units a millimetre), y turned downwards. PDF: one
// page of A4 or Letter (the locale's paper size), the area fitted isotropically into six sevenths
// of it and centred, as the printed page is, the pen width scaled along. Both show the area
// only: what lies beyond it is cut off.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PlotPoint {
    int x = 0, y = 0;
    bool operator==(const PlotPoint&) const = default;
};

struct PlotStroke {
    PlotPoint from, to;
};

struct FilledPolygon {
    std::vector<PlotPoint> corners;
    std::uint32_t rgb = 0;  // 0xRRGGBB
};

struct VectorPicture {
    PlotPoint low{0, 0}, high{6400, 6400};     // the area of the page shown
    std::optional<std::uint32_t> background;   // 0xRRGGBB filling the area first
    std::vector<FilledPolygon> polygons;
    std::vector<PlotStroke> strokes;
    double penWidth = 14;                      // plotter units: 0.35 mm
    // The outline each polygon gets in its own colour, closing the hairline seams a renderer's
    // antialiasing leaves between neighbouring triangles: about one pixel of the size the
    // picture is meant to be seen at.
    double seamWidth = 1;
};

// Consecutive strokes joined where one ends where the next begins: each path is a polyline.
std::vector<std::vector<PlotPoint>> JoinStrokes(const std::vector<PlotStroke>& strokes);

struct VectorReport {
    int strokes = 0;
    int paths = 0;         // pen lifts of the joined picture
    int liftsSaved = 0;    // strokes - paths: lifts the joining saved against one per stroke
};

enum class PaperSize { A4, Letter };

// Letter for a paper of 216 x 279 mm (the North American locales), A4 for anything else.
PaperSize PaperSizeFor(int widthMm, int heightMm);
// The paper size of the locale the environment names for LC_PAPER (LC_ALL, LC_PAPER, LANG); A4
// when that locale is not installed.
PaperSize LocalePaperSize();

std::string SvgText(const VectorPicture& picture, VectorReport& report);
// The PDF file; an empty string when cairo fails.
std::string PdfBytes(const VectorPicture& picture, PaperSize paper, VectorReport& report);

// Write the file at `path` exactly as named; false (no file left) when it cannot be written.
bool WriteSvgFile(const std::string& path, const VectorPicture& picture, VectorReport& report);
bool WritePdfFile(const std::string& path, const VectorPicture& picture, PaperSize paper,
                  VectorReport& report);
