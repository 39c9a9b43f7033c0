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

namespace quelt {

class TInStream;

// Longest description the file keeps, and longest entry line the form reads.
inline constexpr std::size_t kDescriptionLength = 79;
inline constexpr std::size_t kEntryLineLength = 20;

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

// A name ending in ".cfg", letters without regard to case: what the forms
// take for a config file when files are dropped on them.
bool HasConfigExtension(std::string_view path);
// `paths` is one existing file (not a folder) with that ending.
bool IsOneConfigFile(const std::vector<std::string>& paths);

// List order of entry lines: whole lines compared byte by byte, ASCII letters
// without regard to case, every other byte by its unsigned code; a line that
// is the beginning of another comes first. Negative, 0 or positive.
int CompareEntryLines(std::string_view a, std::string_view b);
inline bool EntryLineLess(std::string_view a, std::string_view b) {
    return CompareEntryLines(a, b) < 0;
}

// Inserts `line` into `lines` (kept in list order) at its place, after any
// equal lines, and returns the index it now has.
std::size_t InsertEntryLine(std::vector<std::string>& lines, std::string line);

}  // namespace quelt
