#pragma once
// Text between the program's UTF-8 and the UTF-16 of every call into
// Windows. Paths are UTF-8 inside on Windows as well (io/os.h), so the
// path forms differ from the others only in name, which says what a call
// takes.

#include <string>
#include <string_view>

#include <windows.h>
// The layer's own MessageBox (TServices, TDialog) is no Windows macro here.
#undef MessageBox

namespace quelt::win32 {

// Text the program itself writes (messages, captions, control texts). A
// byte that begins no well-formed sequence becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// Text read from a file for display: UTF-8 when all of it is well-formed,
// else every byte its Latin-1 character, so that each shows as something.
std::wstring WideFromContent(std::string_view bytes);

// Paths and file lists.
std::wstring WideFromPath(std::string_view path);
std::string PathFromWide(std::wstring_view text);

// The text of a window or control, and a new one.
std::wstring WindowTextOf(HWND window);
void SetWindowTextWide(HWND window, const std::wstring& text);

}  // namespace quelt::win32
