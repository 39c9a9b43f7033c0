/*
 * Gives control tests a shared top-level window, plays mouse and key input into it and reads back
 * what a window draws. A test makes its controls as children of the TTestWindow, whose destructor
 * destroys them so that the next test finds it empty. Click and PressKey end in Pump, so queued
 * reactions have run when they return. TPixels copies the drawing once, when constructed, and its
 * queries read that copy through At; a later change needs a new object.
 */
#include "tests/gui/win32/test_window.h"

#include <algorithm>
#include <cstdlib>

namespace quelt::testing {
namespace {

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    return DefWindowProcW(window, message, w, l);
}

// The static registers the class on the first call only, as a second registration under the same
// name would fail. A failure gives nullptr on every call.
const wchar_t* TestWindowClass() {
    static const ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = TestWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = L"QueltControlTest";
        return RegisterClassExW(&wc);
    }();
    return atom ? L"QueltControlTest" : nullptr;
}

// COLORREF keeps red in the low byte, the pixels here keep blue there: RGB(1, 2, 3), which is
// 0x030201, becomes 0x010203.
std::uint32_t Rgb(COLORREF c) {
    return (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

}  // namespace

// One top-level window serves every test in turn: under Wine without a
// window manager, showing and destroying a top-level window waits for the
// X server each time.
TTestWindow::TTestWindow(int width, int height) {
    static const HWND shared =
        CreateWindowExW(0, TestWindowClass(), L"Controls", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0,
                        0, width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    window_ = shared;
    // The shared window keeps the size of the test before, so each test sets its own; it is the
    // outer size, caption and borders included.
    SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_SHOWWINDOW);
    UpdateWindow(window_);
    Pump();
}

// What a test made in the window goes with it.
TTestWindow::~TTestWindow() {
    // Handles are gathered first, because a destroyed child can no longer lead to its next
    // sibling.
    std::vector<HWND> children;
    for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) DestroyWindow(child);
    Pump();
}

void Pump() {
    MSG message;
    // Later rounds catch messages that arrive just after the queue was found empty.
    for (int round = 0; round < 3; ++round) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(1);
    }
}

void Click(HWND window, POINT at, WPARAM keys) {
    const LPARAM where = MAKELPARAM(at.x, at.y);
    SendMessageW(window, WM_MOUSEMOVE, keys, where);
    // Posted, so that the release is already queued if the control runs its own loop on the press
    // until the button comes up.
    PostMessageW(window, WM_LBUTTONDOWN, keys | MK_LBUTTON, where);
    PostMessageW(window, WM_LBUTTONUP, keys, where);
    Pump();
}

void PressKey(HWND window, WPARAM key) {
    SendMessageW(window, WM_KEYDOWN, key, 1);
    // Bits 30 and 31 say that the key was down and is now released.
    SendMessageW(window, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    Pump();
}

TPixels::TPixels(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    width_ = client.right;
    height_ = client.bottom;
    // `bits_` stays empty, and At answers CLR_INVALID everywhere.
    if (width_ <= 0 || height_ <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    // A negative height puts the top row first, as At's index expects.
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc),
                 PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
    // GDI may batch drawing, so it must be finished before the bits are read directly.
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    bits_.assign(pixels, pixels + std::size_t(width_) * std::size_t(height_));
    // The top byte is no part of the colour and would upset comparisons.
    for (std::uint32_t& p : bits_) p &= 0xFFFFFF;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

COLORREF TPixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
    // At width 10, the pixel (2, 1) is element 12.
    const std::uint32_t p = bits_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

int TPixels::CountUnlike(const RECT& rect, COLORREF background) const {
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (At(x, y) != background && At(x, y) != CLR_INVALID) ++count;
    return count;
}

int TPixels::FirstColumnUnlike(const RECT& rect, COLORREF background) const {
    // Columns are the outer loop, so the first hit is the leftmost.
    for (int x = rect.left; x < rect.right; ++x)
        for (int y = rect.top; y < rect.bottom; ++y)
            if (At(x, y) != background && At(x, y) != CLR_INVALID) return x;
    return -1;
}

bool TPixels::Has(const RECT& rect, COLORREF color, int tolerance) const {
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            const COLORREF p = At(x, y);
            if (p == CLR_INVALID) continue;
            if (std::abs(GetRValue(p) - GetRValue(color)) <= tolerance &&
                std::abs(GetGValue(p) - GetGValue(color)) <= tolerance &&
                std::abs(GetBValue(p) - GetBValue(color)) <= tolerance)
                return true;
        }
    return false;
}

std::vector<std::uint32_t> TPixels::Area(const RECT& rect) const {
    std::vector<std::uint32_t> area;
    // Positions outside the client area come out as 0xFFFFFF, so the result has an entry for each
    // position of `rect`.
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) area.push_back(Rgb(At(x, y)));
    return area;
}

}  // namespace quelt::testing
