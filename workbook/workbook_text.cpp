/*
 * Makes the strings that go into a workbook. ToUtf8 walks its input one sequence at a time, asking
 * SequenceLength whether to copy it or to convert a single byte, so mixed encodings in one text
 * come through. The format and comment builders are independent of it and keep no state; the
 * comment takes its number of decimals from the verdict, so value, limits and excess line up.
 */
#include "workbook/workbook_text.h"

#include "results/number.h"

namespace quelt::workbook {

namespace {

// The length of the valid UTF-8 sequence at the start of `s`, 0 for none:
// no overlong forms, no surrogates, nothing beyond U+10FFFF.
std::size_t SequenceLength(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto follows = [&](std::size_t i) { return i < s.size() && (byte(i) & 0xC0) == 0x80; };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    // Leads 80 to BF are stray continuation bytes, and C0 and C1 could only start overlong forms;
    // all of them fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) return follows(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!follows(1) || !follows(2)) return 0;
        if (lead == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
        if (lead == 0xED && byte(1) >= 0xA0) return 0;  // surrogates
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!follows(1) || !follows(2) || !follows(3)) return 0;
        if (lead == 0xF0 && byte(1) < 0x90) return 0;   // overlong
        if (lead == 0xF4 && byte(1) >= 0x90) return 0;  // beyond U+10FFFF
        return 4;
    }
    return 0;
}

std::string Signed(double value, int decimals) {
    const std::string text = results::FormatFixed(value, decimals);
    return value > 0 ? "+" + text : text;
}

}  // namespace

// The pointer returned is good only while `out` lives unchanged. `bytes` must not view `out`,
// which is cleared first.
const char* ToUtf8(std::string_view bytes, std::string& out) {
    out.clear();
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = SequenceLength(bytes);
        if (length > 0 && bytes[0] != '\0') {
            out.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
            continue;
        }
        const auto c = static_cast<unsigned char>(bytes[0]);
        if (c == 0) {
            // A NUL left in would end the text early for readers of the C string.
            out.append("\xEF\xBF\xBD");
        } else {
            // Byte E9 becomes C3 A9: its top two bits go into the first byte, its low six into the
            // second.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        bytes.remove_prefix(1);
    }
    return out.c_str();
}

std::size_t CharacterCount(std::string_view utf8) {
    std::size_t count = 0;
    // Counts every byte except continuation bytes, so C3 A9 is one character.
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
    // With neither limit set, no limit line is written.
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
