// Replaying a recorded printer job with QPainter, in the device units it was recorded in.
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/qt/qt_host_internal.h"

namespace tesmo_qt {
namespace {

// Replays a recorded printer job onto a QPainter in the device units it was recorded in.
// PrintJobOn opens the painter on the printer, starts a new page before every page but the first,
// and hands each page to ReplayPage. ReplayPage walks the page's ops in order and turns each op's
// pen, brush, font and colour fields into Qt objects through the helpers above it. The painter
// state is saved and restored around a page, so a pen or brush set for one op stays in effect for
// later ops of that page until it is set again.
QColor ColourOf(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QPen PenOf(const PrintedOp& op) {
    // A zero or negative width, or PS_NULL, draws no outline; any style not listed below falls
    // back to a solid line.
    if (op.penWidth <= 0 || op.penStyle == PS_NULL) return QPen(Qt::NoPen);
    QPen pen(ColourOf(op.penColour));
    pen.setWidth(op.penWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    switch (op.penStyle) {
        case PS_DASH: pen.setStyle(Qt::DashLine); break;
        case PS_DOT: pen.setStyle(Qt::DotLine); break;
        case PS_DASHDOT: pen.setStyle(Qt::DashDotLine); break;
        case PS_DASHDOTDOT: pen.setStyle(Qt::DashDotDotLine); break;
        default: pen.setStyle(Qt::SolidLine); break;
    }
    // Round caps would lengthen each dash and dot into the gaps, so broken styles get flat caps.
    if (pen.style() != Qt::SolidLine) pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QBrush BrushOf(const PrintedOp& op) {
    return op.filled ? QBrush(ColourOf(op.fillColour)) : QBrush(Qt::NoBrush);
}

// The box of a Rectangle or Ellipse (right and bottom exclusive), the outline kept inside it.
QRectF OutlineBox(const PrintedOp& op) {
    const POINT& a = op.points[0];
    const POINT& b = op.points[1];
    QRectF box(QPointF(std::min(a.x, b.x), std::min(a.y, b.y)),
               QPointF(std::max(a.x, b.x), std::max(a.y, b.y)));
    // Qt centres the stroke on the path, so each edge moves in by half the pen width. A pen of
    // width 4 on the box (0,0)-(100,50) strokes the rectangle (2,2)-(98,48), keeping the ink
    // within the box.
    double inset = op.penWidth > 0 && op.penStyle != PS_NULL ? op.penWidth / 2.0 : 0.0;
    return box.adjusted(inset, inset, -inset, -inset);
}

QFont FontOf(const PrintedOp& op) {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    // A negative height counts by its size; zero becomes one pixel.
    int cell = std::max(1, std::abs(op.fontHeight));
    font.setPixelSize(cell);
    // The recorded height is the cell height (ascent + descent); pick the pixel size that
    // gives that cell.
    QFontMetricsF measured(font);
    if (measured.height() > 0) {
        // The size is scaled by how far the measured cell is off. A wanted cell of 20 that
        // measures 23.3 gives 20*20/23.3+0.5, which is 17.
        int size = static_cast<int>(cell * cell / measured.height() + 0.5);
        font.setPixelSize(std::max(1, size));
    }
    // The weight is clamped to Qt's 100..900 range.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(op.fontWeight, 100, 900)));
    font.setItalic(op.italic);
    if (op.fontWidth > 0) {
        QFontMetricsF natural(font);
        double average = natural.averageCharWidth();
        if (average > 0) {
            // Stretch is a percentage of the natural width: a recorded width of 6 against an
            // average of 8 gives 75.
            int stretch = static_cast<int>(100.0 * op.fontWidth / average + 0.5);
            font.setStretch(std::clamp(stretch, 1, 4000));
        }
    }
    return font;
}

void DrawText(QPainter& painter, const PrintedOp& op) {
    if (op.points.empty() || op.text.empty()) return;
    QFont font = FontOf(op);
    painter.setFont(font);
    QFontMetricsF fm(font, painter.device());
    QString text = ToQString(op.text);
    double width = fm.horizontalAdvance(text);
    double x = op.points[0].x;
    double y = op.points[0].y;
    // The mask keeps the horizontal alignment bits; any value other than centre or right leaves x
    // as the left edge.
    unsigned horizontal = op.textAlign & TA_CENTER;
    if (horizontal == TA_CENTER) x -= width / 2;
    else if (horizontal == TA_RIGHT) x -= width;
    unsigned vertical = op.textAlign & TA_BASELINE;
    double baseline = y;
    // Top, or any value other than baseline or bottom, puts the top of the cell at y, so the
    // baseline sits one ascent below it.
    if (vertical == TA_BASELINE) baseline = y;
    else if (vertical == TA_BOTTOM) baseline = y - fm.descent();
    else baseline = y + fm.ascent();
    // The opaque background covers the whole text cell, from the ascent above the baseline down
    // through the descent.
    if (op.opaqueBackground)
        painter.fillRect(QRectF(x, baseline - fm.ascent(), width, fm.height()),
                         ColourOf(op.backgroundColour));
    painter.setPen(ColourOf(op.textColour));
    painter.drawText(QPointF(x, baseline), text);
}

}  // namespace

void ReplayPage(QPainter& painter, const PrintedPage& page) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const PrintedOp& op : page.ops) {
        switch (op.kind) {
            case PrintedOp::Kind::Line:
                // An op with too few points is skipped without drawing.
                if (op.points.size() < 2) break;
                painter.setPen(PenOf(op));
                painter.drawLine(QPointF(op.points[0].x, op.points[0].y),
                                 QPointF(op.points[1].x, op.points[1].y));
                break;
            case PrintedOp::Kind::Polygon: {
                if (op.points.size() < 2) break;
                QPolygonF polygon;
                for (const POINT& p : op.points) polygon << QPointF(p.x, p.y);
                painter.setPen(PenOf(op));
                painter.setBrush(BrushOf(op));
                painter.drawPolygon(polygon);
                break;
            }
            case PrintedOp::Kind::Rectangle:
            case PrintedOp::Kind::Ellipse: {
                if (op.points.size() < 2) break;
                painter.setPen(PenOf(op));
                painter.setBrush(BrushOf(op));
                if (op.kind == PrintedOp::Kind::Rectangle) painter.drawRect(OutlineBox(op));
                else painter.drawEllipse(OutlineBox(op));
                break;
            }
            case PrintedOp::Kind::Text:
                DrawText(painter, op);
                break;
            case PrintedOp::Kind::Pixel:
                if (op.points.empty()) break;
                // A pixel is one device unit filled in the pen colour.
                painter.fillRect(QRect(op.points[0].x, op.points[0].y, 1, 1), ColourOf(op.penColour));
                break;
        }
    }
    painter.restore();
}

bool PrintJobOn(QPrinter& printer, const PrinterJob& job) {
    if (!job.docName.empty()) printer.setDocName(ToQString(job.docName));
    QPainter painter;
    // If the printer cannot be opened, nothing is drawn and the job reports failure.
    if (!painter.begin(&printer)) return false;
    bool first = true;
    for (const PrintedPage& page : job.pages) {
        // If a new page cannot be started, the painter is ended and the job reports failure.
        if (!first && !printer.newPage()) {
            painter.end();
            return false;
        }
        first = false;
        ReplayPage(painter, page);
    }
    // The job's result is whether the painter ended cleanly; a job without pages only opens and
    // closes it.
    return painter.end();
}

}  // namespace tesmo_qt
