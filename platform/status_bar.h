#pragma once
// The status bar at the foot of a window: a message at its left that the
// next message replaces, and panes at its right that keep their texts. Each
// backend has one maker (platform/qt/status_bar.cpp on Qt), for a
// template's TControlKind::StatusBar (TDialog::StatusBarOf) and for a frame
// window (StatusBarOf).

#include <string>
#include <string_view>

#include "platform/window_handle.h"

namespace quelt {

class TStatusBar {
  public:
    virtual ~TStatusBar() = default;
    // Texts are UTF-8.
    virtual void ShowMessage(std::string_view text) = 0;
    virtual void ClearMessage() = 0;
    virtual std::string Message() const = 0;
    // Adds a pane at the right, after those there; `name` names it to
    // tests and screen readers. Returns its number.
    virtual int AddPane(std::string_view name) = 0;
    virtual void SetPaneText(int pane, std::string_view text) = 0;
    virtual std::string PaneText(int pane) const = 0;
};

// The status bar of the frame window `window`, made at the first call.
TStatusBar& StatusBarOf(TWindowHandle window);

}  // namespace quelt
