#pragma once
// Decimal numbers as result files write them: read and printed in the C
// locale whatever the user's locale, and compared and added as the decimal
// values they stand for, so that 25.000 + 0.020 is exactly 25.020.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace quelt::results {

// The most decimals a cell's number may have; one with more is text.
inline constexpr int kMaxNumberDecimals = 99;

struct TNumberText {
    double Value = 0;
    int Decimals = 0;    // decimals the text stands for ("1.5e-3" has 4)
    bool Plain = false;  // FormatFixed(Value, Decimals) gives the text back
};

// Reads `text` as a decimal number: an optional sign, digits with at most one
// decimal point (at least one digit), an optional exponent; blanks around it
// are allowed. False for anything else ("inf", "nan", "1,5", "0x10"), for
// numbers beyond the range of double and for more than kMaxNumberDecimals
// decimals.
bool ReadNumber(std::string_view text, TNumberText& number);

// `value` with exactly `decimals` decimals (at most kMaxNumberDecimals), like
// printf("%.*f") in the C locale; "-" before negative numbers, -0 included.
std::string FormatFixed(double value, int decimals);
void AppendFixed(std::string& out, double value, int decimals);

// A number written with at most `decimals` decimals (up to kMaxScale) as
// a whole count of units of its last decimal: exact while the count fits
// kMaxUnits. False beyond.
inline constexpr int kMaxScale = 18;
inline constexpr double kMaxUnits = 1125899906842624.0;  // 2^50
inline constexpr double kPow10[kMaxScale + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                                 1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                                 1e14, 1e15, 1e16, 1e17, 1e18};
inline constexpr std::int64_t kPow10Int[kMaxScale + 1] = {1,
                                                          10,
                                                          100,
                                                          1000,
                                                          10000,
                                                          100000,
                                                          1000000,
                                                          10000000,
                                                          100000000,
                                                          1000000000,
                                                          10000000000,
                                                          100000000000,
                                                          1000000000000,
                                                          10000000000000,
                                                          100000000000000,
                                                          1000000000000000,
                                                          10000000000000000,
                                                          100000000000000000,
                                                          1000000000000000000};
inline constexpr double kInversePow10[kMaxScale + 1] = {
    1e-0,  1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,  1e-8, 1e-9,
    1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17, 1e-18};
// Units of exact arithmetic: any two added stay within std::int64_t.
inline constexpr std::int64_t kMaxExactUnits = std::int64_t{1} << 61;

inline bool ToUnits(double x, int decimals, std::int64_t& units) {
    if (decimals < 0 || decimals > kMaxScale) return false;
    const double scaled = x * kPow10[decimals];
    if (!(std::fabs(scaled) < kMaxUnits)) return false;
    // Within a tiny fraction of a whole number: rounding half away is exact.
    units = static_cast<std::int64_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    return true;
}
// Units back to the double nearest the decimal value (both operands exact).
inline double FromUnits(std::int64_t units, int decimals) {
    return static_cast<double>(units) / kPow10[decimals];
}

// Arithmetic on numbers written with at most `decimals` decimals, exact on
// the decimal values as long as they fit 2^50 units of the last decimal;
// beyond that in double.
double AddDecimal(double x, double y, int decimals);
double SubtractDecimal(double x, double y, int decimals);
// The double nearest the decimal of `decimals` decimals that x lies closest
// to: undoes an error of a few ulps.
double RoundDecimal(double x, int decimals);
// -1, 0 or 1 as x is below, equal to or above y.
int CompareDecimal(double x, double y, int decimals);

}  // namespace quelt::results
