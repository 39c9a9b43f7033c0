// Tooltips on any control: one tooltip control per top-level window, made
// at the first tip in it, with one tool per control that shows the tip
// while the pointer rests on the control.

#include <string>

#include <windows.h>

#include <commctrl.h>

#include "platform/win32/complex_controls.h"
#include "platform/win32/control_support.h"
#include "platform/win32/text.h"

namespace quelt {
namespace {

constexpr wchar_t kToolTipProperty[] = L"QueltToolTip";

// The top-level window carries its tooltip's handle as a window property. IsWindow rejects a
// handle whose tooltip has been destroyed, and with make set a new one takes its place.
HWND ToolTipOf(HWND top, bool make) {
    auto tip = static_cast<HWND>(GetPropW(top, kToolTipProperty));
    if (tip && IsWindow(tip)) return tip;
    if (!make) return nullptr;
    tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                          WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, top, nullptr, GetModuleHandleW(nullptr),
                          nullptr);
    if (!tip) return nullptr;
    // Long tips wrap at their line breaks and at a readable width.
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, win32::Scaled(500, win32::DpiOf(top)));
    SetPropW(top, kToolTipProperty, tip);
    return tip;
}

// The tooltip control knows a tool by hwnd and uId together, so every message has to build both
// the same way. TTF_SUBCLASS lets it watch the control's mouse messages by itself.
TOOLINFOW ToolOf(HWND control) {
    TOOLINFOW info{};
    // This size leaves out the last field, lpReserved, which older common controls do not accept.
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = GetParent(control) ? GetParent(control) : control;
    info.uId = reinterpret_cast<UINT_PTR>(control);
    return info;
}

}  // namespace

void SetControlToolTip(HWND control, std::string_view utf8) {
    if (!control) return;
    const HWND top = GetAncestor(control, GA_ROOT);
    // Removing a tip never creates a tooltip control: empty text passes make as false.
    const HWND tip = ToolTipOf(top ? top : control, !utf8.empty());
    if (!tip) return;
    TOOLINFOW info = ToolOf(control);
    const bool known = SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info));
    // The query fills info with the stored tool's data, so it is built afresh before the next
    // message.
    info = ToolOf(control);
    if (utf8.empty()) {
        if (known) SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
        return;
    }
    std::wstring text = win32::WideFromContent(utf8);
    info.lpszText = text.data();
    SendMessageW(tip, known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0,
                 reinterpret_cast<LPARAM>(&info));
}

std::string ControlToolTip(HWND control) {
    if (!control) return {};
    const HWND top = GetAncestor(control, GA_ROOT);
    const HWND tip = ToolTipOf(top ? top : control, false);
    if (!tip) return {};
    TOOLINFOW info = ToolOf(control);
    if (!SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info))) return {};
    // The count passed includes the closing null, so at most 1023 units of a tip come back.
    std::wstring text(1024, L'\0');
    info = ToolOf(control);
    info.lpszText = text.data();
    SendMessageW(tip, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&info));
    text.resize(wcslen(text.c_str()));
    return win32::Utf8FromWide(text);
}

}  // namespace quelt
