// Batch mode's exchange formats: mesh files as input, --svg, --pdf, --stl and --obj as outputs,
// and the vector pictures as independent renderers show them against the batch PNG.
#include "tests/support/scenario.h"

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "files/data_file.h"
#include "files/mesh_import.h"
#include "tests/files/mesh_test_support.h"
#include "tests/support/vector_render.h"

namespace {

using vector_render::InkWithoutPartner;
using vector_render::Quoted;

// Grey levels below which a rendered pixel counts as part of a line.
constexpr int Half = 128;
constexpr int Quarter = 192;

struct Result {
    int status = -1;
    std::string err;
};

int Count(const std::string& text, const std::string& word) {
    int n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

class BatchExchangeTest : public ScenarioTest {
protected:
    // The C locale's paper, A4, whatever the machine's locale is.
    Result Tesmo(const std::vector<std::string>& args) {
        std::string command = "LC_ALL=C " + Quoted(TESMO_EXE);
        for (const std::string& a : args) command += " " + Quoted(a);
        const std::string err = (dir / "stderr.txt").string();
        command += " >/dev/null 2>" + Quoted(err) + " </dev/null";
        const int raw = std::system(command.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.err = ReadFile(err);
        return r;
    }
    std::string Out(const std::string& name) const { return (dir / name).string(); }
};

// The area the SVG shows, in plotter units: its viewBox "0 0 W H".
bool ViewBox(const std::string& svg, double& width, double& height) {
    const auto at = svg.find("viewBox=\"0 0 ");
    return at != std::string::npos &&
           std::sscanf(svg.c_str() + at, "viewBox=\"0 0 %lf %lf", &width, &height) == 2;
}

// Where pdftoppm must draw the A4 page so that the fitted picture covers `width` x `height`
// pixels at the PNG's scale, and that rectangle cut out.
vector_render::PdfCrop CropOfFittedArea(double areaWidth, double areaHeight, int width,
                                        int height) {
    const double pageWidth = 210 / 25.4 * 72, pageHeight = 297 / 25.4 * 72;
    // Points per plotter unit: the area fitted into six sevenths of the page.
    const double scale =
        std::min(pageWidth * 6 / 7 / areaWidth, pageHeight * 6 / 7 / areaHeight);
    vector_render::PdfCrop crop;
    crop.dpi = 72 * (width / areaWidth) / scale;
    const double pixelsPerPoint = crop.dpi / 72;
    const double left = pageWidth / 2 * pixelsPerPoint - width / 2.0;
    const double top = pageHeight / 2 * pixelsPerPoint - height / 2.0;
    crop.x = static_cast<int>(std::floor(left));
    crop.y = static_cast<int>(std::floor(top));
    crop.shiftX = left - crop.x;
    crop.shiftY = top - crop.y;
    // A pixel more, for the part of the picture the shift moves out.
    crop.width = width + 1;
    crop.height = height + 1;
    return crop;
}

struct PictureCase {
    const char* example;
    const char* mode;
};

// The line pictures of every example: the SVG holds exactly the HP-GL file's strokes, and
// rsvg-convert and pdftoppm draw them where the batch PNG has its lines. Every line pixel of
// the PNG has a pixel of the rendered line (a quarter covered at least) within one pixel; every
// pixel the rendered line covers mostly lies within one pixel of a PNG line beyond the pen's
// half width (14 plotter units, under a pixel at this size). The PNG's lines are rasterised
// from rounded pixel positions, so they stray up to a pixel from the exact line themselves.
TEST_F(BatchExchangeTest, LinePicturesAsSvgAndPdfLieOnThePngsLines) {
    const PictureCase cases[] = {
        {"tpiece", "hidden-lines"}, {"semisph", "hidden-lines"}, {"screw", "hidden-lines"},
        {"spiral", "hidden-lines"}, {"tpiece", "wire"},          {"screw", "wire"},
    };
    constexpr int W = 800, H = 600;
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(std::string(c.example) + " " + c.mode);
        const std::string input = std::string(TESMO_BINARY_DIR) + "/examples/" + c.example + ".dat";
        const Result r = Tesmo({"--batch", input, "--mode", c.mode, "--size", "800x600", "--png",
                                Out("p.png"), "--hpgl", Out("p.plt"), "--svg", Out("p.svg"),
                                "--pdf", Out("p.pdf")});
        ASSERT_EQ(r.status, 0) << r.err;

        const std::string svg = ReadFile(Out("p.svg"));
        const int strokes = Count(svg, " L ");
        EXPECT_EQ(strokes, Count(ReadFile(Out("p.plt")), "PD;"));
        EXPECT_GT(strokes, 20);
        // Joined: fewer pen lifts than strokes, one per path.
        EXPECT_LT(Count(svg, "<path "), strokes);

        Framebuffer png, drawn, page;
        ASSERT_TRUE(ReadPng(Out("p.png"), png));
        ASSERT_TRUE(vector_render::RenderSvg(Out("p.svg"), Out("svg.png"), W, H, drawn));
        double areaWidth = 0, areaHeight = 0;
        ASSERT_TRUE(ViewBox(svg, areaWidth, areaHeight)) << svg.substr(0, 300);
        const vector_render::PdfCrop crop = CropOfFittedArea(areaWidth, areaHeight, W, H);
        ASSERT_TRUE(vector_render::RenderPdf(Out("p.pdf"), Out("pdf"), crop, page));

        int inked = 0;
        EXPECT_EQ(InkWithoutPartner(png, drawn, 1, Quarter, &inked), 0);
        EXPECT_GT(inked, 500);
        EXPECT_EQ(InkWithoutPartner(drawn, png, 2, Half), 0);
        EXPECT_EQ(InkWithoutPartner(png, page, 1, Quarter, nullptr, crop.shiftX, crop.shiftY), 0);
        EXPECT_EQ(InkWithoutPartner(page, png, 2, Half, nullptr, -crop.shiftX, -crop.shiftY), 0);
    }
}

// A shift of the picture by two pixels is caught by the comparison above.
TEST_F(BatchExchangeTest, ComparisonSeesAPictureMovedByTwoPixels) {
    const std::string input = std::string(TESMO_BINARY_DIR) + "/examples/tpiece.dat";
    ASSERT_EQ(Tesmo({"--batch", input, "--mode", "hidden-lines", "--size", "800x600", "--png",
                     Out("p.png"), "--svg", Out("p.svg")})
                  .status,
              0);
    std::string svg = ReadFile(Out("p.svg"));
    const std::string group = "<g fill=\"none\"";
    ASSERT_NE(svg.find(group), std::string::npos);
    // Two pixels at 800 pixels for the area's width.
    double areaWidth = 0, areaHeight = 0;
    ASSERT_TRUE(ViewBox(svg, areaWidth, areaHeight));
    const std::string shift = std::to_string(2 * areaWidth / 800);
    svg.replace(svg.find(group), group.size(),
                "<g transform=\"translate(" + shift + " " + shift + ")\" fill=\"none\"");
    WriteFile("moved.svg", svg);
    Framebuffer png, drawn;
    ASSERT_TRUE(ReadPng(Out("p.png"), png));
    ASSERT_TRUE(vector_render::RenderSvg(Out("moved.svg"), Out("moved.png"), 800, 600, drawn));
    int inked = 0;
    const int alone = InkWithoutPartner(png, drawn, 1, Quarter, &inked);
    // Many line pixels have lost their partner (the true picture has none without one).
    EXPECT_GT(alone, 100) << inked;
}

TEST_F(BatchExchangeTest, MeshFilesInAndEveryExchangeOutputWritten) {
    const std::string cube = WriteFile("cube.STL", BinaryStl(Fans(CubeQuads())));
    const std::string house = TESMO_SOURCE_DIR "/tests/files/fixtures/house.obj";
    // Names without an extension get their format's.
    const Result r = Tesmo({"--batch", cube, "--import", house, "--mode", "hidden-lines",
                            "--svg", Out("out"), "--pdf", Out("out"), "--stl", Out("out"),
                            "--obj", Out("out"), "--save", Out("out")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("tesmo:"), std::string::npos) << r.err;
    for (const char* name : {"out.svg", "out.pdf", "out.stl", "out.obj", "out.dat"})
        EXPECT_TRUE(std::filesystem::is_regular_file(dir / name)) << name;
    EXPECT_EQ(ReadFile(Out("out.pdf")).rfind("%PDF-", 0), 0u);
    EXPECT_NE(ReadFile(Out("out.svg")).find("<path d=\"M "), std::string::npos);

    // The cube's 6 squares and the house's 7 polygons, 8 + 10 vertices, in every object file.
    float rho = 0;
    ASSERT_EQ(LoadDataText(nullptr, ReadFile(Out("out.dat")), LoadModeOpen, rho), 0);
    EXPECT_EQ(nFaces, 13);
    EXPECT_EQ(nVertexSlots, 19);
    for (const char* name : {"out.stl", "out.obj"}) {
        PolygonMesh mesh;
        MeshImportSummary summary;
        std::string error;
        ASSERT_TRUE(BuildMeshFromFile(Out(name), mesh, summary, error)) << name << error;
        EXPECT_EQ(mesh.FaceCount(), 13) << name;
        EXPECT_EQ(mesh.points.size(), 18u) << name;
    }
}

TEST_F(BatchExchangeTest, HiddenFacesExportsThePaintersPictureAndSaysSo) {
    const Result r = Tesmo({"--batch", WriteFile("cube.dat", CubeText), "--mode",
                            "hidden-faces", "--svg", Out("cube.svg")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Export: Hidden faces is a raster picture"), std::string::npos) << r.err;
    const std::string svg = ReadFile(Out("cube.svg"));
    // Three faces of the cube seen, two triangles each, on the blue background; no strokes.
    EXPECT_EQ(Count(svg, "<polygon "), 6) << svg;
    EXPECT_NE(svg.find("fill=\"#0000ff\""), std::string::npos);
    EXPECT_EQ(svg.find("<path "), std::string::npos);
}

struct BadRun {
    const char* name;
    std::vector<std::string> extra;   // after --batch INPUT
    const char* input;                // "" the cube
    int status;
    std::vector<const char*> complaints;
};

TEST_F(BatchExchangeTest, BadExchangeRunsFailWithTheirMessages) {
    const std::string cube = WriteFile("cube.dat", CubeText);
    const std::string broken = TESMO_SOURCE_DIR "/tests/files/fixtures/broken.stl";
    const std::string missing = Out("none.ply");
    const std::string noFolder = Out("no-folder/x");
    const BadRun runs[] = {
        {"svg twice", {"--svg", Out("a.svg"), "--svg", Out("b.svg")}, "", 2, {"given twice"}},
        {"stl without value", {"--stl"}, "", 2, {"--stl needs a value"}},
        {"broken stl", {"--svg", Out("a.svg")}, broken.c_str(), 1,
         {"Input error: Cannot read file", "tesmo: cannot open"}},
        {"missing mesh", {}, missing.c_str(), 1, {"Input error: Cannot open file"}},
        {"svg not writable", {"--svg", noFolder + ".svg"}, "", 1,
         {"Error: Cannot write file", "tesmo: cannot write the SVG file"}},
        {"pdf not writable", {"--pdf", noFolder + ".pdf"}, "", 1,
         {"tesmo: cannot write the PDF file"}},
        {"stl not writable", {"--stl", noFolder + ".stl"}, "", 1,
         {"Error: Cannot write file", "tesmo: cannot write the STL file"}},
        {"obj not writable", {"--obj", noFolder + ".obj"}, "", 1,
         {"tesmo: cannot write the OBJ file"}},
    };
    for (const BadRun& run : runs) {
        std::vector<std::string> args = {"--batch", *run.input != '\0' ? run.input : cube};
        args.insert(args.end(), run.extra.begin(), run.extra.end());
        const Result r = Tesmo(args);
        EXPECT_EQ(r.status, run.status) << run.name << ": " << r.err;
        for (const char* complaint : run.complaints)
            EXPECT_NE(r.err.find(complaint), std::string::npos) << run.name << ": " << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "a.svg"));
}

TEST_F(BatchExchangeTest, UsageListsTheExchangeOptions) {
    const std::string command = Quoted(TESMO_EXE) + " --help >" + Quoted(Out("usage.txt"));
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string text = ReadFile(Out("usage.txt"));
    for (const char* option : {"--svg OUT.svg", "--pdf OUT.pdf", "--stl OUT.stl", "--obj OUT.obj",
                               "STL, OBJ, OFF or PLY"})
        EXPECT_NE(text.find(option), std::string::npos) << option;
}

}  // namespace
