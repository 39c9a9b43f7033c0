/*
 * Paints two drawings into the halves of one canvas and passes hover queries to the right one.
 * Paint wraps each half in a TPartCanvas, which shifts coordinates and clips, so that a drawing
 * lays itself out as if it had a canvas to itself. Paint also stores the canvas size, and TipAt
 * splits that same size again to find the half under the point, so its answers follow the last
 * painting.
 */
#include "results/chart/chart_stack.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quelt::chart {

using platform::TPoint;
using platform::TRect;
using platform::TSize;

namespace {

// A part of a canvas as a canvas of its own: its origin at the part's top
// left corner, nothing drawn outside it.
class TPartCanvas : public platform::TCanvas {
  public:
    // The destructor undoes the clip set here, so the object's scope is the time the part is in
    // force. The outer canvas must outlive it.
    TPartCanvas(platform::TCanvas& canvas, const TRect& part) : canvas_(canvas), part_(part) {
        canvas_.Clip(part_);
    }
    ~TPartCanvas() override { canvas_.Unclip(); }
    TPartCanvas(const TPartCanvas&) = delete;
    TPartCanvas& operator=(const TPartCanvas&) = delete;

    TSize Size() const override { return {part_.Width, part_.Height}; }
    void Polyline(const std::vector<TPoint>& points, platform::TColor color, double width,
                  platform::TLineStyle style) override {
        std::vector<TPoint> moved;
        moved.reserve(points.size());
        for (const TPoint& p : points) moved.push_back(Moved(p));
        canvas_.Polyline(moved, color, width, style);
    }
    void FillRect(const TRect& rect, platform::TColor color) override {
        canvas_.FillRect(Moved(rect), color);
    }
    void StrokeRect(const TRect& rect, platform::TColor color, double width) override {
        canvas_.StrokeRect(Moved(rect), color, width);
    }
    void Marker(TPoint centre, platform::TMarker shape, double size,
                platform::TColor color) override {
        canvas_.Marker(Moved(centre), shape, size, color);
    }
    TSize MeasureText(std::string_view text, const platform::TFont& font) const override {
        return canvas_.MeasureText(text, font);
    }
    void Text(TPoint topLeft, std::string_view text, const platform::TFont& font,
              platform::TColor color) override {
        canvas_.Text(Moved(topLeft), text, font, color);
    }
    // A clip of the drawing's own stays within the part.
    void Clip(const TRect& rect) override {
        const TRect moved = Moved(rect);
        // The part's clip is replaced, not nested, hence the intersection by hand. A rectangle
        // wholly outside the part gets a zero width or height, not a negative one.
        const double left = std::max(moved.X, part_.X), top = std::max(moved.Y, part_.Y);
        const double right = std::min(moved.Right(), part_.Right());
        const double bottom = std::min(moved.Bottom(), part_.Bottom());
        canvas_.Unclip();
        canvas_.Clip({left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)});
    }
    void Unclip() override {
        // Back to the part's clip, not to none: one clip stays set on the outer canvas for the
        // destructor to remove.
        canvas_.Unclip();
        canvas_.Clip(part_);
    }

  private:
    TPoint Moved(TPoint p) const { return {p.X + part_.X, p.Y + part_.Y}; }
    TRect Moved(const TRect& r) const { return {r.X + part_.X, r.Y + part_.Y, r.Width, r.Height}; }

    platform::TCanvas& canvas_;
    TRect part_;
};

}  // namespace

TRect TChartStack::UpperHalf(TSize size) {
    // Rounding up puts the split on a whole pixel: a height of 301 gives 151 above and 150 below.
    return {0, 0, size.Width, std::ceil(size.Height / 2)};
}

TRect TChartStack::LowerHalf(TSize size) {
    const TRect upper = UpperHalf(size);
    return {0, upper.Height, size.Width, size.Height - upper.Height};
}

void TChartStack::Paint(platform::TCanvas& canvas) const {
    const TSize size = canvas.Size();
    painted_ = size;
    if (upper_) {
        // This scope ends before the lower half starts, so the upper clip is gone by then.
        TPartCanvas part(canvas, UpperHalf(size));
        upper_->Paint(part);
    }
    if (lower_) {
        TPartCanvas part(canvas, LowerHalf(size));
        lower_->Paint(part);
    }
}

std::string TChartStack::TipAt(TPoint point) const {
    const TRect upper = UpperHalf(painted_), lower = LowerHalf(painted_);
    // A point exactly on the split is left to the lower half, whose drawing needs it measured from
    // its own top.
    if (upper_ && upper.Contains(point) && point.Y < lower.Y) return upper_->TipAt(point);
    if (lower_ && lower.Contains(point)) return lower_->TipAt({point.X, point.Y - lower.Y});
    return {};
}

}  // namespace quelt::chart
