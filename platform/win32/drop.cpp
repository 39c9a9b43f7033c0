/*
 * Converts between the shell's drop handle and a list of path strings. HandleDropFiles reads the
 * handle through TakeDroppedFiles, which also releases it, so the handle is spent even when the
 * paths are then refused. MakeDropFiles goes the other way and builds a block that
 * TakeDroppedFiles can read.
 */
#include "platform/win32/drop.h"

#include <cstring>

#include "platform/win32/text.h"

namespace quelt::win32 {

std::vector<std::string> TakeDroppedFiles(HDROP drop) {
    std::vector<std::string> paths;
    if (!drop) return paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        // The queried length leaves out the terminating null, but the copying call counts it: a
        // path of 10 characters needs room for 11, and the resize cuts the null off again.
        std::wstring path(length + 1, L'\0');
        DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(length);
        if (!path.empty()) paths.push_back(PathFromWide(path));
    }
    DragFinish(drop);
    return paths;
}

bool HandleDropFiles(HDROP dropped,
                     const std::function<bool(const std::vector<std::string>&)>& canDrop,
                     const std::function<void(const std::vector<std::string>&)>& onDrop) {
    const std::vector<std::string> paths = TakeDroppedFiles(dropped);
    if (paths.empty() || !canDrop || !canDrop(paths)) return false;
    if (onDrop) onDrop(paths);
    return true;
}

HDROP MakeDropFiles(const std::vector<std::string>& paths, POINT at) {
    std::wstring names;
    for (const std::string& path : paths) {
        names += WideFromPath(path);
        names += L'\0';
    }
    // An extra null ends the list: paths a and b are stored as a, null, b, null, null.
    names += L'\0';
    const std::size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    if (!memory) return nullptr;
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->pt = at;
    header->fNC = FALSE;
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(),
                names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

}  // namespace quelt::win32
