// Conversions between the core's values and Qt's: texts, keys, cursors, icons, file filters.
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QStringDecoder>

#include "platform/qt/qt_host_internal.h"

namespace tesmo_qt {

// If any byte sequence is not valid UTF-8, the whole text is decoded as Latin-1 instead, one
// character per byte, rather than getting replacement marks. The stateless decoder keeps each call
// independent.
QString ToQString(std::string_view text) {
    QByteArrayView bytes(text.data(), static_cast<qsizetype>(text.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(bytes);
    if (!utf8.hasError()) return decoded;
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Always encodes as UTF-8, so it undoes the first branch of ToQString but not the Latin-1
// fallback.
std::string FromQString(const QString& text) {
    QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString TitleFor(std::string_view caption) {
    QString title = ToQString(caption);
    // A caption that is empty or only whitespace shows kDisplayName.
    return title.trimmed().isEmpty() ? QString::fromLatin1(kDisplayName) : title;
}

// A single '&' is dropped, and '&&' becomes a literal '&': "&Save && Exit" gives "Save & Exit". A
// lone '&' at the end is dropped too.
QString WithoutMnemonics(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return ToQString(out);
}

int VirtualKeyFor(int key) {
    // Letters, digits and F1 to F12 are mapped by their offset within each contiguous Qt key
    // range.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Backspace: return VK_BACK;
        // Shift+Tab (Backtab) and the keypad Enter come through as plain VK_TAB and VK_RETURN.
        case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
        case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Shift: return VK_SHIFT;
        case Qt::Key_Control: return VK_CONTROL;
        case Qt::Key_Alt: return VK_MENU;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_End: return VK_END;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Delete: return VK_DELETE;
        // Any key not listed returns 0.
        default: return 0;
    }
}

// Only Shift, Ctrl and Alt are carried over; any other Qt modifier is dropped.
unsigned ModifierBits(Qt::KeyboardModifiers modifiers) {
    unsigned bits = 0;
    if (modifiers & Qt::ShiftModifier) bits |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) bits |= MK_CONTROL;
    if (modifiers & Qt::AltModifier) bits |= MK_ALT;
    return bits;
}

QImage CursorImage(const CursorResource& resource) {
    int height = static_cast<int>(resource.rows.size());
    int width = 0;
    for (const std::string& row : resource.rows) width = std::max(width, static_cast<int>(row.size()));
    // The width is the longest row, so shorter rows leave transparent pixels on the right. A
    // resource with no rows gives a 1x1 transparent image.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < height; ++y) {
        const std::string& row = resource.rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < static_cast<int>(row.size()); ++x) {
            // '#' is opaque black and 'o' opaque white; every other character stays transparent.
            if (row[static_cast<std::size_t>(x)] == '#') image.setPixel(x, y, 0xFF000000u);
            else if (row[static_cast<std::size_t>(x)] == 'o') image.setPixel(x, y, 0xFFFFFFFFu);
        }
    }
    return image;
}

QImage IconImage(const IconResource& resource) {
    int height = static_cast<int>(resource.rows.size());
    int width = 0;
    for (const std::string& row : resource.rows) width = std::max(width, static_cast<int>(row.size()));
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < height; ++y) {
        const std::string& row = resource.rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < static_cast<int>(row.size()); ++x) {
            char c = row[static_cast<std::size_t>(x)];
            // The first colour entry whose key matches wins. A character with no entry stays
            // transparent, and a matched colour is opaque because qRgb sets full alpha.
            for (const auto& [key, colour] : resource.colours)
                if (key == c) {
                    image.setPixel(x, y, qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
                    break;
                }
        }
    }
    return image;
}

QCursor CursorFor(HCURSOR cursor) {
    // A null cursor shows the arrow.
    if (!cursor) return QCursor(Qt::ArrowCursor);
    // A custom resource is drawn from its rows, with its own hot spot.
    if (!cursor->isStock && cursor->resource) {
        QImage image = CursorImage(*cursor->resource);
        return QCursor(QPixmap::fromImage(image), cursor->resource->hotX, cursor->resource->hotY);
    }
    switch (cursor->stock) {
        case StockCursor::Wait: return QCursor(Qt::WaitCursor);
        case StockCursor::Cross: return QCursor(Qt::CrossCursor);
        case StockCursor::UpArrow: return QCursor(Qt::UpArrowCursor);
        case StockCursor::Arrow: break;
    }
    return QCursor(Qt::ArrowCursor);
}

