// File dialogs, the printer dialog and help, answered by the headless host.
#include "tests/support/platform.h"

#include <cstdio>
#include <cstring>

namespace {

using platform_test::WindowSystemTest;

// Drives the file dialogs, the printer dialog and help through the headless host. Each test queues
// the host's answer (a file name, a cancel, a printer page size, message-box replies), calls the
// API, then checks both the caller's buffers and what the host recorded: fileDialogs, printJobs,
// helpRequests and messageBoxes. A call with nothing queued behaves as a cancel. ProgramFilter
// uses the last character of the text as the separator and turns each occurrence into a zero byte,
// so "3D data (*.dat)|*.dat||" becomes "3D data (*.dat)", "*.dat" and two closing zeros; the text
// must not be empty.
class CommonDialogs : public WindowSystemTest {
protected:
    // The filter as the program builds it: every '|' of the text becomes a zero byte.
    static std::string ProgramFilter(const char* text) {
        std::string f = text;
        char bar = f.back();
        for (char& c : f)
            if (c == bar) c = '\0';
        return f;
    }
};

TEST_F(CommonDialogs, OpenFillsFileAndTitleBuffersAndRecordsTheRequest) {
    HWND main = CreateMainWindow();
    std::string filter = ProgramFilter("3D data (*.dat)|*.dat||");
    // The file buffer's starting text is what the host records as the proposed name.
    char file[180] = "house.dat";
    char title[180] = "";
    OPENFILENAME ofn;
    ofn.hwndOwner = main;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;

    host.AnswerFileDialog("/home/user/models/cube.dat");
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_STREQ(file, "/home/user/models/cube.dat");
    EXPECT_STREQ(title, "cube.dat");
    // "/home/user/models/" is 18 characters, so the name starts at 18 and "dat" starts at 18 + 5 =
    // 23.
    EXPECT_EQ(ofn.nFileOffset, 18);
    EXPECT_EQ(ofn.nFileExtension, 23);

    ASSERT_EQ(host.fileDialogs.size(), 1u);
    const FileDialogRequest& r = host.fileDialogs[0].request;
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.owner, main);
    ASSERT_EQ(r.filters.size(), 1u);
    EXPECT_EQ(r.filters[0].first, "3D data (*.dat)");
    EXPECT_EQ(r.filters[0].second, "*.dat");
    // The request's index is zero-based while nFilterIndex counts from 1.
    EXPECT_EQ(r.filterIndex, 0);
    EXPECT_EQ(r.proposedName, "house.dat");
}

TEST_F(CommonDialogs, CancelLeavesTheBuffersAlone) {
    char file[180] = "proposed.plt";
    char title[180] = "old.dat";
    OPENFILENAME ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    host.CancelFileDialog();
    EXPECT_FALSE(GetSaveFileName(&ofn));
    // Both calls are recorded, the cancelled ones without an answer.
    EXPECT_FALSE(GetSaveFileName(&ofn));  // nothing queued: cancel too
    EXPECT_STREQ(file, "proposed.plt");
    EXPECT_STREQ(title, "old.dat");
    ASSERT_EQ(host.fileDialogs.size(), 2u);
    EXPECT_TRUE(host.fileDialogs[0].request.save);
    EXPECT_FALSE(host.fileDialogs[0].answer.has_value());
}

TEST_F(CommonDialogs, NameTooLongForTheBufferIsRefusedNotCut) {
    // The 26-character answer and its zero do not fit in 16 bytes, so the call fails and the
    // buffer keeps its text.
    char file[16] = "";
    OPENFILENAME ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    host.AnswerFileDialog("/a/very/long/path/name.dat");
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_STREQ(file, "");
    // Five bytes hold four characters and a zero, so "longname.dat" shrinks to "long".
    char title[5];
    char big[100] = "";
    ofn.lpstrFile = big;
    ofn.nMaxFile = sizeof big;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    host.AnswerFileDialog("/tmp/longname.dat");
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_STREQ(title, "long");  // the title is cut to its buffer
}

