/*
 * Turns a data range into a chart axis: MakeAxis picks a step with NiceStep, takes the decimals
 * from it and labels each tick, while Pad and FarFromData help a caller settle the range
 * beforehand.
 */
#include "results/chart/axis.h"

#include <algorithm>
#include <cmath>

#include "results/number.h"

namespace quelt::chart {

double NiceStep(double span, int parts) {
    const double raw = span / std::max(parts, 1);
    if (!(raw > 0) || !std::isfinite(raw)) return 1;
    // The power of ten at or below raw. A span of 10 in 6 parts gives raw 1.67 and power 1, and 2
    // then wins as the nearest by ratio.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // The nearest of 1, 2, 5 and 10 times the power, by ratio.
    double best = power;
    for (const double m : {2.0, 5.0, 10.0})
        if (std::abs(std::log(m * power / raw)) < std::abs(std::log(best / raw))) best = m * power;
    return best;
}

int StepDecimals(double step) {
    if (!(step > 0)) return 0;
    // The 1e-9 keeps an exact power of ten from being floored one too low. A step of 0.05 gives 2
    // decimals.
    return std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0,
                      results::kMaxScale);
}

std::string Label(double value, int decimals) {
    std::string text = results::FormatFixed(value, decimals);
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

TAxis MakeAxis(double low, double high, int parts, int decimals, double fewest) {
    TAxis axis;
    if (!(high > low)) high = low + 1;
    axis.Low = low;
    axis.High = high;
    axis.Step = std::max(fewest, NiceStep(high - low, parts));
    axis.Decimals = std::clamp(std::max(decimals, StepDecimals(axis.Step)), 0, results::kMaxScale);
    const double first = std::ceil(low / axis.Step - 1e-9);
    for (double k = first;; ++k) {
        // Multiplying by k, instead of adding up steps, keeps rounding errors from piling up along
        // the axis.
        double tick = k * axis.Step;
        if (tick > high + axis.Step * 1e-9) break;
        if (std::abs(tick) < axis.Step * 1e-9) tick = 0;
        axis.Ticks.push_back(tick);
        axis.Labels.push_back(Label(tick, axis.Decimals));
        if (axis.Ticks.size() > 1000) break;  // a range the step does not fit
    }
    return axis;
}

bool FarFromData(double value, double low, double high, double unit) {
    const double reach = kFarSpans * std::max(high - low, 10 * unit);
    return value < low - reach || value > high + reach;
}

void Pad(double& low, double& high, double unit) {
    double pad = (high - low) * 0.08;
    // A single value of 10 with a unit of 0.01 is padded by 0.11 at each end.
    if (!(pad > 0)) pad = std::max(unit, std::abs(high) * 0.01 + unit);
    low -= pad;
    high += pad;
}

}  // namespace quelt::chart
