/*
 * Turns a VectorPicture into SVG text or PDF bytes. Both writers first join the strokes with
 * JoinStrokes and fill a VectorReport from the counts. Both then draw in the same order:
 * background, polygons each outlined in its own colour, then the paths in black. SVG text is built
 * directly in plotter units with y flipped. The PDF is drawn through cairo into an in-memory
 * string with the area fitted onto the page, and the file writers pass the finished buffer to
 * WriteWholeFile.
 */
#include "files/vector_picture.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstdio>

#include "files/whole_file.h"

namespace {

std::string Colour(std::uint32_t rgb) {
    char text[8];
    // Masking to 24 bits keeps exactly six hex digits, so "#rrggbb" and its terminator fill the 8
    // characters: 0xFF8000 gives "#ff8000".
    std::snprintf(text, sizeof text, "#%06x", rgb & 0xFFFFFFu);
    return text;
}

VectorReport Count(const VectorPicture& picture,
                   const std::vector<std::vector<PlotPoint>>& paths) {
    VectorReport report;
    report.strokes = static_cast<int>(picture.strokes.size());
    report.paths = static_cast<int>(paths.size());
    // For example, five strokes joined into two paths save three lifts.
    report.liftsSaved = report.strokes - report.paths;
    return report;
}

// cairo's write callback: each chunk is appended to the std::string passed as closure, so the
// whole PDF builds up in memory.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void SetColour(cairo_t* cr, std::uint32_t rgb) {
    // Each 0..255 channel is scaled to cairo's 0..1 range.
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

}  // namespace

std::vector<std::vector<PlotPoint>> JoinStrokes(const std::vector<PlotStroke>& strokes) {
    std::vector<std::vector<PlotPoint>> paths;
    for (const PlotStroke& s : strokes) {
        // A new path starts whenever a stroke does not begin where the previous path ended;
        // strokes are never reordered. (0,0)→(5,0), (5,0)→(5,5), (9,9)→(1,1) gives
        // [(0,0),(5,0),(5,5)] and [(9,9),(1,1)]. Every path holds at least two points.
        if (paths.empty() || !(paths.back().back() == s.from)) paths.push_back({s.from});
        paths.back().push_back(s.to);
    }
    return paths;
}

PaperSize PaperSizeFor(int widthMm, int heightMm) {
    // Only an exact 216 × 279 gives Letter; 210 × 297, or any other pair, gives A4.
    return widthMm == 216 && heightMm == 279 ? PaperSize::Letter : PaperSize::A4;
}

PaperSize LocalePaperSize() {
    // A locale object of its own: the program's global locale stays "C" for its number formats.
    locale_t locale = ::newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
    // If the locale the environment names cannot be created, A4 is used.
    if (locale == static_cast<locale_t>(nullptr)) return PaperSize::A4;
    // These items are numbers (millimetres) in the place of the string pointer.
    const auto width = static_cast<unsigned>(
        reinterpret_cast<std::uintptr_t>(::nl_langinfo_l(_NL_PAPER_WIDTH, locale)));
    const auto height = static_cast<unsigned>(
        reinterpret_cast<std::uintptr_t>(::nl_langinfo_l(_NL_PAPER_HEIGHT, locale)));
    ::freelocale(locale);
    return PaperSizeFor(static_cast<int>(width), static_cast<int>(height));
}

std::string SvgText(const VectorPicture& picture, VectorReport& report) {
    const std::vector<std::vector<PlotPoint>> paths = JoinStrokes(picture.strokes);
    report = Count(picture, paths);
    // With the default area, width and height are 6400 units, which is 160 mm at 40 units a
    // millimetre.
    const int width = picture.high.x - picture.low.x;
    const int height = picture.high.y - picture.low.y;
    // Plotter units with y downwards, the area's top left corner at the origin.
    auto point = [&picture](PlotPoint p, char between) {
        // With the default area, the point (100, 6000) becomes "100,400".
        return std::to_string(p.x - picture.low.x) + between +
               std::to_string(picture.high.y - p.y);
    };
    char size[160];
    std::snprintf(size, sizeof size,
                  "width=\"%gmm\" height=\"%gmm\" viewBox=\"0 0 %d %d\"", width / 40.0,
                  height / 40.0, width, height);
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" " +
                       std::string(size) + ">\n<title>Tesmo picture</title>\n";
    // The background is written before the polygons so that they paint over it.
    if (picture.background) {
        text += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(width) + "\" height=\"" +
                std::to_string(height) + "\" fill=\"" + Colour(*picture.background) + "\"/>\n";
    }
    if (!picture.polygons.empty()) {
        // A hair of outline in the polygon's own colour closes the seams a renderer's
        // antialiasing would leave between neighbouring triangles.
        char seam[64];
        // %g prints a width of 1 as "1" and 0.5 as "0.5".
        std::snprintf(seam, sizeof seam, "%g", picture.seamWidth);
        text += "<g stroke-width=\"" + std::string(seam) + "\" stroke-linejoin=\"round\">\n";
        // Polygons are written in the order given, so in SVG a later one covers an earlier one.
        for (const FilledPolygon& polygon : picture.polygons) {
            text += "<polygon points=\"";
            for (std::size_t i = 0; i < polygon.corners.size(); ++i) {
                if (i > 0) text += ' ';
                text += point(polygon.corners[i], ',');
            }
            const std::string colour = Colour(polygon.rgb);
            text += "\" fill=\"" + colour + "\" stroke=\"" + colour + "\"/>\n";
        }
        text += "</g>\n";
    }
    if (!paths.empty()) {
        char pen[64];
        std::snprintf(pen, sizeof pen, "%g", picture.penWidth);
        text += "<g fill=\"none\" stroke=\"#000000\" stroke-width=\"" + std::string(pen) +
                "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
        for (const auto& path : paths) {
            // Each joined path becomes one <path> element: a move to its first point, then a line
            // to each further point.
            text += "<path d=\"M " + point(path[0], ' ');
            for (std::size_t i = 1; i < path.size(); ++i) text += " L " + point(path[i], ' ');
            text += "\"/>\n";
        }
        text += "</g>\n";
    }
    return text + "</svg>\n";
}

