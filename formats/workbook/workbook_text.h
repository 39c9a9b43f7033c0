#pragma once
// The texts a workbook holds: every string in it must be UTF-8, while
// quelt's files keep whatever 8-bit bytes the data files and the file
// system gave; and the texts quelt writes there itself.

#include <cstddef>
#include <string>
#include <string_view>

#include "results/verdict.h"

namespace quelt::workbook {

// `bytes` as UTF-8 in `out`: valid UTF-8 sequences as they are, every other
// byte taken as the Latin-1 character of its value (the 8-bit files of
// Windows machines), a NUL byte as U+FFFD. Returns out.c_str().
const char* ToUtf8(std::string_view bytes, std::string& out);

// The number format that shows `decimals` decimals: "0", "0.0", "0.00", ...
std::string NumberFormat(int decimals);
// The same as a percentage: "0%", "0.0%", ...
std::string PercentFormat(int decimals);

// The comment of a value out of tolerance: the rule and value, the limits
// and how far beyond them it lies, with the decimals the verdict deserves.
//   ACT 25.031 out of tolerance
//   Limits 24.980 to 25.020
//   Excess +0.011
std::string OutOfToleranceComment(const results::TVerdict& verdict);

}  // namespace quelt::workbook
