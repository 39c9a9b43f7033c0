#pragma once
// A top-level window for the Win32 control tests to make controls in, the
// queue run until it is empty, clicks and keys as the user's, and what a
// window draws as pixels.

#include <cstdint>
#include <vector>

#include <windows.h>

namespace quelt::testing {

// A plain top-level window, shown, of the size asked; its children are
// destroyed with the test.
class TTestWindow {
  public:
    explicit TTestWindow(int width = 800, int height = 600);
    TTestWindow(const TTestWindow&) = delete;
    TTestWindow& operator=(const TTestWindow&) = delete;
    ~TTestWindow();
    HWND Handle() const { return window_; }
    operator HWND() const { return window_; }

  private:
    HWND window_ = nullptr;
};

// Runs what is queued for this thread, paints included.
void Pump();

// A left click at `at` in `window`'s client coordinates, sent through the
// queue as the pointer's messages come; `keys` as in WM_LBUTTONDOWN.
void Click(HWND window, POINT at, WPARAM keys = 0);
// A key pressed and released in `window`.
void PressKey(HWND window, WPARAM key);

// What `window` draws of its client area, as it prints itself
// (WM_PRINTCLIENT), and a pixel of it.
class TPixels {
  public:
    explicit TPixels(HWND window);
    int Width() const { return width_; }
    int Height() const { return height_; }
    COLORREF At(int x, int y) const;
    // The pixels of `rect` that differ from `background`.
    int CountUnlike(const RECT& rect, COLORREF background) const;
    // The leftmost column of `rect` with a pixel unlike `background`; -1 for none.
    int FirstColumnUnlike(const RECT& rect, COLORREF background) const;
    // Whether `rect` holds a pixel within `tolerance` of `color` in each channel.
    bool Has(const RECT& rect, COLORREF color, int tolerance) const;
    // The pixels of `rect` as they are, to compare two areas.
    std::vector<std::uint32_t> Area(const RECT& rect) const;

  private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> bits_;  // 0x00RRGGBB, top row first
};

}  // namespace quelt::testing
