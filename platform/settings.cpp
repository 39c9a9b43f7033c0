/*
 * Looks up one INI value by a single forward scan. ReadSetting finds the file, reads it whole and
 * hands the text to ReadIniString, which tracks whether the current section matches and returns at
 * the first matching key. Nothing is cached, so each call searches the folders and reads the file
 * again. A missing file, one that cannot be opened and a missing key all give the default.
 */
#include "platform/settings.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace quelt {
namespace {

// The result points into the caller's text and is valid only as long as that is; counting '\r' as
// blank drops the CR of CR LF line ends.
std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Folds only ASCII letters; other bytes must match exactly.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::string ReadIniString(std::string_view content, std::string_view section, std::string_view key,
                          std::string_view defaultValue) {
    // A byte order mark left in place would hide a '[' that opens the first line.
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
    bool inside = false;
    std::size_t pos = 0;
    while (pos < content.size()) {
        std::size_t end = content.find('\n', pos);
        if (end == std::string_view::npos) end = content.size();
        const std::string_view line = Trim(content.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            // Without a ']' the name runs to the line's end: "[App" gives App, as "[App]" does.
            const std::string_view name =
                Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            inside = SameName(name, section);
            continue;
        }
        if (!inside) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        if (!SameName(Trim(line.substr(0, eq)), key)) continue;
        std::string_view value = Trim(line.substr(eq + 1));
        // The length check keeps a lone quote as the value. Blanks inside the quotes survive,
        // because trimming came first.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        return std::string(value);
    }
    return std::string(defaultValue);
}

std::optional<std::filesystem::path> FindSettingsFile(std::string_view fileName) {
    for (const std::filesystem::path& folder : SettingsFolders()) {
        std::filesystem::path candidate = folder / std::filesystem::path(std::string(fileName));
        // With an error code passed, a folder that cannot be examined counts as no match instead
        // of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::string ReadSetting(std::string_view section, std::string_view key,
                        std::string_view defaultValue, std::string_view fileName) {
    const std::optional<std::filesystem::path> file = FindSettingsFile(fileName);
    if (!file) return std::string(defaultValue);
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::string(defaultValue);
    const std::string content((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    return ReadIniString(content, section, key, defaultValue);
}

}  // namespace quelt
