/*
 * Tests the file-name helpers and the overwrite question on the headless host. AddDefaultExtension
 * adds an extension only when the last path part has none, and a trailing period means adding
 * none. ReplaceExtension swaps only the last extension. ConfirmOverwrite asks through a message
 * box, and only when the file exists.
 */
#include "files/file_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/headless/headless_host.h"

namespace {

TEST(FileNames, AddDefaultExtension) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // Only the file's own name counts: a period in a folder is no extension.
    for (const Case& c : {Case{"BOX", "BOX.dat"}, Case{"BOX.", "BOX"}, Case{"box.dat", "box.dat"},
                          Case{"a.b/BOX", "a.b/BOX.dat"}, Case{"dir/BOX", "dir/BOX.dat"},
                          Case{"/tmp/a.b/mine", "/tmp/a.b/mine.dat"},
                          Case{"/home/u/.local/m.dat", "/home/u/.local/m.dat"},
                          Case{"a.b/c.", "a.b/c"}, Case{"dir/", "dir/"}, Case{"", ""},
                          Case{".", ""}, Case{"x.y.", "x.y"}}) {
        // A trailing period is removed instead of being replaced, so "BOX." gives "BOX" and "."
        // gives "". An empty name, or one ending in a slash, gets nothing added.
        EXPECT_EQ(AddDefaultExtension(c.name, ".dat"), c.expected) << c.name;
    }
    EXPECT_EQ(AddDefaultExtension("PLOT", ".plt"), "PLOT.plt");
}

TEST(FileNames, ReplaceExtension) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // Only the last extension is swapped, so "a.b.c" becomes "a.b.dxf". A bare trailing period
    // takes the new extension. A name that is only an extension, such as ".dat", comes back empty.
    for (const Case& c : {Case{"BOX", "BOX.dxf"}, Case{"BOX.DAT", "BOX.dxf"},
                          Case{"a.b.c", "a.b.dxf"}, Case{".dat", ""}, Case{"", ""},
                          Case{"BOX.", "BOX.dxf"}, Case{"v1.2/box", "v1.2/box.dxf"}}) {
        EXPECT_EQ(ReplaceExtension(c.name, ".dxf"), c.expected) << c.name;
    }
}

TEST(FileNames, ConfirmOverwriteAsksOnlyForExistingFiles) {
    // ConfirmOverwrite asks through this host. Queued answers are used in order, so the first
    // question gets No and the second gets Yes.
    HeadlessHost host;
    char path[] = "/tmp/tesmo-confirm-XXXXXX";
    // mkstemp fills in the XXXXXX and creates the file, so the path exists when the overwrite
    // question comes. The test never creates the same name with ".none" added.
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);

    EXPECT_TRUE(ConfirmOverwrite(std::string(path) + ".none"));
    EXPECT_TRUE(host.messageBoxes.empty());

    host.AnswerMessageBoxes({IDNO, IDYES});
    EXPECT_FALSE(ConfirmOverwrite(path));
    EXPECT_TRUE(ConfirmOverwrite(path));
    ASSERT_EQ(host.messageBoxes.size(), 2u);
    EXPECT_EQ(host.messageBoxes[0].text, "Overwrite existing file " + std::string(path) + " ?");
    EXPECT_EQ(host.messageBoxes[0].caption, "Tesmo");
    // Only the low four bits, the button set, are compared, so any icon flag may be added.
    EXPECT_EQ(host.messageBoxes[0].style & 0xF, MB_YESNO);
    std::remove(path);
}

}  // namespace
