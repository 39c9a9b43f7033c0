// The number field on Win32: an edit with its arrows (an up-down control,
// made with the field in TControlHost::MakeControls). The host steps the value
// itself (UDN_DELTAPOS), so that decimals and the unit after the number
// are kept; a typed value is read when asked for and shown anew, within the
// range and rounded, once the field loses the focus.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>

#include "platform/control_host.h"
#include "platform/win32/control_host.h"
#include "platform/win32/text.h"

namespace quelt {
namespace {

double Normalised(double value, const TNumberFormat& f) {
    if (!std::isfinite(value)) value = f.Least;
    value = std::clamp(value, f.Least, f.Most);
    const double scale = std::pow(10.0, f.Decimals);
    value = std::round(value * scale) / scale;
    return std::clamp(value, f.Least, f.Most);
}

std::wstring Shown(double value, const TNumberFormat& f) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%.*f", f.Decimals, value);
    return text + f.Suffix;
}

}  // namespace

void TControlHost::SetNumberRange(int id, double least, double most, int decimals, double step,
                                  std::string_view suffix) {
    win32::THostState* state = win32::HostStateOf(*this);
    if (!state) return;
    auto it = state->Numbers.find(id);
    if (it == state->Numbers.end()) return;
    const double value = GetNumber(id);
    it->second = TNumberFormat{std::min(least, most), std::max(least, most),
                               std::clamp(decimals, 0, 12), step, win32::WideFromUtf8(suffix)};
    SetNumber(id, value);
}

double TControlHost::GetNumber(int id) const {
    const win32::THostState* state = win32::HostStateOf(*this);
    if (!state) return 0;
    auto it = state->Numbers.find(id);
    HWND edit = Control(id);
    if (it == state->Numbers.end() || !edit) return 0;
    const TNumberFormat& f = it->second;
    std::wstring text = win32::WindowTextOf(edit);
    if (!f.Suffix.empty() && text.size() >= f.Suffix.size() &&
        text.compare(text.size() - f.Suffix.size(), f.Suffix.size(), f.Suffix) == 0)
        text.resize(text.size() - f.Suffix.size());
    std::replace(text.begin(), text.end(), L',', L'.');
    wchar_t* end = nullptr;
    const double value = std::wcstod(text.c_str(), &end);
    // Text that holds no number reads as the range's least value.
    if (end == text.c_str()) return f.Least;
    return Normalised(value, f);
}

void TControlHost::SetNumber(int id, double value) {
    const win32::THostState* state = win32::HostStateOf(*this);
    if (!state) return;
    auto it = state->Numbers.find(id);
    HWND edit = Control(id);
    if (it == state->Numbers.end() || !edit) return;
    const std::wstring text = Shown(Normalised(value, it->second), it->second);
    if (win32::WindowTextOf(edit) != text) win32::SetWindowTextWide(edit, text);
}

}  // namespace quelt
