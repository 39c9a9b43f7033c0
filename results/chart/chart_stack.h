#pragma once
// TChartStack: two drawings on one canvas, one above the other, each in its
// half: the run chart over the histogram, so that the view shows both and
// saving what it shows keeps both in one picture.

#include <string>

#include "platform/canvas.h"

namespace quelt::chart {

class TChartStack : public platform::TDrawing {
  public:
    // Either may be nullptr: its half stays empty. The stack owns neither.
    void SetDrawings(const platform::TDrawing* upper, const platform::TDrawing* lower) {
        upper_ = upper;
        lower_ = lower;
    }

    // The halves of a canvas of `size`: the upper gets the odd pixel.
    static platform::TRect UpperHalf(platform::TSize size);
    static platform::TRect LowerHalf(platform::TSize size);

    void Paint(platform::TCanvas& canvas) const override;
    std::string TipAt(platform::TPoint point) const override;

  private:
    const platform::TDrawing* upper_ = nullptr;
    const platform::TDrawing* lower_ = nullptr;
    mutable platform::TSize painted_;  // the canvas last painted, whose halves TipAt asks
};

}  // namespace quelt::chart
