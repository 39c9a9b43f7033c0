#pragma once
// Text as the forms take it: UTF-8 for what the program says, the local
// 8-bit encoding for paths (as the core takes them). The backend converts.

#include <string>
#include <string_view>

namespace quelt {

// Whether `bytes` are valid UTF-8 throughout.
bool IsValidUtf8(std::string_view bytes);
// A path (local 8-bit) as UTF-8 text, to be shown or put into a message.
std::string Utf8FromPathText(std::string_view path);

}  // namespace quelt
