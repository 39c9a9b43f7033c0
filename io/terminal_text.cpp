/*
 * Turns raw bytes into text that a terminal shows without acting on its control characters,
 * measures and cuts text by UTF-8 characters, and redraws one line of standard error in place. The
 * status line remembers the width of its last text, since without escape codes the old text can
 * only be covered by that many blanks. It writes its text unescaped, so a file name has to go
 * through the escaping before it is shown there.
 */
#include "io/terminal_text.h"

#include <cstdio>

#include "io/os.h"
#include "io/utf8.h"

namespace quelt {

namespace {

// Two bits and then three and three cover the whole byte, so the first digit is at most 3: 0x9B
// gives \233.
void AppendEscaped(std::string& out, unsigned char byte) {
    out += '\\';
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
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
        const utf8::TDecoded decoded = utf8::Decode(bytes.substr(i));
        const std::size_t length = decoded.Length;
        if (length > 0) {
            // A C1 control takes two bytes in UTF-8, and both are escaped: U+009B, stored as C2
            // 9B, becomes \302\233.
            const bool control = decoded.Code >= 0x80 && decoded.Code <= 0x9F;
            for (std::size_t k = 0; k < length; ++k) {
                if (control)
                    AppendEscaped(out, static_cast<unsigned char>(bytes[i + k]));
                else
                    out += bytes[i + k];
            }
            i += length;
            continue;
        }
        // Only a byte that begins no well-formed sequence gets here, so 0x9B alone becomes \233
        // while 0xE9 alone stays.
        if (byte <= 0x9F)
            AppendEscaped(out, byte);
        else
            out += static_cast<char>(byte);
        ++i;
    }
    return out;
}

std::size_t ShownWidth(std::string_view text) {
    return utf8::CharacterCount(text);
}

std::string ShortenedText(std::string_view text, std::size_t columns) {
    std::size_t end = 0;
    for (std::size_t shown = 0; end < text.size() && shown < columns; ++shown) {
        end += utf8::CharacterLength(text.substr(end));
    }
    // The dots come on top of `columns`: "abcdef" cut to 3 gives "abc...", six columns wide.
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
    width_ = ShownWidth(text);
    shown_ = true;
}

void TStatusLine::Clear() {
    if (!shown_) return;
    const std::string out = RedrawnLine({}, width_, escapes_);
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
    width_ = 0;
    shown_ = false;
}

}  // namespace quelt