QString ResolveHelpFile(std::string_view name, const QString& applicationDir) {
    QString given = ToQString(name).trimmed();
    if (given.isEmpty()) return {};
    QStringList names{given};
    QFileInfo info(given);
    if (info.suffix().compare(QStringLiteral("hlp"), Qt::CaseInsensitive) == 0) {
        // The classic help file's name, in upper case as often as not: the HTML beside it.
        QString stem = given.left(given.size() - 3);
        // lastIndexOf gives -1 when there is no '/', so nameStart is 0 and the whole stem is
        // lowercased. Only the part after the last '/' is lowercased, because the folder part
        // keeps its case.
        qsizetype nameStart = stem.lastIndexOf(QLatin1Char('/')) + 1;
        QString lowerStem = stem.left(nameStart) + stem.mid(nameStart).toLower();
        names << stem + QStringLiteral("html") << stem + QStringLiteral("htm")
              << lowerStem + QStringLiteral("html") << lowerStem + QStringLiteral("htm");
    }
    QStringList dirs;
    // Relative candidates are tried in this order: as given, then beside the executable,
    // ../share/tesmo, ../share/doc/tesmo, and help. For "TESMO.HLP" the names tried are TESMO.HLP,
    // TESMO.html, TESMO.htm, tesmo.html and tesmo.htm, each in every folder before the next name.
    dirs << QString() << applicationDir << applicationDir + QStringLiteral("/../share/tesmo")
         << applicationDir + QStringLiteral("/../share/doc/tesmo")
         << applicationDir + QStringLiteral("/help");
    for (const QString& candidate : names) {
        // An absolute candidate is checked only as it stands, with no folder search.
        if (QFileInfo(candidate).isAbsolute()) {
            if (QFileInfo(candidate).isFile()) return QFileInfo(candidate).absoluteFilePath();
            continue;
        }
        for (const QString& dir : dirs) {
            QString path = dir.isEmpty() ? candidate : dir + QLatin1Char('/') + candidate;
            QFileInfo found(path);
            if (found.isFile()) return found.absoluteFilePath();
            // Only the bare name beside the executable, for names given with a folder.
            if (!dir.isEmpty()) {
                QFileInfo bare(dir + QLatin1Char('/') + QFileInfo(candidate).fileName());
                if (bare.isFile()) return bare.absoluteFilePath();
            }
        }
    }
    return {};
}

// Builds "Description (pattern pattern)". An empty pattern list gives "*", and ';' separators
// become spaces.
QString NameFilter(const std::string& description, const std::string& pattern) {
    QString desc = ToQString(description).trimmed();
    QStringList patterns = ToQString(pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
    QString joined = patterns.join(QLatin1Char(' '));
    if (joined.isEmpty()) joined = QStringLiteral("*");
    // A description that already names its patterns in brackets is shown as it is (Qt takes
    // the patterns from the last bracket pair).
    int open = desc.lastIndexOf(QLatin1Char('('));
    if (open >= 0 && desc.endsWith(QLatin1Char(')'))) {
        // This is the text between the last '(' and the closing ')', with its separators
        // normalised. For "Text (*.txt)" with pattern "*.txt", the names match and the description
        // is kept with the joined patterns.
        QString inside = desc.mid(open + 1, desc.size() - open - 2);
        inside.replace(QLatin1Char(';'), QLatin1Char(' '));
        QStringList named = inside.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (named == joined.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            return desc.left(open).trimmed() + QStringLiteral(" (") + joined + QLatin1Char(')');
        // Brackets that name other patterns are replaced: "Tesmo (*.tsm)" with "*.tsm;*.bak" gives
        // "Tesmo (*.tsm *.bak)".
        desc = desc.left(open).trimmed();
    }
    // With no description left, the patterns are shown as the description too: "*.txt (*.txt)".
    if (desc.isEmpty()) desc = joined;
    return desc + QStringLiteral(" (") + joined + QLatin1Char(')');
}

}  // namespace tesmo_qt
