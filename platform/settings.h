#pragma once
// The settings file, read the way the old private-profile call read it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelt {

inline constexpr std::string_view kSettingsFileName = "Tamrel.ini";

// The value of `key` in `section` of INI text `content`, or `defaultValue`.
// Section and key names match without regard to case; the value is trimmed
// of blanks and TABs and loses one pair of surrounding quotes (" or ');
// lines end with LF or CR LF; lines starting with ';' are comments. The
// first line with the key in any section of that name wins; lines without
// '=' are ignored. The value is never cut.
std::string ReadIniString(std::string_view content, std::string_view section, std::string_view key,
                          std::string_view defaultValue);

// The folders searched for the settings file, in order. On Qt:
// $XDG_CONFIG_HOME (default ~/.config), each folder of $XDG_CONFIG_DIRS
// (default /etc/xdg), <folder of the executable>/../etc/xdg (an install into
// any prefix), and the executable's folder. Relative XDG folders are
// skipped, as the XDG rules say. On Win32: %APPDATA%\quelt, the executable's
// folder, the Windows folder.
std::vector<std::filesystem::path> SettingsFolders();

// The first file named `fileName` in SettingsFolders(), if any.
std::optional<std::filesystem::path> FindSettingsFile(
    std::string_view fileName = kSettingsFileName);

// ReadIniString over the settings file found; `defaultValue` when none.
std::string ReadSetting(std::string_view section, std::string_view key,
                        std::string_view defaultValue,
                        std::string_view fileName = kSettingsFileName);

}  // namespace quelt
