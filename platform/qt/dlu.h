#pragma once
// Dialog units to pixels. A dialog unit is a quarter of the average
// character width of the dialog's font horizontally and an eighth of its
// character height vertically, so forms keep their proportions at any font
// size and screen scale.

#include <QFont>
#include <QRect>

#include "platform/dialog_template.h"

namespace quelt {

class TDluConverter {
  public:
    explicit TDluConverter(const QFont& font);

    int BaseX() const { return baseX_; }  // average character width in pixels
    int BaseY() const { return baseY_; }  // character height in pixels
    int X(int dlu) const;
    int Y(int dlu) const;
    QRect Rect(const TDluRect& r) const;

    // Qt's default UI font at `pointSize`: the dialog font of every template.
    static QFont DialogFont(int pointSize);

  private:
    int baseX_;
    int baseY_;
};

}  // namespace quelt
