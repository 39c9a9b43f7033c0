#pragma once
// Files dropped onto a window (WM_DROPFILES): a window that takes them is
// made with WS_EX_ACCEPTFILES or given DragAcceptFiles(window, TRUE); the
// message comes to it also for a drop onto one of its controls.

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <functional>
#include <string>
#include <vector>

namespace quelt::win32 {

// The full paths of the dropped files, in the local 8-bit encoding the
// core takes them in (UTF-8 on Windows); finishes the drop (DragFinish).
std::vector<std::string> TakeDroppedFiles(HDROP drop);

// The answer of a window to WM_DROPFILES: the paths go to `drop` when
// `canDrop` takes them. True when they were taken.
bool HandleDropFiles(HDROP dropped,
                     const std::function<bool(const std::vector<std::string>&)>& canDrop,
                     const std::function<void(const std::vector<std::string>&)>& drop);

// An HDROP of `paths` (UTF-8) as the shell makes one, dropped at `at` in
// client coordinates: what a test posts as WM_DROPFILES. The receiver
// frees it (DragFinish).
HDROP MakeDropFiles(const std::vector<std::string>& paths, POINT at = {0, 0});

}  // namespace quelt::win32
