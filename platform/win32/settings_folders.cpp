// SettingsFolders() on Win32: quelt's folder in the user's own application
// data (%APPDATA%\quelt), the program's folder and the Windows folder, where
// the private-profile call of older programs looked for its files.

#include <windows.h>

#include <string>

#include "io/os.h"
#include "platform/settings.h"
#include "platform/win32/text.h"
#include "platform/win32/window.h"

namespace quelt {
namespace {

std::filesystem::path ProgramFolder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);
    }
    return os::PathFromBytes(win32::Utf8FromWide(name)).parent_path();
}

std::filesystem::path WindowsFolder() {
    wchar_t buffer[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    return os::PathFromBytes(win32::Utf8FromWide(buffer));
}

}  // namespace

std::vector<std::filesystem::path> SettingsFolders() {
    std::vector<std::filesystem::path> folders;
    for (std::filesystem::path folder : {os::PathFromBytes(win32::RoamingAppDataFolder()) / "quelt",
                                         ProgramFolder(), WindowsFolder()})
        if (!folder.empty() && folder.is_absolute() && folder != "quelt")
            folders.push_back(std::move(folder));
    return folders;
}

}  // namespace quelt
