// The exported SVG and PDF pictures as independent renderers show them (rsvg-convert, pdftoppm),
// and the comparison of line pictures by where their ink lies.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace vector_render {

// Runs a shell command; its output when it succeeded, "failed: COMMAND" and the output when not.
inline std::string RunTool(const std::string& command, bool* ok = nullptr) {
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        if (ok != nullptr) *ok = false;
        return "failed: cannot run " + command;
    }
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const bool succeeded = ::pclose(pipe) == 0;
    if (ok != nullptr) *ok = succeeded;
    return succeeded ? output : "failed: " + command + "\n" + output;
}

inline std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The SVG drawn by rsvg-convert at width x height pixels on white; false when it fails.
inline bool RenderSvg(const std::string& svg, const std::string& png, int width, int height,
                      Framebuffer& fb) {
    bool ok = false;
    RunTool("rsvg-convert -b white -w " + std::to_string(width) + " -h " +
                std::to_string(height) + " -o " + Quoted(png) + " " + Quoted(svg),
            &ok);
    return ok && ReadPng(png, fb) && fb.width == width && fb.height == height;
}

// The rectangle of a PDF page that pdftoppm draws at `dpi`, cut out at (x, y) pixels from the
// page's top left corner. The pixel grid of the picture compared with it may lie off the page's
// grid: pixel (i, j) of the picture is at (i + shiftX, j + shiftY) of the cut-out.
struct PdfCrop {
    double dpi = 72;
    int x = 0, y = 0, width = 0, height = 0;
    double shiftX = 0, shiftY = 0;
};

inline bool RenderPdf(const std::string& pdf, const std::string& pngBase, const PdfCrop& crop,
                      Framebuffer& fb) {
    bool ok = false;
    char dpi[32];
    std::snprintf(dpi, sizeof dpi, "%.6f", crop.dpi);
    RunTool("pdftoppm -png -singlefile -r " + std::string(dpi) + " -x " +
                std::to_string(crop.x) + " -y " + std::to_string(crop.y) + " -W " +
                std::to_string(crop.width) + " -H " + std::to_string(crop.height) + " " +
                Quoted(pdf) + " " + Quoted(pngBase),
            &ok);
    return ok && ReadPng(pngBase + ".png", fb) && fb.width == crop.width &&
           fb.height == crop.height;
}

// Ink: a pixel darker than `grey` (0..255): a line of the picture, or the part of an
// antialiased line that covers most of the pixel (128) or a quarter of it (192).
inline bool Inked(const Framebuffer& fb, int x, int y, int grey = 128) {
    const std::uint32_t p = fb.pixels[static_cast<std::size_t>(y) * fb.width + x];
    return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3 < grey;
}

// How many inked pixels of `a` have no pixel of `b` darker than `partnerGrey` within `reach`
// pixels in x and y; pixel (x, y) of `a` lies at (x + shiftX, y + shiftY) of `b`. `inked`
// receives the number of inked pixels of `a`.
inline int InkWithoutPartner(const Framebuffer& a, const Framebuffer& b, double reach,
                             int partnerGrey, int* inked = nullptr, double shiftX = 0,
                             double shiftY = 0) {
    constexpr double Slack = 1e-9;
    int alone = 0, count = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (!Inked(a, x, y)) continue;
            ++count;
            const int x0 = static_cast<int>(std::ceil(x + shiftX - reach - Slack));
            const int x1 = static_cast<int>(std::floor(x + shiftX + reach + Slack));
            const int y0 = static_cast<int>(std::ceil(y + shiftY - reach - Slack));
            const int y1 = static_cast<int>(std::floor(y + shiftY + reach + Slack));
            bool found = false;
            for (int by = y0; by <= y1 && !found; ++by)
                for (int bx = x0; bx <= x1 && !found; ++bx)
                    found = b.Contains(bx, by) && Inked(b, bx, by, partnerGrey);
            alone += found ? 0 : 1;
        }
    }
    if (inked != nullptr) *inked = count;
    return alone;
}

}  // namespace vector_render
