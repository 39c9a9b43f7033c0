#pragma once
// Text from files and the user (file names above all) made safe to show on
// a terminal: a control character in a name would otherwise move the cursor,
// change colours or retitle the window.

#include <cstddef>
#include <string>
#include <string_view>

namespace quelt {

// `bytes` with every control character written as a backslash and three
// octal digits (ESC becomes \033): the C0 controls, DEL, the C1 controls
// U+0080 to U+009F in UTF-8, and the bytes 0x80 to 0x9F outside a UTF-8
// sequence (a terminal of 8-bit characters takes them as controls). Every
// other byte stays as it is, so UTF-8 and Latin-1 names show unchanged.
std::string TerminalText(std::string_view bytes);

// The columns `text` takes on a terminal: one for each UTF-8 sequence or
// other byte (wide characters are taken as one column).
std::size_t ShownWidth(std::string_view text);

// `text` cut to its first `columns` columns (as ShownWidth counts them),
// never inside a UTF-8 sequence, with "..." added when it was cut.
std::string ShortenedText(std::string_view text, std::size_t columns);

// The bytes that put `text` in place of a redrawn line that shows
// `shownWidth` columns now: "\r\033[K" and the text where the terminal
// takes escape codes; else "\r", blanks over what is shown, "\r" and the
// text. An empty `text` clears the line.
std::string RedrawnLine(std::string_view text, std::size_t shownWidth, bool escapes);

// One line of standard error that is drawn again and again (a progress
// bar), on a terminal only: disabled, it writes nothing.
class TStatusLine {
  public:
    explicit TStatusLine(bool enabled);

    // Replaces what the line shows by `text`, which is shown as it is.
    void Show(std::string_view text);
    // Empties the line, so that a message can follow; nothing when empty.
    void Clear();

  private:
    bool enabled_;
    bool escapes_;
    std::size_t width_ = 0;
    bool shown_ = false;
};

}  // namespace quelt
