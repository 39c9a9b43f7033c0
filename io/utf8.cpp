/*
 * Checks, counts, cuts and converts UTF-8, stepping through the text by the sequence lengths that
 * the header's decoder finds. A byte that begins no well-formed sequence counts as one character,
 * but the conversion to UTF-16 turns it into U+FFFD, so converting there and back does not restore
 * it.
 */
#include "io/utf8.h"

namespace quelt::utf8 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t code) {
    return code >= 0xD800 && code <= 0xDFFF;
}

}  // namespace

bool IsValid(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // ASCII bytes skip the decoder, which would give them length 1 anyway.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = SequenceLength(text.substr(i));
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count)
        i += static_cast<unsigned char>(text[i]) < 0x80 ? 1 : CharacterLength(text.substr(i));
    return count;
}

std::size_t CharacterBoundary(std::string_view text, std::size_t length) {
    if (length >= text.size()) return text.size();
    // A sequence that crosses the cut begins at most three bytes before it.
    for (std::size_t back = 1; back <= 3 && back <= length; ++back) {
        // With "a" and then E2 82 AC cut at 3, one step back meets the continuation byte 82; two
        // steps back meets E2, whose 3 bytes reach past the cut, so the result is 1.
        const std::size_t start = length - back;
        const std::size_t sequence = SequenceLength(text.substr(start));
        if (sequence > back) return start;
        // A byte that is no continuation byte ends the search, because no sequence begun before it
        // can run across it.
        if ((static_cast<unsigned char>(text[start]) & 0xC0u) != 0x80u) break;
    }
    return length;
}

void Append(std::string& out, char32_t code) {
    if (IsSurrogate(code) || code > 0x10FFFF) code = kReplacement;
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        // U+20AC splits into 2, 2 and 0x2C here, which gives E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const TDecoded d = Decode(text);
        const char32_t code = d.Length == 0 ? kReplacement : d.Code;
        if (code >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: its upper bits 0x3D give D83D and its low ten bits
            // 0x200 give DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        // A failed decode still moves on by one byte, so the loop ends and a good sequence right
        // after a bad byte is found.
        text.remove_prefix(d.Length == 0 ? 1 : d.Length);
    }
    return out;
}

std::string FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            // The low half is used up with the high one; read again on its own, it would add a
            // U+FFFD.
            ++i;
        }
        Append(out, code);  // a lone surrogate is U+FFFD
    }
    return out;
}

}  // namespace quelt::utf8
