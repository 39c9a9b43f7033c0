#pragma once
// UTF-8 as quelt reads and writes it. Well-formed UTF-8 has no overlong
// forms, no surrogates (U+D800 to U+DFFF) and nothing beyond U+10FFFF.
// quelt's files keep whatever 8-bit bytes the data files and the file system
// gave; where a text must be read as characters, a byte that begins no
// well-formed sequence is one character of its own: the Latin-1 character of
// its value, as older machines write it.

#include <cstddef>
#include <string>
#include <string_view>

namespace quelt::utf8 {

// The character a well-formed sequence stands for, and its length in bytes.
struct TDecoded {
    char32_t Code = 0;
    std::size_t Length = 0;  // 0: no well-formed sequence starts here
};

// The well-formed sequence at the start of `text`, with its code point;
// Length 0 for none (and for an empty `text`). An ASCII byte, NUL
// included, is a sequence of one.
inline TDecoded Decode(std::string_view text) {
    if (text.empty()) return {};
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return {};  // a continuation byte, C0, C1 (overlong) or F5 and above
    }
    if (text.size() < length) return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) return {};
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return {};
    return {code, length};
}

// The length of the well-formed sequence at the start of `text`, 0 for none.
inline std::size_t SequenceLength(std::string_view text) {
    return Decode(text).Length;
}

// The bytes of the character at the start of `text`: a well-formed
// sequence, else one byte (Latin-1); 0 only for an empty `text`.
inline std::size_t CharacterLength(std::string_view text) {
    if (text.empty()) return 0;
    const std::size_t length = SequenceLength(text);
    return length == 0 ? 1 : length;
}

// Whether all of `text` is well-formed UTF-8 (an empty text is).
bool IsValid(std::string_view text);

// The characters of `text`, each well-formed sequence and each other byte
// one (as CharacterLength steps).
std::size_t CharacterCount(std::string_view text);

// The greatest length up to `length` (and up to text.size()) that ends at
// a character's boundary: never inside a well-formed sequence.
std::size_t CharacterBoundary(std::string_view text, std::size_t length);

// `code` written as UTF-8 at the end of `out`; a surrogate or a value
// beyond U+10FFFF is written as U+FFFD.
void Append(std::string& out, char32_t code);

// The Latin-1 character `byte` written as UTF-8 at the end of `out`.
inline void AppendLatin1(std::string& out, unsigned char byte) {
    if (byte < 0x80) {
        out.push_back(static_cast<char>(byte));
    } else {
        out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
        out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
}

// `text` in UTF-16; each byte that begins no well-formed sequence becomes
// U+FFFD.
std::u16string ToUtf16(std::string_view text);

// `text` from UTF-16 to UTF-8; a surrogate without its pair becomes U+FFFD.
std::string FromUtf16(std::u16string_view text);

}  // namespace quelt::utf8
