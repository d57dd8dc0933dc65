// File | Export | SVG, PDF, STL and OBJ as a user meets them: the picture of the display mode
// written by the next redraw with the HP-GL file's strokes or the painter's triangles, Hidden
// faces asking first, the object files written at once, and what goes wrong said.
#include "tests/support/scenario.h"

#include <cstdio>
#include <set>

#include "files/mesh_import.h"
#include "files/plot_output.h"
#include "shell/file_commands.h"
#include "shell/shell_state.h"
#include "shell/vector_export.h"
#include "tests/support/vector_render.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"
#include "view/painter_capture.h"

namespace {

int Count(const std::string& text, const std::string& word) {
    int n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

class VectorExportTest : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        OpenText(CubeText, "cube.dat");
    }
    std::string Out(const std::string& name) const { return (dir / name).string(); }
    // File | Export | the command, the save dialog answered with `name`.
    void Export(int command, const std::string& name) {
        host->AnswerFileDialog(Out(name));
        Command(command);
    }
    std::size_t shownBefore = 0;
    void NoteMessages() { shownBefore = host->messageBoxes.size(); }
    std::vector<std::string> NewMessages() const {
        std::vector<std::string> out;
        for (std::size_t i = shownBefore; i < host->messageBoxes.size(); ++i)
            out.push_back(host->messageBoxes[i].text);
        return out;
    }
};

struct LineCase {
    const char* name;
    int modeCommand;
    std::int16_t modeAfter;   // the picture exported
};

// The line pictures: exactly the strokes of the HP-GL export of the same picture, joined.
TEST_F(VectorExportTest, LinePictureHoldsTheStrokesOfTheHpglFile) {
    const LineCase cases[] = {
        {"wire frame", CmdWireFrame, ModeWireFrame},
        {"hidden lines", CmdHiddenLines, ModeHiddenLines},
        {"grid box, drawn in hidden lines as for HP-GL", CmdGridBox, ModeHiddenLines},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.modeCommand == CmdGridBox)
            host->OnDialog("NEWBOX", [](HeadlessHost::DialogDriver& d) { d.Ok(); });
        Command(c.modeCommand);
        Export(CmdExportSvg, "lines");   // ".svg" added
        EXPECT_EQ(displayState.DisplayMode, c.modeAfter);
        EXPECT_TRUE(vectorExports.targets.empty());
        const std::string svg = ReadFile(Out("lines.svg"));
        Export(CmdExportHpgl, "lines.plt");
        const int strokes = Count(ReadFile(Out("lines.plt")), "PD;");
        EXPECT_EQ(Count(svg, " L "), strokes) << svg;
        EXPECT_GT(strokes, 8);
        // The cube's edges meet: far fewer paths than strokes.
        EXPECT_LT(Count(svg, "<path "), strokes);
        // A line picture for plotters: no background shape, no polygons.
        EXPECT_EQ(svg.find("<rect"), std::string::npos);
        EXPECT_EQ(svg.find("<polygon"), std::string::npos);
    }
    const FileDialogRequest& request = host->fileDialogs.at(1).request;
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.filters.at(0).first, "SVG picture (*.svg)");
    EXPECT_EQ(request.proposedName, "cube.svg");
}

TEST_F(VectorExportTest, PdfOfTheLinePictureIsOneVectorPage) {
    Command(CmdHiddenLines);
    Export(CmdExportPdf, "cube.pdf");
    const std::string pdf = ReadFile(Out("cube.pdf"));
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_EQ(pdf.find("/Subtype /Image"), std::string::npos);
    const std::string info = vector_render::RunTool("pdfinfo " + vector_render::Quoted(Out("cube.pdf")));
    const auto pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_EQ(info.substr(info.find_first_not_of(' ', pages + 6), 2), "1\n") << info;
    EXPECT_EQ(host->fileDialogs.back().request.filters.at(0).first, "PDF document (*.pdf)");
}

