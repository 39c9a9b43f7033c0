/*
 * Wraps the Win32 calls the program makes on a window it holds only by handle; a null handle does
 * nothing. Closing sends WM_CLOSE and leaves the outcome to the window's own procedure, which can
 * ask DestroysOnClose for the mark that DestroyOnClose set. A TWindowRef hooks itself into the
 * window's message chain and forgets the handle when the window goes.
 */
#include "platform/window.h"

#include <windows.h>

#include <commctrl.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>

#include "platform/win32/text.h"
#include "platform/win32/window.h"

namespace quelt {
namespace win32 {
namespace {
// The property's presence is the mark. GetPropW gives null for a missing one, so the value stored
// has to be non-null, here 1.
constexpr wchar_t kDestroyOnCloseProperty[] = L"quelt.destroyOnClose";
}

bool DestroysOnClose(HWND window) {
    return window && GetPropW(window, kDestroyOnCloseProperty) != nullptr;
}

bool SetIconOf(HWND window, const TIconTemplate& icon) {
    if (!window) return false;
    HINSTANCE module = GetModuleHandleW(nullptr);
    // LR_SHARED leaves the loaded icons with the system, so nobody may call DestroyIcon on them.
    const auto load = [&](int width, int height) {
        return static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(icon.Number), IMAGE_ICON,
                                             width, height, LR_SHARED));
    };
    HICON bigIcon = load(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    HICON smallIcon = load(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
    if (!bigIcon && !smallIcon) return false;
    SendMessageW(window, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(bigIcon ? bigIcon : smallIcon));
    SendMessageW(window, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(smallIcon ? smallIcon : bigIcon));
    return true;
}

std::string RoamingAppDataFolder() {
    std::wstring value(32768, L'\0');
    const DWORD length =
        GetEnvironmentVariableW(L"APPDATA", value.data(), static_cast<DWORD>(value.size()));
    // 0 means unset or empty. A value too long for the buffer gives the size needed instead of the
    // length, which fails the second test.
    if (length > 0 && length < value.size()) {
        value.resize(length);
        if (std::filesystem::path(value).is_absolute()) return PathFromWide(value);
    }
    PWSTR folder = nullptr;
    std::string out;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder)) && folder)
        out = PathFromWide(folder);
    CoTaskMemFree(folder);
    return out;
}

}  // namespace win32

void ShowWindow(TWindowHandle window) {
    if (!window) return;
    ::ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(window);
}

void CloseWindow(TWindowHandle window) {
    if (window && IsWindow(window)) SendMessageW(window, WM_CLOSE, 0, 0);
}

void DestroyWindow(TWindowHandle window) {
    if (window && IsWindow(window)) ::DestroyWindow(window);
}

void DestroyOnClose(TWindowHandle window) {
    if (window) SetPropW(window, win32::kDestroyOnCloseProperty, reinterpret_cast<HANDLE>(1));
}

void SetWindowIcon(TWindowHandle window, const TIconTemplate& icon) {
    win32::SetIconOf(window, icon);
}

// The window is watched through a subclass of its own, which hears its last
// message (WM_NCDESTROY) whoever destroys it.
struct TWindowRef::TState {
    HWND Window = nullptr;

    static LRESULT CALLBACK Watch(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                  UINT_PTR id, DWORD_PTR data) {
        // The handle is cleared here so that the reference, destroyed later, finds nothing left to
        // unhook.
        if (message == WM_NCDESTROY) {
            reinterpret_cast<TState*>(data)->Window = nullptr;
            RemoveWindowSubclass(window, &TState::Watch, id);
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }
};

// The state lives on the heap, so its address stays the same when the reference is moved. Used as
// the subclass id, that address also lets several references watch one window.
TWindowRef::TWindowRef(TWindowHandle window) : state_(std::make_unique<TState>()) {
    if (window && IsWindow(window) &&
        SetWindowSubclass(window, &TState::Watch, reinterpret_cast<UINT_PTR>(state_.get()),
                          reinterpret_cast<DWORD_PTR>(state_.get())))
        state_->Window = window;
}

TWindowRef::~TWindowRef() {
    if (state_ && state_->Window)
        RemoveWindowSubclass(state_->Window, &TState::Watch,
                             reinterpret_cast<UINT_PTR>(state_.get()));
}

TWindowRef::TWindowRef(TWindowRef&&) noexcept = default;
TWindowRef& TWindowRef::operator=(TWindowRef&& other) noexcept {
    if (this != &other) {
        // The old state's hook must go before the state is freed, or Watch would later write
        // through a dangling pointer.
        if (state_ && state_->Window)
            RemoveWindowSubclass(state_->Window, &TState::Watch,
                                 reinterpret_cast<UINT_PTR>(state_.get()));
        state_ = std::move(other.state_);
    }
    return *this;
}

TWindowHandle TWindowRef::Get() const {
    return state_ ? state_->Window : nullptr;
}

}  // namespace quelt
