/*
 * Works out where a help file opens and whether it can be shown at all, without showing it. The
 * suffix test and the file checks both read the name through PathOf, so they agree on its
 * encoding.
 */
#include "platform/help.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/settings.h"

namespace quelt {
namespace {

// Paths in the local 8-bit encoding: the bytes themselves on POSIX, UTF-8
// on Windows; read as UTF-8, either comes out right.
std::filesystem::path PathOf(const std::string& bytes) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(bytes.data()), bytes.size()));
}

}  // namespace

std::string HelpAnchor(THelpCommand command, int context) {
    return command == THelpCommand::Context ? "context-" + std::to_string(context) : std::string();
}

bool IsHtmlHelpFile(const std::string& helpFile) {
    // Only the last suffix counts, and only ASCII letters are lowered, whatever the locale:
    // "GUIDE.HTM" gives ".htm".
    std::string suffix = PathOf(helpFile).extension().string();
    for (char& c : suffix)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return suffix == ".html" || suffix == ".htm";
}

std::string HelpFileProblem(const std::string& helpFile) {
    if (helpFile.empty()) return "No help file is named in " + std::string(kSettingsFileName) + ".";
    const std::filesystem::path path = PathOf(helpFile);
    std::error_code ec;
    // With `ec` a missing or unreachable path gives false instead of throwing.
    const bool file = std::filesystem::is_regular_file(path, ec);
    if (!file || !std::ifstream(path, std::ios::binary))
        return "The help file \"" + helpFile + "\" cannot be opened.";
    // A failed size query sets `ec` and does not count as empty.
    if (std::filesystem::file_size(path, ec) == 0 && !ec)
        return "The help file \"" + helpFile + "\" is empty.";
    return {};
}

}  // namespace quelt
