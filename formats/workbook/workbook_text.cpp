/*
 * Turns bytes of unknown encoding into UTF-8 for the workbook's cells, and builds the number
 * formats and the comment text for values out of tolerance. The functions share no state; ToUtf8
 * writes into a buffer of the caller's, which can be used again from cell to cell.
 */
#include "formats/workbook/workbook_text.h"

#include "io/utf8.h"
#include "results/number.h"

namespace quelt::workbook {

namespace {

// FormatFixed already gives a negative value its sign; zero gets none.
std::string Signed(double value, int decimals) {
    const std::string text = results::FormatFixed(value, decimals);
    return value > 0 ? "+" + text : text;
}

}  // namespace

// `out` is cleared first, so `bytes` must not point into it; the pointer returned lasts until
// `out` changes.
const char* ToUtf8(std::string_view bytes, std::string& out) {
    out.clear();
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = utf8::SequenceLength(bytes);
        // NUL is excluded because the row jobs keep their texts NUL-ended, and one inside would
        // cut the text short.
        if (length > 0 && bytes[0] != '\0') {
            out.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
            continue;
        }
        // No valid sequence starts here, so one byte is taken alone: E9 becomes the two bytes C3
        // A9.
        const auto c = static_cast<unsigned char>(bytes[0]);
        if (c == 0)
            utf8::Append(out, 0xFFFD);
        else
            utf8::AppendLatin1(out, c);
        bytes.remove_prefix(1);
    }
    return out.c_str();
}

std::string NumberFormat(int decimals) {
    return decimals <= 0 ? "0" : "0." + std::string(static_cast<std::size_t>(decimals), '0');
}

// A percent format shows the value times 100, so the cell must hold the fraction: 12.5% is 0.125.
std::string PercentFormat(int decimals) {
    return NumberFormat(decimals) + "%";
}

// A verdict without limits gets no limits line.
std::string OutOfToleranceComment(const results::TVerdict& v) {
    const int d = v.Decimals;
    std::string text(results::RuleName(v.Rule));
    text += " " + results::FormatFixed(v.Value, d) + " out of tolerance";
    if (v.HasLower && v.HasUpper)
        text += "\nLimits " + results::FormatFixed(v.Lower, d) + " to " +
                results::FormatFixed(v.Upper, d);
    else if (v.HasUpper)
        text += "\nUpper limit " + results::FormatFixed(v.Upper, d);
    else if (v.HasLower)
        text += "\nLower limit " + results::FormatFixed(v.Lower, d);
    text += "\nExcess " + Signed(v.Excess, d);
    return text;
}

}  // namespace quelt::workbook
