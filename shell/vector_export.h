// The picture exports, File | Export | SVG and PDF: the command notes a request and asks for a
// redraw, as Export HPGL does; the next drawing records the picture it draws -- a line picture's
// strokes in the HP-GL file's plotter units (files/plot_output.h), or the painter's triangles in
// the order and colours painted (view/painter_capture.h) -- and when the redraw is over the
// files are written from that record (files/vector_picture.h).
//
// The exported area is the one the window shows, in plotter units; SVG holds it at the plotter's
// 40 units a millimetre, PDF fits it on one page of the locale's paper size.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

enum class VectorFormat { Svg, Pdf };

// What an export of the present display mode gives: wire frame and hidden lines their own line
// picture, the painter's algorithm its painted triangles, the grid box (like Export HPGL) the
// hidden-line picture. Hidden faces is a raster picture: the export commands offer the
// painter's picture of it instead.
enum class ExportedPicture { Lines, Painter };

struct VectorExportTarget {
    std::string path;
    VectorFormat format;
};

struct VectorExportState {
    ExportedPicture picture = ExportedPicture::Lines;
    std::vector<VectorExportTarget> targets;   // the files the next redraw writes
};

extern VectorExportState vectorExports;

// Forgets any request and disarms the captures.
void ResetVectorExports();

// Asks the next redraw to write `path` (its name final, the overwrite question answered) as
// `format`: switches the display mode where the export needs it (Hidden faces to the painter's
// algorithm, the grid box to hidden lines), arms the capture and invalidates the window.
// Several requests before the redraw are written from the one drawing.
void RequestVectorExport(const std::string& path, VectorFormat format);

// The end of every redraw (`drawn`: the picture was drawn, not abandoned): writes each requested
// file from the drawing's record, the area being the client area of `window` as mapped on
// `surface`. A file that cannot be written, or a request the drawing did not fulfil (Esc before
// anything was painted, a failed drawing), is reported in a message box; the requests are
// used up either way.
void FinishVectorExports(HWND window, HDC surface, bool drawn);
