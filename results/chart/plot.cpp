/*
 * Arranges a chart's title, axis labels, plot area and legend on a canvas, paints them, and
 * converts between chart units and pixels. Layout measures the texts, gives the plot area the
 * space they leave, and stores the positions. Paint, ToPixel and XOf work from those stored
 * positions, so Layout has to run first, and again when the canvas size changes. The caller draws
 * its series after Paint, using ToPixel on the same layout.
 */
#include "results/chart/plot.h"

#include <algorithm>
#include <utility>

namespace quelt::chart {

namespace {

// Distances in pixels; they stay fixed whatever size the fonts measure.
constexpr double kMargin = 10;
constexpr double kTickLength = 4;
constexpr double kGap = 6;
constexpr double kSampleWidth = 24;
constexpr double kEntryGap = 16;

}  // namespace

TPlotFrame::TPlotFrame(std::string title, TAxis x, TAxis y, std::vector<TLegendEntry> legend)
    : title_(std::move(title)), x_(std::move(x)), y_(std::move(y)), legend_(std::move(legend)) {}

void TPlotFrame::Layout(const TCanvas& canvas) {
    size_ = canvas.Size();
    const TSize title = canvas.MeasureText(title_, kTitleFont);
    // The height of "0" stands for every label's, so legend lines and the x label row share one
    // height.
    labelHeight_ = canvas.MeasureText("0", kLabelFont).Height;
    double yLabels = 0;
    for (const std::string& label : y_.Labels)
        yLabels = std::max(yLabels, canvas.MeasureText(label, kLabelFont).Width);
    const TSize xTitle = canvas.MeasureText(x_.Title, kAxisTitleFont);
    const TSize yTitle = canvas.MeasureText(y_.Title, kAxisTitleFont);
    // The last x label is centred on its tick, so up to half of it can reach past the plot's right
    // edge; plotRight reserves that half.
    const double lastX =
        x_.Labels.empty() ? 0 : canvas.MeasureText(x_.Labels.back(), kLabelFont).Width;

    // The legend: entries side by side, centred, in as many lines as it takes.
    placed_.clear();
    std::vector<std::pair<std::size_t, double>> lines;  // first entry and width of each line
    double lineWidth = 0;
    // At least 1 even on a tiny canvas; an entry wider than the room still gets a line of its own.
    const double room = std::max(1.0, size_.Width - 2 * kMargin);
    std::vector<double> widths;
    for (const TLegendEntry& entry : legend_) {
        const double w = kSampleWidth + 5 + canvas.MeasureText(entry.Name, kLabelFont).Width;
        widths.push_back(w);
        // With a room of 280 and three entries 100 wide, the second makes 216 and fits; the third
        // would make 332 and starts a new line.
        if (lines.empty() || lineWidth + kEntryGap + w > room) {
            lines.emplace_back(widths.size() - 1, 0);
            lineWidth = w;
        } else {
            lineWidth += kEntryGap + w;
        }
        lines.back().second = lineWidth;
    }
    const double legendLine = labelHeight_ + 4;
    const double legendHeight = static_cast<double>(lines.size()) * legendLine;
    double top = size_.Height - kMargin - legendHeight;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        // A line ends where the next one begins, the last at the end of the legend.
        const std::size_t end = l + 1 < lines.size() ? lines[l + 1].first : legend_.size();
        double x = (size_.Width - lines[l].second) / 2;
        for (std::size_t e = lines[l].first; e < end; ++e) {
            const double y = top + static_cast<double>(l) * legendLine;
            // Pushed in the order of legend_, because Paint pairs the two by index.
            placed_.push_back(
                {{x, y + 2, kSampleWidth, labelHeight_ - 4}, {x + kSampleWidth + 5, y}});
            x += widths[e] + kEntryGap;
        }
    }

    titleAt_ = {(size_.Width - title.Width) / 2, kMargin};
    const double plotTop = kMargin + title.Height + kGap + yTitle.Height + kGap;
    // The y title is centred over the plot's left edge, so half its width needs room too. Labels
    // 30 wide ask for 40 and a title 100 wide for 50: the plot starts at 60 and the title at 10.
    const double plotLeft = kMargin + std::max(yLabels + kTickLength + kGap, yTitle.Width / 2);
    const double plotRight = size_.Width - kMargin - std::max(lastX / 2, 4.0);
    // Stacked upwards from the legend; xTitleAt_ adds the same heights going down, so a change
    // here belongs there too.
    const double plotBottom = top - kGap - xTitle.Height - kGap - labelHeight_ - kTickLength;
    // A canvas too small gives a size of 0 rather than a negative one, which HasRoom then reports.
    plot_ = {plotLeft, plotTop, std::max(0.0, plotRight - plotLeft),
             std::max(0.0, plotBottom - plotTop)};
    yTitleAt_ = {std::max(kMargin, plotLeft - yTitle.Width / 2), plotTop - kGap - yTitle.Height};
    xTitleAt_ = {plot_.X + (plot_.Width - xTitle.Width) / 2,
                 plot_.Bottom() + kTickLength + labelHeight_ + kGap};
}

