// The MIME type of Tesmo's data files as a desktop sees it (Qt's MIME database over the
// shared-mime-info database built with Tesmo's definition): Tesmo's own and the generators'
// files are told by their content, other .dat files are left alone.
#include <gtest/gtest.h>

#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

QTemporaryDir* dataHome = nullptr;

// Qt reads the MIME database once, from the XDG folders: they are set before its first use.
class MimeDatabase : public ::testing::Environment {
public:
    void SetUp() override {
        dataHome = new QTemporaryDir();
        ASSERT_TRUE(dataHome->isValid());
        QString packages = dataHome->filePath(QStringLiteral("mime/packages"));
        ASSERT_TRUE(QDir().mkpath(packages));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESMO_SOURCE_DIR "/packaging/tesmo-mime.xml"),
                                packages + QStringLiteral("/tesmo.xml")));
        std::string command = "update-mime-database '" +
                              dataHome->filePath(QStringLiteral("mime")).toStdString() +
                              "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        qputenv("XDG_DATA_HOME", dataHome->path().toLocal8Bit());
        qputenv("XDG_DATA_DIRS", "/usr/share");
    }
    void TearDown() override { delete dataHome; }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new MimeDatabase);

QString Write(const QString& name, const std::string& contents) {
    QString path = dataHome->filePath(QStringLiteral("files/") + name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::ofstream(path.toStdString(), std::ios::binary) << contents;
    return path;
}

}  // namespace

TEST(TesmoMimeType, TesmoFilesAreToldByTheirContentAndOtherDatFilesAreNot) {
    QMimeDatabase db;
    ASSERT_TRUE(db.mimeTypeForName(QStringLiteral("application/x-tesmo-model")).isValid());
    EXPECT_TRUE(db.mimeTypeForName(QStringLiteral("application/x-tesmo-model"))
                    .inherits(QStringLiteral("text/plain")));
    const std::string tesmoFile = "1 0 0 0\r\n2 1 0 0\r\n3 0 1 0\r\nFaces:\r\n 1 2 3.\r\n";
    struct Case {
        const char* name;
        std::string contents;
        bool tesmo;
    };
    const Case cases[] = {
        {"cube.dat", tesmoFile, true},
        {"right-aligned.dat", "    1 1.000000 0.000000 0.000000\r\n    2 0 1 0\r\n\r\nFaces:\r\n 1 2.\r\n", true},
        {"pole-first.dat", "257 0 0 -1\r\n1 0.5 0 -0.8\r\nfaces:\n 257 1.\n", true},
        {"no-extension", tesmoFile, true},
        {"measurements.dat", "1 0.5 0.25\n2 0.6 0.27\n3 0.7 0.31\n", false},
        {"comment-first.dat", "# t x\n1 0 0 0\nFaces:\n", false},
        {"binary.dat", std::string("\x00\x01\x02\x03\xff\xfe", 6) + "\nFaces:", false},
        // The name says otherwise: a text file stays a text file.
        {"notes.txt", tesmoFile, false},
    };
    for (const Case& c : cases) {
        QString path = Write(QString::fromLatin1(c.name), c.contents);
        QString type = db.mimeTypeForFile(path).name();
        EXPECT_EQ(type == QStringLiteral("application/x-tesmo-model"), c.tesmo)
            << c.name << " is " << type.toStdString();
    }
    // The examples the generators made. (screw.dat is left out: its faces keyword lies 26 KB
    // into the file, beyond the 16 KB that Qt reads to look for content.)
    for (const char* example : {"tpiece.dat", "semisph.dat", "spiral.dat"}) {
        QString path = QStringLiteral(TESMO_BINARY_DIR "/examples/") + QString::fromLatin1(example);
        ASSERT_TRUE(QFileInfo::exists(path)) << example;
        EXPECT_EQ(db.mimeTypeForFile(path).name(), QStringLiteral("application/x-tesmo-model"))
            << example;
    }
}
