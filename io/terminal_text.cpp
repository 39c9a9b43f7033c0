/*
 * Turns raw bytes into text a terminal can show without acting on it, measures and cuts such text,
 * and redraws a single status line on stderr. Escaping, measuring and cutting share one UTF-8
 * decoder and step over a byte that starts no valid sequence singly, so they terminate on
 * malformed input. The status line remembers the width of its last text, because a terminal
 * without escape codes must have exactly that many columns blanked before the next drawing.
 */
#include "io/terminal_text.h"

#include <cstdio>

#include "io/os.h"

namespace quelt {

namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
    // The top two bits and two groups of three give the digits: 0x9B yields 2, 3, 3, so it is
    // written as \233.
    out += '\\';
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

// Length of the well-formed UTF-8 sequence at the start of `bytes`, 0 when
// there is none; `code` gets its code point.
std::size_t Utf8Sequence(std::string_view bytes, char32_t& code) {
    // Reads the first byte unchecked, so `bytes` must not be empty.
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    // C0 and C1 could only start overlong forms, and F5 upwards only code points past U+10FFFF, so
    // neither is accepted as a lead byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    }
    if (length == 0 || bytes.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0u) != 0x80u) return 0;
        code = (code << 6) | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by length: E0 80 80 decodes to 0, below the 0x800 that three bytes must
    // reach, and is refused. `code` has been overwritten by then, so it means something only when
    // the result is not 0.
    if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

}  // namespace

std::string TerminalText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x20 || byte == 0x7F) {
            AppendEscaped(out, byte);
            ++i;
            continue;
        }
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        char32_t code = 0;
        const std::size_t length = Utf8Sequence(bytes.substr(i), code);
        if (length > 0) {
            // A C1 control is escaped byte by byte, not as one code point: U+009B, stored as C2
            // 9B, becomes \302\233.
            const bool control = code >= 0x80 && code <= 0x9F;
            for (std::size_t k = 0; k < length; ++k) {
                if (control)
                    AppendEscaped(out, static_cast<unsigned char>(bytes[i + k]));
                else
                    out += bytes[i + k];
            }
            i += length;
            continue;
        }
        if (byte <= 0x9F)
            AppendEscaped(out, byte);
        else
            out += static_cast<char>(byte);
        // Only one byte is passed over after a failed decode, so a valid sequence starting at the
        // next byte is still recognised.
        ++i;
    }
    return out;
}

std::size_t ShownWidth(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        const std::size_t length =
            static_cast<unsigned char>(text[i]) < 0x80 ? 1 : Utf8Sequence(text.substr(i), code);
        i += length == 0 ? 1 : length;
        ++width;
    }
    return width;
}

std::string ShortenedText(std::string_view text, std::size_t columns) {
    std::size_t end = 0;
    for (std::size_t shown = 0; end < text.size() && shown < columns; ++shown) {
        char32_t code = 0;
        const std::size_t length =
            static_cast<unsigned char>(text[end]) < 0x80 ? 1 : Utf8Sequence(text.substr(end), code);
        end += length == 0 ? 1 : length;
    }
    // The dots come on top of `columns`: "abcdef" cut to 4 gives "abcd...", seven columns wide.
    if (end >= text.size()) return std::string(text);
    return std::string(text.substr(0, end)) + "...";
}

std::string RedrawnLine(std::string_view text, std::size_t shownWidth, bool escapes) {
    std::string out = "\r";
    if (escapes)
        out += "\033[K";
    else if (shownWidth > 0)
        out += std::string(shownWidth, ' ') + "\r";
    out.append(text);
    return out;
}

TStatusLine::TStatusLine(bool enabled)
    : enabled_(enabled), escapes_(enabled && os::TakesEscapeCodes(stderr)) {}

void TStatusLine::Show(std::string_view text) {
    if (!enabled_) return;
    const std::string out = RedrawnLine(text, width_, escapes_);
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
    // Updated only after drawing, since RedrawnLine needs the width of the text being replaced.
    width_ = ShownWidth(text);
    shown_ = true;
}

void TStatusLine::Clear() {
    // A disabled line never sets `shown_`, so this check also keeps Clear silent for it.
    if (!shown_) return;
    const std::string out = RedrawnLine({}, width_, escapes_);
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
    width_ = 0;
    shown_ = false;
}

}  // namespace quelt