// Pixels of the picture `drawn` that differ from `screen` (beyond a renderer's rounding of two
// levels) further than two pixels from a colour edge of `screen`: the exact edges are
// antialiased, the screen's come from rounded corners.
int DifferencesOffTheEdges(const Framebuffer& drawn, const std::vector<std::uint32_t>& screen,
                           int* differ) {
    const int w = drawn.width, h = drawn.height;
    auto at = [w](const std::vector<std::uint32_t>& p, int x, int y) {
        return p[static_cast<std::size_t>(y) * w + x] & 0xFFFFFF;
    };
    auto near = [](std::uint32_t a, std::uint32_t b) {
        for (int shift : {0, 8, 16}) {
            const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
            if (d > 2 || d < -2) return false;
        }
        return true;
    };
    int offEdge = 0;
    *differ = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (near(at(drawn.pixels, x, y), at(screen, x, y))) continue;
            ++*differ;
            bool edge = false;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    edge = edge || (x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h &&
                                    at(screen, x + dx, y + dy) != at(screen, x, y));
            offEdge += edge ? 0 : 1;
        }
    }
    return offEdge;
}

// The painter's picture as filled triangles in the painter's order and colours.
TEST_F(VectorExportTest, PaintersPictureIsItsTrianglesInTheirShades) {
    Command(CmdPainter);
    Export(CmdExportSvg, "painter.svg");
    EXPECT_EQ(displayState.DisplayMode, ModePainter);
    const std::string svg = ReadFile(Out("painter.svg"));
    // Three faces seen, two triangles each, on the blue background; in shades of the palette.
    EXPECT_EQ(Count(svg, "<polygon "), 6) << svg;
    EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\""), std::string::npos);
    EXPECT_NE(svg.find("fill=\"#0000ff\""), std::string::npos);
    EXPECT_EQ(svg.find("<path "), std::string::npos);
    std::set<std::string> shades;
    for (int s = 1; s < 18; ++s) {
        char colour[16];
        std::snprintf(colour, sizeof colour, "#%06x", ShadeColour(s));
        if (svg.find(std::string("fill=\"") + colour) != std::string::npos) shades.insert(colour);
    }
    EXPECT_EQ(shades.size(), 3u);
}

// Drawn by rsvg-convert at the window's size, the painter's picture of an object whose parts
// hide each other is the picture on the screen, but for the rims of the triangles; painted in
// the opposite order it is not.
TEST_F(VectorExportTest, PaintersPictureAsSvgIsThePictureOnTheScreen) {
    Load(ReadFile(TESMO_BINARY_DIR "/examples/tpiece.dat"));
    Command(CmdPainter);
    const std::vector<std::uint32_t> screen = Pixels();
    Export(CmdExportSvg, "painter.svg");
    const Framebuffer* fb = host->MainFramebuffer();
    Framebuffer drawn;
    ASSERT_TRUE(vector_render::RenderSvg(Out("painter.svg"), Out("painter.png"), fb->width,
                                         fb->height, drawn));
    int differ = 0;
    EXPECT_EQ(DifferencesOffTheEdges(drawn, screen, &differ), 0) << differ;
    EXPECT_LT(differ, fb->width * fb->height / 50);

    // The polygons in reverse order: the far side of the pipe shows through.
    const std::string svg = ReadFile(Out("painter.svg"));
    const std::size_t first = svg.find("<polygon ");
    const std::size_t end = svg.find("</g>", first);
    std::vector<std::string> polygons;
    for (std::size_t at = first; at < end;) {
        const std::size_t next = svg.find('\n', at) + 1;
        polygons.push_back(svg.substr(at, next - at));
        at = next;
    }
    ASSERT_GT(polygons.size(), 100u);
    std::string reversed = svg.substr(0, first);
    for (auto p = polygons.rbegin(); p != polygons.rend(); ++p) reversed += *p;
    reversed += svg.substr(end);
    WriteFile("reversed.svg", reversed);
    ASSERT_TRUE(vector_render::RenderSvg(Out("reversed.svg"), Out("reversed.png"), fb->width,
                                         fb->height, drawn));
    EXPECT_GT(DifferencesOffTheEdges(drawn, screen, &differ), 1000);
}

