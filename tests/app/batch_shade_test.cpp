// tesmo --batch draws the shaded display modes into its picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/batch.h"
#include "platform/gdi/gdi.h"

namespace {

TEST(ShadeBatch, HiddenFacesAndPainterWriteShadedPictures) {
    // The process id in the name keeps simultaneous runs apart. The directory is removed only if
    // every assertion passes, since a failed ASSERT returns from the test early.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tesmo-shade-batch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string model = (dir / "prism.dat").string();
    {
        // A hexagonal prism: faces in several directions, so several shades.
        std::ofstream out(model, std::ios::binary);
        // Each line is a vertex number and three coordinates: twelve vertices round the unit
        // circle, the first six with third coordinate 0 and the rest with 2. For example, i = 7
        // gives vertex 8 at angle π/3, that is 0.5, 0.866025, 2.
        for (int i = 0; i < 12; ++i) {
            const double a = 3.14159265358979323846 / 3 * (i % 6);
            char line[96];
            std::snprintf(line, sizeof line, "%d %.6f %.6f %d\n", i + 1, std::cos(a), std::sin(a),
                          i < 6 ? 0 : 2);
            out << line;
        }
        // The two hexagons list their vertices in opposite orders.
        out << "Faces:\n6 5 4 3 2 1.\n7 8 9 10 11 12.\n";
        for (int i = 1; i <= 6; ++i) {
            // Side faces join neighbours round the ring and wrap at the end: i = 6 gives j = 1 and
            // the face 6 1 7 12.
            const int j = i % 6 + 1;
            out << i << ' ' << j << ' ' << j + 6 << ' ' << i + 6 << ".\n";
        }
    }
    struct Case {
        const char* mode;
        bool warned;
    };
    // Only the painter run is expected to print the advice to check the result with Hidden faces;
    // the hidden-faces run must not print it.
    for (const Case c : {Case{"hidden-faces", false}, Case{"painter", true}}) {
        BatchOptions options;
        options.file = model;
        options.mode = c.mode;
        options.width = 320;
        options.height = 240;
        options.png = (dir / (std::string(c.mode) + ".png")).string();
        std::ostringstream err;
        ASSERT_EQ(RunBatch(options, err), 0) << c.mode << ": " << err.str();
        EXPECT_EQ(err.str().find("Check result.: If incorrect, use\nView | Hidden faces") !=
                      std::string::npos,
                  c.warned)
            << err.str();

        Framebuffer fb;
        ASSERT_TRUE(ReadPng(options.png, fb)) << c.mode;
        int blue = 0, white = 0;
        bool shade[18] = {};
        for (std::uint32_t p : fb.pixels) {
            p &= 0xFFFFFF;
            blue += p == 0x0000FF ? 1 : 0;
            white += p == 0xFFFFFF ? 1 : 0;
            const std::uint32_t r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Shades are colours with equal red and green, no blue, and a level that is a multiple
            // of 15, indexed by level / 15. Red = green = 120 marks shade[8], and 255 gives index
            // 17, the array's last entry.
            if (b == 0 && r == g && r > 0 && r % 15 == 0) shade[r / 15] = true;
        }
        int shades = 0;
        for (bool s : shade) shades += s ? 1 : 0;
        // More than a quarter of the picture is blue background, no pixel is white, at least three
        // levels appear, and level 15 is among them.
        EXPECT_GT(blue, 320 * 240 / 4) << c.mode;
        EXPECT_EQ(white, 0) << c.mode;
        EXPECT_GE(shades, 3) << c.mode;
        EXPECT_TRUE(shade[1]) << c.mode;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
