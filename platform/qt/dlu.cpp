#include "platform/qt/dlu.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>

namespace quelt {
namespace {

// a * b / c, rounded to the nearest integer.
int MulDiv(int a, int b, int c) {
    long long p = static_cast<long long>(a) * b;
    long long half = c / 2;
    return static_cast<int>(p >= 0 ? (p + half) / c : (p - half) / c);
}

}  // namespace

TDluConverter::TDluConverter(const QFont& font) {
    QFontMetrics fm(font);
    // The average width of the 52 Latin letters, rounded: the measure the
    // old dialog manager used for its horizontal unit.
    const int letters = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseX_ = std::max(1, (letters / 26 + 1) / 2);
    baseY_ = std::max(1, fm.height());
}

int TDluConverter::X(int dlu) const {
    return MulDiv(dlu, baseX_, 4);
}
int TDluConverter::Y(int dlu) const {
    return MulDiv(dlu, baseY_, 8);
}

// Edges are converted, not sizes, so that controls that meet in dialog units
// meet in pixels too.
QRect TDluConverter::Rect(const TDluRect& r) const {
    const int left = X(r.X);
    const int top = Y(r.Y);
    return QRect(left, top, X(r.X + r.W) - left, Y(r.Y + r.H) - top);
}

QFont TDluConverter::DialogFont(int pointSize) {
    QFont font = QApplication::font();
    if (pointSize > 0) font.setPointSize(pointSize);
    return font;
}

}  // namespace quelt