std::string PdfBytes(const VectorPicture& picture, PaperSize paper, VectorReport& report) {
    const std::vector<std::vector<PlotPoint>> paths = JoinStrokes(picture.strokes);
    report = Count(picture, paths);
    // Points (1/72 inch): A4 is 210 x 297 mm, Letter 8.5 x 11 inches.
    const double pageWidth = paper == PaperSize::Letter ? 612 : 210 / 25.4 * 72;
    const double pageHeight = paper == PaperSize::Letter ? 792 : 297 / 25.4 * 72;
    // The floor of 1 keeps the scale finite when the area is empty.
    const double width = std::max(1, picture.high.x - picture.low.x);
    const double height = std::max(1, picture.high.y - picture.low.y);
    // For the default 6400-unit area on A4, the scale is min(510.2 / 6400, 721.6 / 6400) ≈ 0.0797
    // points a unit. The area is then about 510 points wide, and the 14-unit pen about 1.1 points.
    const double scale = std::min(pageWidth * 6 / 7 / width, pageHeight * 6 / 7 / height);

    std::string bytes;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(AppendToString, &bytes, pageWidth, pageHeight);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "Tesmo picture");
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Tesmo");
    cairo_t* cr = cairo_create(surface);
    // Plotter units onto the page: centred, y upwards.
    cairo_translate(cr, pageWidth / 2, pageHeight / 2);
    cairo_scale(cr, scale, -scale);
    cairo_translate(cr, -(picture.low.x + width / 2), -(picture.low.y + height / 2));

    // Only the area shows, as in the SVG: a zoomed picture's strokes reach beyond it.
    cairo_rectangle(cr, picture.low.x, picture.low.y, width, height);
    cairo_clip(cr);
    if (picture.background) {
        SetColour(cr, *picture.background);
        cairo_rectangle(cr, picture.low.x, picture.low.y, width, height);
        cairo_fill(cr);
    }
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Line widths are in user units, so both the seam and the pen are scaled along with the
    // picture.
    cairo_set_line_width(cr, picture.seamWidth);
    for (const FilledPolygon& polygon : picture.polygons) {
        if (polygon.corners.empty()) continue;
        cairo_move_to(cr, polygon.corners[0].x, polygon.corners[0].y);
        for (std::size_t i = 1; i < polygon.corners.size(); ++i)
            cairo_line_to(cr, polygon.corners[i].x, polygon.corners[i].y);
        cairo_close_path(cr);
        SetColour(cr, polygon.rgb);
        // fill_preserve keeps the path so the same outline is then stroked in the polygon's
        // colour.
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, picture.penWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const auto& path : paths) {
        cairo_move_to(cr, path[0].x, path[0].y);
        for (std::size_t i = 1; i < path.size(); ++i) cairo_line_to(cr, path[i].x, path[i].y);
        cairo_stroke(cr);
    }
    cairo_show_page(cr);
    // The context's status is read before it is destroyed. cairo_surface_finish writes the rest of
    // the PDF to the stream, and its status covers that output.
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool finished = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    // An empty result is how PdfBytes reports failure, and WritePdfFile then writes no file.
    if (!drawn || !finished) bytes.clear();
    return bytes;
}

bool WriteSvgFile(const std::string& path, const VectorPicture& picture, VectorReport& report) {
    return WriteWholeFile(path, SvgText(picture, report));
}

bool WritePdfFile(const std::string& path, const VectorPicture& picture, PaperSize paper,
                  VectorReport& report) {
    const std::string bytes = PdfBytes(picture, paper, report);
    return !bytes.empty() && WriteWholeFile(path, bytes);
}
