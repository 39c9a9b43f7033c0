#pragma once
// TCanvasWidget: the Qt maker of the chart canvas. A widget that paints its
// drawing with QPainter whenever Qt asks, shows the drawing's answer for
// the point under the pointer as a tooltip, and saves what it shows as PNG.

#include <filesystem>
#include <string>

#include <QWidget>

#include "platform/canvas.h"

namespace quelt {

class TCanvasWidget : public QWidget, public platform::TCanvasView {
    Q_OBJECT
  public:
    explicit TCanvasWidget(QWidget* parent = nullptr);

    void SetDrawing(const platform::TDrawing* drawing) override;
    void Repaint() override;
    bool SavePng(const std::filesystem::path& file) const override;

    // What the drawing answers for `point`, as the tooltip shows it.
    std::string TipAt(platform::TPoint point) const;
    QSize sizeHint() const override { return {640, 300}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    const platform::TDrawing* drawing_ = nullptr;
};

}  // namespace quelt
