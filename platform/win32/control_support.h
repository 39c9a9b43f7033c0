#pragma once
// What the complex controls of this folder share: UTF-8 to and from the
// UTF-16 of Windows, and the size of things at a window's DPI. Content text
// that is not valid UTF-8 (file content as read) shows as Latin-1, one
// character per byte, as everywhere in the program.

#include <string>
#include <string_view>


#include <windows.h>

namespace quelt::win32 {

inline std::wstring WideFromUtf8(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) {
        std::wstring latin1;
        latin1.reserve(text.size());
        for (const char c : text) latin1.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
        return latin1;
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return wide;
}

inline std::string Utf8FromWide(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

// The text of window `window` in UTF-8.
inline std::string WindowTextUtf8(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return Utf8FromWide(text);
}

// The DPI of the monitor `window` is on (96 at 100%).
inline UINT DpiOf(HWND window) {
    const UINT dpi = window ? GetDpiForWindow(window) : 0;
    return dpi ? dpi : 96;
}

// `pixels` at 96 DPI, at `dpi`.
inline int Scaled(int pixels, UINT dpi) {
    return MulDiv(pixels, static_cast<int>(dpi), 96);
}

// The system's message font at `dpi`, made once per DPI and kept for the
// program's life.
HFONT MessageFont(UINT dpi);

// The font `window` was given (WM_SETFONT), else the message font at its DPI.
inline HFONT FontOf(HWND window) {
    if (auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0))) return font;
    return MessageFont(DpiOf(window));
}

// Registers a window class of this folder once; returns its name.
const wchar_t* RegisterControlClass(const wchar_t* name, WNDPROC procedure,
                                    HBRUSH background = nullptr);

}  // namespace quelt::win32