// Pixel y grows downwards, so y is measured up from the bottom edge: on an axis of 0 to 10 with
// the bottom at 250 and a height of 200, 2.5 lands at 200. Values outside the axis land outside
// the plot. Both axes need High different from Low.
TPoint TPlotFrame::ToPixel(double x, double y) const {
    return {plot_.X + (x - x_.Low) / (x_.High - x_.Low) * plot_.Width,
            plot_.Bottom() - (y - y_.Low) / (y_.High - y_.Low) * plot_.Height};
}

// The inverse of ToPixel for x; the minimum width of 1 avoids a division by zero before there is a
// plot area.
double TPlotFrame::XOf(double pixelX) const {
    return x_.Low + (pixelX - plot_.X) / std::max(plot_.Width, 1.0) * (x_.High - x_.Low);
}

void TPlotFrame::Paint(TCanvas& canvas) const {
    canvas.FillRect({0, 0, size_.Width, size_.Height}, kBackColor);
    if (!title_.empty()) canvas.Text(titleAt_, title_, kTitleFont, kTextColor);
    // A chart without numbers: its title alone.
    if (!HasRoom() || (x_.Ticks.empty() && y_.Ticks.empty())) return;
    const platform::TLineStyle solid = platform::TLineStyle::Solid;
    // Labels runs parallel to Ticks and needs an entry for each tick.
    for (std::size_t i = 0; i < y_.Ticks.size(); ++i) {
        const double py = ToPixel(x_.Low, y_.Ticks[i]).Y;
        canvas.Line({plot_.X, py}, {plot_.Right(), py}, kGridColor, 1, solid);
        canvas.Line({plot_.X - kTickLength, py}, {plot_.X, py}, kFrameColor, 1, solid);
        const TSize s = canvas.MeasureText(y_.Labels[i], kLabelFont);
        // Right-aligned, ending 3 pixels before the tick mark.
        canvas.Text({plot_.X - kTickLength - 3 - s.Width, py - s.Height / 2}, y_.Labels[i],
                    kLabelFont, kTextColor);
    }
    for (std::size_t i = 0; i < x_.Ticks.size(); ++i) {
        const double px = ToPixel(x_.Ticks[i], y_.Low).X;
        canvas.Line({px, plot_.Y}, {px, plot_.Bottom()}, kGridColor, 1, solid);
        canvas.Line({px, plot_.Bottom()}, {px, plot_.Bottom() + kTickLength}, kFrameColor, 1,
                    solid);
        const TSize s = canvas.MeasureText(x_.Labels[i], kLabelFont);
        canvas.Text({px - s.Width / 2, plot_.Bottom() + kTickLength + 1}, x_.Labels[i], kLabelFont,
                    kTextColor);
    }
    // After the grid, so that the frame covers grid lines that fall on the border.
    canvas.StrokeRect(plot_, kFrameColor, 1);
    canvas.Text(xTitleAt_, x_.Title, kAxisTitleFont, kTextColor);
    canvas.Text(yTitleAt_, y_.Title, kAxisTitleFont, kTextColor);
    for (std::size_t e = 0; e < legend_.size() && e < placed_.size(); ++e) {
        const TLegendEntry& entry = legend_[e];
        const TRect& r = placed_[e].Sample;
        const double mid = r.Y + r.Height / 2;
        switch (entry.Sample) {
            case TLegendEntry::TSample::Line:
                canvas.Line({r.X, mid}, {r.Right(), mid}, entry.Color, 2, entry.Style);
                break;
            case TLegendEntry::TSample::Marker:
                canvas.Marker({r.X + r.Width / 2, mid}, platform::TMarker::Circle, 9, entry.Color);
                break;
            case TLegendEntry::TSample::Box:
                // Inset by 4 at both sides, which leaves a box 16 wide in the 24 of the sample.
                canvas.FillRect({r.X + 4, r.Y, r.Width - 8, r.Height}, entry.Color);
                break;
        }
        canvas.Text(placed_[e].Text, entry.Name, kLabelFont, kTextColor);
    }
}

}  // namespace quelt::chart
