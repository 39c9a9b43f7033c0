#pragma once
// Chart axes: a range with ticks at round values, 1, 2 or 5 times a power
// of ten apart, labelled with the decimals of the data (more where the step
// needs them, so that no two labels read the same).

#include <string>
#include <vector>

namespace quelt::chart {

struct TAxis {
    double Low = 0, High = 1;  // the range shown
    double Step = 1;           // between ticks
    int Decimals = 0;          // of the labels
    std::vector<double> Ticks;
    std::vector<std::string> Labels;
    std::string Title;
};

// The step of 1, 2 or 5 times a power of ten nearest `span` / `parts`; 1 for
// a span that is no positive number.
double NiceStep(double span, int parts);
// The decimals a label needs to tell ticks `step` apart (0 for steps of 1 and more).
int StepDecimals(double step);

// An axis over [low, high] with about `parts` steps of at least `fewest`,
// the ticks at the multiples of the step within the range, labelled with
// `decimals` or what the step needs.
TAxis MakeAxis(double low, double high, int parts, int decimals, double fewest = 0);

// [low, high] widened a little at both ends, so that points on the ends are
// not drawn on the frame; a range of one value by a few units of its last
// decimal (`unit`) and a hundredth of the value.
void Pad(double& low, double& high, double unit);

// Whether a line at `value` lies so far from the data in [low, high] that
// showing it would squeeze the data into a sliver: more than kFarSpans
// times their spread away (a spread of at least ten units of their last
// decimal). Such a line is left off the chart and named as off it.
inline constexpr double kFarSpans = 20;
bool FarFromData(double value, double low, double high, double unit);
inline constexpr const char* kOffTheChart = " (off the chart)";

// `value` with `decimals` decimals; a value that rounds to zero has no sign.
std::string Label(double value, int decimals);

}  // namespace quelt::chart
