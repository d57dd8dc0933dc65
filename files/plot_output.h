// The pen output of line pictures: every stroke of a wire-frame or hidden-line drawing goes to
// the screen and, while they are open, to an HP-GL plot file, to a printer page and to the
// stroke record of the vector pictures (SVG, PDF). Export HPGL, Print and the picture exports
// (shell/file_commands.h) only note the request in plotRequests and ask for a redraw; the next
// line drawing opens the outputs (BeginPlotOutputs), draws through PlotTo and closes them
// (EndPlotOutputs).
//
// HP-GL file: "IN;SP1;" and a line end, then "PU;PA%d,%d;" (pen up to) and "PD;PA%d,%d;" (pen
// down to) with no separators; logical (x, y) is written as ((x + 16002) / 5, (y + 16002) / 5)
// in 16-bit arithmetic. Printed page: the picture's window extents mapped isotropically onto
// six sevenths of the page, centred, y upwards, with a black pen WindowExtX/1000 + WindowExtY/1000
// logical units wide. Stroke record: every pen-down move as a stroke from the pen's last point,
// both ends in the plotter units of the HP-GL file, so the vector pictures hold exactly the
// HP-GL file's strokes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/vector_picture.h"
#include "platform/gdi/gdi.h"

// What the next line drawing is to plot. Set by the commands, cleared by EndPlotOutputs
// (PrintPending also when no printer was had).
struct PlotRequests {
    std::int16_t HpglPending = 0;
    std::int16_t PrintPending = 0;
    std::int16_t StrokesPending = 0;   // record the strokes of the next line drawing
    std::string hpglFileName;   // the plot file, its extension already added
    std::string documentName;   // the printed document's name
};

// The strokes of the last line drawing that had StrokesPending set. `recorded` is set when that
// drawing ended (also when Esc cut it short: the HP-GL file then ends there too); whoever asked
// takes the strokes and clears it.
struct StrokeRecord {
    bool recorded = false;
    std::vector<PlotStroke> strokes;
};

extern StrokeRecord strokeRecord;

extern PlotRequests plotRequests;

// Forgets the requests and the stroke record and closes any output left open.
void ResetPlotRequests();

// Moves (down false) or draws (down true) to logical (x, y) on `surface` and on the open
// outputs. On the surface a drawn stroke also sets its end pixel black.
void PlotTo(bool down, HDC surface, std::int16_t x, std::int16_t y);
// PlotTo up to vertex a's screen position, then down to vertex b's. Vertex numbers that are not
// in use draw nothing.
void PlotEdge(HDC surface, int a, int b);

// Opens the pending outputs: the HP-GL file plotRequests.hpglFileName (asks before overwriting)
// and the printer page (the printer dialog, owned by `owner`). Failures are shown to the user and
// the picture goes to the screen only.
void BeginPlotOutputs(HWND owner);
// Closes the open outputs and clears the three flags.
void EndPlotOutputs();

// Whether an output is open now (between BeginPlotOutputs and EndPlotOutputs).
bool HpglOutputOpen();
bool PrinterOutputOpen();
bool StrokeRecordOpen();

// A logical coordinate in plotter units: (v + 16002) / 5, the sum wrapping in 16 bits.
std::int16_t ToPlotterUnits(std::int16_t v);
