#pragma once
// Text from files and the user (file names above all) made safe to show on
// a terminal: a control character in a name would otherwise move the cursor,
// change colours or retitle the window.

#include <string>
#include <string_view>

namespace quelt {

// `bytes` with every control character written as a backslash and three
// octal digits (ESC becomes \033): the C0 controls, DEL, the C1 controls
// U+0080 to U+009F in UTF-8, and the bytes 0x80 to 0x9F outside a UTF-8
// sequence (a terminal of 8-bit characters takes them as controls). Every
// other byte stays as it is, so UTF-8 and Latin-1 names show unchanged.
std::string TerminalText(std::string_view bytes);

}  // namespace quelt
