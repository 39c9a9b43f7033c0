#pragma once
// The frame both charts are drawn in: the title on top, the plot area with
// its grid, the tick labels and axis titles, the legend below; and the
// mapping from the chart's units to the canvas's pixels. The layout comes
// from the canvas's size and its measure of each text.

#include <string>
#include <vector>

#include "platform/canvas.h"
#include "results/chart/axis.h"

namespace quelt::chart {

using platform::TCanvas;
using platform::TColor;
using platform::TPoint;
using platform::TRect;
using platform::TSize;

inline constexpr TColor kValueColor{31, 95, 168};
inline constexpr TColor kOutColor{220, 0, 0};
inline constexpr TColor kNominalColor{46, 125, 50};
inline constexpr TColor kLimitColor{198, 40, 40};
inline constexpr TColor kMeanColor{230, 140, 0};
inline constexpr TColor kTextColor{30, 30, 30};
inline constexpr TColor kGridColor{228, 228, 228};
inline constexpr TColor kFrameColor{150, 150, 150};
inline constexpr TColor kBackColor{255, 255, 255};

inline constexpr platform::TFont kTitleFont{1.15, true};
inline constexpr platform::TFont kAxisTitleFont{1, true};
inline constexpr platform::TFont kLabelFont{1, false};

// One entry of the legend: a stretch of line, a marker or a filled box.
struct TLegendEntry {
    enum class TSample { Line, Marker, Box };
    std::string Name;
    TColor Color;
    TSample Sample = TSample::Line;
    platform::TLineStyle Style = platform::TLineStyle::Solid;
};

class TPlotFrame {
  public:
    TPlotFrame(std::string title, TAxis x, TAxis y, std::vector<TLegendEntry> legend);

    // Works out where everything goes on a canvas of `size`; `canvas` measures.
    void Layout(const TCanvas& canvas);
    // The plot area, in pixels, after Layout; empty when there is no room.
    const TRect& Plot() const { return plot_; }
    bool HasRoom() const { return plot_.Width > 4 && plot_.Height > 4; }

    // Chart units to pixels and back.
    TPoint ToPixel(double x, double y) const;
    double XOf(double pixelX) const;

    // The background, grid, frame, labels, titles and legend; the series
    // go on top, clipped to Plot(). Without ticks on either axis (a column
    // without numbers) the title alone.
    void Paint(TCanvas& canvas) const;

    const TAxis& X() const { return x_; }
    const TAxis& Y() const { return y_; }
    const std::string& Title() const { return title_; }

  private:
    struct TPlacedEntry {
        TRect Sample;
        TPoint Text;
    };

    std::string title_;
    TAxis x_, y_;
    std::vector<TLegendEntry> legend_;
    TSize size_;
    TRect plot_;
    double labelHeight_ = 0;
    TPoint titleAt_, xTitleAt_, yTitleAt_;
    std::vector<TPlacedEntry> placed_;
};

}  // namespace quelt::chart