// Hidden faces is a raster picture: the export says so and offers the painter's picture.
TEST_F(VectorExportTest, HiddenFacesAsksAndExportsThePaintersPictureOnYes) {
    for (const int command : {CmdExportSvg, CmdExportPdf}) {
        SCOPED_TRACE(command);
        Command(CmdHiddenFaces);
        const std::size_t dialogs = host->fileDialogs.size();
        NoteMessages();
        host->messageBoxAnswers.push_back(IDNO);
        Export(command, "no");
        ASSERT_EQ(NewMessages().size(), 1u);
        const auto& question = host->messageBoxes.back();
        EXPECT_EQ(question.text.rfind("Hidden faces is a raster picture", 0), 0u);
        EXPECT_NE(question.text.find("painter's"), std::string::npos);
        EXPECT_EQ(question.style & MB_TYPEMASK, MB_YESNO);
        EXPECT_EQ(host->fileDialogs.size(), dialogs);   // No: nothing more asked
        host->fileDialogAnswers.clear();
        EXPECT_EQ(displayState.DisplayMode, ModeHiddenFaces);
        EXPECT_EQ(CheckedMode(), CmdHiddenFaces);

        host->messageBoxAnswers.push_back(IDYES);
        Export(command, command == CmdExportSvg ? "yes.svg" : "yes.pdf");
        EXPECT_EQ(displayState.DisplayMode, ModePainter);
        EXPECT_EQ(CheckedMode(), CmdPainter);
    }
    EXPECT_FALSE(std::filesystem::exists(Out("no.svg")));
    EXPECT_FALSE(std::filesystem::exists(Out("no.pdf")));
    EXPECT_EQ(Count(ReadFile(Out("yes.svg")), "<polygon "), 6);
    EXPECT_EQ(ReadFile(Out("yes.pdf")).rfind("%PDF-", 0), 0u);
}

TEST_F(VectorExportTest, CancelledOrDeclinedExportRequestsNothing) {
    Command(CmdPainter);
    const std::string kept = WriteFile("kept.svg", "old");
    for (const bool cancel : {true, false}) {
        if (cancel) {
            host->CancelFileDialog();
        } else {
            host->AnswerFileDialog(kept);
            host->messageBoxAnswers.push_back(IDNO);   // not over the old file
        }
        Command(CmdExportSvg);
        EXPECT_TRUE(vectorExports.targets.empty());
        EXPECT_FALSE(painterCapture.armed);
        EXPECT_EQ(plotRequests.StrokesPending, 0);
    }
    EXPECT_EQ(ReadFile(kept), "old");
    EXPECT_EQ(host->messageBoxes.back().text, "Overwrite existing file " + kept + " ?");
}

TEST_F(VectorExportTest, WhatCannotBeWrittenIsSaid) {
    // No such folder.
    NoteMessages();
    Export(CmdExportSvg, "no-folder/x.svg");
    EXPECT_EQ(NewMessages(), std::vector<std::string>{"Cannot write file " + Out("no-folder/x.svg")});
    EXPECT_EQ(host->messageBoxes.back().caption, "Error");
    NoteMessages();
    Export(CmdExportStl, "no-folder/x.stl");
    EXPECT_EQ(NewMessages(), std::vector<std::string>{"Cannot write file " + Out("no-folder/x.stl")});

    // A drawing that fails writes no picture, and says so after its own message.
    viewpoint.rho = 0.1f;   // the eye inside the cube
    NoteMessages();
    Export(CmdExportPdf, "failed.pdf");
    const std::vector<std::string> shown = NewMessages();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "The picture was not drawn, so " + Out("failed.pdf") +
                                " was not written.");
    EXPECT_FALSE(std::filesystem::exists(Out("failed.pdf")));
    EXPECT_TRUE(vectorExports.targets.empty());
}

TEST_F(VectorExportTest, ObjectAsStlAndObjIsWrittenAtOnce) {
    // The cube and a segment: STL cannot hold the segment and says so.
    Load(CubeText + "1 7.\n");
    NoteMessages();
    Export(CmdExportStl, "cube");
    EXPECT_EQ(NewMessages(), std::vector<std::string>{
                                 "1 line segment or single vertex was left out: STL holds "
                                 "triangles only."});
    NoteMessages();
    Export(CmdExportObj, "cube");
    EXPECT_TRUE(NewMessages().empty());
    EXPECT_EQ(host->fileDialogs.back().request.filters.at(0).first, "Wavefront OBJ (*.obj)");
    EXPECT_EQ(host->fileDialogs.back().request.proposedName, "cube.obj");

    for (const char* name : {"cube.stl", "cube.obj"}) {
        PolygonMesh mesh;
        MeshImportSummary summary;
        std::string error;
        ASSERT_TRUE(BuildMeshFromFile(Out(name), mesh, summary, error)) << error;
        EXPECT_EQ(mesh.points.size(), 8u) << name;
        // The squares come back from the triangles; the OBJ's segment stays a segment.
        EXPECT_EQ(mesh.FaceCount(), std::string(name) == "cube.stl" ? 6 : 7) << name;
    }
}

}  // namespace
