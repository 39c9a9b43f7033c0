#include "formats/workbook/workbook_text.h"

#include "results/number.h"
#include "results/utf8.h"

namespace quelt::workbook {

namespace {

std::string Signed(double value, int decimals) {
    const std::string text = results::FormatFixed(value, decimals);
    return value > 0 ? "+" + text : text;
}

}  // namespace

const char* ToUtf8(std::string_view bytes, std::string& out) {
    out.clear();
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = results::Utf8SequenceLength(bytes);
        if (length > 0 && bytes[0] != '\0') {
            out.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
            continue;
        }
        const auto c = static_cast<unsigned char>(bytes[0]);
        if (c == 0) {
            out.append("\xEF\xBF\xBD");
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        bytes.remove_prefix(1);
    }
    return out.c_str();
}

std::size_t CharacterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

std::string NumberFormat(int decimals) {
    return decimals <= 0 ? "0" : "0." + std::string(static_cast<std::size_t>(decimals), '0');
}

std::string PercentFormat(int decimals) {
    return NumberFormat(decimals) + "%";
}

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
