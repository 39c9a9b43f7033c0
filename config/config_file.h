#pragma once
// Config files as the Configuration form reads and writes them: a
// description line, a count line, then the entry lines, each line ended with
// CR LF. The form's entry list holds the entry lines as they stand in the
// file, kept in list order.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "config/entry_list.h"

namespace quelt {

class TInStream;

// Longest description the file keeps. The longest entry line read,
// kEntryLineLength, comes with the entry lines.
inline constexpr std::size_t kDescriptionLength = 79;

struct TConfigFile {
    std::string Description;
    std::vector<std::string> Lines;  // in the order of the file
};

// Reads as the Configuration form does: at most 79 characters of line 1 as
// the description; the count; the rest of line 2 skipped (at most 20
// characters); then exactly `count` lines of at most 20 characters each,
// unchanged, an empty line for each one missing at the end of the file. A
// count that is not a number, or lies outside -32768..32767, counts as 0;
// a count below 1 gives no lines.
void ReadConfig(TInStream& in, TConfigFile& file);
// The same from a file. False when the file cannot be opened; `file` is then
// empty.
bool ReadConfigFile(const std::filesystem::path& path, TConfigFile& file);

// The description as the forms show it when a config file is picked: at most
// 79 characters of the first line. A file that cannot be read gives an empty
// description and false.
bool ReadConfigDescription(const std::filesystem::path& path, std::string& description);

// The file's bytes: the first 79 characters of the description, the number
// of lines in decimal, every line, each followed by CR LF.
std::string ConfigFileText(std::string_view description, const std::vector<std::string>& lines);
// Writes that text through the safe save; false when the file could not be
// written, the old one then being left as it was.
bool WriteConfigFile(const std::filesystem::path& path, std::string_view description,
                     const std::vector<std::string>& lines);

}  // namespace quelt
