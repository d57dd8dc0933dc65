// The Statistics reports, the About screen and Help on the headless host, and the help file
// that the desktop host shows.
#include <cctype>

#include "shell/shell_state.h"
#include "tests/support/scenario.h"
#include "ui/display_modes.h"

namespace {


class ReportsTest : public ScenarioTest {
protected:
    const HeadlessHost::MessageBoxRecord& Report(int command) {
        const std::size_t before = host->messageBoxes.size();
        Command(command);
        EXPECT_EQ(host->messageBoxes.size(), before + 1);
        return host->messageBoxes.back();
    }
};

TEST_F(ReportsTest, WithoutAModelBothReportsSayNoPointsDefined) {
    ASSERT_EQ(nVertexSlots, 0);
    for (int command : {CmdTime, CmdProblemSize}) {
        const auto& box = Report(command);
        EXPECT_EQ(box.text, "Use Open or New of the File menu or use Create.");
        EXPECT_EQ(box.caption, "No points defined");
        EXPECT_EQ(box.style, MB_OK);
    }
}

// File | New leaves an empty model, not none: the reports describe it.
TEST_F(ReportsTest, RightAfterNewBothReportsDescribeTheEmptyModel) {
    host->OnDialog("NEWBOX", [](HeadlessHost::DialogDriver& d) { d.Ok(); });
    Command(CmdNew);
    EXPECT_EQ(Report(CmdTime).text, "0 s (or only grid-box mode used)");
    const auto& size = Report(CmdProblemSize);
    EXPECT_EQ(size.text,
              "\nHigest vertex number:\t   0\nNumber of vertices:\t   0\nNumber of faces:\t\t   0");
    EXPECT_EQ(size.caption, "Problem size");
}

// A message box that the drawing shows (the painter's "Check result.") stays open a minute:
// the painter's time is that of the drawing alone.
TEST_F(ReportsTest, TimeLeavesOutAMessageBoxLeftOpenDuringTheDrawing) {
    Open(WriteFile("cube.dat", CubeText));
    // The clock moves a minute while each message box is open, and 5 ms per reading.
    struct Clock {
        DWORD now = 1000;
        std::size_t boxes = 0;
    };
    auto clock = std::make_shared<Clock>();
    HeadlessHost* h = host.get();
    host->clock = [clock, h] {
        if (h->messageBoxes.size() != clock->boxes) {
            clock->boxes = h->messageBoxes.size();
            clock->now += 60000;
        }
        return clock->now += 5;
    };
    Command(CmdPainter);
    ASSERT_FALSE(host->messageBoxes.empty());
    EXPECT_EQ(host->messageBoxes[0].caption, "Check result.");
    EXPECT_GT(displayState.DrawTimes[TimePainter], 0);
    EXPECT_LT(displayState.DrawTimes[TimePainter], 60000);
    const std::string text = Report(CmdTime).text;
    EXPECT_EQ(text.find("60."), std::string::npos) << text;
}

TEST_F(ReportsTest, TimeShowsTheDrawingTimesThatWereMeasured) {
    Open(WriteFile("cube.dat", CubeText));
    struct Case {
        std::int32_t wire, hiddenLines, hiddenFaces, painter, gridBox;
        const char* text;
    };
    const Case cases[] = {
        {1234, 0, 0, 0, 0, "cube.dat\nWire frame:\t\t    1.2s"},
        {0, 0, 0, 2000, 0, "cube.dat\nWire frame:\t\t    0.0s\nPainter's algorithm:  \t    2.0s"},
        {100, 25000, 3060, 12345678, 0,
         "cube.dat\nWire frame:\t\t    0.1s\nHidden-line algorithm:\t   25.0s\nHidden-face "
         "algorithm:  \t    3.1s\nPainter's algorithm:  \t 12345.7s"},
        {0, 0, 0, 0, 0, "0 s (or only grid-box mode used)"},
        {0, 0, 0, 0, 750, "0 s (or only grid-box mode used)"},
    };
    for (const Case& c : cases) {
        displayState.DrawTimes[TimeWireFrame] = c.wire;
        displayState.DrawTimes[TimeHiddenLines] = c.hiddenLines;
        displayState.DrawTimes[TimeHiddenFaces] = c.hiddenFaces;
        displayState.DrawTimes[TimePainter] = c.painter;
        displayState.DrawTimes[TimeGridBox] = c.gridBox;
        const auto& box = Report(CmdTime);
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, "Computing time");
        EXPECT_EQ(box.style, MB_OK);
    }
}

