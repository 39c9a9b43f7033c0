/*
 * Draws charts on a Qt widget through the toolkit-neutral canvas interface. Each paint event wraps
 * a fresh QPainter in a TPainterCanvas and hands it to the current drawing, which is also asked
 * for the tooltip under the pointer. Saving goes through the same painting, so screen and picture
 * have one source. Coordinates are the widget's own throughout, with no scaling between painting
 * and pointer.
 */
#include "platform/qt/canvas_widget.h"

#include <cmath>

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

#include "platform/qt/text.h"

namespace quelt {

namespace {

using platform::TColor;
using platform::TFont;
using platform::TPoint;
using platform::TRect;
using platform::TSize;

QColor ColorOf(TColor c) {
    return QColor(c.R, c.G, c.B, c.A);
}

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A thin line along the pixel grid lands on the middle of a pixel, so that
// it is drawn sharp instead of smeared over two.
double Sharp(double at, double width) {
    // At width 1, 10.3 becomes 10.5, the middle of pixel 10; at width 2 it stays 10.3.
    return width <= 1.01 ? std::floor(at) + 0.5 : at;
}

// The canvas over a QPainter that paints a widget or a picture.
class TPainterCanvas : public platform::TCanvas {
  public:
    // Keeps a reference to the painter, so the canvas must not outlive the paint call that made
    // it.
    TPainterCanvas(QPainter& painter, QSize size, const QFont& font)
        : painter_(painter), size_(size), font_(font) {}

    TSize Size() const override { return {double(size_.width()), double(size_.height())}; }

    void Polyline(const std::vector<TPoint>& points, TColor color, double width,
                  platform::TLineStyle style) override {
        if (points.size() < 2) return;
        QPen pen(ColorOf(color), width, StyleOf(style), Qt::FlatCap, Qt::RoundJoin);
        painter_.setPen(pen);
        painter_.setBrush(Qt::NoBrush);
        // Only a single horizontal or vertical stretch is moved to the pixel grid, and only across
        // its direction. A vertical line from (10.3, 5) to (10.3, 50) is drawn at x 10.5 with its
        // ends unchanged. Longer or slanted lines keep their exact points.
        if (points.size() == 2 && (points[0].X == points[1].X || points[0].Y == points[1].Y)) {
            TPoint a = points[0], b = points[1];
            if (a.X == b.X) a.X = b.X = Sharp(a.X, width);
            if (a.Y == b.Y) a.Y = b.Y = Sharp(a.Y, width);
            painter_.drawLine(QPointF(a.X, a.Y), QPointF(b.X, b.Y));
            return;
        }
        QList<QPointF> line;
        line.reserve(static_cast<qsizetype>(points.size()));
        for (const TPoint& p : points) line.append(QPointF(p.X, p.Y));
        painter_.drawPolyline(line.constData(), static_cast<int>(line.size()));
    }

    void FillRect(const TRect& r, TColor color) override {
        painter_.fillRect(QRectF(r.X, r.Y, r.Width, r.Height), ColorOf(color));
    }

    void StrokeRect(const TRect& r, TColor color, double width) override {
        painter_.setPen(QPen(ColorOf(color), width));
        painter_.setBrush(Qt::NoBrush);
        const double x = Sharp(r.X, width), y = Sharp(r.Y, width);
        // Both edges are sharpened before the width is taken, so the far edge is sharp too: at
        // line width 1, edges at 10.2 and 30.7 become 10.5 and 30.5, a width of 20.
        painter_.drawRect(QRectF(x, y, Sharp(r.Right(), width) - x, Sharp(r.Bottom(), width) - y));
    }

    void Marker(TPoint c, platform::TMarker shape, double size, TColor color) override {
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(ColorOf(color));
        const double half = size / 2;
        if (shape == platform::TMarker::Circle)
            painter_.drawEllipse(QPointF(c.X, c.Y), half, half);
        else
            painter_.drawRect(QRectF(c.X - half, c.Y - half, size, size));
    }

    TSize MeasureText(std::string_view text, const TFont& font) const override {
        const QFontMetricsF metrics(FontOf(font));
        // The height is the font's line height, whatever the text; only the width depends on it.
        return {metrics.horizontalAdvance(Utf8(text)), metrics.height()};
    }

    void Text(TPoint topLeft, std::string_view text, const TFont& font, TColor color) override {
        const QFont f = FontOf(font);
        painter_.setFont(f);
        painter_.setPen(ColorOf(color));
        // Qt places text by its baseline, so the ascent is added to reach it from the top-left
        // corner.
        painter_.drawText(QPointF(topLeft.X, topLeft.Y + QFontMetricsF(f).ascent()), Utf8(text));
    }

    void Clip(const TRect& r) override {
        // Replaces any earlier clip rather than narrowing it, so clips do not nest and Unclip()
        // ends clipping altogether.
        painter_.setClipRect(QRectF(r.X, r.Y, r.Width, r.Height));
    }
    void Unclip() override { painter_.setClipping(false); }

  private:
    static Qt::PenStyle StyleOf(platform::TLineStyle style) {
        switch (style) {
            case platform::TLineStyle::Dashed:
                return Qt::DashLine;
            case platform::TLineStyle::Dotted:
                return Qt::DotLine;
            case platform::TLineStyle::Solid:
                break;
        }
        return Qt::SolidLine;
    }

    QFont FontOf(const TFont& font) const {
        // Starts from the widget's font, so chart text follows it in family and size; bold is set
        // either way and does not carry over from it.
        QFont f = font_;
        if (font.Scale != 1) f.setPointSizeF(f.pointSizeF() * font.Scale);
        f.setBold(font.Bold);
        return f;
    }

    QPainter& painter_;
    QSize size_;
    QFont font_;
};

}  // namespace

TCanvasWidget::TCanvasWidget(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt reports moves only while a button is held, and tooltips would not
    // follow the pointer.
    setMouseTracking(true);
    setMinimumSize(160, 100);
    // Tells Qt not to clear the background first; paintEvent must therefore fill the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCanvasWidget::SetDrawing(const platform::TDrawing* drawing) {
    // Only the pointer is kept: the drawing must stay alive until another, or nullptr, is set.
    drawing_ = drawing;
    Repaint();
}

void TCanvasWidget::Repaint() {
    // Schedules a paint event instead of painting at once, so several calls in a row can end in
    // one painting.
    update();
}

void TCanvasWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Comes before the check for a drawing, so that without one the widget is plain white, not
    // leftover pixels.
    painter.fillRect(rect(), Qt::white);
    if (!drawing_) return;
    TPainterCanvas canvas(painter, size(), font());
    drawing_->Paint(canvas);
}

std::string TCanvasWidget::TipAt(platform::TPoint point) const {
    return drawing_ ? drawing_->TipAt(point) : std::string();
}

void TCanvasWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    const std::string tip = TipAt({at.x(), at.y()});
    if (tip.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), Utf8(tip), this);
    QWidget::mouseMoveEvent(event);
}

void TCanvasWidget::leaveEvent(QEvent* event) {
    QToolTip::hideText();
    QWidget::leaveEvent(event);
}

bool TCanvasWidget::SavePng(const std::filesystem::path& file) const {
    // grab() is not const in Qt, hence the cast. It renders the widget at its present size through
    // paintEvent; the result is false when the picture cannot be written.
    return const_cast<TCanvasWidget*>(this)->grab().save(QStringFromPath(file.string()), "PNG");
}

}  // namespace quelt
