// An STL cube opened from a file looks exactly like the stock cube of the same size: its faces
// face outwards the model's way, so the shaded pictures agree pixel for pixel.
#include <gtest/gtest.h>

#include <set>

#include "files/data_file.h"
#include "files/mesh_import.h"
#include "tests/files/mesh_test_support.h"
#include "tests/support/scenario.h"

namespace {

struct View {
    float theta, phi;
};

class MeshPictureTest : public ScenarioTest {
protected:
    // The same view of a cube of edge 2 round the origin, whatever made the model.
    void Show(View view, int mode) {
        gridBox.xmin = gridBox.ymin = gridBox.zmin = -1;
        gridBox.xmax = gridBox.ymax = gridBox.zmax = 1;
        viewpoint.rho = 7;
        viewpoint.theta = view.theta;
        viewpoint.phi = view.phi;
        viewState.ForceRecompute = 1;
        Command(CmdWireFrame);
        Command(mode);
    }
    std::vector<std::uint32_t> Picture() const { return host->MainFramebuffer()->pixels; }
};

// Views from all sides, so that every face is seen turned to the eye and turned away.
const View Views[] = {{20, 70}, {130, 40}, {250, 110}, {300, 160}, {75, 20}};

TEST_F(MeshPictureTest, StlCubeShadedPicturesEqualTheStockCubes) {
    Command(CmdCube);
    ASSERT_EQ(nFaces, 6);
    // The new cube's vertices are selected and marked; an opened file's are not.
    Command(CmdDeselectAll);
    std::vector<std::vector<std::uint32_t>> stock;
    for (const View view : Views) {
        for (const int mode : {CmdPainter, CmdHiddenFaces}) {
            Show(view, mode);
            stock.push_back(Picture());
            // A real picture: several shades of the faces on the blue background.
            std::set<std::uint32_t> colours(stock.back().begin(), stock.back().end());
            EXPECT_GE(colours.size(), 3u) << view.theta << " " << view.phi;
        }
    }

    const std::string files[] = {
        TESMO_SOURCE_DIR "/tests/files/fixtures/cube_ascii.stl",
        WriteFile("cube.stl", BinaryStl(Fans(CubeQuads()))),
        // Inside out in the file: turned outwards on reading.
        WriteFile("inside-out.stl", BinaryStl(Reversed(Fans(CubeQuads())))),
    };
    for (const std::string& file : files) {
        float distance = 0;
        ASSERT_EQ(LoadMeshFile(window, file, LoadModeOpen, distance), 0) << file;
        ASSERT_EQ(nFaces, 6);
        std::size_t k = 0;
        for (const View view : Views) {
            for (const int mode : {CmdPainter, CmdHiddenFaces}) {
                Show(view, mode);
                const std::vector<std::uint32_t> picture = Picture();
                ASSERT_EQ(picture.size(), stock[k].size());
                int differ = 0;
                for (std::size_t i = 0; i < picture.size(); ++i)
                    differ += picture[i] != stock[k][i] ? 1 : 0;
                EXPECT_EQ(differ, 0) << file << " view " << view.theta << " " << view.phi
                                     << (mode == CmdPainter ? " painter" : " hidden faces");
                ++k;
            }
        }
    }
}

}  // namespace
