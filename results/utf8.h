#pragma once
// UTF-8 as a JSON parser and a workbook take it: no overlong forms, no
// surrogates, nothing beyond U+10FFFF. quelt's files keep whatever 8-bit
// bytes the data files and the file system gave; a byte that begins no such
// sequence is taken as the Latin-1 character of its value.

#include <cstddef>
#include <string_view>

namespace quelt::results {

// The length of the valid UTF-8 sequence at the start of `s`, 0 for none
// (and for an empty `s`).
inline std::size_t Utf8SequenceLength(std::string_view s) {
    if (s.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto follows = [&](std::size_t i) { return i < s.size() && (byte(i) & 0xC0) == 0x80; };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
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

}  // namespace quelt::results
