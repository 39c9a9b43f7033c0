// TIniUserSettings on Win32: the INI text of ini_format.h, read anew at
// every call and written through a safe save (a temporary file renamed over
// the old one) under the save lock, so that two quelts writing at once lose
// neither's change.

#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "io/os.h"
#include "io/safe_save.h"
#include "platform/user_settings.h"
#include "platform/win32/ini_format.h"
#include "platform/win32/text.h"
#include "platform/win32/window.h"

namespace quelt {
namespace {

namespace fs = std::filesystem;

enum class TRead { Read, Missing, Unreadable };

TRead ReadIni(const std::string& file, win32::TIniText& ini) {
    const fs::path path = os::PathFromBytes(file);
    std::error_code ec;
    const fs::file_status status = fs::status(os::SystemPath(path), ec);
    if (status.type() == fs::file_type::not_found) return TRead::Missing;
    if (ec || status.type() != fs::file_type::regular) return TRead::Unreadable;
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) return TRead::Unreadable;
    return ini.Parse(bytes) ? TRead::Read : TRead::Unreadable;
}

}  // namespace

std::string DefaultUserSettingsFile() {
    std::string folder = win32::RoamingAppDataFolder();
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder + "quelt\\quelt.ini";
}

TIniUserSettings::TIniUserSettings(std::string file)
    : file_(file.empty() ? DefaultUserSettingsFile() : std::move(file)) {}

namespace {

// Reads, changes and saves the file under its save lock; false when the
// change was not kept. A file that could not be read is never replaced.
template <class TChange>
bool ChangeIni(const std::string& file, bool& unreadable, TChange change) {
    if (unreadable) return false;
    const fs::path path = os::PathFromBytes(file);
    std::error_code ec;
    fs::create_directories(os::SystemPath(path.parent_path()), ec);
    if (ec) return false;
    TSaveLock lock;
    std::string reason;
    if (!lock.Acquire(path, kSaveLockWait, reason)) return false;
    win32::TIniText ini;
    if (ReadIni(file, ini) == TRead::Unreadable) {
        unreadable = true;
        return false;
    }
    change(ini);
    return SafeSave(path, ini.Text());
}

}  // namespace

std::vector<std::string> TIniUserSettings::ReadList(const std::string& key) {
    std::vector<std::string> values;
    win32::TIniText ini;
    if (unreadable_) return values;
    const TRead read = ReadIni(file_, ini);
    if (read == TRead::Unreadable) unreadable_ = true;
    if (read != TRead::Read) return values;
    if (const std::optional<std::string> text = ini.Find(key))
        for (std::string& value : win32::ValuesOfIniText(*text))
            if (!value.empty()) values.push_back(std::move(value));
    return values;
}

void TIniUserSettings::WriteList(const std::string& key, const std::vector<std::string>& values) {
    ChangeIni(file_, unreadable_, [&](win32::TIniText& ini) {
        if (values.empty())
            ini.Remove(key);
        else
            ini.Set(key, win32::IniListText(values));
    });
}

std::string TIniUserSettings::ReadValue(const std::string& key, const std::string& defaultValue) {
    win32::TIniText ini;
    if (unreadable_) return defaultValue;
    const TRead read = ReadIni(file_, ini);
    if (read == TRead::Unreadable) unreadable_ = true;
    if (read != TRead::Read) return defaultValue;
    const std::optional<std::string> text = ini.Find(key);
    if (!text) return defaultValue;
    const std::vector<std::string> values = win32::ValuesOfIniText(*text);
    // A list read as one value: its values as the file joins them.
    std::string value;
    for (std::size_t i = 0; i < values.size(); ++i) value += (i ? ", " : "") + values[i];
    return value;
}

bool TIniUserSettings::WriteValue(const std::string& key, const std::string& value) {
    return ChangeIni(file_, unreadable_,
                     [&](win32::TIniText& ini) { ini.Set(key, win32::IniValueText(value)); });
}

namespace {

// Bytes that are no text, as the file keeps them: "@Hex(" and two hex
// digits a byte, then ")"; every byte comes back, NUL and line ends too.
constexpr std::string_view kBytesStart = "@Hex(";

std::string HexOf(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text(kBytesStart);
    for (unsigned char byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text + ')';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "" for a value in any other form.
std::string BytesOfHex(std::string_view text) {
    if (text.size() < kBytesStart.size() + 1 || text.substr(0, kBytesStart.size()) != kBytesStart ||
        text.back() != ')')
        return {};
    const std::string_view digits = text.substr(kBytesStart.size(), text.size() - 6);
    if (digits.size() % 2) return {};
    std::string bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = HexDigit(digits[i]), low = HexDigit(digits[i + 1]);
        if (high < 0 || low < 0) return {};
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

}  // namespace

std::string TIniUserSettings::ReadBytes(const std::string& key) {
    return BytesOfHex(ReadValue(key, {}));
}

bool TIniUserSettings::WriteBytes(const std::string& key, const std::string& bytes) {
    return WriteValue(key, HexOf(bytes));
}

}  // namespace quelt
