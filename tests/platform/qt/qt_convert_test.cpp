// Conversions of the desktop host and the replay of printed pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include "platform/gdi/gdi.h"
#include "platform/qt/qt_host_internal.h"

using namespace tesmo_qt;

namespace {

// Qt's painting and fonts need an application object.
class QtEnvironment : public ::testing::Environment {
public:
    // The platform is chosen through the environment before the QApplication exists, since Qt
    // picks it at construction; argc and argv are static because QApplication keeps referring to
    // them while it lives.
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "qt_convert_test";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    // Runs once after every test in the binary, so the application outlives them all.
    void TearDown() override { delete app_; }

private:
    QApplication* app_ = nullptr;
};
// Registered during static initialisation, so it is set up before the first test; Google Test
// takes ownership of the environment.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

TEST(QtConvert, TextsAreUtf8WhenValidElseLatin1) {
    EXPECT_EQ(ToQString("Tesmo - cube.dat"), QStringLiteral("Tesmo - cube.dat"));
    // Bytes forming valid UTF-8 are read as UTF-8; in the next line the lone high byte is not
    // valid UTF-8, so each byte is taken as one Latin-1 character.
    EXPECT_EQ(ToQString("W\xC3\xBCrfel"), QString::fromUtf8("W\xC3\xBCrfel"));   // UTF-8
    EXPECT_EQ(ToQString("W\xFCrfel"), QString::fromLatin1("W\xFCrfel"));         // Latin-1
    EXPECT_EQ(FromQString(QString::fromUtf8("W\xC3\xBCrfel")), "W\xC3\xBCrfel");
    // The length comes from the view, not from a terminator: the embedded NUL stays and the result
    // has 3 characters.
    EXPECT_EQ(ToQString(std::string_view("a\0b", 3)).size(), 3);
}

TEST(QtConvert, StaticTextsLoseTheirMnemonicMarks) {
    // A single & is dropped, && becomes a literal &, and an & with nothing after it is dropped
    // too.
    EXPECT_EQ(WithoutMnemonics("&Angle"), QStringLiteral("Angle"));
    EXPECT_EQ(WithoutMnemonics("Nuts && bolts"), QStringLiteral("Nuts & bolts"));
    EXPECT_EQ(WithoutMnemonics("trailing &"), QStringLiteral("trailing "));
}

TEST(QtConvert, KeysMapToVirtualKeys) {
    struct Case {
        int qtKey;
        int vk;
    } cases[] = {
        {Qt::Key_A, 'A'},          {Qt::Key_Z, 'Z'},          {Qt::Key_0, '0'},
        {Qt::Key_9, '9'},          {Qt::Key_F1, VK_F1},       {Qt::Key_F6, VK_F6},
        {Qt::Key_F12, VK_F12},     {Qt::Key_Insert, VK_INSERT}, {Qt::Key_Delete, VK_DELETE},
        {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN},
        {Qt::Key_Left, VK_LEFT},   {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_Backspace, VK_BACK},
        {Qt::Key_Minus, 0},        {Qt::Key_F13, 0},
    };
    // Letters and digits map to their ASCII codes, as virtual keys do; keys with no mapping give
    // 0, so Minus reaches the program only as a character.
    for (const Case& c : cases) EXPECT_EQ(VirtualKeyFor(c.qtKey), c.vk) << "Qt key " << c.qtKey;
    EXPECT_EQ(ModifierBits(Qt::ShiftModifier | Qt::ControlModifier), MK_SHIFT | MK_CONTROL);
    EXPECT_EQ(ModifierBits(Qt::AltModifier), MK_ALT);
    // The keypad flag has no MK_ bit and is dropped.
    EXPECT_EQ(ModifierBits(Qt::KeypadModifier), 0u);
}

TEST(QtConvert, FileFiltersNameTheirPatternsOnce) {
    // A description that already lists the patterns is kept; otherwise the patterns are appended
    // in brackets, with semicolons turned into spaces.
    EXPECT_EQ(NameFilter("Tesmo files (*.dat)", "*.dat"), QStringLiteral("Tesmo files (*.dat)"));
    EXPECT_EQ(NameFilter("Tesmo files", "*.dat"), QStringLiteral("Tesmo files (*.dat)"));
    EXPECT_EQ(NameFilter("Drawings", "*.plt;*.hpg"), QStringLiteral("Drawings (*.plt *.hpg)"));
    // Brackets that do not list the patterns would be taken for patterns by Qt.
    EXPECT_EQ(NameFilter("All files (any)", "*.*"), QStringLiteral("All files (*.*)"));
    // An empty description and empty patterns both fall back to *.
    EXPECT_EQ(NameFilter("", ""), QStringLiteral("* (*)"));
}

TEST(QtConvert, CursorAndIconPixelsComeFromTheResources) {
    // Each string is one row of pixels; the checks below read '#' as opaque black, 'o' as opaque
    // white and '.' as transparent.
    CursorResource cursor{"T", 1, 1, {"#o.", ".#o"}};
    QImage c = CursorImage(cursor);
    ASSERT_EQ(c.size(), QSize(3, 2));
    EXPECT_EQ(c.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(c.pixel(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(qAlpha(c.pixel(2, 0)), 0);
    EXPECT_EQ(c.pixel(1, 1), 0xFF000000u);

    // Icon pixels take their colours from the letter table; '.', which the table lacks, comes out
    // transparent.
    IconResource icon{"I", {"ky", "y."}, {{'k', RGB(0, 0, 0)}, {'y', RGB(255, 255, 0)}}};
    QImage i = IconImage(icon);
    ASSERT_EQ(i.size(), QSize(2, 2));
    EXPECT_EQ(i.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(i.pixel(1, 0), qRgb(255, 255, 0));
    EXPECT_EQ(qAlpha(i.pixel(1, 1)), 0);

    // The zoom cursor keeps its hot spot.
    static CursorResource zoom{"ZOOMTEST", 5, 6, {"##", "oo"}};
    RegisterCursorResource(zoom);
    // Lookup by name ignores case: registered as ZOOMTEST, found as zoomtest.
    HCURSOR loaded = LoadCursor(nullptr, "zoomtest");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(CursorFor(loaded).hotSpot(), QPoint(5, 6));
    EXPECT_EQ(CursorFor(LoadCursor(nullptr, IDC_WAIT)).shape(), Qt::WaitCursor);
    EXPECT_EQ(CursorFor(LoadCursor(nullptr, IDC_CROSS)).shape(), Qt::CrossCursor);
    EXPECT_EQ(CursorFor(LoadCursor(nullptr, IDC_UPARROW)).shape(), Qt::UpArrowCursor);
    // A null cursor falls back to the arrow.
    EXPECT_EQ(CursorFor(nullptr).shape(), Qt::ArrowCursor);
}

TEST(QtConvert, HelpFileIsFoundBesideTheProgramAlsoAsHtml) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("tesmo.html")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body>Help</body></html>");
    file.close();
    QString expected = QFileInfo(file.fileName()).absoluteFilePath();
    EXPECT_EQ(ResolveHelpFile("tesmo.html", dir.path()), expected);
    // A .HLP name, in upper case here, resolves to the .html file with the same stem in the given
    // directory.
    EXPECT_EQ(ResolveHelpFile("TESMO.HLP", dir.path()), expected);
    // A full path needs no directory, so an empty one is passed.
    EXPECT_EQ(ResolveHelpFile(dir.filePath(QStringLiteral("TESMO.HLP")).toStdString(), QString()), expected);
    EXPECT_EQ(ResolveHelpFile(expected.toStdString(), QString()), expected);
    // A missing file or an empty name gives an empty string.
    EXPECT_EQ(ResolveHelpFile("missing.html", dir.path()), QString());
    EXPECT_EQ(ResolveHelpFile("", dir.path()), QString());
}

TEST(QtPrint, ReplayDrawsLinesFillsAndTextInDeviceUnits) {
    QImage page(400, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    PrintedPage recorded;
    PrintedOp line;
    line.kind = PrintedOp::Kind::Line;
    // A 5-wide red line along y = 50: its middle pixel is red, while y = 40 lies past its half
    // width and stays white.
    line.points = {{20, 50}, {380, 50}};
    line.penWidth = 5;
    line.penColour = RGB(255, 0, 0);
    recorded.ops.push_back(line);
    PrintedOp box;
    box.kind = PrintedOp::Kind::Rectangle;
    box.points = {{100, 100}, {200, 180}};
    box.penWidth = 0;   // no outline
    box.filled = true;
    box.fillColour = RGB(0, 0, 255);
    recorded.ops.push_back(box);
    PrintedOp text;
    text.kind = PrintedOp::Kind::Text;
    text.points = {{250, 200}};
    text.text = "WWW";
    text.fontHeight = 40;
    text.textColour = RGB(0, 128, 0);
    recorded.ops.push_back(text);
    PrintedOp hidden;   // a null pen draws nothing
    hidden.kind = PrintedOp::Kind::Line;
    hidden.points = {{20, 250}, {380, 250}};
    hidden.penStyle = PS_NULL;
    recorded.ops.push_back(hidden);
    PrintedOp broken;   // too few points: skipped, not read out of range
    broken.kind = PrintedOp::Kind::Polygon;
    broken.points = {{1, 1}};
    recorded.ops.push_back(broken);
    {
        QPainter painter(&page);
        // The painter ends at the closing brace, so the image holds the result before its pixels
        // are read.
        ReplayPage(painter, recorded);
    }
    EXPECT_EQ(page.pixel(200, 50), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(200, 40), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(150, 140), qRgb(0, 0, 255));
    EXPECT_EQ(page.pixel(99, 140), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(200, 140), qRgb(255, 255, 255));   // right edge exclusive
    EXPECT_EQ(page.pixel(200, 250), qRgb(255, 255, 255));
    // The text hangs below its reference point (top alignment) and is green.
    int green = 0, above = 0;
    // The band starts at y = 150 so that it covers rows above the reference line at y = 200 as
    // well as below it.
    for (int y = 150; y < 300; ++y)
        for (int x = 240; x < 400; ++x) {
            QRgb p = page.pixel(x, y);
            // Loose thresholds accept the anti-aliased edges of text drawn in RGB(0, 128, 0).
            if (qGreen(p) > 100 && qRed(p) < 80 && qBlue(p) < 80) (y < 200 ? above : green)++;
        }
    EXPECT_GT(green, 50);
    EXPECT_EQ(above, 0);
}

TEST(QtPrint, AJobBecomesAPdfWithOnePagePerRecordedPage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString path = dir.filePath(QStringLiteral("out.pdf"));
    // Writing PDF to a file lets the test read the page count back out of its bytes.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    PrinterJob job;
    job.docName = "Tesmo";
    for (int i = 0; i < 2; ++i) {
        PrintedPage page;
        PrintedOp line;
        line.points = {{0, 0}, {1000, 1000}};
        page.ops.push_back(line);
        job.pages.push_back(page);
    }
    ASSERT_TRUE(PrintJobOn(printer, job));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Each marker must be followed by a newline, carriage return or space, so /Type /Pages, the
    // page tree, is not counted as a page.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                  bytes.count("/Type /Page "),
              2);
}
