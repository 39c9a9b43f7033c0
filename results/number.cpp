/*
 * Converts between decimal text and double without the locale, and does arithmetic on the decimals
 * rather than on their binary approximations. Reading first checks the text's shape by hand, which
 * yields the decimal count, and then leaves the value to from_chars. Adding, subtracting and
 * comparing scale both operands to whole units of the last decimal, work on integers and scale
 * back, with plain double arithmetic as the fallback when the units grow too large.
 */
#include "results/number.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace quelt::results {

namespace {

// Powers of ten up to 1e22 are exact in double, so scaling by one of these adds no error of its
// own beyond the rounding of the product or quotient.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                             1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
// The last index of kPow10; the two must change together.
constexpr int kMaxScale = 18;
// Scaled values up to here are integers that x * 10^d hits to well within
// half a unit, so rounding gives the decimal back exactly.
constexpr double kMaxUnits = 1125899906842624.0;  // 2^50

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number's shape: where its parts lie, and whether it is one at all.
struct TShape {
    std::size_t IntDigits = 0;
    std::size_t FracDigits = 0;
    bool Point = false;
    bool Exponent = false;
    long ExponentValue = 0;
};

// Counts digits and accepts the text only if nothing is left over: "1,5" stops at the comma and
// fails. Both "5." and ".5" pass, a lone "." does not.
bool ScanShape(std::string_view s, TShape& shape) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++shape.IntDigits;
    if (i < s.size() && s[i] == '.') {
        shape.Point = true;
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++shape.FracDigits;
    }
    if (shape.IntDigits + shape.FracDigits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        shape.Exponent = true;
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
        const std::size_t first = i;
        while (i < s.size() && IsDigit(s[i])) {
            // Growth stops at six digits, at most 999999, so a long exponent cannot overflow; the
            // remaining digits are still consumed.
            if (shape.ExponentValue < 100000)
                shape.ExponentValue = shape.ExponentValue * 10 + (s[i] - '0');
            ++i;
        }
        if (i == first) return false;
        if (negative) shape.ExponentValue = -shape.ExponentValue;
    }
    return i == s.size();
}

bool ToUnits(double x, int decimals, std::int64_t& units) {
    if (decimals < 0 || decimals > kMaxScale) return false;
    const double scaled = x * kPow10[decimals];
    // Written as a negated comparison so that NaN is refused too.
    if (!(std::fabs(scaled) < kMaxUnits)) return false;
    units = std::llround(scaled);
    return true;
}

double FromUnits(std::int64_t units, int decimals) {
    // Both exact, so the quotient is the double nearest the decimal.
    return static_cast<double>(units) / kPow10[decimals];
}

}  // namespace

// On false, `number` is left as it was.
bool ReadNumber(std::string_view text, TNumberText& number) {
    std::string_view s = text;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    TShape shape;
    if (s.empty() || !ScanShape(s, shape)) return false;

    // "1.5e-3" gives 1 + 3 = 4. "1.5e3" gives 1 - 3 = -2, which is stored as 0.
    const long decimals = static_cast<long>(shape.FracDigits) - shape.ExponentValue;
    if (decimals > kMaxNumberDecimals) return false;
    const char* first = s.data();
    // from_chars takes a minus sign but no plus.
    if (*first == '+') ++first;
    double value = 0;
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return false;

    number.Value = value;
    number.Decimals = decimals < 0 ? 0 : static_cast<int>(decimals);
    const bool leadingZero = shape.IntDigits > 1 && s[s[0] == '-' ? 1 : 0] == '0';
    // Numbers such as " 5", "+5", "05", "5." or "1e3" read well but would print differently. The
    // limit of 15 digits is what a double is sure to carry from text and back.
    number.Plain = s.size() == text.size() && s[0] != '+' && !shape.Exponent &&
                   shape.IntDigits > 0 && !leadingZero && (!shape.Point || shape.FracDigits > 0) &&
                   shape.IntDigits + shape.FracDigits <= 15;
    return true;
}

// Clamping the decimals bounds the length: the largest double has 309 digits, and with sign, point
// and 99 decimals that makes 410 characters, within the buffer's 419.
void AppendFixed(std::string& out, double value, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > kMaxNumberDecimals) decimals = kMaxNumberDecimals;
    char buffer[320 + kMaxNumberDecimals];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) {
        out += std::isnan(value) ? "nan" : "inf";
        return;
    }
    out.append(buffer, end);
}

std::string FormatFixed(double value, int decimals) {
    std::string out;
    AppendFixed(out, value, decimals);
    return out;
}

// 25.000 + 0.020 at 3 decimals becomes 25000 + 20 = 25020 units, then 25.020. The sum is checked
// again because two operands within the limit can exceed it together.
double AddDecimal(double x, double y, int decimals) {
    std::int64_t a = 0;
    std::int64_t b = 0;
    if (ToUnits(x, decimals, a) && ToUnits(y, decimals, b) &&
        std::fabs(static_cast<double>(a + b)) < kMaxUnits)
        return FromUnits(a + b, decimals);
    return x + y;
}

double SubtractDecimal(double x, double y, int decimals) {
    std::int64_t a = 0;
    std::int64_t b = 0;
    if (ToUnits(x, decimals, a) && ToUnits(y, decimals, b) &&
        std::fabs(static_cast<double>(a - b)) < kMaxUnits)
        return FromUnits(a - b, decimals);
    return x - y;
}

// Operands are rounded to `decimals` first: at 1 decimal, 1.26 and 1.3 are both 13 units and
// equal. Pass the larger decimal count of the two.
int CompareDecimal(double x, double y, int decimals) {
    std::int64_t a = 0;
    std::int64_t b = 0;
    if (ToUnits(x, decimals, a) && ToUnits(y, decimals, b)) return (a > b) - (a < b);
    return (x > y) - (x < y);
}

}  // namespace quelt::results