TEST_F(ReportsTest, TimeRightAfterOpenShowsOnlyTheWireFrame) {
    DWORD now = 0;
    host->clock = [&now] { return now += 300; };
    Open(WriteFile("cube.dat", CubeText));
    ASSERT_GT(displayState.DrawTimes[TimeWireFrame], 0);
    const std::string text = Report(CmdTime).text;
    EXPECT_EQ(text.rfind("cube.dat\nWire frame:\t\t ", 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

TEST_F(ReportsTest, ProblemSizeCountsVerticesInUseAndFacesNotDeleted) {
    Open(WriteFile("cube.dat", CubeText));
    EXPECT_EQ(Report(CmdProblemSize).text,
              "cube.dat\nHigest vertex number:\t   8\nNumber of vertices:\t   8\nNumber of "
              "faces:\t\t   6");

    // A face deleted below the top still occupies its slot; a number not in use is not
    // counted but the highest number stays.
    faceTable[2] = -1;
    vertexTable.info[3].group = VertexNotInUse;
    const auto& box = Report(CmdProblemSize);
    EXPECT_EQ(box.text,
              "cube.dat\nHigest vertex number:\t   8\nNumber of vertices:\t   7\nNumber of "
              "faces:\t\t   5");
    EXPECT_EQ(box.caption, "Problem size");
    EXPECT_EQ(box.style, MB_OK);

    // Tables that exist but hold no vertex.
    ClearModel(8);
    nFaces = 0;
    ASSERT_EQ(nVertexSlots, 1);
    EXPECT_EQ(Report(CmdProblemSize).text,
              "cube.dat\nHigest vertex number:\t   0\nNumber of vertices:\t   0\nNumber of "
              "faces:\t\t   0");
}

// Whether the band of pixel rows below logical height y (the top of a text line), in the
// columns from logical x over `span` logical units, holds dark pixels.
bool InkBelow(const Framebuffer& fb, int x, int y, int rows, int span = 1000) {
    const int px = x * fb.width / 10000;
    const int py = fb.height - y * fb.height / 10000;
    const int columns = span * fb.width / 10000;
    for (int row = py; row < py + rows && row < fb.height; ++row)
        for (int col = px; col < px + columns && col < fb.width; ++col)
            if ((fb.pixels[static_cast<std::size_t>(row) * fb.width + col] & 0xFFFFFF) < 0x808080)
                return true;
    return false;
}

TEST_F(ReportsTest, AboutDrawsItsLinesAndTheNextKeyBringsThePictureBack) {
    Open(WriteFile("cube.dat", CubeText));
    const std::vector<std::uint32_t> picture = host->MainFramebuffer()->pixels;
    Command(CmdAbout);
    EXPECT_TRUE(shellState.AboutShown);
    const Framebuffer& fb = *host->MainFramebuffer();
    ASSERT_GT(fb.height, 100);
    // The two centred title lines, and the eleven left-aligned ones at their places.
    EXPECT_TRUE(InkBelow(fb, 4500, 8500, fb.height / 10));
    EXPECT_TRUE(InkBelow(fb, 4500, 7400, fb.height / 30));
    const int lines[][2] = {{1300, 6700}, {2000, 6050}, {2000, 5600}, {1300, 4950},
                            {1300, 4150}, {1300, 3700}, {2000, 3100}, {2000, 2700},
                            {2000, 2300}, {1300, 1700}, {6200, 800}};
    for (const auto& l : lines) EXPECT_TRUE(InkBelow(fb, l[0], l[1], fb.height / 30)) << l[1];
    // Indented lines leave the margin of the others blank.
    EXPECT_FALSE(InkBelow(fb, 1300, 6050, fb.height / 40, 600));
    EXPECT_FALSE(fb.pixels == picture);

    host->Key('A');
    Run();
    EXPECT_FALSE(shellState.AboutShown);
    EXPECT_TRUE(host->MainFramebuffer()->pixels == picture);   // the cube as before
}

TEST_F(ReportsTest, HelpAsksTheHostForTheHelpFileFromTheMenuAndF1) {
    HCURSOR before = GetCursor();
    Command(CmdHelp);
    ASSERT_EQ(host->helpRequests.size(), 1u);
    EXPECT_EQ(host->helpRequests[0].file, HelpFileName);
    EXPECT_EQ(host->helpRequests[0].command, HELP_CONTENTS);
    EXPECT_EQ(host->helpRequests[0].data, 0u);
    EXPECT_EQ(GetCursor(), before);   // the hourglass is gone again

    host->Key(VK_F1);
    Run();
    ASSERT_EQ(host->helpRequests.size(), 2u);
    EXPECT_EQ(host->helpRequests[1].file, HelpFileName);
    EXPECT_TRUE(host->messageBoxes.empty());
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void CollectMenu(const Menu& menu, std::vector<const MenuItem*>& items) {
    for (const MenuItem& item : menu.items) {
        if (item.kind == MenuItemResource::Kind::Separator) continue;
        items.push_back(&item);
        if (item.popup) CollectMenu(*item.popup, items);
    }
}

// The help file as the build puts it beside the program (where the desktop host looks for
// "tesmo.hlp" read as tesmo.html): it describes every menu command with its key and every
// dialog by its caption.
TEST_F(ReportsTest, TheHelpFileBesideTheProgramCoversEveryCommandAndDialog) {
    const std::string html = ReadFile(TESMO_HELP_BESIDE_PROGRAM);
    ASSERT_FALSE(html.empty()) << TESMO_HELP_BESIDE_PROGRAM;
    EXPECT_EQ(html, ReadFile(std::string(TESMO_SOURCE_DIR) + "/resources/help/tesmo.html"));
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    const std::string text = Lower(html);

    std::vector<const MenuItem*> items;
    CollectMenu(*GetMenu(window), items);
    ASSERT_GT(items.size(), 50u);
    for (const MenuItem* item : items) {
        std::string label = item->label;
        if (label.size() > 3 && label.compare(label.size() - 3, 3, "...") == 0)
            label.resize(label.size() - 3);
        while (!label.empty() && label.back() == ' ') label.pop_back();
        EXPECT_NE(text.find(Lower(label)), std::string::npos) << "menu item " << label;
        // Each key of "Esc, Ctrl+Z" on its own; a recent file's folder is no key.
        std::string keys = item->keyText + ",";
        if (item->id >= CmdRecentFile1 && item->id <= CmdRecentFile8) keys.clear();
        for (std::size_t comma; (comma = keys.find(',')) != std::string::npos;
             keys.erase(0, comma + 1)) {
            std::string key = keys.substr(0, comma);
            while (!key.empty() && key.front() == ' ') key.erase(key.begin());
            if (!key.empty()) {
                EXPECT_NE(text.find("<kbd>" + Lower(key) + "</kbd>"), std::string::npos) << key;
            }
        }
    }
    for (const char* name : {"NEWBOX", "SCROLLPROC", "MOVEBOX", "STRETCHBOX", "ROTATEBOX",
                             "SHOWORIENTATION", "NBOX", "CREATEVERTEX"}) {
        const DialogTemplate* t = FindDialogTemplate(name);
        ASSERT_NE(t, nullptr) << name;
        std::string caption = Lower(t->caption);
        // "&" stands as an entity in HTML.
        for (std::size_t at; (at = caption.find(" & ")) != std::string::npos;)
            caption.replace(at, 3, " &amp; ");
        EXPECT_NE(text.find(caption), std::string::npos) << "dialog " << t->caption;
    }
}

}  // namespace
