#pragma once
// Decimal numbers as result files write them: read and printed in the C
// locale whatever the user's locale, and compared and added as the decimal
// values they stand for, so that 25.000 + 0.020 is exactly 25.020.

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

// Arithmetic on numbers written with at most `decimals` decimals, exact on
// the decimal values as long as they fit 2^50 units of the last decimal;
// beyond that in double.
double AddDecimal(double x, double y, int decimals);
double SubtractDecimal(double x, double y, int decimals);
// -1, 0 or 1 as x is below, equal to or above y.
int CompareDecimal(double x, double y, int decimals);

}  // namespace quelt::results
