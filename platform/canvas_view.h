#pragma once
// The chart canvas (platform/canvas.h) as a control of a window: the
// backend makes the view, a child of `parent` and owned by it. `name` names
// it to tests and screen readers until SetAccessibleName says more.

#include <string_view>

#include "platform/canvas.h"
#include "platform/window_handle.h"

namespace quelt {

struct TCanvasControl {
    platform::TCanvasView* View = nullptr;
    TWindowHandle Handle = nullptr;  // to place it, show it or hand it on
};

TCanvasControl MakeCanvasView(TWindowHandle parent, std::string_view name);

// What a screen reader says for the control.
void SetAccessibleName(TWindowHandle control, std::string_view name);

}  // namespace quelt