TEST_F(CommonDialogs, FilterStringsAreParsedInBothForms) {
    struct Case {
        std::string filter;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    // Explicit lengths keep every zero byte, which a plain char pointer would stop at; both
    // zero-separated and '|' forms are parsed, and a lone zero or a null pointer gives no filters.
    const Case cases[] = {
        {std::string("HP-GL image (*.plt)\0*.plt\0\0", 28), {{"HP-GL image (*.plt)", "*.plt"}}},
        {std::string("A\0*.a\0B\0*.b;*.c\0\0", 18), {{"A", "*.a"}, {"B", "*.b;*.c"}}},
        {"(AutoCAD) (*.dxf)|*.dxf||", {{"(AutoCAD) (*.dxf)", "*.dxf"}}},
        {std::string("\0", 1), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseFileFilter(c.filter.c_str()), c.expected);
    EXPECT_TRUE(ParseFileFilter(nullptr).empty());
}

TEST_F(CommonDialogs, OverwritePromptAsksBeforeReplacingAnExistingFile) {
    std::string path = std::string(TESMO_BINARY_DIR) + "/platform_overwrite_test.dat";
    // The file is created so the save dialog finds an existing file to ask about.
    if (FILE* f = std::fopen(path.c_str(), "w")) std::fclose(f);
    char file[512] = "";
    OPENFILENAME ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.Flags = OFN_OVERWRITEPROMPT;

    host.AnswerFileDialog(path);
    // No to the overwrite question makes the save fail; the question's text names the path.
    host.AnswerMessageBoxes({IDNO});
    EXPECT_FALSE(GetSaveFileName(&ofn));
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_NE(host.messageBoxes[0].text.find(path), std::string::npos);

    // Each call needs its own queued name, as every answer is used once.
    host.AnswerFileDialog(path);
    host.AnswerMessageBoxes({IDYES});
    EXPECT_TRUE(GetSaveFileName(&ofn));

    ofn.Flags = 0;  // the program asks itself: no prompt from the dialog
    host.AnswerFileDialog(path);
    EXPECT_TRUE(GetSaveFileName(&ofn));
    EXPECT_EQ(host.messageBoxes.size(), 2u);
    std::remove(path.c_str());
}

TEST_F(CommonDialogs, PrintDialogGivesAPrinterDcOverTheChosenJob) {
    HWND main = CreateMainWindow();
    PRINTDLG pd;
    pd.hwndOwner = main;
    pd.Flags = PD_RETURNDC;
    // With nothing queued the dialog is cancelled and no DC is handed back.
    EXPECT_FALSE(PrintDlg(&pd));  // nothing queued: cancelled
    EXPECT_EQ(pd.hDC, nullptr);

    // The queued printer's page size in device pixels, which GetDeviceCaps reports as HORZRES and
    // VERTRES.
    host.AnswerPrinter(2400, 3300);
    ASSERT_TRUE(PrintDlg(&pd));
    ASSERT_NE(pd.hDC, nullptr);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 2400);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, VERTRES), 3300);
    DOCINFO doc;
    doc.lpszDocName = "cube.dat";
    EXPECT_GT(StartDoc(pd.hDC, &doc), 0);
    EXPECT_GT(StartPage(pd.hDC), 0);
    // Drawing between StartPage and EndPage is recorded as that page's operations.
    MoveTo(pd.hDC, 0, 0);
    LineTo(pd.hDC, 100, 100);
    EXPECT_GT(EndPage(pd.hDC), 0);
    EXPECT_GT(EndDoc(pd.hDC), 0);
    DeleteDC(pd.hDC);
    ASSERT_EQ(host.printJobs.size(), 1u);
    EXPECT_EQ(host.printJobs[0]->docName, "cube.dat");
    ASSERT_EQ(host.printJobs[0]->pages.size(), 1u);
    EXPECT_FALSE(host.printJobs[0]->pages[0].ops.empty());

    // A cancelled printer dialog starts no job, so the count stays at one.
    host.CancelPrinter();
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(host.printJobs.size(), 1u);
}

TEST_F(CommonDialogs, HelpRequestsAreRecorded) {
    HWND main = CreateMainWindow();
    EXPECT_TRUE(WinHelp(main, "tesmo.hlp", HELP_CONTENTS, 0));
    EXPECT_TRUE(WinHelp(main, "tesmo.hlp", HELP_QUIT, 0));
    // A null help file is recorded as an empty name.
    EXPECT_TRUE(WinHelp(main, nullptr, HELP_INDEX, 0));
    ASSERT_EQ(host.helpRequests.size(), 3u);
    EXPECT_EQ(host.helpRequests[0].file, "tesmo.hlp");
    EXPECT_EQ(host.helpRequests[0].command, HELP_CONTENTS);
    EXPECT_EQ(host.helpRequests[1].command, HELP_QUIT);
    EXPECT_EQ(host.helpRequests[2].file, "");
}

}  // namespace
