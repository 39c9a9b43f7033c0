#pragma once
// The reader's fast path for the common cell, a plain number such as
// "-12.345" followed by its delimiter, read as units of its last decimal
// without a branch per character: eight characters at a time. Internal to
// results/; the tests hold it against ReadNumber.

#include <bit>
#include <cstdint>
#include <cstring>

#include "results/number.h"

namespace quelt::results::detail {

inline constexpr std::uint64_t kZeros = 0x3030303030303030ull;

inline std::uint64_t Load8(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// How many of the eight characters in `w` (the first in the lowest byte)
// are digits before the first that is none. A carry out of a byte that is
// no digit only reaches the bytes after it, which do not count then.
inline int LeadingDigits(std::uint64_t w) {
    const std::uint64_t t = w ^ kZeros;
    const std::uint64_t other = ((t + 0x7676767676767676ull) | t) & 0x8080808080808080ull;
    return other == 0 ? 8 : std::countr_zero(other) / 8;
}

// The first `n` (1..8) digits of `w` as a number.
inline std::uint64_t DigitsValue(std::uint64_t w, int n) {
    std::uint64_t t = (w ^ kZeros) << (8 * (8 - n));  // leading zeros in front
    t = t * 10 + (t >> 8);
    t = (((t & 0x000000FF000000FFull) * 0x000F424000000064ull) +
         (((t >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull)) >>
        32;
    return static_cast<std::uint32_t>(t);
}

// The characters a fast read may look at past its start.
inline constexpr std::ptrdiff_t kFastReach = 24;

// Reads the number at p: an optional '-', 1 to 7 digits without a leading
// zero, optionally '.' and 1 to 7 digits, then ',', LF or CR LF. On success
// p stands on the delimiter (the LF of a CR LF). Needs kFastReach
// characters from p; false for anything else, which the general path
// then takes ("-0.000" too, whose text the units cannot keep).
inline bool FastNumber(const char*& p, std::int64_t& value, std::uint8_t& decimals) {
    if constexpr (std::endian::native != std::endian::little) return false;
    const char* s = p;
    const bool negative = *s == '-';
    s += negative ? 1 : 0;
    const std::uint64_t w = Load8(s);
    const int whole = LeadingDigits(w);
    if ((whole == 0) | (whole == 8) | ((whole > 1) & (*s == '0'))) return false;
    std::uint64_t mantissa = DigitsValue(w, whole);
    s += whole;
    int fraction = 0;
    if (*s == '.') {
        const std::uint64_t f = Load8(++s);
        fraction = LeadingDigits(f);
        if (fraction == 0 || fraction == 8) return false;
        mantissa =
            mantissa * static_cast<std::uint64_t>(kPow10Int[fraction]) + DigitsValue(f, fraction);
        s += fraction;
    }
    if (*s == '\r') {
        if (s[1] != '\n') return false;
        ++s;
    } else if (*s != ',' && *s != '\n') {
        return false;
    }
    if (negative && mantissa == 0) return false;
    value = negative ? -static_cast<std::int64_t>(mantissa) : static_cast<std::int64_t>(mantissa);
    decimals = static_cast<std::uint8_t>(fraction);
    p = s;
    return true;
}

}  // namespace quelt::results::detail
