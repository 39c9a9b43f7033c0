/*
 * Converts in two steps, through the std::u16string of the utf8 functions and then unit by unit to
 * std::wstring, or the reverse; the path forms simply forward to the general ones.
 */
#include "platform/win32/text.h"

#include "io/utf8.h"
#include "platform/text.h"

namespace quelt::win32 {

namespace {

// wchar_t is 16 bits wide on Windows: the two strings hold the same units.
std::wstring WideFromUtf8(const std::u16string& text) {
    return std::wstring(text.begin(), text.end());
}

std::u16string Utf16(std::wstring_view text) {
    return std::u16string(text.begin(), text.end());
}

}  // namespace

std::wstring WideFromUtf8(std::string_view text) {
    return WideFromUtf8(utf8::ToUtf16(text));
}

std::string Utf8FromWide(std::wstring_view text) {
    return utf8::FromUtf16(Utf16(text));
}

std::wstring WideFromContent(std::string_view bytes) {
    // One malformed byte switches the whole text to Latin-1, so a valid C3 A9 elsewhere in it then
    // shows as two characters.
    if (utf8::IsValid(bytes)) return WideFromUtf8(bytes);
    std::wstring text;
    text.reserve(bytes.size());
    // Without the step through unsigned char, a signed E9 would widen to FFE9 instead of 00E9.
    for (const char byte : bytes)
        text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(byte)));
    return text;
}

std::wstring WideFromPath(std::string_view path) {
    return WideFromUtf8(path);
}

std::string PathFromWide(std::wstring_view text) {
    return Utf8FromWide(text);
}

std::wstring WindowTextOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return {};
    // The extra unit holds the null that GetWindowTextW writes; the copied count leaves it out.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

void SetWindowTextWide(HWND window, const std::wstring& text) {
    SetWindowTextW(window, text.c_str());
}

}  // namespace quelt::win32

namespace quelt {

std::string Utf8FromPathText(std::string_view path) {
    return win32::Utf8FromWide(win32::WideFromPath(path));
}

}  // namespace quelt
