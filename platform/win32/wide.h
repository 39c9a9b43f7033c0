#pragma once
// UTF-8 inside, UTF-16 at every call into Windows.

#include <string>
#include <string_view>

#include "io/utf8.h"

namespace quelt::win32 {

inline std::wstring Wide(std::string_view utf8) {
    const std::u16string wide = utf8::ToUtf16(utf8);
    return std::wstring(wide.begin(), wide.end());
}

inline std::string Utf8Of(std::wstring_view wide) {
    return utf8::FromUtf16(std::u16string(wide.begin(), wide.end()));
}

}  // namespace quelt::win32
