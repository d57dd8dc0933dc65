// Writes the program's icon resource (the shaded cube of the start screen and the window) as
// the desktop's icon files, so the application menu shows the same picture:
//   icon_export OUTDIR
// makes OUTDIR/hicolor/NxN/apps/tesmo.png for the usual sizes and
// OUTDIR/hicolor/scalable/apps/tesmo.svg (one square per icon pixel). Exit status 0 when every
// file was written, 1 otherwise (with a message on standard error).
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <cstdio>

#include "platform/qt/qt_host_internal.h"
#include "platform/window.h"
#include "resources/resources.h"

namespace {

// The icon at `size` pixels: whole multiples keep the pixels square and sharp, other sizes
// are averaged.
QImage Scaled(const QImage& icon, int size) {
    bool whole = size >= icon.width() && size % icon.width() == 0;
    return icon.scaled(size, size, Qt::IgnoreAspectRatio,
                       whole ? Qt::FastTransformation : Qt::SmoothTransformation);
}

QString Svg(const QImage& icon) {
    QString out;
    QTextStream s(&out);
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << icon.width() << "\" height=\""
      << icon.height() << "\" viewBox=\"0 0 " << icon.width() << ' ' << icon.height()
      << "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < icon.height(); ++y) {
        // Runs of one colour on a row make one rectangle.
        for (int x = 0; x < icon.width();) {
            QRgb c = icon.pixel(x, y);
            int end = x + 1;
            while (end < icon.width() && icon.pixel(end, y) == c) ++end;
            if (qAlpha(c) > 0)
                s << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
                  << "\" height=\"1\" fill=\"" << QColor(c).name() << "\"/>\n";
            x = end;
        }
    }
    s << "</svg>\n";
    return out;
}

bool Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_export OUTDIR\n");
        return 1;
    }
    RegisterIconAndCursor();
    HICON handle = LoadIcon(nullptr, "IDICON");
    if (!handle || !handle->resource) {
        std::fprintf(stderr, "icon_export: the program has no icon resource IDICON\n");
        return 1;
    }
    QImage icon = tesmo_qt::IconImage(*handle->resource);
    QString root = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor/");
    bool ok = true;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QString path = root + QStringLiteral("%1x%1/apps/tesmo.png").arg(size);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!Scaled(icon, size).save(path, "PNG")) {
            std::fprintf(stderr, "icon_export: cannot write %s\n", qPrintable(path));
            ok = false;
        }
    }
    QString svg = root + QStringLiteral("scalable/apps/tesmo.svg");
    if (!Write(svg, Svg(icon).toUtf8())) {
        std::fprintf(stderr, "icon_export: cannot write %s\n", qPrintable(svg));
        ok = false;
    }
    return ok ? 0 : 1;
}
